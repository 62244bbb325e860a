/*
 * Checks how a sound track joins its clips into chunks, follows the edits of a model track and is
 * mixed with others in a group. The fake reader numbers its samples, so the expected sound can be
 * written as runs of frames and compared exactly. In the model tests a binder turns model items
 * into clip records and ties opened clips to their items. It finds an item by the clip's index, so
 * model and track must keep the same order.
 */
#include "FakeAudioReader.h"

#include <GFAudioTrack.h>
#include <GFAudioTrackGroup.h>
#include <KDAudio.h>
#include <KDAudioTrack.h>
#include <KDQuartzMovie.h>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// 8,000 Hz stereo 16-bit: 32,000 bytes a second, so 640 bytes are 20 ms (160 frames).
constexpr int kRate = 8000;
constexpr int kChunk = 640;

// Two 16-bit samples, laid out as in the interleaved stereo buffer, so raw bytes can be copied
// straight into it.
struct Frame {
    int16_t left, right;
    bool operator==(const Frame&) const = default;
};

std::vector<Frame> framesOf(const std::vector<uint8_t>& bytes)
{
    // A frame is 4 bytes, so an incomplete one at the end is dropped.
    std::vector<Frame> frames(bytes.size() / 4);
    std::memcpy(frames.data(), bytes.data(), frames.size() * 4);
    return frames;
}

// `count` frames of clip `clip` from file frame `from`.
std::vector<Frame> run(int clip, int from, int count)
{
    std::vector<Frame> frames;
    for (int i = 0; i < count; ++i)
        frames.push_back({ static_cast<int16_t>(from + i), static_cast<int16_t>(clip) });
    return frames;
}

