/*
 * Serves a timeline view with canned answers taken from a storyboard held in memory, and keeps a
 * record of what the view asks and tells it. Queries log their name and arguments first, then look
 * the item up by index and fall back to an empty value when it is not there. Delegate
 * notifications and edit requests are only logged, so the storyboard stays as it was however many
 * edits arrive; two of them also run an optional hook. The record is shared between threads under
 * a mutex, while the storyboard is read without one and must not be changed during queries from
 * another thread.
 */
#include "FakeTimeline.h"

#include <KDVideoTrack.h>
#include <TLMediaType.h>

#include <QCoreApplication>
#include <QFileInfo>

namespace {

// Lanes stacked from the bottom as the application lays them out: title lanes, sound lanes,
// the video lane with its effect band on top, then the ruler.
constexpr double kWidth = 1000.0;
constexpr double kTitleHeight = 30.0;
constexpr double kSoundHeight = 40.0;
constexpr double kVideoHeight = 80.0;
constexpr double kEffectHeight = 20.0;
constexpr double kRulerHeight = 20.0;

// Views are recorded by address as a plain integer, so an entry can be compared with a known view
// but never keeps one alive or gives access to it.
QVariant pointer(const void* p)
{
    return QVariant::fromValue(reinterpret_cast<quintptr>(p));
}

// Flattens the set into a list in the set's own iteration order, each element held as qint64 like
// the values from number().
QVariant indexes(const mv::IndexSet& set)
{
    QVariantList list;
    for (const int64_t index : set)
        list.append(QVariant::fromValue<qint64>(index));
    return list;
}

// Goes through qint64 explicitly because int64_t is long on some platforms and long long on
// others; the recorded variant then has one type everywhere.
QVariant number(int64_t value)
{
    return QVariant::fromValue<qint64>(value);
}

// completeBaseName drops the folder and the last suffix, so "/movies/clip_movie_flag_.jpg" is
// tested as "clip_movie_flag_" and matches, while "/photos/d.jpg" does not.
bool isMoviePlaceholder(const QString& path)
{
    return QFileInfo(path).completeBaseName().endsWith(QLatin1String("_movie_flag_"));
}

// The photo cells of the storyboard in order, a shared cell once.
QStringList photoCells(const std::vector<FakeEffectObject>& objects)
{
    // Only neighbours are merged. The paths a,b | b | b,c give a, b, c, but a photo that returns
    // after a different one gets a second cell: a, b, a stays three.
    QStringList photos;
    for (const FakeEffectObject& o : objects) {
        for (const QString& path : o.imagePaths) {
            if (photos.isEmpty() || photos.last() != path)
                photos.append(path);
        }
    }
    return photos;
}

// Builds an object whose needed image count equals the number of photos passed in. A caller that
// passes an empty list must set needImageCount itself, as Long() does for its transitions.
FakeEffectObject effect(const char* name, double start, double duration, QStringList photos, bool movie = false)
{
    // Read before photos is moved into the result, since the moved-from list no longer has a
    // dependable size.
    const auto count = static_cast<int64_t>(photos.size());
    return FakeEffectObject { QString::fromUtf8(name), start, duration, count, std::move(photos), movie };
}

} // namespace

// The end of the last object, which is the storyboard's end only while objects are kept in time
// order. Sounds and titles running past that point do not lengthen it.
double FakeStoryboard::duration() const
{
    return objects.empty() ? 0.0 : objects.back().start + objects.back().duration;
}

// The smallest storyboard with a transition: one object, two photo cells, four seconds.
FakeStoryboard FakeStoryboard::T()
{
    FakeStoryboard s;
    s.objects = { effect("Dissolve", 0, 4, { "/photos/a.jpg", "/photos/b.jpg" }) };
    return s;
}

// Alternates a 3 second single photo with a 1 second transition to the next one. Three photos give
// starts 0, 3, 4, 7, 8 and a duration of 11, in general 4 * photos - 1. Zero or a negative number
// gives no objects.
FakeStoryboard FakeStoryboard::Grid(int photos)
{
    FakeStoryboard s;
    double start = 0.0;
    for (int k = 0; k < photos; ++k) {
        const QString photo = QStringLiteral("/photos/p%1.jpg").arg(k);
        s.objects.push_back(FakeEffectObject { QStringLiteral("Ken Burns"), start, 3.0, 1, { photo }, false });
        start += 3.0;
        // No transition follows the last photo, as there is no next photo to lead into.
        if (k + 1 < photos) {
            const QString next = QStringLiteral("/photos/p%1.jpg").arg(k + 1);
            s.objects.push_back(FakeEffectObject { QStringLiteral("Dissolve"), start, 1.0, 2, { photo, next }, false });
            start += 1.0;
        }
    }
    return s;
}

// One photo, b, runs through all three objects, so the middle one shares a picture with both
// neighbours. This is the case the "prev two" and "next two" queries answer with true, at index 2
// and index 0.
FakeStoryboard FakeStoryboard::K()
{
    FakeStoryboard s;
    s.objects = {
        effect("Dissolve", 0, 4, { "/photos/a.jpg", "/photos/b.jpg" }),
        effect("Ken Burns", 4, 4, { "/photos/b.jpg" }),
        effect("Dissolve", 8, 4, { "/photos/b.jpg", "/photos/c.jpg" }),
    };
    return s;
}

