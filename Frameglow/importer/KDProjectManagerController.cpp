/*
 * Opens a project file, a property list of numbered dictionaries, and fills a slideshow's sound,
 * title and video tracks from it. readTrack walks the items of a track, one reader per kind turns
 * each dictionary into an object, and Fields checks every value as it is taken. The results gather
 * in an OlderProject first, and the slideshow is changed after the whole file has been accepted.
 * Errors travel upwards as text, each level putting the place in front.
 */
#include "KDProjectManagerController.h"

#include <JYConfig.h>
#include <KDImage.h>
#include <KDQuartzMovie.h>
#include <PropertyList.h>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <cmath>
#include <optional>
#include <vector>

namespace {

const QString kKenBurns = QStringLiteral("Ken Burns");

// The values of one dictionary of the file, each checked for its kind as it is taken. The first
// value that is missing or of the wrong kind is remembered, with where it stands; later ones
// read as empty values and are not reported.
class Fields {
public:
    // Several Fields can share one error text, and a failure in one then stops the others as well.
    // This is how a bad photo value ends the reading of the object that holds it.
    Fields(const QVariantMap& map, QString where, QString& error)
        : map_(map)
        , where_(std::move(where))
        , error_(error)
    {
    }

    bool failed() const { return !error_.isEmpty(); }
    bool has(const char* key) const { return map_.contains(QLatin1String(key)); }

    void fail(const QString& message)
    {
        // An error already noted is kept, so the message names the first cause and not what
        // followed from it.
        if (error_.isEmpty())
            error_ = where_.isEmpty() ? message : where_ + QStringLiteral(": ") + message;
    }

    // A finite number.
    double number(const char* key)
    {
        const std::optional<QVariant> value = take(key);
        // The 0 is a filler, as are the empty values of the other readers. Callers may go on
        // reading but must test failed() before they use the result.
        if (!value)
            return 0;
        const double number = value->toDouble();
        if (!mv::isPropertyListNumber(*value) || !std::isfinite(number)) {
            fail(QStringLiteral("\"%1\" is not a number").arg(QLatin1String(key)));
            return 0;
        }
        return number;
    }
    // Leaving the key out is allowed and reads as 0, but a value of the wrong kind is still an
    // error.
    double optionalNumber(const char* key) { return has(key) ? number(key) : 0; }

    // Seconds: a finite number, not below 0.
    double seconds(const char* key)
    {
        const double value = number(key);
        if (value < 0) {
            fail(QStringLiteral("\"%1\" is a negative time").arg(QLatin1String(key)));
            return 0;
        }
        return value;
    }

    // Both limits are included. A failure returns the lower limit, so the result stays in range
    // even then: a count read with least 1 comes back as 1, not 0.
    qint64 integer(const char* key, qint64 least, qint64 most)
    {
        const std::optional<QVariant> value = take(key);
        if (!value)
            return least;
        bool converted = false;
        const qint64 number = value->toLongLong(&converted);
        if (!mv::isPropertyListInteger(*value) || !converted || number < least || number > most) {
            fail(QStringLiteral("\"%1\" is not a whole number from %2 to %3")
                     .arg(QLatin1String(key))
                     .arg(least)
                     .arg(most));
            return least;
        }
        return number;
    }

    bool flag(const char* key)
    {
        const std::optional<QVariant> value = take(key);
        if (!value)
            return false;
        if (value->typeId() == QMetaType::Bool)
            return value->toBool();
        // A whole number also serves as a flag: 0 is no, anything else is yes.
        if (mv::isPropertyListInteger(*value))
            return value->toLongLong() != 0;
        fail(QStringLiteral("\"%1\" is not a yes or no").arg(QLatin1String(key)));
        return false;
    }

    QString text(const char* key)
    {
        const std::optional<QVariant> value = take(key);
        if (!value)
            return {};
        if (value->typeId() != QMetaType::QString) {
            fail(QStringLiteral("\"%1\" is not a text").arg(QLatin1String(key)));
            return {};
        }
        return value->toString();
    }

