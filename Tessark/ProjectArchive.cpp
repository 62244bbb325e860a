/*
 * Turns slideshow projects into keyed archives and back, and checks what comes back before the
 * program may edit it. Encoder walks the model from slideshow to track, item and photo cell,
 * writing one archive object for each; Decoder walks the same tree by references and rebuilds the
 * model. Both halves must agree on the key strings and class names. Reading runs in a fixed order:
 * decode, repair, validate, and for a file also the search for lost movie thumbnails. Failures
 * travel up as a Result with a text, so a refused project yields no slideshows.
 */
#include "ProjectArchive.h"

#include "TimeRules.h"

#include <KeyedArchive.h>
#include <LocalFile.h>
#include <Log.h>

#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QSet>

#include <any>
#include <cmath>
#include <map>
#include <set>

using mv::Failure;
using mv::KeyedArchiver;
using mv::KeyedUnarchiver;
using mv::PlistUid;
using mv::Result;

namespace {

// ---- class chains as the archive names them ----------------------------------------------------

QStringList chain(std::initializer_list<const char*> names)
{
    // Lists the class itself first and then its superclasses, and closes with NSObject, so
    // {"KDAudio", "KDObject"} becomes KDAudio, KDObject, NSObject. Callers therefore leave
    // NSObject out of their list.
    QStringList result;
    for (const char* name : names)
        result << QLatin1String(name);
    result << QStringLiteral("NSObject");
    return result;
}

// The first name of each chain is the one that Decoder compares with its accepted classes when it
// reads the object back. Renaming it here without changing Decoder would make saved projects
// unreadable.
const QStringList kSlideshowChain = chain({"KDSlideshow"});
const QStringList kVideoTrackChain = chain({"KDVideoTrack", "KDTrack"});
const QStringList kAudioTrackChain = chain({"KDAudioTrack", "KDTrack"});
const QStringList kTitleTrackChain = chain({"KDTitleTrack", "KDTrack"});
const QStringList kAudioChain = chain({"KDAudio", "KDObject"});
const QStringList kTitleChain = chain({"KDTitle", "KDObject"});
const QStringList kQuartzChain = chain({"KDQuartzObject", "KDObject"});
// A movie clip names KDQuartzObject as its superclass, matching the model, where KDQuartzMovie is
// found by a cast from KDQuartzObject.
const QStringList kMovieChain = chain({"KDQuartzMovie", "KDQuartzObject", "KDObject"});
const QStringList kImageChain = chain({"KDImage", "KDObject"});
// The root is written as HBDocument. Decoder::document takes either HBDocument or Document as the
// root's class.
const QStringList kDocumentChain = QStringList {QStringLiteral("HBDocument"), QStringLiteral("Document"),
                                                QStringLiteral("NSDocument"), QStringLiteral("NSObject")};

// Bounds of what a project may hold; far beyond any real project.
constexpr qint64 kMaxNeedImageCount = 1000;
// Applied while decoding, before the number is cast to an unsigned type, and not in validate like
// the two bounds around it.
constexpr qint64 kMaxFontSize = 100000;
// Inclusive: isEasing accepts 0 to 12, which makes thirteen values.
constexpr qint64 kMaxInterpolation = 12; // the easings the Ken Burns editor offers
// Counts objects that are being decoded inside one another. A slideshow, its track, an effect and
// a photo make four levels, so a proper project stays far below this.
constexpr int kMaxDepth = 16;

// ---- writing ------------------------------------------------------------------------------------

class Encoder {
public:
    // Keeps a reference to the archiver, which must outlive the encoder. It must also be the
    // archiver that finishes the document, since the references returned here belong to it.
    explicit Encoder(KeyedArchiver& out)
        : out_(out)
    {
    }

    // Encodes one slideshow and what hangs below it, and returns the reference that the document's
    // list stores. Children are encoded while the slideshow's own keys are being filled in, and
    // the slideshow keeps just their references. The video track is dereferenced, so a slideshow
    // must have one.
    PlistUid slideshow(const KDSlideshow& s)
    {
        return out_.encodeObject(&s, kSlideshowChain, [&](KeyedArchiver::Object& o) {
            std::vector<PlistUid> audio;
            for (const auto& track : s.audioTracks())
                audio.push_back(this->track(*track, kAudioTrackChain));
            std::vector<PlistUid> titles;
            for (const auto& track : s.titleTracks())
                titles.push_back(this->track(*track, kTitleTrackChain));
            o.encodeReference(QStringLiteral("jySlideShowAudioTracksKey"), out_.encodeArray(audio));
            o.encodeReference(QStringLiteral("jySlideShowTitleTracksKey"), out_.encodeArray(titles));
            // The key sounds like a list, but it holds a single track reference, and Decoder reads
            // it with decodeReference to match.
            o.encodeReference(QStringLiteral("jySlideShowVideoTracksKey"), videoTrack(*s.videoTrack()));
        });
    }

private:
    // The part that the three kinds of track have in common: the items in track order. The video
    // track adds its photo count to this, so it has a method of its own.
    void trackKeys(KeyedArchiver::Object& o, const KDTrack& t)
    {
        std::vector<PlistUid> items;
        for (const auto& item : t.medias())
            items.push_back(this->item(*item));
        o.encodeReference(QStringLiteral("jyTrackArrayKey"), out_.encodeArray(items));
    }

    PlistUid track(const KDTrack& t, const QStringList& classChain)
    {
        return out_.encodeObject(&t, classChain, [&](KeyedArchiver::Object& o) { trackKeys(o, t); });
    }

    PlistUid videoTrack(const KDVideoTrack& t)
    {
        return out_.encodeObject(&t, kVideoTrackChain, [&](KeyedArchiver::Object& o) {
            trackKeys(o, t);
            // Written through encodeNumber as a reference to a number object, while the other
            // counts use encodeInt64. Decoder asks for it with decodeInt64 all the same.
            o.encodeReference(QStringLiteral("jyVideoTrackImageCountKey"), out_.encodeNumber(t.imageCellCount()));
        });
    }