// Like Grid() with 4 second photos and 2 second transitions, plus sounds and titles spread along
// the length. The video part lasts 6 * count - 2 seconds, so 12 photos make 70.
FakeStoryboard FakeStoryboard::Long(int count)
{
    FakeStoryboard s;
    double start = 0.0;
    for (int i = 0; i < count; ++i) {
        const QString photo = QStringLiteral("/photos/p%1.jpg").arg(i);
        const QString next = QStringLiteral("/photos/p%1.jpg").arg(i + 1);
        s.objects.push_back(effect("Ken Burns", start, 4, { photo }));
        s.objects.back().imagePaths = QStringList { photo };
        start += 4;
        if (i + 1 < count) {
            // The empty list makes effect() store a needed count of 0, so both the paths and the
            // count are filled in on the lines that follow.
            s.objects.push_back(effect("Dissolve", start, 2, {}));
            s.objects.back().imagePaths = QStringList { photo, next };
            s.objects.back().needImageCount = 2;
            start += 2;
        }
    }
    // A clip is added only if 30 seconds still fit before the end, and starts are 40 apart,
    // leaving a gap between clips. At 70 seconds the starts are 0 and 40; below 30 seconds there
    // is no clip. The first sound lane must already exist, as it is indexed without a check.
    for (double t = 0.0; t + 30.0 <= start; t += 40.0)
        s.audioTracks[0].push_back(FakeAudioItem { t, 0.0, 30.0, 60.0, QStringLiteral("/music/song.mp3") });
    // Same scheme for titles, 6 seconds long and 20 apart from 2 on: at 70 seconds they start at
    // 2, 22, 42 and 62. It needs an existing first title lane too.
    for (double t = 2.0; t + 6.0 <= start; t += 20.0)
        s.titleTracks[0].push_back(FakeTitleItem { t, 6.0, QStringLiteral("Banner"), { QStringLiteral("Title") } });
    return s;
}

// Reads the storyboard directly and leaves no entry in the call record, so the expected times can
// be fetched without disturbing call counts. The same goes for audioTimes() and titleTimes().
std::vector<TLTimeRange> FakeStoryboard::objectTimes() const
{
    std::vector<TLTimeRange> times;
    for (const FakeEffectObject& o : objects)
        times.push_back({ o.start, o.duration });
    return times;
}

std::vector<TLTimeRange> FakeStoryboard::audioTimes(int64_t trackIndex) const
{
    std::vector<TLTimeRange> times;
    // The sign is tested before the cast to size_t, which would turn a negative index into a huge
    // one. A lane that does not exist yields an empty list, the same as a lane without clips.
    if (trackIndex >= 0 && trackIndex < static_cast<int64_t>(audioTracks.size())) {
        for (const FakeAudioItem& a : audioTracks[static_cast<size_t>(trackIndex)])
            times.push_back({ a.trackStart, a.duration() });
    }
    return times;
}

std::vector<TLTimeRange> FakeStoryboard::titleTimes(int64_t trackIndex) const
{
    std::vector<TLTimeRange> times;
    // Same bounds rule as for sound lanes: an unknown lane gives an empty list.
    if (trackIndex >= 0 && trackIndex < static_cast<int64_t>(titleTracks.size())) {
        for (const FakeTitleItem& t : titleTracks[static_cast<size_t>(trackIndex)])
            times.push_back({ t.start, t.duration });
    }
    return times;
}

// A movie followed by a transition that starts on the movie's placeholder picture. The transition
// itself is not flagged as a movie; the link back to object 0 can be found only through the
// placeholder's file name.
FakeStoryboard FakeStoryboard::M()
{
    FakeStoryboard s;
    s.objects = {
        effect("Movie", 0, 6, { "/movies/clip_movie_flag_.jpg" }, true),
        effect("Dissolve", 6, 4, { "/movies/clip_movie_flag_.jpg", "/photos/d.jpg" }),
        effect("Ken Burns", 10, 4, { "/photos/d.jpg" }),
    };
    return s;
}

// Compares the thread noted when the call was recorded with the one the application object lives
// in. Without an application object there is no main thread to compare with and the answer is
// false.
bool FakeCall::onMainThread() const
{
    return QCoreApplication::instance() && thread == QCoreApplication::instance()->thread();
}

FakeTimelineController::FakeTimelineController(FakeStoryboard s)
    : storyboard(std::move(s))
{
}

// Judges by the last suffix alone, ignoring case, and never opens the file: "A.JPG" is an image,
// while a suffix not listed here, "jpeg" included, gives TLMediaTypeNone.
int32_t FakeTimelineController::fileTypeOf(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("png"))
        return TLMediaTypeImage;
    if (suffix == QLatin1String("mp3") || suffix == QLatin1String("m4a") || suffix == QLatin1String("wav"))
        return TLMediaTypeMusic;
    if (suffix == QLatin1String("mov") || suffix == QLatin1String("mp4"))
        return TLMediaTypeVideo;
    return TLMediaTypeNone;
}

// ---- the record ---------------------------------------------------------------------------------

void FakeTimelineController::record(const char* name, QVariantList args)
{
    // Calls may come from worker threads, so the append is guarded. The lock is released on
    // return, before the calling method runs any hook, which lets a hook call back into this
    // object.
    std::lock_guard lock(mutex_);
    // currentThread() is the caller's thread here, which is what FakeCall::onMainThread() later
    // checks.
    calls_.push_back(FakeCall { QString::fromUtf8(name), std::move(args), QThread::currentThread() });
}

// Returns a copy made under the lock, so the caller can walk it while other threads go on
// recording. Entries are in the order in which they were recorded.
std::vector<FakeCall> FakeTimelineController::calls() const
{
    std::lock_guard lock(mutex_);
    return calls_;
}