    QStringList lines(const char* key)
    {
        const std::optional<QVariant> value = take(key);
        if (!value)
            return {};
        QStringList lines;
        if (value->typeId() == QMetaType::QVariantList)
            for (const QVariant& line : value->toList()) {
                if (line.typeId() != QMetaType::QString)
                    break;
                lines.append(line.toString());
            }
        // The loop stops at the first entry that is not a text, and the shorter count gives it
        // away: with a number in second place of three, one line stands against three entries. An
        // empty list passes.
        if (value->typeId() != QMetaType::QVariantList || lines.size() != value->toList().size()) {
            fail(QStringLiteral("\"%1\" is not a list of texts").arg(QLatin1String(key)));
            return {};
        }
        return lines;
    }

    QVariantMap dictionary(const char* key) { return dictionary(QLatin1String(key)); }
    QVariantMap dictionary(const QString& key)
    {
        const std::optional<QVariant> value = take(key);
        if (!value)
            return {};
        if (value->typeId() != QMetaType::QVariantMap) {
            fail(QStringLiteral("\"%1\" is not a dictionary").arg(key));
            return {};
        }
        return value->toMap();
    }

    // The raw value; missing is an error.
    std::optional<QVariant> take(const QString& key)
    {
        // After a failure nothing more is looked up, which is why all later reads come back empty.
        if (failed())
            return std::nullopt;
        const auto it = map_.constFind(key);
        if (it == map_.constEnd()) {
            fail(QStringLiteral("\"%1\" is missing").arg(key));
            return std::nullopt;
        }
        return *it;
    }
    std::optional<QVariant> take(const char* key) { return take(QLatin1String(key)); }

private:
    // Both are references, so the map has to be a named variable that outlives this object; a
    // temporary would leave it dangling.
    const QVariantMap& map_;
    QString where_;
    QString& error_;
};

// A media file's path as the file names it: absolute, and cleaned of "." and ".." parts. Empty
// for a path that is relative or holds a zero character.
QString mediaPath(const QString& text)
{
    // "/Photos/../Music/a.mp3" becomes "/Music/a.mp3", so two spellings of one place compare equal
    // later on.
    if (text.contains(QChar(0)) || !QDir::isAbsolutePath(text))
        return {};
    return QDir::cleanPath(text);
}

// Whether something other than a plain file stands at the path (a folder, a device, a pipe):
// reading it as a picture or a movie could block or never end.
bool isOtherThanFile(const QString& path)
{
    const QFileInfo info(path);
    // A path where nothing exists gives false, so missing files pass this test and are dealt with
    // by the callers.
    return info.exists() && !info.isFile();
}

// A sound file's path: the text as a path, or, when no file is there, as a local file address
// ("file:///Music/a.mp3"). Empty when neither names a local file by an absolute path.
QString soundPath(const QString& text)
{
    // The path is tried before the address, because a file name may hold characters such as "%" or
    // "#" that an address would read differently.
    const QString plain = mediaPath(text);
    if (!plain.isEmpty() && QFileInfo::exists(plain))
        return plain;
    const QUrl address(text, QUrl::StrictMode);
    // An address that names another host is not taken as a local file.
    if (address.isValid() && address.isLocalFile()
        && (address.host().isEmpty() || address.host() == QStringLiteral("localhost")))
        return mediaPath(address.path());
    // An absolute path with no file behind it is returned as it stands; an address that was
    // refused above gives an empty text, as it is not an absolute path.
    return plain;
}

// A composition named by the file: a plain name, never a path.
bool isCompositionName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && !name.contains(QChar(0)) && name != QStringLiteral(".") && name != QStringLiteral("..");
}