std::vector<Frame> operator+(std::vector<Frame> a, const std::vector<Frame>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// All times are in seconds. trackStart is the place on the timeline, while start and stop lie in
// the sound file, so the clip lasts stop minus start. With volume 256 the samples come out
// unchanged, which the exact comparisons rely on.
tagAudioTrackObject record(const QString& path, double trackStart, double start, double stop)
{
    tagAudioTrackObject r;
    r.path = path;
    r.trackStart = trackStart;
    r.start_time = start;
    r.stop_time = stop;
    r.volume = 256;
    r.soundIndex = -1;
    return r;
}

class GFAudioTrackTest : public testing::Test {
protected:
    GFAudioTrackTest()
    {
        track->setSample_rate(kRate);
        // Clip 1 at 0..1 s (file 0..1 s), clip 2 at 1..2 s (file 2..3 s), a gap, clip 3 at 3..4 s.
        track->insertAudio(record("1", 0.0, 0.0, 1.0), 0);
        track->insertAudio(record("2", 1.0, 2.0, 3.0), 1);
        track->insertAudio(record("3", 3.0, 0.0, 1.0), 2);
        // Forgets what building the track caused, so each test counts just its own seeks and
        // reads.
        log->clear();
    }

    // Reads one chunk into a buffer filled with `fill` first.
    std::vector<uint8_t> read(int64_t timeUs, int& result, uint8_t fill = 0)
    {
        std::vector<uint8_t> bytes(kChunk, fill);
        result = track->getAudioSamples(bytes.data(), kChunk, timeUs);
        return bytes;
    }

    // Must be declared before the track, whose initializer hands this log to the reader factory.
    std::shared_ptr<FakeAudioLog> log = std::make_shared<FakeAudioLog>();
    GFAudioTrackPtr track = std::make_shared<GFAudioTrack>(FakeAudioReader::factory(kRate, log));
};

TEST_F(GFAudioTrackTest, ChunksAreSplicedAtClipBoundariesInWholeFrames)
{
    struct Case {
        const char* what;
        int64_t timeUs;
        int expectedResult;
        std::vector<Frame> expected;
    };
    // At 990000 the first clip has 10 ms left: frames 7920 to 7999, or 320 bytes. The second clip
    // follows from frame 16000, since its part begins 2 s into the file. The result is 320
    // although the whole buffer is filled, so it is not the number of bytes written.
    const std::vector<Case> cases {
        { "inside one clip", 500000, kChunk, run(1, 4000, 160) },
        { "across the boundary at its exact sample", 990000, 320, run(1, 7920, 80) + run(2, 16000, 80) },
        // The tail is 322 bytes by time: 80.5 frames; it is cut to 80 frames, and the half frame
        // the first clip could not fill stays silent.
        { "across the boundary with a tail of half a frame", 990070, 320, run(1, 7920, 80) + run(2, 16000, 80) },
        { "ending in a gap", 1990000, 320, run(2, 23920, 80) + std::vector<Frame>(80, Frame { 0, 0 }) },
        { "starting in a gap", 2990000, 320, std::vector<Frame>(80, Frame { 0, 0 }) + run(3, 0, 80) },
    };
    for (const auto& c : cases) {
        // A new track for each case keeps the reader positions left by one case out of the next.
        auto fresh = std::make_shared<GFAudioTrack>(FakeAudioReader::factory(kRate, log));
        fresh->setSample_rate(kRate);
        fresh->insertAudio(record("1", 0.0, 0.0, 1.0), 0);
        fresh->insertAudio(record("2", 1.0, 2.0, 3.0), 1);
        fresh->insertAudio(record("3", 3.0, 0.0, 1.0), 2);
        std::vector<uint8_t> bytes(kChunk, 0);
        const int result = fresh->getAudioSamples(bytes.data(), kChunk, c.timeUs);
        EXPECT_EQ(result, c.expectedResult) << c.what;
        EXPECT_EQ(framesOf(bytes), c.expected) << c.what;
    }
}

TEST_F(GFAudioTrackTest, AChunkEndingInAGapKeepsTheClipsSamplesAndSilencesTheRest)
{
    int result = 0;
    // If the gap were left unwritten, the noise would show as samples of 0x5555 instead of zeros.
    const auto bytes = read(1990000, result, 0x55); // the caller's buffer holds noise
    EXPECT_EQ(result, 320);
    EXPECT_EQ(framesOf(bytes), run(2, 23920, 80) + std::vector<Frame>(80, Frame { 0, 0 }));
}

TEST_F(GFAudioTrackTest, SequentialChunksNeverSeekAndAJumpSeeksToTheClipsStartPlusTheTime)
{
    int result = 0;
    std::vector<Frame> heard;
    // Ten chunks of 20 ms make 1600 frames. The second clip's reader already stands at its start,
    // so even the first chunk needs no seek.
    for (int i = 0; i < 10; ++i) {
        const auto frames = framesOf(read(1000000 + i * 20000, result));
        heard.insert(heard.end(), frames.begin(), frames.end());
    }
    EXPECT_EQ(heard, run(2, 16000, 1600));
    EXPECT_TRUE(log->seeks().empty());

    // The last chunk ended at 1.2 s, so 1.5 s does not follow on and the reader must be moved.
    EXPECT_EQ(framesOf(read(1500000, result)), run(2, 20000, 160));
    ASSERT_EQ(log->seeks().size(), 1u);
    EXPECT_EQ(log->seeks()[0].clip, 2);
    EXPECT_EQ(log->seeks()[0].timeUs, 2500000); // file start 2 s + 0.5 s into the clip
    // This follows directly on the chunk after the jump, so the count of seeks stays at one.
    read(1520000, result);
    EXPECT_EQ(log->seeks().size(), 1u);
}

TEST_F(GFAudioTrackTest, LengthIsWhereTheLastClipWithSoundEndsAndNothingIsReadPastIt)
{
    // The placeholder covers 4 to 9 s but has no path, so the length stays at 4 s.
    track->insertAudio(record(QString(), 4.0, 0.0, 5.0), 3); // a placeholder after the last clip
    EXPECT_EQ(track->trackduration(), 4000000);
    EXPECT_DOUBLE_EQ(track->duration(), 4.0);
    for (const int64_t time : { 4000000LL, 9000000LL }) {
        // Starts at -1, so a result of 0 must have been returned by the track.
        int result = -1;
        read(time, result);
        EXPECT_EQ(result, 0);
    }
    EXPECT_EQ(log->reads(), 0);
    EXPECT_EQ(std::make_shared<GFAudioTrack>()->trackduration(), 0);

    // A clip's end does not belong to it: 999999 is still the first clip, 1000000 already the
    // second.
    EXPECT_EQ(track->audioAtTrackTime(999999), track->audioAtIndex(0));
    EXPECT_EQ(track->audioAtTrackTime(1000000), track->audioAtIndex(1)); // the next clip at the boundary
    EXPECT_EQ(track->audioAtTrackTime(2500000), nullptr);
    EXPECT_EQ(track->objectAtTime(4.5), nullptr); // placeholders never sound
}

// Turns sound clips into records, and binds opened clips to their model items as the preview does.
class ModelBinder final : public GFAudioTrackGroupDatasource, public GFAudioTrackGroupDelegate {
public:
    tagAudioTrackObject audioTrackDidChangedParseObject(const KDObjectPtr& item) override
    {
        const auto sound = std::dynamic_pointer_cast<KDAudio>(item);
        if (!sound) {
            // An item without sound still gets a record with its place and length, so the track
            // has as many entries as the model and the indexes agree.
            tagAudioTrackObject placeholder;
            placeholder.trackStart = item->trackStart();
            placeholder.stop_time = item->duration();
            placeholder.videoSource = item;
            placeholder.soundIndex = -1;
            return placeholder;
        }
        auto r = record(sound->file(), sound->trackStart(), sound->soundStart(), sound->soundStop());
        r.volume = sound->volume();
        r.videoSource = item;
        return r;
    }
    void audio(GFAudio* clip, int64_t track, int64_t index) override
    {
        // Noted in call order. Placeholders do not get here, so this list shows which clips really
        // opened.
        placed.emplace_back(track, index);
        const auto item = model->mediaAtIndex(index);
        item->addObserver(clip);
        clip->setObservedObj(item);
    }

    std::shared_ptr<KDAudioTrack> model = std::make_shared<KDAudioTrack>();
    std::vector<std::pair<int64_t, int64_t>> placed;
};

// Makes an item that uses the first second of its file, so items placed one second apart follow
// each other without a gap.
KDObjectPtr sound(const QString& file, double trackStart)
{
    auto item = std::make_shared<KDAudio>();
    item->setFile(file);
    item->setActualDuration(10);
    item->setSoundStop(1);
    item->setTrackStart(trackStart);
    return item;
}

TEST(GFAudioTrackModelTest, MirrorsTheModelTrackWithSilentPlaceholders)
{
    auto log = std::make_shared<FakeAudioLog>();
    ModelBinder binder;
    auto track = std::make_shared<GFAudioTrack>(FakeAudioReader::factory(kRate, log));
    track->setTrackIndex(2);
    // Delegate and datasource are set before the track observes the model, so that both are there
    // when the first item is added.
    track->setDelegate(&binder);
    track->setDatasource(&binder);
    binder.model->addObserver(track.get());
    track->setObservedObj(binder.model);

    binder.model->addMedia(sound("1", 0));
    binder.model->addMedia(sound("bad", 1)); // does not open: a placeholder
    binder.model->addMedia(sound("3", 2));
    auto effect = std::make_shared<KDObject>();
    effect->setTrackStart(3);
    effect->setDuration(1);
    binder.model->addMedia(effect); // no sound: a placeholder
    binder.model->addMedia(sound("5", 4));

    ASSERT_EQ(track->countOfObjects(), 5);
    // The first number is the track index set above, the second the place in the track. Items 1
    // and 3 are missing because they became placeholders.
    EXPECT_EQ(binder.placed, (std::vector<std::pair<int64_t, int64_t>> { { 2, 0 }, { 2, 2 }, { 2, 4 } }));
    EXPECT_TRUE(track->audioAtIndex(1)->path().isEmpty());
    EXPECT_EQ(track->audioAtIndex(1)->audioFile(), nullptr);
    EXPECT_TRUE(track->audioAtIndex(3)->path().isEmpty());
    EXPECT_EQ(track->audioAtIndex(3)->videoSource(), effect);

    // Removals by index hit the clips of the same items.
    binder.model->removeMediasAtIndexes(mv::IndexSet { 1, 3 });
    // Both indexes refer to the list before the removal. Taking out 1 and then 3 one after the
    // other would leave the effect and remove clip 5.
    ASSERT_EQ(track->countOfObjects(), 3);
    EXPECT_EQ(track->audioAtIndex(0)->path(), "1");
    EXPECT_EQ(track->audioAtIndex(1)->path(), "3");
    EXPECT_EQ(track->audioAtIndex(2)->path(), "5");

    binder.model->replaceObjectInMediasAtIndex(1, sound("7", 2));
    ASSERT_EQ(track->countOfObjects(), 3);
    EXPECT_EQ(track->audioAtIndex(1)->path(), "7");

    // A clip follows its model item.
    auto item = std::static_pointer_cast<KDAudio>(binder.model->mediaAtIndex(2));
    const auto clip = track->audioAtIndex(2);
    // Cleared so that the one seek expected below can come just from the three changes that
    // follow.
    log->clear();
    item->setTrackStart(6);
    item->setSoundStart(0.5);
    item->setVolume(128);
    EXPECT_DOUBLE_EQ(clip->trackStart(), 6);
    EXPECT_DOUBLE_EQ(clip->start_time(), 0.5);
    // The part used now runs from 0.5 to 1 s of the file.
    EXPECT_DOUBLE_EQ(clip->duration(), 0.5);
    EXPECT_DOUBLE_EQ(clip->volume(), 128);
    // Moving the start of the used part seeks the reader there. The new place on the timeline and
    // the new volume cause no seek.
    ASSERT_EQ(log->seeks().size(), 1u);
    EXPECT_EQ(log->seeks()[0].timeUs, 500000);
    ASSERT_FALSE(log->windows.empty());
    EXPECT_EQ(log->windows.back(), (std::pair<int64_t, int64_t> { 500000, 1000000 }));
}

TEST(GFAudioTrackModelTest, AClipFollowingItsItemAsksForTheSoundMixedAheadToBeMixedAgain)
{
    ModelBinder binder;
    auto track = std::make_shared<GFAudioTrack>(FakeAudioReader::factory(kRate, std::make_shared<FakeAudioLog>()));
    track->setDelegate(&binder);
    track->setDatasource(&binder);
    binder.model->addObserver(track.get());
    track->setObservedObj(binder.model);
    binder.model->addMedia(sound("1", 0));
    auto item = std::static_pointer_cast<KDAudio>(binder.model->mediaAtIndex(0));

    int remixes = 0;
    track->setContentChanged([&remixes] { ++remixes; });
    const std::pair<const char*, std::function<void()>> changes[] = {
        { "volume", [&] { item->setVolume(64); } },
        { "used part's start", [&] { item->setSoundStart(0.25); } },
        { "used part's end", [&] { item->setSoundStop(0.75); } },
        { "place on the timeline", [&] { item->setTrackStart(3); } },
    };
    for (const auto& [name, change] : changes) {
        const int before = remixes;
        change();
        // One change may ask for more than one remix, so at least one is required. The changes add
        // up on the same item.
        EXPECT_GE(remixes, before + 1) << name;
    }

    // The clip may outlive its track: its call then reaches nobody.
    const GFAudioPtr clip = track->audioAtIndex(0);
    // The model was given a plain pointer to the track, so it must let go of it before the track
    // is destroyed.
    binder.model->removeObserver(track.get());
    track.reset();
    remixes = 0;
    item->setVolume(32);
    EXPECT_EQ(remixes, 0);
    binder.model->removeMediasAtIndexes(mv::IndexSet { 0 });
    (void)clip;
}

TEST(GFAudioTrackModelTest, AMovieClipsSoundFollowsItsRealStartAndTrimOnly)
{
    auto log = std::make_shared<FakeAudioLog>();
    auto movie = std::make_shared<KDQuartzMovie>();
    GFAudio clip(FakeAudioReader::factory(kRate, log));
    clip.setPath("1");
    clip.setIsVideo(true);
    clip.setStop_time(4);
    ASSERT_TRUE(clip.open());
    movie->addObserver(&clip);
    clip.setObservedObj(movie);

    movie->setTrackStart(9); // the effect object's start is not where the picture starts
    EXPECT_DOUBLE_EQ(clip.trackStart(), 0);
    movie->setRealTrackStart(2.5);
    EXPECT_DOUBLE_EQ(clip.trackStart(), 2.5);
    movie->setTrimStart(1);
    movie->setTrimStop(3);
    EXPECT_DOUBLE_EQ(clip.duration(), 2);
    // Each trim sends the reader a whole window: first 1 to 4 s, with the stop set before opening,
    // then 1 to 3 s. The two changes of start add no entry.
    EXPECT_EQ(log->windows, (std::vector<std::pair<int64_t, int64_t>> { { 1000000, 4000000 }, { 1000000, 3000000 } }));
    movie->setSoundIndex(2);
    EXPECT_EQ(clip.soundIndex(), 2);
}

TEST(GFAudioTrackModelTest, TheBuildersClipsThatDoNotOpenAreLeftOut)
{
    auto log = std::make_shared<FakeAudioLog>();
    ModelBinder binder;
    GFAudioTrack track;
    track.setDelegate(&binder);
    // The binder looks up the model item of each clip placed, so the model needs one item for each
    // clip that opens.
    binder.model->addMedia(sound("1", 0));
    binder.model->addMedia(sound("2", 1));
    for (const char* path : { "1", "bad", "2" }) {
        auto clip = std::make_shared<GFAudio>(FakeAudioReader::factory(kRate, log));
        clip->setPath(path);
        clip->setStop_time(1);
        track.addAudio(clip);
    }
    EXPECT_EQ(track.countOfObjects(), 2);
    // The clip that fails takes no index, so the one after it gets 1 and meets the second model
    // item.
    EXPECT_EQ(binder.placed, (std::vector<std::pair<int64_t, int64_t>> { { 0, 0 }, { 0, 1 } }));
    EXPECT_FALSE(track.audioAtIndex(0)->open()); // a clip opens once
}

TEST(GFAudioTrackGroupTest, MixesEveryTrackAndAnswersTheFullSizeWithinItsLength)
{
    auto log = std::make_shared<FakeAudioLog>();
    GFAudioTrackGroup group;
    for (int i = 0; i < 3; ++i) {
        auto track = std::make_shared<GFAudioTrack>(FakeAudioReader::factory(kRate, log));
        track->setSample_rate(kRate);
        group.addTrack(track);
        EXPECT_EQ(track->trackIndex(), uint64_t(i));
    }
    // The middle track stays empty and must not disturb the mix. The other clip ends at 0.5 + 1.0
    // s, which sets the group's length.
    group.trackAtIndex(0)->insertAudio(record("1", 0.0, 0.0, 1.0), 0);
    group.trackAtIndex(2)->insertAudio(record("2", 0.5, 0.0, 1.0), 0);
    EXPECT_EQ(group.duration(), 1500000);

    // The filler would show up in the sums if the group added to the buffer instead of overwriting
    // it.
    std::vector<int16_t> mix(kChunk / 2, 77);
    EXPECT_EQ(group.getAudioSamples(mix.data(), kChunk, 600000), kChunk);
    for (int i = 0; i < kChunk / 4; ++i) {
        // At 0.6 s the first clip is at frame 4800 and the second, which began at 0.5 s, at frame
        // 800. The sums stay below 6000, far from the limit of 16 bits.
        EXPECT_EQ(mix[2 * i], (4800 + i) + (800 + i));
        EXPECT_EQ(mix[2 * i + 1], 1 + 2);
    }
    // Only the first track sounds: its samples alone.
    EXPECT_EQ(group.getAudioSamples(mix.data(), kChunk, 0), kChunk);
    // The right sample carries the clip's number, so 1 means that nothing was added from the clip
    // starting at 0.5 s.
    EXPECT_EQ(mix[1], 1);
    // Inside the length with no clip sounding: silence of the full size; past it: 0.
    group.trackAtIndex(0)->removeAudioAtIndex(0);
    // At 0.1 s the remaining clip has not begun, but the group still lasts until 1.5 s.
    EXPECT_EQ(group.getAudioSamples(mix.data(), kChunk, 100000), kChunk);
    EXPECT_EQ(mix, std::vector<int16_t>(kChunk / 2, 0));
    // One microsecond past the end of the last clip.
    EXPECT_EQ(group.getAudioSamples(mix.data(), kChunk, 1500001), 0);
}

} // namespace