// Filters the copy from calls() and therefore needs no lock of its own. The match is exact and
// case sensitive; a name that was never recorded gives an empty list.
std::vector<FakeCall> FakeTimelineController::callsNamed(const QString& name) const
{
    std::vector<FakeCall> named;
    for (const FakeCall& call : calls()) {
        if (call.name == name)
            named.push_back(call);
    }
    return named;
}

int FakeTimelineController::countOf(const QString& name) const
{
    return static_cast<int>(callsNamed(name).size());
}

// Empties the record only; the storyboard, flags and hooks keep their state, so a test can set up
// a view first and then count from zero.
void FakeTimelineController::clearCalls()
{
    std::lock_guard lock(mutex_);
    calls_.clear();
}

// Central bounds check for the effect object queries: they pass on whatever index they were given
// and handle null. The pointer leads into the storyboard's vector and dangles once that vector is
// resized or replaced.
const FakeEffectObject* FakeTimelineController::object(int64_t index) const
{
    if (index < 0 || index >= static_cast<int64_t>(storyboard.objects.size()))
        return nullptr;
    return &storyboard.objects[static_cast<size_t>(index)];
}

// Checks the lane first, since the lane has to exist before its length can be asked. As with
// object(), the pointer lasts only until the lane or the list of lanes changes.
const FakeAudioItem* FakeTimelineController::audio(int64_t index, int64_t trackIndex) const
{
    if (trackIndex < 0 || trackIndex >= static_cast<int64_t>(storyboard.audioTracks.size()))
        return nullptr;
    const auto& track = storyboard.audioTracks[static_cast<size_t>(trackIndex)];
    if (index < 0 || index >= static_cast<int64_t>(track.size()))
        return nullptr;
    return &track[static_cast<size_t>(index)];
}

// The title counterpart of audio(), with the same order of checks and the same lifetime of the
// result.
const FakeTitleItem* FakeTimelineController::title(int64_t index, int64_t trackIndex) const
{
    if (trackIndex < 0 || trackIndex >= static_cast<int64_t>(storyboard.titleTracks.size()))
        return nullptr;
    const auto& track = storyboard.titleTracks[static_cast<size_t>(trackIndex)];
    if (index < 0 || index >= static_cast<int64_t>(track.size()))
        return nullptr;
    return &track[static_cast<size_t>(index)];
}

// ---- counts and layout ----------------------------------------------------------------------------

QRectF FakeTimelineController::span() const
{
    return visibleArea ? visibleArea() : QRectF(0, 0, kWidth, 0);
}

// The call is recorded even when no answer is given. An empty optional means "not answered", which
// differs from a storyboard that answers with zero lanes.
std::optional<int64_t> FakeTimelineController::timelineCountOfAudioTrack()
{
    record("timelineCountOfAudioTrack");
    if (!answersTrackCounts)
        return std::nullopt;
    return static_cast<int64_t>(storyboard.audioTracks.size());
}

std::optional<int64_t> FakeTimelineController::timelineCountOfTitleTrack()
{
    record("timelineCountOfTitleTrack");
    if (!answersTrackCounts)
        return std::nullopt;
    return static_cast<int64_t>(storyboard.titleTracks.size());
}

std::optional<QRectF> FakeTimelineController::timelineFrameForRulerView()
{
    record("timelineFrameForRulerView");
    // Going through the public method adds a second entry, so one ruler request also counts as a
    // request for the video lane's frame.
    const QRectF video = timelineFrameForVideoTrackView();
    // The ruler is one unit wider than the lanes. bottom() is y plus height, which is the upper
    // edge here because y grows upwards.
    return QRectF(span().x(), video.bottom() + kEffectHeight, span().width() + 1, kRulerHeight);
}

std::optional<QRectF> FakeTimelineController::timelineFrameForAudioTrackViewAtIndex(int64_t trackIndex)
{
    record("timelineFrameForAudioTrackViewAtIndex", { number(trackIndex) });
    const auto n = static_cast<double>(storyboard.audioTracks.size());
    const auto m = static_cast<double>(storyboard.titleTracks.size());
    // Lane 0 is the highest of the sound lanes, next to the video lane. With two sound lanes and
    // one title lane, index 0 gives y = 30 + 40 * 1 = 70 and index 1 gives 30. The index is not
    // checked against the number of lanes.
    return QRectF(span().x(), kTitleHeight * m + kSoundHeight * (n - 1 - static_cast<double>(trackIndex)),
                  span().width(), kSoundHeight);
}

QRectF FakeTimelineController::timelineFrameForVideoTrackView()
{
    record("timelineFrameForVideoTrackView");
    const auto n = static_cast<double>(storyboard.audioTracks.size());
    const auto m = static_cast<double>(storyboard.titleTracks.size());
    // Sits above all title and sound lanes: with one title lane and two sound lanes y is 30 + 80 =
    // 110.
    return QRectF(span().x(), kTitleHeight * m + kSoundHeight * n, span().width(), kVideoHeight);
}

QRectF FakeTimelineController::timelineFrameForTitleTrackViewAtIndex(int64_t trackIndex)
{
    record("timelineFrameForTitleTrackViewAtIndex", { number(trackIndex) });
    const auto m = static_cast<double>(storyboard.titleTracks.size());
    // Numbered from the top down like the sound lanes: of two title lanes, index 0 lies at y = 30
    // and index 1 at 0.
    return QRectF(span().x(), kTitleHeight * (m - 1 - static_cast<double>(trackIndex)), span().width(), kTitleHeight);
}