QRectF rectangle(Fields& fields, const char* x, const char* y, const char* width, const char* height)
{
    // Values in braces are evaluated from left to right, so with several bad ones the first in
    // this order is reported.
    return { fields.optionalNumber(x), fields.optionalNumber(y), fields.optionalNumber(width),
        fields.optionalNumber(height) };
}

// The clips, titles and objects of a project, read whole before the slideshow changes.
struct OlderProject {
    std::vector<KDAudioPtr> sounds;
    std::vector<KDTitlePtr> titles;
    std::vector<KDQuartzObjectPtr> objects;
};

// The items of one track: the count under `countInfo` / `countKey`, items under `format`.
template <typename Read>
bool readTrack(const QVariantMap& root, const char* trackKey, const char* countInfo, const char* countKey,
    const char* format, QString& error, Read read)
{
    // An absent track or an absent count is an empty track and not an error. Once a count is
    // given, each item up to it must be there.
    Fields fields(root, {}, error);
    if (!fields.has(trackKey))
        return true;
    const QVariantMap track = fields.dictionary(trackKey);
    Fields trackFields(track, QLatin1String(trackKey), error);
    if (fields.failed() || !trackFields.has(countInfo))
        return !fields.failed();
    const QVariantMap counts = trackFields.dictionary(countInfo);
    Fields countFields(counts, QLatin1String(countInfo), error);
    const qint64 count = countFields.integer(countKey, 0, std::numeric_limits<int>::max());
    // Items are numbered from 0: a count of 3 under "AudioTrackElement%1" asks for elements 0, 1
    // and 2. The test of the error ends the loop at the first missing item, so a huge count in the
    // file does not keep it running.
    for (qint64 n = 0; n < count && error.isEmpty(); ++n) {
        const QString key = QString::fromLatin1(format).arg(n);
        const QVariantMap item = trackFields.dictionary(key);
        if (error.isEmpty() && !read(item, key))
            return false;
    }
    return error.isEmpty();
}

// Unwraps a result into the caller's variable, or notes its error with the item's key in front. A
// bad crop value in the first photo of the fourth object reads: VideoTrackElement3:
// ImageFileAtIndex0: "CropX" is not a number.
template <typename T>
bool take(mv::Result<T> result, T& into, QString& error, const QString& key)
{
    if (!result) {
        error = key + QStringLiteral(": ") + result.error();
        return false;
    }
    into = std::move(result).value();
    return true;
}

} // namespace

mv::Result<KDAudioPtr> KDProjectManagerController::getAudioObjectFromAudioDictionary(const QVariantMap& dictionary)
{
    QString error;
    Fields fields(dictionary, {}, error);
    // A text that names no local file gives an empty path without an error here; openProject
    // leaves such a clip out.
    const QString path = soundPath(fields.text("AudioPath"));
    const double start = fields.seconds("AudioStart");
    const double length = fields.seconds("AudioDuration");
    const double mediaStart = fields.seconds("AudioMediaStart");
    const double mediaStop = fields.seconds("AudioMediaStop");
    // Equal times are accepted, as a part of no length; a start of 5 with a stop of 3 is refused.
    if (!fields.failed() && mediaStop < mediaStart)
        fields.fail(QStringLiteral("the used part of the sound ends before it starts"));
    if (fields.failed())
        return mv::fail(error);
    auto clip = std::make_shared<KDAudio>();
    clip->setFile(path);
    clip->setTrackStart(start);
    clip->setActualDuration(length);
    clip->setSoundStart(mediaStart);
    clip->setSoundStop(mediaStop);
    return clip;
}