    static void objectKeys(KeyedArchiver::Object& o, const KDObject& item)
    {
        o.encodeDouble(QStringLiteral("jyTrackStartKey"), item.trackStart());
        o.encodeDouble(QStringLiteral("jyTrackDurationKey"), item.duration());
    }

    // A null string leaves its key out of the archive, while an empty but non-null one is written.
    // On reading, a missing string becomes a null QString again through value_or, so the
    // difference survives a save and a load.
    void optionalString(KeyedArchiver::Object& o, const QString& key, const QString& text)
    {
        if (!text.isNull())
            o.encodeReference(key, out_.encodeString(text));
    }

    // Picks the writer by the item's real type, because tracks hold their items as plain KDObject
    // pointers. Movie clips are caught by the KDQuartzObject cast too, and quartz tells them apart
    // afterwards.
    PlistUid item(const KDObject& item)
    {
        if (const auto* clip = dynamic_cast<const KDAudio*>(&item))
            return audio(*clip);
        if (const auto* title = dynamic_cast<const KDTitle*>(&item))
            return this->title(*title);
        if (const auto* object = dynamic_cast<const KDQuartzObject*>(&item))
            return quartz(*object);
        if (const auto* cell = dynamic_cast<const KDImage*>(&item))
            return image(*cell);
        return out_.encodeObject(&item, chain({"KDObject"}), [&](KeyedArchiver::Object& o) { objectKeys(o, item); });
    }

    PlistUid audio(const KDAudio& a)
    {
        return out_.encodeObject(&a, kAudioChain, [&](KeyedArchiver::Object& o) {
            objectKeys(o, a);
            optionalString(o, QStringLiteral("jyAudioFileKey"), a.file());
            o.encodeDouble(QStringLiteral("jySoundStartKey"), a.soundStart());
            o.encodeDouble(QStringLiteral("jySoundStopKey"), a.soundStop());
            o.encodeDouble(QStringLiteral("jyActualDurationKey"), a.actualDuration());
            o.encodeDouble(QStringLiteral("jyAudioVolumeKey"), a.volume());
        });
    }

    PlistUid title(const KDTitle& t)
    {
        return out_.encodeObject(&t, kTitleChain, [&](KeyedArchiver::Object& o) {
            objectKeys(o, t);
            o.encodeReference(QStringLiteral("jyTextArrayKey"), out_.encodeStringArray(t.textArray()));
            optionalString(o, QStringLiteral("jyFontNameKey"), t.fontName());
            // A title without a colour gets no colour key. The reader hands the missing value on
            // to setFontColor unchanged, so "no colour" stays distinct from a particular colour.
            if (const auto colour = t.fontColor())
                o.encodeReference(QStringLiteral("jyFontColorKey"), out_.encodeColor(*colour));
            optionalString(o, QStringLiteral("jyQuartzNameKey"), t.quartzName());
            o.encodeInt64(QStringLiteral("jyFontSizeKey"), static_cast<qint64>(t.fontSize()));
            o.encodeInt64(QStringLiteral("jyTitleNeedImageCountKey"), t.needImageCount());
            o.encodeReference(QStringLiteral("jyPositionKey"), out_.encodePoint(t.position()));
        });
    }

    // Keys shared by plain effects and movie clips. It is called inside the object that quartz has
    // opened, so a movie's own keys land in the same archive object as these.
    void quartzKeys(KeyedArchiver::Object& o, const KDQuartzObject& q)
    {
        objectKeys(o, q);
        optionalString(o, QStringLiteral("jyQuartzNameKey"), q.quartzName());
        std::vector<PlistUid> cells;
        // Neighbouring effects may hold the same photo cell. Its address goes to encodeObject both
        // times as its identity, and Decoder::once gives back one object for one reference, so the
        // cell can still be shared after loading. Encoding a copy here would cut that link.
        for (const auto& cell : q.images())
            cells.push_back(image(*cell));
        o.encodeReference(QStringLiteral("jyQuartzImagesKey"), out_.encodeArray(cells));
        o.encodeReference(QStringLiteral("jyQuartzBeginPositionKey"), out_.encodeRect(q.beginPosition()));
        o.encodeReference(QStringLiteral("jyQuartzEndPositionKey"), out_.encodeRect(q.endPosition()));
        o.encodeInt64(QStringLiteral("jyQuartzInterpolationKey"), q.interpolation());
        o.encodeInt64(QStringLiteral("jyQuartzNeedImageCountKey"), q.needImageCount());
    }

    PlistUid quartz(const KDQuartzObject& q)
    {
        // The movie test must come before the class chain is chosen: a clip written with
        // kQuartzChain would come back as a plain effect without its location, trim and sound
        // settings.
        const auto* movie = dynamic_cast<const KDQuartzMovie*>(&q);
        if (!movie)
            return out_.encodeObject(&q, kQuartzChain, [&](KeyedArchiver::Object& o) { quartzKeys(o, q); });
        return out_.encodeObject(&q, kMovieChain, [&](KeyedArchiver::Object& o) {
            quartzKeys(o, q);
            optionalString(o, QStringLiteral("jyQuartzMovieLocationKey"), movie->movieLocation());
            o.encodeBool(QStringLiteral("jyQuartzMovieMuteKey"), movie->mute());
            o.encodeDouble(QStringLiteral("jyQuartzMovieTrimStartKey"), movie->trimStart());
            o.encodeDouble(QStringLiteral("jyQuartzMovieTrimStopKey"), movie->trimStop());
            o.encodeDouble(QStringLiteral("jyQuartzMovieRealTrackStartKey"), movie->realTrackStart());
            o.encodeDouble(QStringLiteral("jyQuartzMovieVolumeKey"), movie->volume());
            o.encodeInt64(QStringLiteral("jyQuartzMovieSubtitleKey"), movie->subtitleIndex());
            optionalString(o, QStringLiteral("jyQuartzMoviePluginSubtitleKey"), movie->pluginSubtitle());
            o.encodeInt64(QStringLiteral("jyQuartzMovieSoundKey"), movie->soundIndex());
            // The spelling of this key is part of the file format. The reader looks for exactly
            // this text, so correcting it on one side alone would lose the rotation of saved
            // clips.
            o.encodeInt64(QStringLiteral("jyQuartzMovieRotateionKey"), movie->rotation());
        });
    }