QRectF FakeTimelineController::timelineFrameForEffectTrackView()
{
    record("timelineFrameForEffectTrackView");
    const auto n = static_cast<double>(storyboard.audioTracks.size());
    const auto m = static_cast<double>(storyboard.titleTracks.size());
    // The band covers the uppermost part of the video lane instead of adding height above it. With
    // one title and one sound lane the video lane spans 70 to 150 and the band 130 to 150.
    return QRectF(span().x(), kTitleHeight * m + kSoundHeight * n + kVideoHeight - kEffectHeight, span().width(),
                  kEffectHeight);
}

double FakeTimelineController::timelineDuration()
{
    record("timelineDuration");
    return storyboard.duration();
}

// Counts cells, not pictures per object: a picture shared by neighbouring objects counts once, so
// K() gives 3 although its objects list five paths.
int64_t FakeTimelineController::timelineImageCount()
{
    record("timelineImageCount");
    return photoCells(storyboard.objects).size();
}

// ---- effect objects -------------------------------------------------------------------------------

TLTimeRange FakeTimelineController::timelineQuartzObjectTrackStart(int64_t atIndex)
{
    record("timelineQuartzObjectTrackStart", { number(atIndex) });
    const auto* o = object(atIndex);
    // An index outside the storyboard gives a default range, not an error.
    return o ? TLTimeRange { o->start, o->duration } : TLTimeRange {};
}

QString FakeTimelineController::timelineQuartzNameAtVideoTrackIndex(int64_t index)
{
    record("timelineQuartzNameAtVideoTrackIndex", { number(index) });
    const auto* o = object(index);
    return o ? o->quartzName : QString();
}

// Answers for an effect by name alone, before any object of it exists.
// timelineNeedImageCountOfQuartzAtIndex() instead reads the count stored in an object, which may
// differ from this one.
int64_t FakeTimelineController::timelineNeedImageCountForQuartz(const QString& quartzName)
{
    record("timelineNeedImageCountForQuartz", { quartzName });
    if (quartzName == QLatin1String("Dissolve"))
        return 2;
    if (quartzName.startsWith(QLatin1String("Theme")))
        return 3;
    return 1;
}

// Only composes a path, "Dissolve" becoming "/skin/thumbnails/Dissolve.png"; whether such a file
// exists is not looked at.
QString FakeTimelineController::timelineImagePathFromQuartzName(const QString& quartzName)
{
    record("timelineImagePathFromQuartzName", { quartzName });
    return QStringLiteral("/skin/thumbnails/") + quartzName + QStringLiteral(".png");
}

QStringList FakeTimelineController::timelineImagesOfQuartzAtIndex(int64_t atIndex)
{
    record("timelineImagesOfQuartzAtIndex", { number(atIndex) });
    const auto* o = object(atIndex);
    return o ? o->imagePaths : QStringList();
}

int64_t FakeTimelineController::timelineNeedImageCountOfQuartzAtIndex(int64_t atIndex)
{
    record("timelineNeedImageCountOfQuartzAtIndex", { number(atIndex) });
    const auto* o = object(atIndex);
    return o ? o->needImageCount : 0;
}

// The number of pictures the object really holds, which can be lower than the number it needs when
// places are still empty.
int64_t FakeTimelineController::timelineActualImageCountOfQuartzAtIndex(int64_t atIndex)
{
    record("timelineActualImageCountOfQuartzAtIndex", { number(atIndex) });
    const auto* o = object(atIndex);
    return o ? o->imagePaths.size() : 0;
}

namespace {

// Whether object `index` starts with the photo the object before it ends with.
bool sharesWithPrevious(const std::vector<FakeEffectObject>& objects, int64_t index)
{
    // Tolerates any index, so callers may pass index + 1 or index + 2 without checking. Object 0
    // has nothing before it and is always false.
    if (index < 1 || index >= static_cast<int64_t>(objects.size()))
        return false;
    const auto& before = objects[static_cast<size_t>(index - 1)].imagePaths;
    const auto& self = objects[static_cast<size_t>(index)].imagePaths;
    // Both lists are tested for content first because last() and first() must not be called on an
    // empty list. Sharing means equal paths, compared as text.
    return !before.isEmpty() && !self.isEmpty() && before.last() == self.first();
}

// Does no bounds check. Callers put it last in an && chain, after sharesWithPrevious() has
// returned true for the same index and so shown that it is valid.
bool isOnePhoto(const std::vector<FakeEffectObject>& objects, int64_t index)
{
    return objects[static_cast<size_t>(index)].needImageCount == 1;
}

} // namespace

bool FakeTimelineController::timelineHasSameImageWithPrevQuartzObjectAtIndex(int64_t atIndex)
{
    record("timelineHasSameImageWithPrevQuartzObjectAtIndex", { number(atIndex) });
    return sharesWithPrevious(storyboard.objects, atIndex);
}

bool FakeTimelineController::timelineHasSameImageWithNextQuartzObjectAtIndex(int64_t atIndex)
{
    record("timelineHasSameImageWithNextQuartzObjectAtIndex", { number(atIndex) });
    // "Shares with the next" is the same question asked from the next object's side. For the last
    // object, index + 1 is out of range and the answer is false.
    return sharesWithPrevious(storyboard.objects, atIndex + 1);
}

bool FakeTimelineController::timelineHasSameImageWithPrevTwoQuartzObjectAtIndex(int64_t atIndex)
{
    record("timelineHasSameImageWithPrevTwoQuartzObjectAtIndex", { number(atIndex) });
    const auto& objects = storyboard.objects;
    // True when a single photo runs through this object and the two before it. The middle object
    // must need one photo: in a,b | b,c | c,d each pair shares a picture, but the outer two have
    // none in common. In K(), index 2 is true.
    return sharesWithPrevious(objects, atIndex) && sharesWithPrevious(objects, atIndex - 1)
        && isOnePhoto(objects, atIndex - 1);
}

