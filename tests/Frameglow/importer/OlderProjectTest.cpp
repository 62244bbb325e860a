/*
 * Writes older project files as XML property lists, opens them through KDProjectManagerController
 * and checks what reaches the slideshow. Free functions build the nested dictionaries of the
 * sound, title and video tracks; the fixture writes them to a temporary folder and owns the
 * slideshow that is read into. A successful read replaces the content of the first sound track,
 * the first title track and the video track, while a refused one has to leave them as they were.
 * Tests therefore fill the slideshow first where old content matters, and compare a snapshot taken
 * before and after.
 */
#include "VideoTrackFixture.h"

#include <KDProjectManagerController.h>
#include <KDQuartzMovie.h>
#include <KDSlideshow.h>
#include <PropertyList.h>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <functional>

namespace {

// Builds one track the way the format nests it: a dictionary holding the count, then the items
// under keys numbered from 0. Two sounds give AudioElementCount 2 inside AudioElementCountInfo,
// beside AudioTrackElement0 and AudioTrackElement1. The count always agrees with the items here,
// so a test that needs a mismatch has to overwrite it afterwards.
QVariantMap track(const char* countInfo, const char* countKey, const char* format, const QVariantList& items)
{
    QVariantMap result;
    result.insert(QLatin1String(countInfo), QVariantMap { { QLatin1String(countKey), qint64(items.size()) } });
    for (qsizetype n = 0; n < items.size(); ++n)
        result.insert(QString::fromLatin1(format).arg(n), items[n]);
    return result;
}

// All three track keys are written even for empty lists, with a count of 0. That is a different
// input from a file in which the keys are absent.
QVariantMap project(const QVariantList& sounds, const QVariantList& titles, const QVariantList& objects)
{
    return {
        { QStringLiteral("AudioTrackInfoKey"),
            track("AudioElementCountInfo", "AudioElementCount", "AudioTrackElement%1", sounds) },
        { QStringLiteral("TitleTrackInfoKey"),
            track("TitleElementCountInfo", "TitleElementCount", "TitleTrackElement%1", titles) },
        { QStringLiteral("VideoTrackInfoKey"),
            track("VideoElementCountInfo", "VideoElementCount", "VideoTrackElement%1", objects) },
    };
}

// The used part runs from 2 to 12 seconds of a 30 second file, so a clip read from this plays for
// 10 seconds while its actual duration stays 30.
QVariantMap sound(const QString& path, double start)
{
    return { { QStringLiteral("AudioPath"), path }, { QStringLiteral("AudioStart"), start },
        { QStringLiteral("AudioDuration"), 30.0 }, { QStringLiteral("AudioMediaStart"), 2.0 },
        { QStringLiteral("AudioMediaStop"), 12.0 } };
}

// Holds no font, colour or position, so a title read from it shows what the reader does when those
// keys are missing. The composition is given by its path, from which only the bare name is kept.
QVariantMap title(double start)
{
    return { { QStringLiteral("TitlePath"), QStringLiteral("/Library/Titles/Lower Third.qtz") },
        { QStringLiteral("TitleStart"), start }, { QStringLiteral("TitleDuration"), 5.0 },
        { QStringLiteral("TitleTextArray"), QVariantList { QStringLiteral("Summer"), QStringLiteral("2009") } } };
}

// An effect object of `needed` photos, its entries paths of photo numbers.
QVariantMap effect(const QString& name, qint64 needed, const QVariantList& entries, double start)
{
    // The photo count follows the entries while the needed count is passed separately. Each object
    // lasts 4 seconds, which is why callers that want a storyboard without gaps step the start by
    // 4.
    QVariantMap object { { QStringLiteral("QuartzFileName"), name }, { QStringLiteral("NeedImageFileCount"), needed },
        { QStringLiteral("ImageFileCount"), qint64(entries.size()) }, { QStringLiteral("QuartzObjectStart"), start },
        { QStringLiteral("QuartzObjectDuration"), 4.0 } };
    for (qsizetype n = 0; n < entries.size(); ++n)
        object.insert(QStringLiteral("ImageFileAtIndex%1").arg(n), entries[n]);
    return object;
}

// Adds real files and a target slideshow to the video track fixture. GoogleTest makes a new
// fixture object for each test, so the folder, the file numbering and the slideshow start fresh
// every time.
class OlderProjectTest : public VideoTrackTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first. A failed assertion here keeps the test body from running, so
        // no test works without its folder.
        VideoTrackTest::SetUp();
        ASSERT_TRUE(dir_.isValid());
        music_ = file(QStringLiteral("song.mp3"));
    }

    // Makes an empty file and returns its full path. No real media is needed, because the sound
    // clips take their durations from the project entries.
    QString file(const QString& name)
    {
        const QString path = dir_.filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        return path;
    }

    // Each call takes a new number, so earlier files stay in place. The table of refused files
    // depends on this: it writes its files before the first of them is opened.
    QString write(const QVariant& root)
    {
        const QString path = dir_.filePath(QStringLiteral("Old Project %1.plist").arg(++written_));
        EXPECT_TRUE(mv::writePropertyListFile(path, root, mv::PlistFormat::Xml));
        return path;
    }

    // A slideshow already holding a clip, a title and photos, to see that a refused file leaves
    // it alone.
    void fillSlideshow()
    {
        slideshow_.firstAudioTrack()->addAudio(music_, 20);
        slideshow_.firstTitleTrack()->insertTitle(QStringLiteral("Fade"), 0, 3);
        slideshow_.videoTrack()->addImage(photo(1));
        slideshow_.videoTrack()->addImage(photo(2));
    }

    // A snapshot that can be compared in one step through the defaulted equality. Sounds and
    // titles are compared by number only, the video track also by the text of its photos.
    struct Content {
        int64_t sounds, titles, objects, cells;
        std::string photos;
        bool operator==(const Content&) const = default;
    };
    Content content() const
    {
        return { slideshow_.firstAudioTrack()->countOfMedias(), slideshow_.firstTitleTrack()->countOfMedias(),
            slideshow_.videoTrack()->quartzObjectCount(), slideshow_.videoTrack()->imageCellCount(),
            photos(*slideshow_.videoTrack()) };
    }

    QTemporaryDir dir_;
    int written_ = 0;
    QString music_;
    KDSlideshow slideshow_;
};