mv::Result<KDTitlePtr> KDProjectManagerController::getTitleFromTitleDictionary(const QVariantMap& dictionary)
{
    QString error;
    Fields fields(dictionary, {}, error);
    auto title = std::make_shared<KDTitle>();
    // The folder and the last suffix are dropped: "/Titles/Fade.In.qtz" gives "Fade.In".
    title->setQuartzName(QFileInfo(fields.text("TitlePath")).completeBaseName());
    title->setTrackStart(fields.seconds("TitleStart"));
    title->setDuration(fields.seconds("TitleDuration"));
    title->setTextArray(fields.lines("TitleTextArray"));
    // Font, size, colour and position are optional. Where a key is absent the setter is not
    // called, and the new title keeps what it was constructed with.
    if (fields.has("TitleFontName"))
        title->setFontName(fields.text("TitleFontName"));
    if (fields.has("TitleFontSize"))
        title->setFontSize(static_cast<quint64>(fields.integer("TitleFontSize", 0, 100000)));
    if (fields.has("TitleFontColor"))
        title->setFontColor(colorFromRGBAString(fields.text("TitleFontColor")));
    // One coordinate alone is ignored, as a position needs both.
    if (fields.has("TitleXPosition") && fields.has("TitleYPosition")) {
        // x is read in a statement of its own because the order in which function arguments are
        // evaluated is not fixed; this way an error in x is reported before one in y.
        const double x = fields.number("TitleXPosition");
        title->setPosition(QPointF(x, fields.number("TitleYPosition")));
    }
    if (fields.failed())
        return mv::fail(error);
    return title;
}