bool FakeTimelineController::timelineHasSameImageWithNextTwoQuartzObjectAtIndex(int64_t atIndex)
{
    record("timelineHasSameImageWithNextTwoQuartzObjectAtIndex", { number(atIndex) });
    const auto& objects = storyboard.objects;
    // The mirror image of the "prev two" query, with atIndex + 1 as the middle object. In K(),
    // index 0 is true; near the end the range check in sharesWithPrevious() makes it false.
    return sharesWithPrevious(objects, atIndex + 1) && sharesWithPrevious(objects, atIndex + 2)
        && isOnePhoto(objects, atIndex + 1);
}

double FakeTimelineController::timelineQuartzViewMinTime()
{
    record("timelineQuartzViewMinTime");
    return 1.0;
}

// Looks at the object's own flag only. A transition that merely shows a movie's placeholder is not
// a video here; the overload with an offset covers that case.
bool FakeTimelineController::timelineIsVideoAtIndex(int64_t atIndex)
{
    record("timelineIsVideoAtIndex", { number(atIndex) });
    const auto* o = object(atIndex);
    return o && o->isMovie;
}

// Also recognises a movie seen through a neighbouring object and reports which object is the movie
// itself. In M(), index 1 with offset 0 returns true and sets actualIndex to 0; offset 1 is an
// ordinary photo and returns false. actualIndex may be null, and is left untouched when the answer
// is false.
bool FakeTimelineController::timelineIsVideoAtIndex(int64_t index, int64_t offset, int64_t* actualIndex)
{
    // Recorded under a name of its own, so that the two overloads can be counted separately.
    record("timelineIsVideoAtIndex:offset", { number(index), number(offset) });
    const auto* o = object(index);
    if (!o)
        return false;
    // For a movie object the offset plays no part, not even as a range check.
    if (o->isMovie) {
        if (actualIndex)
            *actualIndex = index;
        return true;
    }
    if (offset < 0 || offset >= o->imagePaths.size() || !isMoviePlaceholder(o->imagePaths[offset]))
        return false;
    // A placeholder in first place belongs to the object before, one in last place to the object
    // after. For any place in between the answer is still true, but actualIndex keeps the caller's
    // value.
    if (actualIndex && offset == 0)
        *actualIndex = index - 1;
    else if (actualIndex && offset == o->needImageCount - 1)
        *actualIndex = index + 1;
    return true;
}

bool FakeTimelineController::timelineEffectRemovedAble()
{
    record("timelineEffectRemovedAble");
    return true;
}

bool FakeTimelineController::timelineIsImageFile(const QString& path)
{
    record("timelineIsImageFile", { path });
    return fileTypeOf(path) == TLMediaTypeImage;
}

bool FakeTimelineController::timelineIsVideoFile(const QString& path)
{
    record("timelineIsVideoFile", { path });
    return fileTypeOf(path) == TLMediaTypeVideo;
}

// imageIndex counts the merged cells of photoCells(), not objects. A cell has a transition when a
// two-photo object begins with its picture: in K() cells 0 and 1 do, cell 2 does not, as nothing
// leads on from the last photo.
bool FakeTimelineController::timelineHasTransitionAtImageIndex(int64_t imageIndex)
{
    record("timelineHasTransitionAtImageIndex", { number(imageIndex) });
    const QStringList photos = photoCells(storyboard.objects);
    for (const FakeEffectObject& o : storyboard.objects) {
        if (o.needImageCount == 2 && !o.imagePaths.isEmpty() && photos.indexOf(o.imagePaths.first()) == imageIndex)
            return true;
    }
    return false;
}

bool FakeTimelineController::timelineHasMotionAtQuartzIndex(int64_t quartzIndex)
{
    record("timelineHasMotionAtQuartzIndex", { number(quartzIndex) });
    const auto* o = object(quartzIndex);
    // Decided by the needed photo count, not by the effect's name. A movie also needs one picture,
    // so it has to be ruled out separately.
    return o && !o->isMovie && o->needImageCount == 1;
}

int64_t FakeTimelineController::timelineVideoTrackHitTestAtTime(double time)
{
    record("timelineVideoTrackHitTestAtTime", { time });
    for (size_t i = 0; i < storyboard.objects.size(); ++i) {
        const FakeEffectObject& o = storyboard.objects[i];
        // The end is exclusive, so a time on a boundary belongs to the later object: in K(), 4.0
        // gives index 1.
        if (time >= o.start && time < o.start + o.duration)
            return static_cast<int64_t>(i);
    }
    // No hit is reported as the number of objects, never as -1. This applies to times before the
    // start as well as at or after the end, and to an empty storyboard.
    return static_cast<int64_t>(storyboard.objects.size());
}

// ---- sound clips and titles -----------------------------------------------------------------------

TLTimeRange FakeTimelineController::timelineAudioTrackStart(int64_t atIndex, int64_t trackIndex)
{
    record("timelineAudioTrackStart", { number(atIndex), number(trackIndex) });
    const auto* a = audio(atIndex, trackIndex);
    return a ? TLTimeRange { a->trackStart, a->duration() } : TLTimeRange {};
}

// forView has no influence on the answer; it is only noted in the record. A missing clip gives an
// empty optional, whereas timelineAudioTrackStart() gives a default range.
std::optional<TLMusicInfo> FakeTimelineController::timelineGetMusicInfoFromIndex(
    int64_t index, int64_t trackIndex, TLMediaView* forView)
{
    record("timelineGetMusicInfoFromIndex", { number(index), number(trackIndex), pointer(forView) });
    const auto* a = audio(index, trackIndex);
    if (!a)
        return std::nullopt;
    return TLMusicInfo { a->trackStart, a->mediaStart, a->mediaStop, a->duration(), a->path };
}