    PlistUid image(const KDImage& cell)
    {
        return out_.encodeObject(&cell, kImageChain, [&](KeyedArchiver::Object& o) {
            objectKeys(o, cell);
            optionalString(o, QStringLiteral("jyImagePathKey"), cell.path());
            o.encodeReference(QStringLiteral("jyCropRectKey"), out_.encodeRect(cell.cropRect()));
            o.encodeReference(QStringLiteral("jyImageBeginPositionKey"), out_.encodeRect(cell.beginPosition()));
            o.encodeReference(QStringLiteral("jyImageEndPositionKey"), out_.encodeRect(cell.endPosition()));
            o.encodeInt64(QStringLiteral("jyImageInterpolationKey"), cell.interpolation());
            // This key and the next do not end in "Key" like their neighbours. The reader uses the
            // same spelling.
            o.encodeDouble(QStringLiteral("jyLeftConnectDuration"), cell.leftConnectedDuration());
            o.encodeDouble(QStringLiteral("jyRightConnectDuration"), cell.rightConnectedDuration());
        });
    }

    KeyedArchiver& out_;
};

// ---- reading ------------------------------------------------------------------------------------

// Unwraps a Result into `target`, or returns its failure from the enclosing function.
#define TRY_ASSIGN(target, expression)                                                             \
    auto target##Result = (expression);                                                            \
    if (!target##Result)                                                                           \
        return mv::fail(target##Result.error());                                                   \
    auto target = std::move(target##Result).value()

// Returns the failure of a Result from the enclosing function.
#define TRY(expression)                                                                            \
    do {                                                                                           \
        auto tried = (expression);                                                                 \
        if (!tried)                                                                                \
            return mv::fail(tried.error());                                                        \
    } while (false)

// Rebuilds the model from the archive's references. Each kind of object has a method that hands
// once the accepted class names and a function that fills the object; once takes care of sharing,
// loops and depth. This class checks structure and the numbers it must narrow, and leaves the
// other value checks to validate.
class Decoder {
public:
    explicit Decoder(const KeyedUnarchiver& in)
        : in_(in)
    {
    }

    // Starts at the archive's root and decodes the listed slideshows in order. The first failure
    // anywhere below ends the whole read, so no partly loaded project is returned. The saved
    // version text is not looked at here.
    Result<std::vector<KDSlideshowPtr>> document()
    {
        // TRY_ASSIGN declares both className and classNameResult in the current scope, so a name
        // can be used once per scope. It expands to several statements and therefore needs braces
        // when it stands under an if or a loop.
        TRY_ASSIGN(className, in_.classNameOf(in_.root()));
        if (className != QLatin1String("HBDocument") && className != QLatin1String("Document"))
            return mv::fail(QStringLiteral("the file is no project (its root is a %1)").arg(className));
        TRY_ASSIGN(fields, in_.fieldsOf(in_.root()));
        TRY_ASSIGN(references, in_.decodeArray(fields, QStringLiteral("jySlideshowArrayKey")));
        // A missing list and an empty list are refused alike: a project needs at least one
        // slideshow.
        if (!references || references->empty())
            return mv::fail(QStringLiteral("the project holds no slideshow"));
        std::vector<KDSlideshowPtr> slideshows;
        for (const PlistUid& reference : *references) {
            // Two entries with the same reference produce the same object twice in the result.
            // decodeDocument looks for that afterwards.
            TRY_ASSIGN(s, slideshow(reference));
            slideshows.push_back(std::move(s));
        }
        return slideshows;
    }

private:
    // The object at a reference, decoded once: a second reference to it answers the same object.
    template <typename T>
    Result<std::shared_ptr<T>> once(PlistUid reference, const QStringList& acceptedClasses,
                                    const std::function<Result<std::shared_ptr<T>>(const QString&, const QVariantMap&)>& make)
    {
        // any_cast matches the stored pointer type exactly, without converting between base and
        // derived classes. If object 7 was first decoded as a KDAudio and is now asked for as a
        // KDTitle, the cast gives null and the read fails, so no wrong pointer is handed out.
        if (const auto it = done_.find(reference.value); it != done_.end()) {
            if (const auto* object = std::any_cast<std::shared_ptr<T>>(&it->second))
                return *object;
            return mv::fail(QStringLiteral("object %1 is used as two different kinds").arg(reference.value));
        }
        // The reference is still being built further up the call chain. Without this test, an
        // object that refers back to itself would recurse without end, because it enters done_
        // after it is complete.
        if (inProgress_.contains(reference.value))
            return mv::fail(QStringLiteral("object %1 contains itself").arg(reference.value));
        if (inProgress_.size() >= kMaxDepth)
            return mv::fail(QStringLiteral("the project nests too deeply"));
        // The class name is checked before the fields are read, so make runs just for a class that
        // its caller listed.
        TRY_ASSIGN(className, in_.classNameOf(reference));
        if (!acceptedClasses.contains(className))
            return mv::fail(QStringLiteral("object %1 is a %2, which does not belong there").arg(reference.value).arg(className));
        TRY_ASSIGN(fields, in_.fieldsOf(reference));
        inProgress_.insert(reference.value);
        // The TRY macros inside make return from that function alone, so control comes back here
        // on failure too and the reference is always taken out of inProgress_. Inserting and
        // removing must stay around this one call.
        auto made = make(className, fields);
        inProgress_.remove(reference.value);
        if (!made)
            return made;
        // Recorded after success, under the type T that this call used. Later references to the
        // same number get this very pointer, which keeps a photo shared by two effects a single
        // object.
        done_[reference.value] = made.value();
        return made;
    }

    Result<KDSlideshowPtr> slideshow(PlistUid reference)
    {
        return once<KDSlideshow>(reference, {QStringLiteral("KDSlideshow")}, [&](const QString&, const QVariantMap& f)
                                     -> Result<KDSlideshowPtr> {
            TRY_ASSIGN(audioRefs, in_.decodeArray(f, QStringLiteral("jySlideShowAudioTracksKey")));
            TRY_ASSIGN(titleRefs, in_.decodeArray(f, QStringLiteral("jySlideShowTitleTracksKey")));
            TRY_ASSIGN(videoRef, in_.decodeReference(f, QStringLiteral("jySlideShowVideoTracksKey")));
            std::vector<std::shared_ptr<KDAudioTrack>> audio;
            // Where the archive has no such list, value_or supplies an empty one, so a slideshow
            // without sound or title tracks loads normally.
            for (const PlistUid& r : audioRefs.value_or(std::vector<PlistUid>())) {
                TRY_ASSIGN(track, (this->track<KDAudioTrack>(r, QStringLiteral("KDAudioTrack"))));
                audio.push_back(std::move(track));
            }
            std::vector<std::shared_ptr<KDTitleTrack>> titles;
            for (const PlistUid& r : titleRefs.value_or(std::vector<PlistUid>())) {
                TRY_ASSIGN(track, (this->track<KDTitleTrack>(r, QStringLiteral("KDTitleTrack"))));
                titles.push_back(std::move(track));
            }
            KDVideoTrackPtr video;
            if (videoRef) {
                TRY_ASSIGN(decoded, videoTrack(*videoRef));
                video = std::move(decoded);
            } else {
                // A slideshow saved without a video track gets an empty one. The rest of the code,
                // such as repair and validate, dereferences videoTrack() without a test and relies
                // on it being there.
                video = std::make_shared<KDVideoTrack>(KDVideoTrack::FromArchive {});
            }
            return std::make_shared<KDSlideshow>(std::move(video), std::move(audio), std::move(titles));
        });
    }

    // Decodes a track's items in their stored order. itemClass selects the method, and a name
    // other than KDAudio or KDTitle means effects. The name is not compared with the archive here:
    // the chosen method passes its accepted classes to once, which refuses an item of another
    // kind.
    Result<std::vector<KDObjectPtr>> items(const QVariantMap& f, const QString& itemClass)
    {
        TRY_ASSIGN(refs, in_.decodeArray(f, QStringLiteral("jyTrackArrayKey")));
        std::vector<KDObjectPtr> result;
        for (const PlistUid& r : refs.value_or(std::vector<PlistUid>())) {
            if (itemClass == QLatin1String("KDAudio")) {
                TRY_ASSIGN(clip, audio(r));
                result.push_back(std::move(clip));
            } else if (itemClass == QLatin1String("KDTitle")) {
                TRY_ASSIGN(t, title(r));
                result.push_back(std::move(t));
            } else {
                TRY_ASSIGN(object, quartz(r));
                result.push_back(std::move(object));
            }
        }
        return result;
    }

    // Serves sound and title tracks, which differ in their type and in the items they may hold. A
    // class name other than KDAudioTrack leads to titles, so a third kind of track would need its
    // own case here.
    template <typename Track>
    Result<std::shared_ptr<Track>> track(PlistUid reference, const QString& className)
    {
        const QString itemClass = className == QLatin1String("KDAudioTrack") ? QStringLiteral("KDAudio") : QStringLiteral("KDTitle");
        return once<Track>(reference, {className}, [&](const QString&, const QVariantMap& f) -> Result<std::shared_ptr<Track>> {
            TRY_ASSIGN(list, items(f, itemClass));
            auto t = std::make_shared<Track>();
            t->setMedias(std::move(list));
            return t;
        });
    }

    Result<KDVideoTrackPtr> videoTrack(PlistUid reference)
    {
        return once<KDVideoTrack>(reference, {QStringLiteral("KDVideoTrack")}, [&](const QString&, const QVariantMap& f)
                                      -> Result<KDVideoTrackPtr> {
            TRY_ASSIGN(list, items(f, QStringLiteral("KDQuartzObject")));
            TRY_ASSIGN(count, in_.decodeInt64(f, QStringLiteral("jyVideoTrackImageCountKey")));
            auto t = std::make_shared<KDVideoTrack>(KDVideoTrack::FromArchive {});
            t->setMedias(std::move(list));
            // The stored count is taken over as it is, even if it does not fit the items.
            // repairImageCellCount compares the two once the slideshow is complete.
            t->setImageCellCount(count);
            return t;
        });
    }

    // Reads the start and duration that tracked items and photo cells alike carry. The returned
    // true merely marks success; TRY looks at whether there was a failure. Whether the numbers are
    // usable times is decided later by checkItem.
    Result<bool> objectKeys(KDObject& item, const QVariantMap& f)
    {
        TRY_ASSIGN(start, in_.decodeDouble(f, QStringLiteral("jyTrackStartKey")));
        TRY_ASSIGN(length, in_.decodeDouble(f, QStringLiteral("jyTrackDurationKey")));
        item.setTrackStart(start);
        item.setDuration(length);
        return true;
    }

    Result<KDAudioPtr> audio(PlistUid reference)
    {
        return once<KDAudio>(reference, {QStringLiteral("KDAudio")}, [&](const QString&, const QVariantMap& f) -> Result<KDAudioPtr> {
            auto clip = std::make_shared<KDAudio>();
            TRY(objectKeys(*clip, f));
            TRY_ASSIGN(file, in_.decodeString(f, QStringLiteral("jyAudioFileKey")));
            TRY_ASSIGN(soundStart, in_.decodeDouble(f, QStringLiteral("jySoundStartKey")));
            TRY_ASSIGN(soundStop, in_.decodeDouble(f, QStringLiteral("jySoundStopKey")));
            TRY_ASSIGN(actual, in_.decodeDouble(f, QStringLiteral("jyActualDurationKey")));
            TRY_ASSIGN(volume, in_.decodeDouble(f, QStringLiteral("jyAudioVolumeKey")));
            clip->setFile(file.value_or(QString()));
            clip->setSoundStart(soundStart);
            clip->setSoundStop(soundStop);
            clip->setActualDuration(actual);
            clip->setVolume(volume);
            return clip;
        });
    }

    Result<KDTitlePtr> title(PlistUid reference)
    {
        return once<KDTitle>(reference, {QStringLiteral("KDTitle")}, [&](const QString&, const QVariantMap& f) -> Result<KDTitlePtr> {
            auto t = std::make_shared<KDTitle>();
            TRY(objectKeys(*t, f));
            TRY_ASSIGN(lines, in_.decodeStringArray(f, QStringLiteral("jyTextArrayKey")));
            TRY_ASSIGN(fontName, in_.decodeString(f, QStringLiteral("jyFontNameKey")));
            TRY_ASSIGN(colour, in_.decodeColor(f, QStringLiteral("jyFontColorKey")));
            TRY_ASSIGN(name, in_.decodeString(f, QStringLiteral("jyQuartzNameKey")));
            TRY_ASSIGN(fontSize, in_.decodeInt64(f, QStringLiteral("jyFontSizeKey")));
            TRY_ASSIGN(need, in_.decodeInt64(f, QStringLiteral("jyTitleNeedImageCountKey")));
            TRY_ASSIGN(position, in_.decodePoint(f, QStringLiteral("jyPositionKey")));
            // Must come before the cast to quint64 below: a stored size of -1 would otherwise turn
            // into 18446744073709551615. Sizes from 0 to 100000 pass.
            if (fontSize < 0 || fontSize > kMaxFontSize)
                return mv::fail(QStringLiteral("a title has a font size of %1").arg(fontSize));
            t->setTextArray(lines.value_or(QStringList()));
            t->setFontName(fontName.value_or(QString()));
            t->setFontColor(colour);
            t->setQuartzName(name.value_or(QString()));
            t->setFontSize(static_cast<quint64>(fontSize));
            t->setNeedImageCount(need);
            t->setPosition(position);
            return t;
        });
    }

    // Fills the keys that plain effects and movie clips share, and decodes the photo cells through
    // image, so a cell already met in the previous effect is reused. The photo count and the
    // easing are stored unchecked; checkVideoTrack judges them together with the neighbouring
    // effects.
    Result<bool> quartzKeys(KDQuartzObject& q, const QVariantMap& f)
    {
        TRY(objectKeys(q, f));
        TRY_ASSIGN(name, in_.decodeString(f, QStringLiteral("jyQuartzNameKey")));
        TRY_ASSIGN(cellRefs, in_.decodeArray(f, QStringLiteral("jyQuartzImagesKey")));
        TRY_ASSIGN(begin, in_.decodeRect(f, QStringLiteral("jyQuartzBeginPositionKey")));
        TRY_ASSIGN(end, in_.decodeRect(f, QStringLiteral("jyQuartzEndPositionKey")));
        TRY_ASSIGN(interpolation, in_.decodeInt64(f, QStringLiteral("jyQuartzInterpolationKey")));
        TRY_ASSIGN(need, in_.decodeInt64(f, QStringLiteral("jyQuartzNeedImageCountKey")));
        std::vector<KDImagePtr> cells;
        for (const PlistUid& r : cellRefs.value_or(std::vector<PlistUid>())) {
            TRY_ASSIGN(cell, image(r));
            cells.push_back(std::move(cell));
        }
        q.setQuartzName(name.value_or(QString()));
        q.setImages(std::move(cells));
        q.setBeginPosition(begin);
        q.setEndPosition(end);
        q.setInterpolation(interpolation);
        q.setNeedImageCount(need);
        return true;
    }

    // Decodes both kinds of effect under the one type KDQuartzObject, since a track may list
    // either. The class name from the archive decides which object is created.
    Result<KDQuartzObjectPtr> quartz(PlistUid reference)
    {
        return once<KDQuartzObject>(
            reference, {QStringLiteral("KDQuartzObject"), QStringLiteral("KDQuartzMovie")},
            [&](const QString& className, const QVariantMap& f) -> Result<KDQuartzObjectPtr> {
                if (className == QLatin1String("KDQuartzObject")) {
                    auto q = std::make_shared<KDQuartzObject>();
                    TRY(quartzKeys(*q, f));
                    return q;
                }
                auto movie = std::make_shared<KDQuartzMovie>();
                TRY(quartzKeys(*movie, f));
                TRY_ASSIGN(location, in_.decodeString(f, QStringLiteral("jyQuartzMovieLocationKey")));
                TRY_ASSIGN(mute, in_.decodeBool(f, QStringLiteral("jyQuartzMovieMuteKey")));
                TRY_ASSIGN(trimStart, in_.decodeDouble(f, QStringLiteral("jyQuartzMovieTrimStartKey")));
                TRY_ASSIGN(trimStop, in_.decodeDouble(f, QStringLiteral("jyQuartzMovieTrimStopKey")));
                TRY_ASSIGN(realStart, in_.decodeDouble(f, QStringLiteral("jyQuartzMovieRealTrackStartKey")));
                TRY_ASSIGN(volume, in_.decodeDouble(f, QStringLiteral("jyQuartzMovieVolumeKey")));
                TRY_ASSIGN(subtitle, in_.decodeInt64(f, QStringLiteral("jyQuartzMovieSubtitleKey")));
                TRY_ASSIGN(plugin, in_.decodeString(f, QStringLiteral("jyQuartzMoviePluginSubtitleKey")));
                TRY_ASSIGN(sound, in_.decodeInt64(f, QStringLiteral("jyQuartzMovieSoundKey")));
                TRY_ASSIGN(rotation, in_.decodeInt64(f, QStringLiteral("jyQuartzMovieRotateionKey")));
                // setRotation receives an int, so a 64-bit number outside that range is refused.
                // For example, 2147483648 would no longer be the same angle after the cast.
                if (rotation < INT32_MIN || rotation > INT32_MAX)
                    return mv::fail(QStringLiteral("a movie clip has a rotation of %1").arg(rotation));
                movie->setMovieLocation(location.value_or(QString()));
                movie->setMute(mute);
                movie->setTrimStart(trimStart);
                movie->setTrimStop(trimStop);
                movie->setRealTrackStart(realStart);
                movie->setVolume(volume);
                movie->setSubtitleIndex(subtitle);
                movie->setPluginSubtitle(plugin.value_or(QString()));
                movie->setSoundIndex(sound);
                movie->setRotation(static_cast<int>(rotation));
                // Returned as the base pointer, the type under which once stores effects. A second
                // reference to this clip can then be answered by the same any_cast as one to a
                // plain effect.
                return KDQuartzObjectPtr(movie);
            });
    }

    Result<KDImagePtr> image(PlistUid reference)
    {
        return once<KDImage>(reference, {QStringLiteral("KDImage")}, [&](const QString&, const QVariantMap& f) -> Result<KDImagePtr> {
            auto cell = std::make_shared<KDImage>();
            TRY(objectKeys(*cell, f));
            TRY_ASSIGN(path, in_.decodeString(f, QStringLiteral("jyImagePathKey")));
            TRY_ASSIGN(crop, in_.decodeRect(f, QStringLiteral("jyCropRectKey")));
            TRY_ASSIGN(begin, in_.decodeRect(f, QStringLiteral("jyImageBeginPositionKey")));
            TRY_ASSIGN(end, in_.decodeRect(f, QStringLiteral("jyImageEndPositionKey")));
            TRY_ASSIGN(interpolation, in_.decodeInt64(f, QStringLiteral("jyImageInterpolationKey")));
            TRY_ASSIGN(left, in_.decodeDouble(f, QStringLiteral("jyLeftConnectDuration")));
            TRY_ASSIGN(right, in_.decodeDouble(f, QStringLiteral("jyRightConnectDuration")));
            cell->setPath(path.value_or(QString()));
            cell->setCropRectWithNoObserver(crop);
            cell->setBeginPosition(begin);
            cell->setEndPosition(end);
            cell->setInterpolation(interpolation);
            cell->setLeftConnectedDuration(left);
            cell->setRightConnectedDuration(right);
            return cell;
        });
    }

    // A reference, not a copy: the unarchiver must stay alive for as long as this decoder is used.
    const KeyedUnarchiver& in_;
    // Finished objects by archive reference. Each entry holds a shared_ptr of the type that once
    // was called with.
    std::map<quint64, std::any> done_;
    // References whose objects are being built at this moment, from the slideshow down to the
    // current one. Its size is the nesting depth that kMaxDepth limits.
    QSet<quint64> inProgress_;
};

// ---- checking the model -------------------------------------------------------------------------

bool isTime(double seconds)
{
    // Volumes are checked with this too, so a sound level has to meet the same condition as a
    // start time.
    return TimeRules::isStart(seconds);
}

// Returns the text of the problem, or an empty string when the item is fine; the other check
// functions answer the same way. `what` names the kind of item in the message.
QString checkItem(const KDObject& item, const char* what)
{
    if (!TimeRules::isStart(item.trackStart()) || !TimeRules::isLength(item.duration()))
        return QStringLiteral("a %1 has a start or length that is no time").arg(QLatin1String(what));
    return {};
}

bool isEasing(qint64 interpolation)
{
    return interpolation >= 0 && interpolation <= kMaxInterpolation;
}

// Checks the effects in track order, each on its own and against the one before it. Positions
// matter because a photo may belong to two effects, but only where they meet: as the last cell of
// one and the first cell of the next.
QString checkVideoTrack(const KDVideoTrack& track)
{
    const auto items = track.medias();
    // Where each cell stands: every cell object must sit at the boundaries of neighbouring objects.
    std::map<const KDImage*, std::pair<size_t, int64_t>> lastSeen;
    for (size_t i = 0; i < items.size(); ++i) {
        const auto* object = dynamic_cast<const KDQuartzObject*>(items[i].get());
        if (!object)
            return QStringLiteral("the video track holds something that is no effect");
        if (QString problem = checkItem(*object, "video effect"); !problem.isEmpty())
            return problem;
        const qint64 need = object->needImageCount();
        if (need < 1 || need > kMaxNeedImageCount)
            return QStringLiteral("an effect consumes %1 photos").arg(need);
        const auto cells = object->images();
        // Fewer photos than needed are allowed, since an effect may still be waiting for one. More
        // are not.
        if (static_cast<qint64>(cells.size()) > need)
            return QStringLiteral("an effect holds more photos than it consumes");
        if (!isEasing(object->interpolation()))
            return QStringLiteral("an effect has an easing of %1").arg(object->interpolation());
        if (const auto* movie = dynamic_cast<const KDQuartzMovie*>(object)) {
            // A movie clip holds exactly one cell, its thumbnail, so unlike other effects it may
            // not be short of a photo.
            if (need != 1)
                return QStringLiteral("a movie clip consumes more than its thumbnail");
            if (cells.size() != 1)
                return QStringLiteral("a movie clip has no thumbnail");
            if (!isTime(movie->trimStart()) || !isTime(movie->trimStop()) || !isTime(movie->realTrackStart())
                || !isTime(movie->volume()))
                return QStringLiteral("a movie clip has a trim, start or volume that is no time or level");
        }
        for (size_t k = 0; k < cells.size(); ++k) {
            const KDImage* cell = cells[k].get();
            if (QString problem = checkItem(*cell, "photo"); !problem.isEmpty())
                return problem;
            if (!isEasing(cell->interpolation()))
                return QStringLiteral("a photo has an easing of %1").arg(cell->interpolation());
            const auto it = lastSeen.find(cell);
            if (it != lastSeen.end()) {
                const auto [objectIndex, offset] = it->second;
                // The static cast is sound because an earlier turn of this loop has already passed
                // this item through the dynamic cast above and would have returned otherwise.
                const auto* holder = static_cast<const KDQuartzObject*>(items[objectIndex].get());
                // Take effects [a], [a, b], [b]. When the second is checked, a was last seen at
                // effect 0, offset 0, the end of a one-cell effect, and now stands first in effect
                // 1: accepted. The same holds for b in the third. A cell repeated within one
                // effect fails, because objectIndex + 1 is then not i.
                const bool atBoundary = objectIndex + 1 == i && k == 0
                    && offset == static_cast<int64_t>(holder->images().size()) - 1;
                if (!atBoundary)
                    return QStringLiteral("a photo is shared by effects that are not neighbours");
                // Sharing needs an effect of at least two photos on one side. Two neighbours that
                // consume one photo each must have a cell of their own.
                if (holder->needImageCount() == 1 && need == 1)
                    return QStringLiteral("two one-photo effects share a photo");
            }
            // Overwrites the earlier position, so the next comparison is made with the nearest
            // holder. In [a, b], [b], [b, c] the cell b passes from the first effect to the second
            // and on to the third.
            lastSeen[cell] = {i, static_cast<int64_t>(k)};
        }
    }
    return {};
}

} // namespace

// ---- repairs ------------------------------------------------------------------------------------

namespace {

// The photo-cell count is derived from the cells: one far from them is set from them again.
void repairImageCellCount(KDVideoTrack& track)
{
    // Collected by address, so a cell shared by two neighbours counts once: effects [a, b] and [b,
    // c] hold three cells, not four.
    std::set<const KDImage*> cells;
    for (const auto& item : track.medias()) {
        if (const auto* object = dynamic_cast<const KDQuartzObject*>(item.get())) {
            for (const auto& cell : object->images())
                cells.insert(cell.get());
        }
    }
    const auto distinct = static_cast<int64_t>(cells.size());
    // An object waiting for its last photo may count one cell ahead.
    const int64_t count = track.imageCellCount();
    // With three distinct cells, a stored count of 3 or 4 is kept, while 2 or 5 is replaced by 3.
    if (count < distinct || count > distinct + 1) {
        MV_LOG_WARN("the project counted {} photo cells for {}; taking {}", count, distinct, distinct);
        track.setImageCellCount(distinct);
    }
}

} // namespace

// ---- the public side ----------------------------------------------------------------------------

Result<QByteArray> ProjectArchive::encodeDocument(const std::vector<KDSlideshowPtr>& slideshows, const QString& version,
                                                  mv::PlistFormat format)
{
    // Writes the version and the slideshows under one root object and returns the finished archive
    // in the requested format. The model is encoded as it stands, without calling validate, and
    // the slideshow pointers must not be null.
    KeyedArchiver archiver;
    Encoder encoder(archiver);
    // Its value is never used. The root has no model object of its own, so the address of this
    // local gives it one that differs from those of the slideshows encoded within it.
    int document = 0; // the identity of the root object
    const PlistUid root = archiver.encodeObject(&document, kDocumentChain, [&](KeyedArchiver::Object& o) {
        o.encodeReference(QStringLiteral("jySlideshowVersionNumKey"), archiver.encodeString(version));
        std::vector<PlistUid> list;
        for (const auto& slideshow : slideshows)
            list.push_back(encoder.slideshow(*slideshow));
        o.encodeReference(QStringLiteral("jySlideshowArrayKey"), archiver.encodeArray(list));
    });
    return archiver.finish(root, format);
}

Result<std::vector<KDSlideshowPtr>> ProjectArchive::decodeDocument(const QByteArray& data)
{
    // Opens the archive, decodes it, then repairs and validates one slideshow after another. The
    // first problem refuses the whole project, including slideshows that have already passed.
    auto reader = KeyedUnarchiver::open(data);
    if (!reader)
        return mv::fail(reader.error());
    // The decoder refers to the unarchiver inside `reader`, so `reader` has to stay in scope until
    // document() is done.
    Decoder decoder(reader.value());
    auto slideshows = decoder.document();
    if (!slideshows)
        return slideshows;
    std::set<const KDSlideshow*> seen;
    for (const auto& slideshow : slideshows.value()) {
        // Compares addresses. Decoder answers a repeated reference with the same object, so a
        // duplicate entry shows up as an address already in the set.
        if (!seen.insert(slideshow.get()).second)
            return mv::fail(QStringLiteral("a slideshow is listed twice"));
        // Repair comes first, so that what can be derived again is put right and validate sees the
        // slideshow in its final state.
        repair(*slideshow);
        if (const QString problem = validate(*slideshow); !problem.isEmpty())
            return mv::fail(problem);
    }
    return slideshows;
}

namespace {

// Every track and every item of the slideshow appears once: an item listed twice, or held by two
// tracks, would be edited twice by one edit.
QString checkListedOnce(const KDSlideshow& slideshow)
{
    // One set of items serves all the tracks, so an item is found both when one track lists it
    // twice and when two tracks hold it. Photo cells inside effects are left out on purpose,
    // because neighbours may share them; checkVideoTrack handles those.
    std::set<const void*> tracks;
    std::set<const KDObject*> items;
    std::vector<KDTrackPtr> all {slideshow.videoTrack()};
    for (const auto& track : slideshow.audioTracks())
        all.push_back(track);
    for (const auto& track : slideshow.titleTracks())
        all.push_back(track);
    for (const auto& track : all) {
        if (!tracks.insert(track.get()).second)
            return QStringLiteral("a track is listed twice");
        for (const auto& item : track->medias()) {
            if (!items.insert(item.get()).second)
                return QStringLiteral("an item is listed twice or held by two tracks");
        }
    }
    return {};
}

} // namespace

void ProjectArchive::repair(KDSlideshow& slideshow)
{
    repairImageCellCount(*slideshow.videoTrack());
}

QString ProjectArchive::validate(const KDSlideshow& slideshow)
{
    // Returns the first problem found, or an empty string for a good slideshow, and changes
    // nothing. It works on the model itself, so it tests the type of every item again and does not
    // rely on the class names that Decoder accepted.
    if (QString problem = checkListedOnce(slideshow); !problem.isEmpty())
        return problem;
    if (QString problem = checkVideoTrack(*slideshow.videoTrack()); !problem.isEmpty())
        return problem;
    for (const auto& track : slideshow.audioTracks()) {
        for (const auto& item : track->medias()) {
            const auto* clip = dynamic_cast<const KDAudio*>(item.get());
            if (!clip)
                return QStringLiteral("a sound track holds something that is no sound clip");
            if (QString problem = checkItem(*clip, "sound clip"); !problem.isEmpty())
                return problem;
            // The three times and the volume are each tested alone. How they relate, such as
            // whether the stop lies after the start, is not checked here.
            if (!isTime(clip->soundStart()) || !isTime(clip->soundStop()) || !isTime(clip->actualDuration())
                || !isTime(clip->volume()))
                return QStringLiteral("a sound clip has a part or volume that is no time or level");
        }
    }
    for (const auto& track : slideshow.titleTracks()) {
        for (const auto& item : track->medias()) {
            const auto* title = dynamic_cast<const KDTitle*>(item.get());
            if (!title)
                return QStringLiteral("a title track holds something that is no title");
            if (QString problem = checkItem(*title, "title"); !problem.isEmpty())
                return problem;
            if (title->countOfTextArray() > 2)
                return QStringLiteral("a title holds more than two lines");
            // Zero is allowed for a title, whereas an effect must consume at least one photo. The
            // upper limit is the same.
            if (title->needImageCount() < 0 || title->needImageCount() > kMaxNeedImageCount)
                return QStringLiteral("a title needs %1 photos").arg(title->needImageCount());
            const QPointF p = title->position();
            // Rules out infinities and NaN in either coordinate. A finite position outside the
            // picture is accepted.
            if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
                return QStringLiteral("a title has a position that is no place");
        }
    }
    return {};
}

Result<bool> ProjectArchive::writeDocumentFile(const QString& path, const std::vector<KDSlideshowPtr>& slideshows,
                                               const QString& version)
{
    // Encoding comes before the file is opened, so a project that cannot be encoded never reaches
    // the disk.
    auto data = encodeDocument(slideshows, version);
    if (!data)
        return mv::fail(data.error());
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and puts it in place of the old one in commit(). The
    // conditions run in order and stop at the first failure, so after a failed open or a short
    // write commit() is skipped and the previous project file stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(data.value()) != data.value().size() || !file.commit()) {
        MV_LOG_ERROR("cannot save the project {}: {}", path.toStdString(), file.errorString().toStdString());
        return mv::fail(QStringLiteral("The project cannot be saved to %1: %2").arg(path, file.errorString()));
    }
    return true;
}

Result<std::vector<KDSlideshowPtr>> ProjectArchive::readDocumentFile(const QString& path)
{
    // A regular file only: a FIFO or device would stall the read.
    const auto file = codara::openLocalFile(path);
    if (!file)
        return mv::fail(QStringLiteral("The project %1 cannot be opened: %2").arg(path, file.error()));
    // Tested before readAll, so that an oversized file is refused without being loaded into
    // memory.
    if (file.value()->size() > mv::kMaxPlistBytes)
        return mv::fail(QStringLiteral("The project %1 is too large.").arg(path));
    auto slideshows = decodeDocument(file.value()->readAll());
    if (!slideshows) {
        MV_LOG_WARN("refused the project {}: {}", path.toStdString(), slideshows.error().toStdString());
        // The caller gets the reason together with the path, while the log line above keeps the
        // bare reason.
        return mv::fail(QStringLiteral("The project %1 cannot be read: %2").arg(path, slideshows.error()));
    }
    // Thumbnails live in a cache, which the user may have emptied since the project was saved.
    for (const auto& slideshow : slideshows.value()) {
        for (const auto& item : slideshow->videoTrack()->medias()) {
            // The cast gives null for effects that are not movies, and && then skips them. A
            // thumbnail that cannot be restored leaves just a warning: the project still opens,
            // since the clip itself has been decoded and checked.
            if (auto* movie = dynamic_cast<KDQuartzMovie*>(item.get()); movie && !movie->restoreMissingThumbnail())
                MV_LOG_WARN("the thumbnail of {} cannot be made again", movie->movieLocation().toStdString());
        }
    }
    return slideshows;
}