// Builds a movie object when the dictionary has "MovieLocation", else a photo object, and then
// adds its photos. The previous object is needed because neighbours can share a photo. Reading
// runs on after an error with filler values, and the half-filled object is dropped at the end.
mv::Result<KDQuartzObjectPtr> KDProjectManagerController::getQuartzObjectFromVideoTrackDictionary(
    const QVariantMap& dictionary, const KDQuartzObjectPtr& prevQuartz)
{
    QString error;
    Fields fields(dictionary, {}, error);
    KDQuartzObjectPtr object;
    KDQuartzMoviePtr movie;
    if (fields.has("MovieLocation")) {
        const QString location = mediaPath(fields.text("MovieLocation"));
        if (location.isEmpty())
            fields.fail(QStringLiteral("the movie is not named by an absolute path"));
        else if (isOtherThanFile(location))
            fields.fail(QStringLiteral("the movie's path names something other than a file"));
        movie = std::make_shared<KDQuartzMovie>();
        movie->setMovieLocation(location);
        movie->setTrimStart(fields.seconds("MovieTrimStart"));
        movie->setTrimStop(fields.seconds("MovieTrimStop"));
        movie->setRealTrackStart(fields.seconds("MovieRealTrackStart"));
        // The flag is asked for only when its key is there, since taking a missing key is an
        // error; without it the movie is not muted.
        movie->setMute(fields.has("MovieVolumeMute") && fields.flag("MovieVolumeMute"));
        const QString name = fields.text("QuartzFileName");
        if (!fields.failed() && !isCompositionName(name))
            fields.fail(QStringLiteral("\"QuartzFileName\" is not a composition's name"));
        movie->setQuartzName(name);
        movie->setNeedImageCount(fields.integer("NeedImageFileCount", 1, kMostPhotosPerObject));
        // From here on both kinds are handled through the base pointer; the movie pointer stays
        // set to tell them apart.
        object = movie;
    } else {
        object = std::make_shared<KDQuartzObject>();
        const qint64 needed = fields.integer("NeedImageFileCount", 1, kMostPhotosPerObject);
        object->setNeedImageCount(needed);
        // An object for a single photo gets the fixed name, and a "QuartzFileName" in the file is
        // not read. A count that failed to read also arrives here as 1, but that object is not
        // returned.
        if (needed == 1) {
            object->setQuartzName(kKenBurns);
        } else {
            const QString name = fields.text("QuartzFileName");
            if (!fields.failed() && !isCompositionName(name))
                fields.fail(QStringLiteral("\"QuartzFileName\" is not a composition's name"));
            object->setQuartzName(name);
        }
    }
    // There may be fewer photos than the object needs, even none, but not more.
    const qint64 photoCount = fields.integer("ImageFileCount", 0, object->needImageCount());
    // One value for the whole object, given below to each photo that has a dictionary of its own.
    const qint64 interpolation = fields.has("KenBurnsInterpolation")
        ? fields.integer("KenBurnsInterpolation", 0, std::numeric_limits<int>::max())
        : 0;
    // A movie's picture that no longer exists is replaced by a thumbnail made from the movie. For
    // a photo object the path stays as it is, whether the file exists or not.
    const auto thumbnailWhenGone = [&movie](const QString& path) {
        return movie && !QFileInfo::exists(path) ? KDQuartzMovie::thumbnailSaveForMovie(movie->movieLocation()) : path;
    };

    for (qint64 n = 0; n < photoCount && !fields.failed(); ++n) {
        const QString key = QStringLiteral("ImageFileAtIndex%1").arg(n);
        const std::optional<QVariant> entry = fields.take(key);
        if (!entry)
            break;
        // A photo is either a dictionary with its path, crop and positions, or just a path as
        // text.
        const bool described = entry->typeId() == QMetaType::QVariantMap;
        if (!described && entry->typeId() != QMetaType::QString) {
            fields.fail(QStringLiteral("\"%1\" is neither a path nor a photo").arg(key));
            break;
        }
        const QVariantMap photo = described ? entry->toMap() : QVariantMap();
        // It shares the error text with the outer fields, so a bad crop value also ends the loop
        // and fails the object.
        Fields photoFields(photo, key, error);
        const QString text = described ? photoFields.text("ImagePath") : entry->toString();
        QString path = mediaPath(text);
        if (path.isEmpty()) {
            fields.fail(QStringLiteral("\"%1\" is not named by an absolute path").arg(key));
            break;
        }
        if (isOtherThanFile(path)) {
            fields.fail(QStringLiteral("\"%1\" names something other than a file").arg(key));
            break;
        }

        // Only the first photo can be shared, and only with the last one of the object before it.
        const KDImagePtr previousLast = n == 0 && prevQuartz ? prevQuartz->lastImage() : nullptr;
        // Two neighbouring objects of one photo each keep separate photos even for the same file,
        // so that each has its own crop and its own begin and end positions.
        const bool bothOnePhoto = prevQuartz && prevQuartz->needImageCount() == 1 && object->needImageCount() == 1;
        if (previousLast && previousLast->path() == path && !bothOnePhoto) {
            // The photo belongs to both objects, so the earlier one sees the new path as well.
            if (movie && !QFileInfo::exists(path))
                previousLast->setPath(thumbnailWhenGone(path));
            // The same photo object is added, not a copy. The crop and positions written in this
            // entry are skipped, and those of the earlier object apply.
            object->addImage(previousLast);
            continue;
        }
        path = thumbnailWhenGone(path);
        KDImagePtr cell = KDImage::imageFromFile(path);
        if (described) {
            // Each side that is left out counts as 0, so an entry without any crop keys sets an
            // empty rectangle.
            cell->setCropRectWithNoObserver(rectangle(photoFields, "CropX", "CropY", "CropW", "CropH"));
            cell->setInterpolation(interpolation);
            cell->setBeginPosition(rectangle(photoFields, "KenBurnsBeginPositionX", "KenBurnsBeginPositionY",
                "KenBurnsBeginPositionW", "KenBurnsBeginPositionH"));
            cell->setEndPosition(rectangle(photoFields, "KenBurnsEndPositionX", "KenBurnsEndPositionY",
                "KenBurnsEndPositionW", "KenBurnsEndPositionH"));
        }
        object->addImage(cell);
    }
    // The times are read after the photos, so an error in a photo is the one reported if both are
    // wrong.
    object->setTrackStart(fields.seconds("QuartzObjectStart"));
    object->setDuration(fields.seconds("QuartzObjectDuration"));
    if (fields.failed())
        return mv::fail(error);
    return object;
}