TLZone FakeTimelineController::timelineAudioScaleLeftZone(int64_t index, int64_t trackIndex)
{
    record("timelineAudioScaleLeftZone", { number(index), number(trackIndex) });
    const auto* a = audio(index, trackIndex);
    // The range for the clip's left edge. It can go back until the media starts at 0 and forward
    // until one second is left. A clip at 10 with mediaStart 5 and duration 20 gives 5 to 29.
    return a ? TLZone { a->trackStart - a->mediaStart, a->trackStart + a->duration() - 1 } : TLZone {};
}

TLZone FakeTimelineController::timelineAudioScaleRightZone(int64_t index, int64_t trackIndex)
{
    record("timelineAudioScaleRightZone", { number(index), number(trackIndex) });
    const auto* a = audio(index, trackIndex);
    // The range for the right edge: at least one second after the clip's start, at most where the
    // file runs out. A clip at 10 with mediaStart 5 and a 60 second file gives 11 to 65.
    return a ? TLZone { a->trackStart + 1, a->trackStart + a->fileLength - a->mediaStart } : TLZone {};
}

std::optional<TLTimeRange> FakeTimelineController::timelineTitleTrackStart(int64_t atIndex, int64_t trackIndex)
{
    record("timelineTitleTrackStart", { number(atIndex), number(trackIndex) });
    const auto* t = title(atIndex, trackIndex);
    if (!t)
        return std::nullopt;
    return TLTimeRange { t->start, t->duration };
}

std::optional<TLTitleInfo> FakeTimelineController::timelineGetTitleInfoFromIndex(int64_t index, int64_t trackIndex)
{
    record("timelineGetTitleInfoFromIndex", { number(index), number(trackIndex) });
    const auto* t = title(index, trackIndex);
    if (!t)
        return std::nullopt;
    return TLTitleInfo { t->start, t->duration, t->quartzName };
}

QStringList FakeTimelineController::timelineGetTitleArrayAtTrackIndex(int64_t index, int64_t trackIndex)
{
    record("timelineGetTitleArrayAtTrackIndex", { number(index), number(trackIndex) });
    const auto* t = title(index, trackIndex);
    return t ? t->lines : QStringList();
}

TLZone FakeTimelineController::timelineTitleTrackStartMin(int64_t atIndex, int64_t trackIndex)
{
    record("timelineTitleTrackStartMin", { number(atIndex), number(trackIndex) });
    const auto* t = title(atIndex, trackIndex);
    // A missing title still gets a usable, non-empty zone, unlike the sound zones, which fall back
    // to a default one.
    if (!t)
        return TLZone { 0, 1 };
    // Keeps one second away from both ends of the title: a start of 2 and a duration of 6 give 3
    // to 7.
    return TLZone { t->start + 1, t->start + t->duration - 1 };
}

// The end time of the title at atIndex, so 8 for a title at 2 that lasts 6 seconds. A missing
// title gives 0.
double FakeTimelineController::timelinePreTitleTrackStartMin(int64_t atIndex, int64_t trackIndex)
{
    record("timelinePreTitleTrackStartMin", { number(atIndex), number(trackIndex) });
    const auto* t = title(atIndex, trackIndex);
    return t ? t->start + t->duration : 0.0;
}

// ---- state and drags ------------------------------------------------------------------------------

bool FakeTimelineController::timelineIsRunning()
{
    record("timelineIsRunning");
    return running;
}

TLDragDescription FakeTimelineController::timelineDraggingMediaFilesInPasteboard(const QMimeData* pasteboard)
{
    record("timelineDraggingMediaFilesInPasteboard", { pointer(pasteboard) });
    // Uses the same suffix rules as the file queries, so a dragged file and a path asked about
    // directly are classified alike.
    return TLDescribePasteboard(pasteboard, &FakeTimelineController::fileTypeOf);
}

// ---- delegate -------------------------------------------------------------------------------------

bool FakeTimelineController::timelineRespondsTo(TLDelegateRequest request) const
{
    return answeredRequests.contains(request);
}

void FakeTimelineController::timelineVideoTrackViewDidCreated(TLTrackView* lane)
{
    record("timelineVideoTrackViewDidCreated", { pointer(lane) });
}

void FakeTimelineController::timelineAudioTrackViewDidCreated(TLTrackView* lane, int64_t atIndex)
{
    record("timelineAudioTrackViewDidCreated", { pointer(lane), number(atIndex) });
}

void FakeTimelineController::timelineTitleTrackViewDidCreated(TLTrackView* lane, int64_t atIndex)
{
    record("timelineTitleTrackViewDidCreated", { pointer(lane), number(atIndex) });
}

void FakeTimelineController::timelineQuartzViewDidCreated(TLMediaView* view, int64_t atIndex)
{
    record("timelineQuartzViewDidCreated", { pointer(view), number(atIndex) });
}

void FakeTimelineController::timelineImageViewDidCreated(TLMediaView* view, int64_t atIndex, int64_t offset)
{
    record("timelineImageViewDidCreated", { pointer(view), number(atIndex), number(offset) });
}

// The lane index comes before the clip index here and in the title version, the reverse of the
// queries, which take index and then trackIndex. The arguments are recorded in the order received.
void FakeTimelineController::timelineAudioViewDidCreated(TLMediaView* view, int64_t atTrackIndex, int64_t mediaIndex)
{
    record("timelineAudioViewDidCreated", { pointer(view), number(atTrackIndex), number(mediaIndex) });
}