TEST_F(OlderProjectTest, AProjectFillsTheFirstSoundAndTitleTracksAndTheStoryboard)
{
    // Old content goes in first, so the counts checked below also prove that reading replaces the
    // tracks and does not add to them.
    fillSlideshow();
    // A photo entry may be a dictionary in place of a bare path. The crop and the begin and end
    // positions are each spread over four numbers, which the reader has to join into rectangles.
    const QVariantMap described { { QStringLiteral("ImagePath"), photo(3) }, { QStringLiteral("CropX"), 0.1 },
        { QStringLiteral("CropY"), 0.2 }, { QStringLiteral("CropW"), 0.5 }, { QStringLiteral("CropH"), 0.6 },
        { QStringLiteral("KenBurnsBeginPositionX"), 0.0 }, { QStringLiteral("KenBurnsBeginPositionY"), 0.0 },
        { QStringLiteral("KenBurnsBeginPositionW"), 1.0 }, { QStringLiteral("KenBurnsBeginPositionH"), 1.0 },
        { QStringLiteral("KenBurnsEndPositionX"), 0.25 }, { QStringLiteral("KenBurnsEndPositionY"), 0.25 },
        { QStringLiteral("KenBurnsEndPositionW"), 0.5 }, { QStringLiteral("KenBurnsEndPositionH"), 0.5 } };
    QVariantMap zoom = effect(QStringLiteral("Fade"), 1, { described }, 0);
    // The file keeps the interpolation on the object, but it is read into the photo's cell, where
    // it is checked at the end.
    zoom.insert(QStringLiteral("KenBurnsInterpolation"), qint64(2));
    QVariantMap styled = title(8);
    styled.insert(QStringLiteral("TitleFontName"), QStringLiteral("DejaVu Serif"));
    styled.insert(QStringLiteral("TitleFontSize"), qint64(48));
    styled.insert(QStringLiteral("TitleFontColor"), QStringLiteral("1.000000:0.500000:0.000000:1.000000"));
    styled.insert(QStringLiteral("TitleXPosition"), 0.25);
    styled.insert(QStringLiteral("TitleYPosition"), -0.5);
    // Gives X without Y. A position counts only when both are there, so this title has to end up
    // at the default point and not at 0.75.
    QVariantMap halfPlaced = title(0);
    halfPlaced.insert(QStringLiteral("TitleXPosition"), 0.75);

    // The second sound names a file that was never made, and the third gives the song as a file
    // address. The five objects follow one another at 0, 4, 8, 12 and 16 seconds, and neighbours
    // name the same photo at their joints.
    const QString path = write(project({ sound(music_, 1), sound(dir_.filePath(QStringLiteral("gone.mp3")), 40),
                                           sound(QUrl::fromLocalFile(music_).toString(), 60) },
        { halfPlaced, styled },
        { zoom, effect(QStringLiteral("Fade"), 2, { photo(3), photo(4) }, 4),
            effect(QStringLiteral("Wipe"), 2, { photo(4), photo(5) }, 8),
            effect(QStringLiteral("ZoomIn"), 1, { photo(5) }, 12),
            effect(QStringLiteral("ZoomIn"), 1, { photo(5) }, 16) }));
    const mv::Result<bool> read = KDProjectManagerController::openProject(path, slideshow_);
    ASSERT_TRUE(read.ok()) << read.error().toStdString();

    // The clip whose file is gone is left out; the one named by a file address takes the path.
    const auto sounds = slideshow_.firstAudioTrack();
    ASSERT_EQ(sounds->countOfMedias(), 2);
    EXPECT_EQ(sounds->audioAtIndex(0)->file(), music_);
    EXPECT_EQ(sounds->audioAtIndex(0)->trackStart(), 1);
    // The duration is the stop minus the start inside the media, 12 - 2 = 10; the length of the
    // whole file is kept apart from it.
    EXPECT_EQ(sounds->audioAtIndex(0)->duration(), 10);
    EXPECT_EQ(sounds->audioAtIndex(0)->actualDuration(), 30);
    EXPECT_EQ(sounds->audioAtIndex(1)->file(), music_);
    EXPECT_EQ(sounds->audioAtIndex(1)->trackStart(), 60);

    const auto titles = slideshow_.firstTitleTrack();
    ASSERT_EQ(titles->countOfMedias(), 2);
    const KDTitlePtr plain = titles->titleAtIndex(0);
    // The folder and the .qtz ending of the stored path are dropped.
    EXPECT_EQ(plain->quartzName(), QStringLiteral("Lower Third"));
    EXPECT_EQ(plain->textArray(), (QStringList { QStringLiteral("Summer"), QStringLiteral("2009") }));
    EXPECT_EQ(plain->position(), QPointF());
    // A colour missing from the file stays unset, so it can be told apart from one that was
    // chosen.
    EXPECT_EQ(plain->fontColor(), std::nullopt);
    const KDTitlePtr fancy = titles->titleAtIndex(1);
    EXPECT_EQ(fancy->trackStart(), 8);
    EXPECT_EQ(fancy->duration(), 5);
    EXPECT_EQ(fancy->fontName(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(fancy->fontSize(), 48U);
    EXPECT_EQ(fancy->fontColor(), (mv::Rgba { 1.0, 0.5, 0.0, 1.0 }));
    EXPECT_EQ(fancy->position(), QPointF(0.25, -0.5));

    // A one-photo object is the Ken Burns motion whatever its name; the transitions share the
    // photo at their joint; two motions on the same photo keep a cell each.
    const KDVideoTrackPtr video = slideshow_.videoTrack();
    EXPECT_EQ(names(*video), "Ken Burns,Fade,Wipe,Ken Burns,Ken Burns");
    EXPECT_EQ(photos(*video), "3|3,4|4,5|5|5");
    // Compares the cells themselves and not their paths: both objects must hold the same image
    // object, so that a change to it shows in both.
    EXPECT_EQ(video->quartzObjectAtIndex(0)->lastImage(), video->quartzObjectAtIndex(1)->firstImage());
    EXPECT_EQ(video->quartzObjectAtIndex(1)->lastImage(), video->quartzObjectAtIndex(2)->firstImage());
    EXPECT_EQ(video->quartzObjectAtIndex(2)->lastImage(), video->quartzObjectAtIndex(3)->firstImage());
    EXPECT_NE(video->quartzObjectAtIndex(3)->firstImage(), video->quartzObjectAtIndex(4)->firstImage());
    // The objects name 1 + 2 + 2 + 1 + 1 = 7 photos. Three joints share a cell, which leaves 4:
    // one for photo 3, one for photo 4 and two for photo 5.
    EXPECT_EQ(video->imageCellCount(), 4);
    EXPECT_EQ(video->quartzObjectAtIndex(2)->trackStart(), 8);
    const KDImagePtr cell = video->quartzObjectAtIndex(0)->firstImage();
    EXPECT_EQ(cell->cropRect(), QRectF(0.1, 0.2, 0.5, 0.6));
    EXPECT_EQ(cell->endPosition(), QRectF(0.25, 0.25, 0.5, 0.5));
    EXPECT_EQ(cell->interpolation(), 2);
}

TEST_F(OlderProjectTest, AMovieWhosePictureIsGoneGetsANewThumbnail)
{
    const QString movie = file(QStringLiteral("clip10.mov"));
    // The clip's picture is the thumbnail file the program made, since removed.
    const QString thumbnail = KDQuartzMovie::thumbnailPathForMovie(movie);
    // Makes sure the read starts without the picture, whether or not one was lying at that path.
    QFile::remove(thumbnail);
    QVariantMap clip = effect(QStringLiteral("Movie"), 1, { thumbnail }, 0);
    // One-photo objects are otherwise read as the Ken Burns motion; with the movie keys added,
    // this one must become a movie and keep its name.
    clip.insert(QStringLiteral("MovieLocation"), movie);
    clip.insert(QStringLiteral("MovieTrimStart"), 1.5);
    clip.insert(QStringLiteral("MovieTrimStop"), 8.0);
    clip.insert(QStringLiteral("MovieRealTrackStart"), 0.0);
    clip.insert(QStringLiteral("MovieVolumeMute"), true);
    // The transition after it names the same picture: it shares the clip's cell.
    const QVariantMap fade = effect(QStringLiteral("Fade"), 2, { thumbnail, photo(1) }, 6);
    ASSERT_TRUE(KDProjectManagerController::openProject(write(project({}, {}, { clip, fade })), slideshow_).ok());

    const KDVideoTrackPtr video = slideshow_.videoTrack();
    ASSERT_EQ(video->quartzObjectCount(), 2);
    // The cast gives null for any other kind of object, so it is asserted before the movie's own
    // values are read.
    const auto read = std::dynamic_pointer_cast<KDQuartzMovie>(video->quartzObjectAtIndex(0));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->movieLocation(), movie);
    EXPECT_EQ(read->trimStart(), 1.5);
    EXPECT_EQ(read->trimStop(), 8);
    EXPECT_TRUE(read->mute());
    EXPECT_EQ(read->quartzName(), QStringLiteral("Movie"));
    // The new picture goes to the path the project already names, so the entry of the transition
    // still fits it.
    EXPECT_EQ(read->firstImage()->path(), thumbnail);
    EXPECT_TRUE(QFileInfo::exists(read->firstImage()->path()));
    EXPECT_EQ(video->quartzObjectAtIndex(1)->firstImage(), read->firstImage());
}

TEST_F(OlderProjectTest, AFileWithoutTheTracksEmptiesThem)
{
    fillSlideshow();
    // A root dictionary with none of the track keys is a valid project. A missing track counts as
    // an empty one, whereas a track key holding the wrong kind of value is refused.
    const mv::Result<bool> read
        = KDProjectManagerController::openProject(write(QVariantMap { { QStringLiteral("Other"), 1 } }), slideshow_);
    ASSERT_TRUE(read.ok()) << read.error().toStdString();
    EXPECT_EQ(content(), (Content { 0, 0, 0, 0, "" }));
}

// A file that is not there, is cut short or holds values of the wrong kind, or names media by
// relative paths or compositions by paths, is refused and leaves the slideshow as it was.
TEST_F(OlderProjectTest, ABrokenOrHostileFileIsRefusedAndChangesNothing)
{
    fillSlideshow();
    // Taken once and compared after each case. The slideshow is not filled again in between,
    // because a refused read must not change it.
    const Content before = content();
    // A project with one sound, one title and one two-photo object. Each broken dictionary below
    // starts from it and spoils one thing, so the refusal can be put down to that.
    const QVariantMap good
        = project({ sound(music_, 0) }, { title(0) }, { effect(QStringLiteral("Fade"), 2, { photo(7), photo(8) }, 0) });
    // Writes a copy of the good project after the callback has altered its first sound, title and
    // object, and returns the path. The maps are values, so taking them out gives copies and the
    // good project itself stays as it is for the next case.
    const auto changed = [&](const std::function<void(QVariantMap&, QVariantMap&, QVariantMap&)>& change) {
        QVariantMap root = good;
        QVariantMap audio = root[QStringLiteral("AudioTrackInfoKey")].toMap();
        QVariantMap titles = root[QStringLiteral("TitleTrackInfoKey")].toMap();
        QVariantMap video = root[QStringLiteral("VideoTrackInfoKey")].toMap();
        QVariantMap firstSound = audio[QStringLiteral("AudioTrackElement0")].toMap();
        QVariantMap firstTitle = titles[QStringLiteral("TitleTrackElement0")].toMap();
        QVariantMap firstObject = video[QStringLiteral("VideoTrackElement0")].toMap();
        change(firstSound, firstTitle, firstObject);
        // The altered copies go back from the inside out, elements into tracks and then tracks
        // into the root; without this the change would never reach the file.
        audio[QStringLiteral("AudioTrackElement0")] = firstSound;
        titles[QStringLiteral("TitleTrackElement0")] = firstTitle;
        video[QStringLiteral("VideoTrackElement0")] = firstObject;
        root[QStringLiteral("AudioTrackInfoKey")] = audio;
        root[QStringLiteral("TitleTrackInfoKey")] = titles;
        root[QStringLiteral("VideoTrackInfoKey")] = video;
        return write(root);
    };
    QVariantMap wrongTrack = good;
    wrongTrack[QStringLiteral("TitleTrackInfoKey")] = QStringLiteral("titles");
    QVariantMap shortTrack = good;
    // Starts from an empty track and then raises its count to 3, so the very first element looked
    // up is missing.
    shortTrack[QStringLiteral("VideoTrackInfoKey")]
        = track("VideoElementCountInfo", "VideoElementCount", "VideoTrackElement%1", {});
    QVariantMap counted = shortTrack[QStringLiteral("VideoTrackInfoKey")].toMap();
    counted[QStringLiteral("VideoElementCountInfo")]
        = QVariantMap { { QStringLiteral("VideoElementCount"), qint64(3) } };
    shortTrack[QStringLiteral("VideoTrackInfoKey")] = counted;
    // The sound itself stays in place and only its count becomes -1, so the refusal must come from
    // checking the count.
    QVariantMap negativeCount = good;
    QVariantMap negativeAudio = negativeCount[QStringLiteral("AudioTrackInfoKey")].toMap();
    negativeAudio[QStringLiteral("AudioElementCountInfo")]
        = QVariantMap { { QStringLiteral("AudioElementCount"), qint64(-1) } };
    negativeCount[QStringLiteral("AudioTrackInfoKey")] = negativeAudio;

    QByteArray whole = mv::writePropertyList(good, mv::PlistFormat::Xml).value();
    const QString truncated = dir_.filePath(QStringLiteral("truncated.plist"));
    QFile cut(truncated);
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    // Half of the XML ends before the root element is closed, so it cannot be parsed.
    cut.write(whole.left(whole.size() / 2));
    // Closing pushes the buffered bytes to disk before the file is opened for reading.
    cut.close();

    // Each row has a label for failure messages, a piece of text the error must contain, and the
    // file to open. The files are written while the table is being built.
    const struct {
        const char* input;
        // What the message names.
        const char* names;
        QString path;
    } cases[] = {
        { "no file", "no project file", dir_.filePath(QStringLiteral("missing.plist")) },
        { "a folder", "no project file", dir_.path() },
        { "cut in half", "not a readable", truncated },
        { "a list at the root", "does not hold a dictionary", write(QVariantList { good }) },
        { "a track that is a text", "TitleTrackInfoKey", write(wrongTrack) },
        { "fewer objects than counted", "VideoTrackElement0", write(shortTrack) },
        { "a negative count", "AudioElementCount", write(negativeCount) },
        { "a start that is a text", "AudioStart", changed([](QVariantMap& s, QVariantMap&, QVariantMap&) {
             // The text would convert to a number without trouble, but the kind of the value is
             // checked, so it is refused.
             s[QStringLiteral("AudioStart")] = QStringLiteral("1");
         }) },
        { "a negative start", "QuartzObjectStart", changed([](QVariantMap&, QVariantMap&, QVariantMap& o) {
             o[QStringLiteral("QuartzObjectStart")] = -4.0;
         }) },
        { "a sound that ends before it starts", "used part",
            changed([](QVariantMap& s, QVariantMap&, QVariantMap&) { s[QStringLiteral("AudioMediaStop")] = 1.0; }) },
        { "a title line that is a number", "TitleTextArray", changed([](QVariantMap&, QVariantMap& t, QVariantMap&) {
             // The first line is valid; one wrong entry is enough to refuse the whole file.
             t[QStringLiteral("TitleTextArray")] = QVariantList { QStringLiteral("a"), 2 };
         }) },
        { "a missing title duration", "TitleDuration",
            changed([](QVariantMap&, QVariantMap& t, QVariantMap&) { t.remove(QStringLiteral("TitleDuration")); }) },
        { "more photos than the object takes", "ImageFileCount",
            changed([](QVariantMap&, QVariantMap&, QVariantMap& o) {
                // The third entry is really there, so count and entries agree. What is broken is
                // the limit of two photos that the object needs.
                o[QStringLiteral("ImageFileCount")] = qint64(3);
                o[QStringLiteral("ImageFileAtIndex2")] = photo(9);
            }) },
        { "an object that takes no photo", "NeedImageFileCount",
            changed([](QVariantMap&, QVariantMap&, QVariantMap& o) {
                // Both counts are 0 and so agree with each other, which leaves the needed count
                // itself as the reason for refusal.
                o[QStringLiteral("NeedImageFileCount")] = qint64(0);
                o[QStringLiteral("ImageFileCount")] = qint64(0);
            }) },
        { "a photo entry that is a number", "ImageFileAtIndex1",
            changed([](QVariantMap&, QVariantMap&, QVariantMap& o) { o[QStringLiteral("ImageFileAtIndex1")] = 5; }) },
        { "a photo by a relative path", "absolute path", changed([](QVariantMap&, QVariantMap&, QVariantMap& o) {
             o[QStringLiteral("ImageFileAtIndex0")] = QStringLiteral("../../etc/passwd");
         }) },
        { "a photo crop that is a text", "CropX", changed([](QVariantMap&, QVariantMap&, QVariantMap& o) {
             // Uses the dictionary form with a valid path, so that only the crop value can be at
             // fault.
             o[QStringLiteral("ImageFileAtIndex0")] = QVariantMap { { QStringLiteral("ImagePath"), photo(7) },
                 { QStringLiteral("CropX"), QStringLiteral("x") } };
         }) },
        { "a photo that is a folder", "something other than a file",
            changed([this](QVariantMap&, QVariantMap&, QVariantMap& o) {
                // The path is absolute and exists, but it leads to a folder, which cannot serve as
                // a photo.
                o[QStringLiteral("ImageFileAtIndex1")] = dir_.path();
            }) },
        { "a composition named by a path", "QuartzFileName", changed([](QVariantMap&, QVariantMap&, QVariantMap& o) {
             // Compositions are known by bare name here, unlike photos and movies, which are given
             // by absolute path.
             o[QStringLiteral("QuartzFileName")] = QStringLiteral("../../../tmp/evil");
         }) },
        { "a movie by a relative path", "movie", changed([](QVariantMap&, QVariantMap&, QVariantMap& o) {
             // The trim and start values are valid, so the relative location alone is what gets
             // refused.
             o[QStringLiteral("MovieLocation")] = QStringLiteral("clip10.mov");
             o[QStringLiteral("MovieTrimStart")] = 0.0;
             o[QStringLiteral("MovieTrimStop")] = 1.0;
             o[QStringLiteral("MovieRealTrackStart")] = 0.0;
         }) },
    };
    for (const auto& entry : cases) {
        const mv::Result<bool> read = KDProjectManagerController::openProject(entry.path, slideshow_);
        EXPECT_FALSE(read.ok()) << entry.input;
        // The message has to name the offending part, so a file refused for some other reason does
        // not pass.
        EXPECT_TRUE(read.error().contains(QLatin1String(entry.names)))
            << entry.input << ": " << read.error().toStdString();
        // Checked for each row, so a read that changes a track before it fails shows up under the
        // input that caused it.
        EXPECT_EQ(content(), before) << entry.input << ": " << read.error().toStdString();
    }
}

} // namespace