// Refuses the file as a whole at the first error, before the slideshow has been touched; a project
// that was open stays as it was. On success the first sound track, the first title track and the
// video track are replaced, not added to.
mv::Result<bool> KDProjectManagerController::openProject(const QString& path, KDSlideshow& slideshow)
{
    if (!QFileInfo(path).isFile())
        return mv::fail(QStringLiteral("There is no project file at %1.").arg(path));
    const mv::Result<QVariant> read = mv::readPropertyListFile(path);
    const auto refused = [&path](const QString& why) {
        return mv::fail(
            QStringLiteral("%1 is not a project that can be opened: %2.").arg(QFileInfo(path).fileName(), why));
    };
    if (!read)
        return refused(read.error());
    if (read.value().typeId() != QMetaType::QVariantMap)
        return refused(QStringLiteral("it does not hold a dictionary"));
    const QVariantMap root = read.value().toMap();

    OlderProject project;
    QString error;
    // The tracks are read in the order sounds, titles, video, and the first that fails keeps the
    // rest from being read.
    const bool whole = readTrack(root, "AudioTrackInfoKey", "AudioElementCountInfo", "AudioElementCount",
                           "AudioTrackElement%1", error,
                           [&](const QVariantMap& item, const QString& key) {
                               KDAudioPtr clip;
                               if (!take(getAudioObjectFromAudioDictionary(item), clip, error, key))
                                   return false;
                               // A sound whose file is gone is left out without an error, so the
                               // project still opens and the other clips keep their own start
                               // times.
                               if (!clip->file().isEmpty() && QFileInfo(clip->file()).isFile())
                                   project.sounds.push_back(clip);
                               return true;
                           })
        && readTrack(root, "TitleTrackInfoKey", "TitleElementCountInfo", "TitleElementCount", "TitleTrackElement%1",
            error,
            [&](const QVariantMap& item, const QString& key) {
                KDTitlePtr title;
                if (!take(getTitleFromTitleDictionary(item), title, error, key))
                    return false;
                project.titles.push_back(title);
                return true;
            })
        && readTrack(root, "VideoTrackInfoKey", "VideoElementCountInfo", "VideoElementCount", "VideoTrackElement%1",
            error, [&](const QVariantMap& item, const QString& key) {
                KDQuartzObjectPtr object;
                // The last object read so far is passed along so that a shared photo is
                // recognised. This depends on the objects being read in track order.
                const KDQuartzObjectPtr previous = project.objects.empty() ? nullptr : project.objects.back();
                if (!take(getQuartzObjectFromVideoTrackDictionary(item, previous), object, error, key))
                    return false;
                project.objects.push_back(object);
                return true;
            });
    if (!whole)
        return refused(error);

    // A slideshow may come without these tracks; they have to exist before they are fetched and
    // cleared below.
    if (!slideshow.firstAudioTrack())
        slideshow.addSoundTrack();
    if (!slideshow.firstTitleTrack())
        slideshow.addTitleTrack();
    const auto sounds = slideshow.firstAudioTrack();
    sounds->clearAll();
    for (const KDAudioPtr& clip : project.sounds)
        sounds->addMedia(clip);
    const auto titles = slideshow.firstTitleTrack();
    titles->clearAll();
    for (const KDTitlePtr& title : project.titles)
        titles->addMedia(title);
    const KDVideoTrackPtr video = slideshow.videoTrack();
    video->clearAll();
    // Added in the order they were read, so objects that share a photo stay next to each other.
    for (const KDQuartzObjectPtr& object : project.objects)
        video->addQuartzObject(object);
    return true;
}

QString KDProjectManagerController::rgbaStringFromColor(const mv::Rgba& colour)
{
    return JYConfig::rgbaStringFromColor(colour);
}

mv::Rgba KDProjectManagerController::colorFromRGBAString(const QString& text)
{
    // The title reader takes "TitleFontColor" through here; whether a text is a valid colour is
    // left to JYConfig and does not make the title fail.
    return JYConfig::colorFromRGBAString(text);
}