void FakeTimelineController::timelineTitleViewDidCreated(TLMediaView* view, int64_t atTrackIndex, int64_t mediaIndex)
{
    record("timelineTitleViewDidCreated", { pointer(view), number(atTrackIndex), number(mediaIndex) });
}

void FakeTimelineController::timelineViewDidChanged()
{
    record("timelineViewDidChanged");
}

void FakeTimelineController::timelineGotoTime(double time)
{
    record("timelineGotoTime", { time });
    // The hook is optional and runs after the call has been recorded, on the calling thread, so it
    // can already find this call in the record.
    if (onGotoTime)
        onGotoTime(time);
}

void FakeTimelineController::timelineScrollToBeginIndex(int64_t beginIndex, int64_t endIndex)
{
    record("timelineScrollToBeginIndex", { number(beginIndex), number(endIndex) });
}

void FakeTimelineController::timelineUpdatePlayerView()
{
    record("timelineUpdatePlayerView");
}

void FakeTimelineController::timelineMediaViewSelected(
    TLMediaView* view, int64_t atTrackIndex, int64_t index, int64_t offset)
{
    record("timelineMediaViewSelected", { pointer(view), number(atTrackIndex), number(index), number(offset) });
}

void FakeTimelineController::timelineEditMovieAtIndex(int64_t index)
{
    record("timelineEditMovieAtIndex", { number(index) });
}

void FakeTimelineController::timelineEditImageAtIndex(int64_t index, int64_t offset)
{
    record("timelineEditImageAtIndex", { number(index), number(offset) });
}

void FakeTimelineController::timelineImageClickAtQuartzIndex(int64_t index, int64_t offset)
{
    record("timelineImageClickAtQuartzIndex", { number(index), number(offset) });
}

void FakeTimelineController::timelineKenBurnsSettingAtIndex(int64_t index)
{
    record("timelineKenBurnsSettingAtIndex", { number(index) });
}

void FakeTimelineController::timelineEditMusicAtIndex(int64_t index, int64_t trackIndex)
{
    record("timelineEditMusicAtIndex", { number(index), number(trackIndex) });
}

void FakeTimelineController::timelineEditSubtitleAtIndex(int64_t index, int64_t trackIndex)
{
    record("timelineEditSubtitleAtIndex", { number(index), number(trackIndex) });
}

void FakeTimelineController::timelineSettingDurationForQuartzViewAtIndex(int64_t index)
{
    record("timelineSettingDurationForQuartzViewAtIndex", { number(index) });
}

void FakeTimelineController::timelineSettingDurationForTitleViewAtIndex(int64_t index, int64_t trackIndex)
{
    record("timelineSettingDurationForTitleViewAtIndex", { number(index), number(trackIndex) });
}

void FakeTimelineController::timelineGotoImageAtIndex(int64_t imageIndex)
{
    record("timelineGotoImageAtIndex", { number(imageIndex) });
}

// Records only; unlike timelineGotoTime() it does not run onGotoTime.
void FakeTimelineController::timelineAsyncGotoTime(double time)
{
    record("timelineAsyncGotoTime", { time });
}

void FakeTimelineController::timelineVideoTrackAddMedias(const QStringList& paths, int64_t atIndex, int64_t offset)
{
    // The paths form a single argument, a string list at position 0, not one argument per path.
    record("timelineVideoTrackAddMedias", { paths, number(atIndex), number(offset) });
}

void FakeTimelineController::timelineDeleteSelectedMediasAtTrackView(TLTrackView* lane)
{
    record("timelineDeleteSelectedMediasAtTrackView", { pointer(lane) });
}

void FakeTimelineController::timelineRemoveImageAtIndex(int64_t index, int64_t offset)
{
    record("timelineRemoveImageAtIndex", { number(index), number(offset) });
}

void FakeTimelineController::timelineSpinOffQuartzObjectAtIndex(int64_t index)
{
    record("timelineSpinOffQuartzObjectAtIndex", { number(index) });
}

// toIndex and toOffset are passed by reference so that the caller can learn where the images ended
// up. Without a moveDestination hook they come back unchanged.
void FakeTimelineController::timelineMoveImages(const KDMoveSelection& selection, int64_t& toIndex, int64_t& toOffset)
{
    // Maps each object index to its picked offsets. A QVariantMap needs text keys, so object 3 is
    // found under "3", and iteration follows text order, with "10" before "2".
    QVariantMap images;
    for (const auto& [quartzIndex, offsets] : selection.imageIndexes)
        images.insert(QString::number(quartzIndex), indexes(offsets));
    // Recorded before the hook runs, so the entry holds the destination that was asked for and not
    // the one the hook writes back.
    record("timelineMoveImages", { indexes(selection.quartzIndexes), images, number(toIndex), number(toOffset) });
    if (moveDestination)
        moveDestination(toIndex, toOffset);
}

void FakeTimelineController::timelineWillModifyQuartzViewFrameAtIndex(int64_t index)
{
    record("timelineWillModifyQuartzViewFrameAtIndex", { number(index) });
}

void FakeTimelineController::timelineSetQuartzObject(int64_t index, double duration)
{
    record("timelineSetQuartzObject", { number(index), duration });
}

void FakeTimelineController::timelineInsertMotion(
    const QString& quartzName, int64_t betweenIndex, int64_t offset, int64_t andIndex, int64_t andOffset)
{
    record("timelineInsertMotion",
        { quartzName, number(betweenIndex), number(offset), number(andIndex), number(andOffset) });
}

void FakeTimelineController::timelineInsertTransition(
    const QString& quartzName, int64_t betweenIndex, int64_t offset, int64_t andIndex, int64_t andOffset)
{
    record("timelineInsertTransition",
        { quartzName, number(betweenIndex), number(offset), number(andIndex), number(andOffset) });
}

void FakeTimelineController::timelineReplaceQuartzAtIndex(int64_t index, const QString& withQuartz)
{
    record("timelineReplaceQuartzAtIndex", { number(index), withQuartz });
}

// The effect name comes last in this call and in timelineReplaceQuartzAtIndex(), but first in the
// insert calls; the positions in the record follow the signatures.
void FakeTimelineController::timelineMergeQuartzFromIndex(
    int64_t index, int64_t offset, int64_t toIndex, int64_t toOffset, const QString& withThemes)
{
    record("timelineMergeQuartzFromIndex",
        { number(index), number(offset), number(toIndex), number(toOffset), withThemes });
}

void FakeTimelineController::timelineApplyAllQuartzWithTransition(const QString& quartzName)
{
    record("timelineApplyAllQuartzWithTransition", { quartzName });
}

void FakeTimelineController::timelineDragQuarztObject(int64_t fromIndex, int64_t toIndex)
{
    record("timelineDragQuarztObject", { number(fromIndex), number(toIndex) });
}

void FakeTimelineController::timelineApplyKenburns(const QString& quartzName, int64_t atIndex)
{
    record("timelineApplyKenburns", { quartzName, number(atIndex) });
}

void FakeTimelineController::timelineAddMusics(const QStringList& paths, double atTrackTime, int64_t trackIndex)
{
    record("timelineAddMusics", { paths, atTrackTime, number(trackIndex) });
}

void FakeTimelineController::timelineRemoveAudioAtIndex(int64_t index, int64_t trackIndex)
{
    record("timelineRemoveAudioAtIndex", { number(index), number(trackIndex) });
}

// Announcements like this one share a single list with the changes they precede, so a test can
// check their order through calls().
void FakeTimelineController::timelineWillModifyAudios(const mv::IndexSet& set, int64_t atTrackIndex)
{
    record("timelineWillModifyAudios", { indexes(set), number(atTrackIndex) });
}

// One start time is recorded for the whole set; no start times for the individual clips are worked
// out here.
void FakeTimelineController::timelineMoveAudios(const mv::IndexSet& set, double toTrackStart, int64_t trackIndex)
{
    record("timelineMoveAudios", { indexes(set), toTrackStart, number(trackIndex) });
}

void FakeTimelineController::timelineUpdateAudioTrackStart(int64_t index, int64_t trackIndex, double trackStart)
{
    record("timelineUpdateAudioTrackStart", { number(index), number(trackIndex), trackStart });
}

void FakeTimelineController::timelineUpdateAudioMediaStart(int64_t index, int64_t trackIndex, double mediaStart)
{
    record("timelineUpdateAudioMediaStart", { number(index), number(trackIndex), mediaStart });
}

void FakeTimelineController::timelineUpdateAudioMediaStop(int64_t index, int64_t trackIndex, double mediaStop)
{
    record("timelineUpdateAudioMediaStop", { number(index), number(trackIndex), mediaStop });
}

void FakeTimelineController::timelineAddSubTitles(
    const QStringList& quartzNames, double atTrackTime, int64_t trackIndex)
{
    record("timelineAddSubTitles", { quartzNames, atTrackTime, number(trackIndex) });
}

void FakeTimelineController::timelineRemoveTitleAtIndex(int64_t index, int64_t trackIndex)
{
    record("timelineRemoveTitleAtIndex", { number(index), number(trackIndex) });
}

void FakeTimelineController::timelineWillModifySubtitles(const mv::IndexSet& set, int64_t atTrackIndex)
{
    record("timelineWillModifySubtitles", { indexes(set), number(atTrackIndex) });
}

void FakeTimelineController::timelineMoveTitles(const mv::IndexSet& set, double toTrackStart, int64_t trackIndex)
{
    record("timelineMoveTitles", { indexes(set), toTrackStart, number(trackIndex) });
}

// The time stands before the lane index, while timelineUpdateAudioTrackStart() has the lane index
// first. Read argument 1 as the time here and as the lane there.
void FakeTimelineController::timelineUpdateSubTitleTrackStart(int64_t index, double trackStart, int64_t trackIndex)
{
    record("timelineUpdateSubTitleTrackStart", { number(index), trackStart, number(trackIndex) });
}

void FakeTimelineController::timelineUpdateSubTitleDuration(int64_t index, double duration, int64_t trackIndex)
{
    record("timelineUpdateSubTitleDuration", { number(index), duration, number(trackIndex) });
}

void FakeTimelineController::timelineUpdateSubTitleTrackStartDuration(
    int64_t index, double trackStart, double duration, int64_t trackIndex)
{
    record("timelineUpdateSubTitleTrackStartDuration", { number(index), trackStart, duration, number(trackIndex) });
}

void FakeTimelineController::timelineStartProgress(const QString& message, const QString& winTitle, bool indeterminate)
{
    record("timelineStartProgress", { message, winTitle, indeterminate });
}

// The value is kept as received, without scaling or limiting it to a range.
void FakeTimelineController::timelineSetProgressValue(double percent)
{
    record("timelineSetProgressValue", { percent });
}

void FakeTimelineController::timelineSetProgressText(const QString& text)
{
    record("timelineSetProgressText", { text });
}

void FakeTimelineController::timelineNeedCancel(bool show)
{
    record("timelineNeedCancel", { show });
}

void FakeTimelineController::timelineEndProgress()
{
    record("timelineEndProgress");
}
