/*
 * Round-trips slideshows through the project archive and checks what the decoder keeps, mends or
 * refuses. One sample slideshow, built through the model's own setters, feeds the encoder, and
 * tests read it back or damage it first. A second source is a property list laid out by hand,
 * which reaches the decoder without the encoder and so can hold missing keys and broken
 * references. Tests address sample objects and archive entries by fixed index, so the order in
 * which both builders add things is part of what the tests rely on. The last test covers the text
 * form of rectangles and points that such archives contain.
 */
#include "ModelFixture.h"

#include <KeyedArchive.h>
#include <ProjectArchive.h>

#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

// Makes a new cell on each call, so two calls with one path give cells that are equal in path but
// distinct in identity. To share a cell between objects, call this once and pass the same pointer
// on.
KDImagePtr cell(const QString& path)
{
    auto cell = std::make_shared<KDImage>();
    cell->setPath(path);
    return cell;
}

// The photo count the effect needs is given apart from the cells and is not checked against them
// here; callers keep the two in step.
KDQuartzObjectPtr object(const QString& name, qint64 need, std::vector<KDImagePtr> cells, double start, double length)
{
    auto object = std::make_shared<KDQuartzObject>();
    object->setQuartzName(name);
    object->setNeedImageCount(need);
    object->setImages(std::move(cells));
    object->setTrackStart(start);
    object->setDuration(length);
    return object;
}

// Photos, transitions, a theme, a movie clip, sound clips and titles; the last object holds a
// cell equal to the first but not the same object.
KDSlideshowPtr sampleSlideshow()
{
    auto slideshow = std::make_shared<KDSlideshow>();
    // A new slideshow already has two sound tracks and one title track, so these calls make three
    // and two, the counts the round trip expects. The title below goes to index 1 and depends on
    // the added track.
    slideshow->addSoundTrack();
    slideshow->addTitleTrack();
    const auto a = cell(QStringLiteral("/photos/a.jpg"));
    const auto b = cell(QStringLiteral("/photos/b.jpg"));
    const auto c = cell(QStringLiteral("/photos/c.jpg"));
    const auto d = cell(QStringLiteral("/photos/d.jpg"));
    const auto m = cell(QStringLiteral("/tmp/m-1_movie_flag_.jpg"));
    a->setCropRect({0.1, 0.2, 0.5, 0.25});
    a->setBeginPosition({0, 0.1875, 1, 0.625});
    a->setInterpolation(4);
    a->setLeftConnectedDuration(1.5);
    const auto video = slideshow->videoTrack();
    // A transition holds the last cell of the object before it and the first of the one after, as
    // the same pointers: Dissolve shares a with object 0 and b with object 2. The starts and
    // lengths run on without gaps, from 0 to 44.
    video->addMedia(object(QStringLiteral("Ken Burns"), 1, {a}, 0, 4));
    video->addMedia(object(QStringLiteral("Dissolve"), 2, {a, b}, 4, 4));
    video->addMedia(object(QStringLiteral("Ken Burns"), 1, {b}, 8, 4));
    video->addMedia(object(QStringLiteral("Album"), 3, {b, c, d}, 12, 12));
    video->addMedia(object(QStringLiteral("None"), 1, {d}, 24, 4));
    video->addMedia(object(QStringLiteral("Wipe"), 2, {d, m}, 28, 4));
    auto movie = std::make_shared<KDQuartzMovie>();
    movie->setQuartzName(QStringLiteral("Movie"));
    movie->setNeedImageCount(1);
    movie->setImages({m});
    movie->setMovieLocation(QStringLiteral("/movies/trip.mov"));
    movie->setTrimStart(1);
    movie->setTrimStop(11);
    movie->setTrackStart(32);
    movie->setDuration(8);
    // The trimmed clip is 11 - 1 = 10 long and ends at 30 + 10 = 40, the same end as the track
    // start 32 plus the duration 8. The real start therefore lies 2 into the Wipe, which runs from
    // 28 to 32.
    movie->setRealTrackStart(30);
    movie->setVolume(128);
    movie->setMute(true);
    movie->setSubtitleIndex(-1);
    movie->setPluginSubtitle(QStringLiteral("/movies/trip.srt"));
    movie->setRotation(90);
    video->addMedia(movie);
    video->addMedia(object(QStringLiteral("None"), 1, {cell(QStringLiteral("/photos/a.jpg"))}, 40, 4));
    // Counts distinct cells, not uses or paths: a, b, c, d, m and the second cell for a.jpg make
    // 6. Change this number together with the cells above, because other tests expect the decoder
    // to arrive at it.
    video->setImageCellCount(6);

    auto song = std::make_shared<KDAudio>();
    song->setFile(QStringLiteral("/music/song.mp3"));
    song->setActualDuration(200);
    song->setSoundStart(10);
    song->setSoundStop(70);
    song->setVolume(200);
    slideshow->audioTrackAtIndex(0)->addMedia(song);
    auto voice = std::make_shared<KDAudio>();
    voice->setFile(QStringLiteral("/rec/voice.m4a"));
    voice->setSoundStop(3);
    voice->setTrackStart(5);
    slideshow->audioTrackAtIndex(1)->addMedia(voice);

    auto title = std::make_shared<KDTitle>();
    title->setTextArray({QStringLiteral("Summer"), QStringLiteral("2026")});
    title->setFontName(QStringLiteral("DejaVu Serif"));
    title->setFontColor(mv::Rgba {1, 0.5, 0.25, 1});
    title->setQuartzName(QStringLiteral("Classic"));
    title->setFontSize(7);
    title->setPosition({0.25, -0.5});
    title->setTrackStart(1);
    title->setDuration(10);
    slideshow->titleTrackAtIndex(1)->addMedia(title);
    return slideshow;
}

// Keeps track order and positions. An item of another type becomes a null entry and is not
// skipped, so an index here equals the index in the track; in the sample, 6 is the movie and 7 the
// last photo.
std::vector<KDQuartzObjectPtr> objectsOf(const KDSlideshow& s)
{
    std::vector<KDQuartzObjectPtr> objects;
    for (const auto& item : s.videoTrack()->medias())
        objects.push_back(std::dynamic_pointer_cast<KDQuartzObject>(item));
    return objects;
}

class ProjectArchiveTest : public ModelTest {
protected:
    // Returns the first slideshow of the decoded document, or null when decoding fails, so callers
    // must assert the result before using it. The checks here are EXPECT because the fatal ASSERT
    // forms of the test library work only in functions returning void.
    static KDSlideshowPtr roundTrip(const KDSlideshowPtr& slideshow, mv::PlistFormat format)
    {
        const auto data = ProjectArchive::encodeDocument({slideshow}, QStringLiteral("1.0"), format);
        EXPECT_TRUE(data) << data.error().toStdString();
        const auto read = ProjectArchive::decodeDocument(data.value());
        EXPECT_TRUE(read) << read.error().toStdString();
        return read ? read.value().front() : nullptr;
    }
};

TEST_F(ProjectArchiveTest, FullRoundTripKeepsContentAndCellIdentity)
{
    for (const auto format : {mv::PlistFormat::Binary, mv::PlistFormat::Xml}) {
        SCOPED_TRACE(format == mv::PlistFormat::Binary ? "binary" : "xml");
        const auto original = sampleSlideshow();
        const auto read = roundTrip(original, format);
        ASSERT_TRUE(read);

        EXPECT_EQ(read->countOfSoundTrack(), 3);
        EXPECT_EQ(read->countOfSubtitleTrack(), 2);
        EXPECT_EQ(read->videoTrack()->imageCellCount(), 6);
        const auto before = objectsOf(*original);
        const auto after = objectsOf(*read);
        // Fatal, because the loop and the fixed indexes after it would otherwise read past the end
        // of a shorter list.
        ASSERT_EQ(after.size(), before.size());
        for (size_t i = 0; i < after.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(after[i]->quartzName(), before[i]->quartzName());
            EXPECT_EQ(after[i]->needImageCount(), before[i]->needImageCount());
            // This compares paths only, so it would still pass if every shared cell came back as
            // several copies. The pointer comparisons after the loop cover that.
            EXPECT_EQ(after[i]->imagePaths(), before[i]->imagePaths());
            EXPECT_EQ(after[i]->trackStart(), before[i]->trackStart());
            EXPECT_EQ(after[i]->duration(), before[i]->duration());
            EXPECT_EQ(after[i]->isVideo(), before[i]->isVideo());
        }
        // Shared boundaries are one object again; equal but distinct cells stay two.
        EXPECT_EQ(after[0]->lastImage(), after[1]->firstImage());
        EXPECT_EQ(after[1]->lastImage(), after[2]->firstImage());
        // Here two neighbours share b with no transition between them. This is allowed because
        // Album needs three photos; two one-photo objects sharing a cell are refused in a later
        // test.
        EXPECT_EQ(after[2]->firstImage(), after[3]->firstImage());
        EXPECT_EQ(after[3]->lastImage(), after[4]->firstImage());
        EXPECT_EQ(after[5]->lastImage(), after[6]->firstImage());
        EXPECT_NE(after[7]->firstImage(), after[0]->firstImage());

        const auto a = after[0]->firstImage();
        EXPECT_EQ(a->cropRect(), QRectF(0.1, 0.2, 0.5, 0.25));
        EXPECT_EQ(a->beginPosition(), QRectF(0, 0.1875, 1, 0.625));
        EXPECT_EQ(a->interpolation(), 4);
        EXPECT_EQ(a->leftConnectedDuration(), 1.5);

        // The cast proves that the decoder rebuilt the derived class and not a plain effect
        // object.
        const auto movie = std::dynamic_pointer_cast<KDQuartzMovie>(after[6]);
        ASSERT_TRUE(movie);
        EXPECT_EQ(movie->movieLocation(), QStringLiteral("/movies/trip.mov"));
        EXPECT_EQ(movie->trimStart(), 1);
        EXPECT_EQ(movie->trimStop(), 11);
        EXPECT_EQ(movie->realTrackStart(), 30);
        EXPECT_EQ(movie->volume(), 128);
        EXPECT_TRUE(movie->mute());
        EXPECT_EQ(movie->subtitleIndex(), -1);
        // The sample does not set the sound index, so -1 is the value a new movie starts with. An
        // archive without the key reads 0 instead, as the hand-built layout shows.
        EXPECT_EQ(movie->soundIndex(), -1);
        EXPECT_EQ(movie->pluginSubtitle(), QStringLiteral("/movies/trip.srt"));
        EXPECT_EQ(movie->rotation(), 90);

        const auto song = read->audioTrackAtIndex(0)->audioAtIndex(0);
        EXPECT_EQ(song->file(), QStringLiteral("/music/song.mp3"));
        EXPECT_EQ(song->soundStart(), 10);
        EXPECT_EQ(song->soundStop(), 70);
        EXPECT_EQ(song->actualDuration(), 200);
        EXPECT_EQ(song->volume(), 200);
        EXPECT_EQ(read->audioTrackAtIndex(1)->mediaAtIndex(0)->trackStart(), 5);

        // The empty first track has to survive as well; if it were dropped, the title would move
        // to index 0.
        EXPECT_EQ(read->titleTrackAtIndex(0)->countOfMedias(), 0);
        const auto title = read->titleTrackAtIndex(1)->titleAtIndex(0);
        EXPECT_EQ(title->textArray(), (QStringList {"Summer", "2026"}));
        EXPECT_EQ(title->fontName(), QStringLiteral("DejaVu Serif"));
        EXPECT_EQ(title->fontColor(), (mv::Rgba {1, 0.5, 0.25, 1}));
        EXPECT_EQ(title->quartzName(), QStringLiteral("Classic"));
        EXPECT_EQ(title->fontSize(), 7u);
        EXPECT_EQ(title->position(), QPointF(0.25, -0.5));
        EXPECT_FALSE(title->isSelected());
    }
}

TEST_F(ProjectArchiveTest, FilesAreWrittenWholeAndReadBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Trip.montavio"));
    ASSERT_TRUE(ProjectArchive::writeDocumentFile(path, {sampleSlideshow(), std::make_shared<KDSlideshow>()}, QStringLiteral("1.0")));
    const auto read = ProjectArchive::readDocumentFile(path);
    ASSERT_TRUE(read) << read.error().toStdString();
    EXPECT_EQ(read.value().size(), 2u);
    // A slideshow without content is valid in a document and keeps its place in the list, whereas
    // a document with no slideshow at all is refused.
    EXPECT_TRUE(read.value()[1]->isEmpty());
    EXPECT_FALSE(ProjectArchive::readDocumentFile(dir.filePath(QStringLiteral("missing"))));
    // Only a regular file is read: a FIFO would stall the read, a folder holds no project.
    const QString fifo = dir.filePath(QStringLiteral("pipe.montavio"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(ProjectArchive::readDocumentFile(fifo));
    EXPECT_FALSE(ProjectArchive::readDocumentFile(dir.path()));
}

// ---- an archive laid out by hand, as another archiver writes it -------------------------------

QVariant uid(quint64 value)
{
    // Wraps the number in its own type so that the property list writer stores a reference to an
    // archive entry and not a plain integer.
    return QVariant::fromValue(mv::PlistUid {value});
}

// Takes the class chain from the most derived name to the root. The first name becomes the class
// name, so the list must not be empty.
QVariantMap classDescription(const QStringList& classes)
{
    QVariantList list;
    for (const QString& c : classes)
        list << c;
    return {{QStringLiteral("$classname"), classes.first()}, {QStringLiteral("$classes"), list}};
}

// References are positions in the object list, repeated in the trailing comments, so inserting or
// removing an entry shifts every later number and breaks both the references and the tests that
// spoil entries by index. From the root, entry 1, the path goes through 3 to the slideshow at 6.
// Its audio side runs 8, 9, 11 to the sound clip at 13, and its video side runs 12, 15 to the
// movie at 18 and through 20 to its cell at 21.
QVariantMap handBuiltArchive()
{
    QVariantList objects;
    objects << QStringLiteral("$null");
    objects << QVariantMap {{"$class", uid(2)}, {"jySlideshowArrayKey", uid(3)}, {"jySlideshowVersionNumKey", uid(4)}}; // 1
    objects << classDescription({"HBDocument", "Document", "NSDocument", "NSObject"});                              // 2
    objects << QVariantMap {{"$class", uid(5)}, {"NS.objects", QVariantList {uid(6)}}};                             // 3
    objects << QStringLiteral("0.9");                                                                               // 4
    objects << classDescription({"NSArray", "NSObject"});                                                           // 5
    // The key for title tracks is left out on purpose: the decoder must then give no title track
    // at all, not the one a new slideshow has.
    objects << QVariantMap {{"$class", uid(7)}, {"jySlideShowAudioTracksKey", uid(8)}, {"jySlideShowVideoTracksKey", uid(12)}}; // 6
    objects << classDescription({"KDSlideshow", "NSObject"});                                                       // 7
    objects << QVariantMap {{"$class", uid(5)}, {"NS.objects", QVariantList {uid(9)}}};                             // 8
    objects << QVariantMap {{"$class", uid(10)}, {"jyTrackArrayKey", uid(11)}};                                     // 9
    objects << classDescription({"KDAudioTrack", "KDTrack", "NSObject"});                                           // 10
    objects << QVariantMap {{"$class", uid(5)}, {"NS.objects", QVariantList {uid(13)}}};                            // 11
    objects << QVariantMap {{"$class", uid(14)}, {"jyTrackArrayKey", uid(15)}, {"jyVideoTrackImageCountKey", qint64(1)}}; // 12
    // Values may stand inline or behind a reference, and this clip mixes both: its file and sound
    // stop are inline, while its start points to entry 17, the number 2.0. It has no volume key.
    objects << QVariantMap {{"$class", uid(16)}, {"jyAudioFileKey", QStringLiteral("/music/song.mp3")},
                            {"jySoundStopKey", 12.5}, {"jyTrackStartKey", uid(17)}};                                // 13
    objects << classDescription({"KDVideoTrack", "KDTrack", "NSObject"});                                           // 14
    objects << QVariantMap {{"$class", uid(5)}, {"NS.objects", QVariantList {uid(18)}}};                            // 15
    objects << classDescription({"KDAudio", "KDObject", "NSObject"});                                               // 16
    objects << 2.0;                                                                                                 // 17
    // The length is stored as an integer where the sound clip above uses a real, and both must
    // decode. The bookmark bytes must not disturb the location, which comes from the text at entry
    // 22. Volume, sound index and subtitle index are absent.
    objects << QVariantMap {{"$class", uid(19)}, {"jyQuartzNeedImageCountKey", qint64(1)}, {"jyQuartzImagesKey", uid(20)},
                            {"jyQuartzMovieLocationKey", uid(22)}, {"jyQuartzBeginPositionKey", QStringLiteral("{{0, 0}, {1, 1}}")},
                            {"jyQuartzBookmarkURLKey", QByteArray("bookmark data from another system")},
                            {"jyQuartzNameKey", QStringLiteral("Movie")}, {"jyTrackDurationKey", qint64(3)}}; // 18
    objects << classDescription({"KDQuartzMovie", "KDQuartzObject", "KDObject", "NSObject"});                       // 19
    objects << QVariantMap {{"$class", uid(5)}, {"NS.objects", QVariantList {uid(21)}}};                            // 20
    objects << QVariantMap {{"$class", uid(23)}, {"jyImagePathKey", uid(24)}, {"jyCropRectKey", uid(25)}};           // 21
    objects << QStringLiteral("/movies/m.mov");                                                                     // 22
    objects << classDescription({"KDImage", "KDObject", "NSObject"});                                               // 23
    objects << QStringLiteral("/tmp/m_movie_flag_.jpg");                                                            // 24
    objects << QStringLiteral("{{0.1, 0.2}, {0.5, 0.25}}");                                                         // 25
    return {{"$archiver", QStringLiteral("NSKeyedArchiver")},
            {"$version", qint64(100000)},
            {"$top", QVariantMap {{"root", uid(1)}}},
            {"$objects", objects}};
}

TEST_F(ProjectArchiveTest, AnotherArchiversLayoutDecodesWithTheMissingKeyReadings)
{
    for (const auto format : {mv::PlistFormat::Binary, mv::PlistFormat::Xml}) {
        SCOPED_TRACE(format == mv::PlistFormat::Binary ? "binary" : "xml");
        const auto data = mv::writePropertyList(handBuiltArchive(), format);
        ASSERT_TRUE(data);
        const auto read = ProjectArchive::decodeDocument(data.value());
        ASSERT_TRUE(read) << read.error().toStdString();
        const auto slideshow = read.value().front();
        EXPECT_EQ(slideshow->countOfSubtitleTrack(), 0) << "no title list: no title track";
        const auto song = slideshow->audioTrackAtIndex(0)->audioAtIndex(0);
        EXPECT_EQ(song->file(), QStringLiteral("/music/song.mp3"));
        EXPECT_EQ(song->trackStart(), 2.0);
        EXPECT_EQ(song->soundStop(), 12.5);
        EXPECT_EQ(song->volume(), 0.0) << "a missing volume reads silent";
        const auto movie = std::dynamic_pointer_cast<KDQuartzMovie>(slideshow->videoTrack()->mediaAtIndex(0));
        ASSERT_TRUE(movie);
        // Missing numbers read as zero and do not fall back to the values a new object has. For an
        // index that is a real difference, since 0 names a stream while -1 does not.
        EXPECT_EQ(movie->subtitleIndex(), 0) << "a missing subtitle index reads stream 0";
        EXPECT_EQ(movie->soundIndex(), 0);
        EXPECT_EQ(movie->volume(), 0.0);
        EXPECT_EQ(movie->movieLocation(), QStringLiteral("/movies/m.mov"));
        EXPECT_EQ(movie->beginPosition(), QRectF(0, 0, 1, 1));
        EXPECT_EQ(movie->duration(), 3);
        EXPECT_EQ(movie->firstImage()->cropRect(), QRectF(0.1, 0.2, 0.5, 0.25));
        EXPECT_EQ(slideshow->videoTrack()->imageCellCount(), 1);
    }
}

// ---- hostile files ------------------------------------------------------------------------------

// Replaces one entry of the archive's object list.
void setObject(QVariantMap& archive, int index, const QVariant& value)
{
    // The map hands out the list by value, so the change is made on a copy and stored back. The
    // index must already exist, because the list is not extended.
    QVariantList objects = archive.value(QStringLiteral("$objects")).toList();
    objects[index] = value;
    archive[QStringLiteral("$objects")] = objects;
}

// Sets one field of the object at `index`.
void setField(QVariantMap& archive, int index, const char* key, const QVariant& value)
{
    // Adds the field when the entry lacks it and replaces it otherwise. The entry has to be a
    // dictionary: any other kind would convert to an empty map and be overwritten by one holding
    // just this field.
    QVariantMap object = archive.value(QStringLiteral("$objects")).toList().at(index).toMap();
    object[QString::fromLatin1(key)] = value;
    setObject(archive, index, object);
}

TEST_F(ProjectArchiveTest, HostileFilesAreRefusedWithoutStoppingTheProgram)
{
    struct Case {
        const char* name;
        std::function<void(QVariantMap&)> spoil;
    };
    // Each case changes one place in an archive that otherwise decodes. The list has 26 entries, 0
    // to 25, so 77, 500 and 9999 all point outside it. The self-containing case makes slideshow 6
    // its own video track, which a decoder following references without a check would chase
    // forever. The unknown class changes only the class name in entry 16 and leaves the chain with
    // KDAudio in place, so a name that disagrees with its chain must be refused too.
    const Case cases[] = {
        {"a number where a text belongs", [](QVariantMap& a) { setField(a, 13, "jyAudioFileKey", 5); }},
        {"a text where a number belongs", [](QVariantMap& a) { setField(a, 13, "jySoundStopKey", QStringLiteral("loud")); }},
        {"a reference out of range", [](QVariantMap& a) { setField(a, 9, "jyTrackArrayKey", uid(9999)); }},
        {"an array item out of range", [](QVariantMap& a) { setField(a, 15, "NS.objects", QVariantList {uid(77)}); }},
        {"an object that contains itself", [](QVariantMap& a) { setField(a, 6, "jySlideShowVideoTracksKey", uid(6)); }},
        {"an unknown class", [](QVariantMap& a) { setField(a, 16, "$classname", QStringLiteral("NSURL")); }},
        {"an item of the wrong kind in a track", [](QVariantMap& a) { setField(a, 11, "NS.objects", QVariantList {uid(18)}); }},
        {"an effect consuming no photo", [](QVariantMap& a) { setField(a, 18, "jyQuartzNeedImageCountKey", qint64(0)); }},
        {"a movie holding two cells", [](QVariantMap& a) { setField(a, 20, "NS.objects", QVariantList {uid(21), uid(21)}); }},
        {"a negative start", [](QVariantMap& a) { setField(a, 13, "jyTrackStartKey", -4.0); }},
        {"an endless length", [](QVariantMap& a) { setField(a, 13, "jySoundStopKey", std::numeric_limits<double>::infinity()); }},
        {"a broken rectangle", [](QVariantMap& a) { setField(a, 18, "jyQuartzBeginPositionKey", QStringLiteral("{{0, 0}, {1}}")); }},
        {"no $null first", [](QVariantMap& a) { setObject(a, 0, QStringLiteral("x")); }},
        {"a root out of range", [](QVariantMap& a) { a["$top"] = QVariantMap {{"root", uid(500)}}; }},
        {"a root that is no document", [](QVariantMap& a) { a["$top"] = QVariantMap {{"root", uid(6)}}; }},
        {"no slideshow", [](QVariantMap& a) { setField(a, 3, "NS.objects", QVariantList {}); }},
        {"a class reference to a text", [](QVariantMap& a) { setField(a, 13, "$class", uid(22)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so that one fault cannot cause the refusal expected of the
        // next.
        QVariantMap archive = handBuiltArchive();
        c.spoil(archive);
        const auto data = mv::writePropertyList(archive, mv::PlistFormat::Binary);
        // The spoiled archive must still be a writable property list; otherwise the case would say
        // nothing about the decoder.
        ASSERT_TRUE(data);
        const auto read = ProjectArchive::decodeDocument(data.value());
        EXPECT_FALSE(read);
        EXPECT_FALSE(read.error().isEmpty());
    }
}

TEST_F(ProjectArchiveTest, ModelChecksRefuseWhatNoEditCanMake)
{
    const auto threeLines = sampleSlideshow();
    // Neither the setter nor the encoder objects to a third line, so the refusal has to come from
    // decoding.
    threeLines->titleTrackAtIndex(1)->titleAtIndex(0)->setTextArray({"a", "b", "c"});
    const auto data = ProjectArchive::encodeDocument({threeLines}, QStringLiteral("1.0"));
    ASSERT_TRUE(data);
    const auto read = ProjectArchive::decodeDocument(data.value());
    ASSERT_FALSE(read);
    EXPECT_TRUE(read.error().contains(QStringLiteral("two lines")));

    const auto crossLinked = sampleSlideshow();
    const auto objects = objectsOf(*crossLinked);
    // Objects 0 and 7 had equal but distinct cells, which is valid; pointing both at one cell is
    // not, because sharing belongs to neighbours. This calls the validator directly, which answers
    // with a text that is empty when it finds no fault.
    objects[7]->setImages({objects[0]->firstImage()}); // a cell shared by objects far apart
    EXPECT_FALSE(ProjectArchive::validate(*crossLinked).isEmpty());

    // This holds the complete archive; the cuts are made in the loop. Losing just the last byte
    // must be refused as well as losing everything.
    const auto truncated = ProjectArchive::encodeDocument({sampleSlideshow()}, QStringLiteral("1.0")).value();
    for (const qsizetype size : {qsizetype(0), qsizetype(8), truncated.size() / 3, truncated.size() - 1}) {
        SCOPED_TRACE(size);
        EXPECT_FALSE(ProjectArchive::decodeDocument(truncated.left(size)));
    }
}

// Archives whose objects break the rules the model keeps, written by the model's own encoder so
// that each holds exactly one fault.
TEST_F(ProjectArchiveTest, ArchivesBreakingTheStoryboardRulesAreRefused)
{
    struct Case {
        const char* name;
        std::function<void(KDSlideshow&)> spoil;
        // A fragment the error must contain. It shows that the intended rule caused the refusal,
        // since a bare failure could come from some other check.
        const char* message;
    };
    // The indexes are those of the sample: 0 is the first photo, 6 the movie, 7 the last photo,
    // and the title is in track 1. The model's setters accept these values, so decoding is what
    // stops them. An easing of 2^62 fits a qint64, so it reaches the decoder unchanged and needs a
    // range check there.
    const Case cases[] = {
        {"the last video object listed twice",
         [](KDSlideshow& s) { s.videoTrack()->addMedia(s.videoTrack()->mediaAtIndex(7)); }, "listed twice"},
        {"two one-photo objects sharing a cell",
         [](KDSlideshow& s) {
             // The new object starts at 40 + 4 = 44, directly after the last one, so the two are
             // neighbours and do not overlap. It is also a separate object, which leaves the
             // shared cell as the one rule broken.
             const auto last = objectsOf(s)[7];
             s.videoTrack()->addMedia(object(QStringLiteral("None"), 1, {last->firstImage()}, 44, 4));
         },
         "one-photo"},
        {"a sound clip twice in one track",
         [](KDSlideshow& s) { s.audioTrackAtIndex(0)->addMedia(s.audioTrackAtIndex(0)->mediaAtIndex(0)); },
         "listed twice"},
        {"one title in two tracks",
         [](KDSlideshow& s) { s.titleTrackAtIndex(0)->addMedia(s.titleTrackAtIndex(1)->mediaAtIndex(0)); },
         "two tracks"},
        {"a movie without its thumbnail", [](KDSlideshow& s) { objectsOf(s)[6]->setImages({}); }, "thumbnail"},
        {"an easing of 2^62", [](KDSlideshow& s) { objectsOf(s)[0]->setInterpolation(qint64(1) << 62); }, "easing"},
        {"a photo with an easing of -1",
         [](KDSlideshow& s) { objectsOf(s)[0]->firstImage()->setInterpolation(-1); }, "easing"},
        {"a title needing -3 photos",
         [](KDSlideshow& s) { s.titleTrackAtIndex(1)->titleAtIndex(0)->setNeedImageCount(-3); }, "needs -3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto slideshow = sampleSlideshow();
        c.spoil(*slideshow);
        const auto data = ProjectArchive::encodeDocument({slideshow}, QStringLiteral("1.0"));
        ASSERT_TRUE(data);
        const auto read = ProjectArchive::decodeDocument(data.value());
        ASSERT_FALSE(read);
        EXPECT_TRUE(read.error().contains(QLatin1String(c.message))) << read.error().toStdString();
    }

    // Two different slideshows in a document are fine, as the file test shows; here it is the same
    // object in both places.
    const auto once = sampleSlideshow();
    const auto twice = ProjectArchive::encodeDocument({once, once}, QStringLiteral("1.0"));
    ASSERT_TRUE(twice);
    EXPECT_FALSE(ProjectArchive::decodeDocument(twice.value()));

    // The track is empty so that no clip appears twice along with it, and the error must therefore
    // name the track itself.
    const auto track = std::make_shared<KDAudioTrack>();
    const auto sameTrackTwice = std::make_shared<KDSlideshow>(std::make_shared<KDVideoTrack>(),
        std::vector<std::shared_ptr<KDAudioTrack>> {track, track}, std::vector<std::shared_ptr<KDTitleTrack>> {});
    const auto sameTrackData = ProjectArchive::encodeDocument({sameTrackTwice}, QStringLiteral("1.0"));
    ASSERT_TRUE(sameTrackData);
    const auto sameTrackRead = ProjectArchive::decodeDocument(sameTrackData.value());
    ASSERT_FALSE(sameTrackRead);
    EXPECT_TRUE(sameTrackRead.error().contains(QStringLiteral("track is listed twice")));
}

TEST_F(ProjectArchiveTest, WhatOtherWritersMakeStillOpensAndDerivedCountsAreMended)
{
    // The stored cell count can be worked out from the cells, so a wrong one is no reason to
    // refuse the file. Whether it is huge, negative or zero, the decoder replaces it with the 6
    // distinct cells it finds.
    for (const int64_t count : {int64_t(1'000'000'000'000'000), int64_t(-7), int64_t(0)}) {
        SCOPED_TRACE(count);
        const auto slideshow = sampleSlideshow();
        slideshow->videoTrack()->setImageCellCount(count);
        const auto read = roundTrip(slideshow, mv::PlistFormat::Binary);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->videoTrack()->imageCellCount(), 6);
    }

    // Overlapping sound clips are no fault of the file.
    const auto overlapping = sampleSlideshow();
    // A copy is needed, because adding the same clip object again would be refused as listed
    // twice.
    auto second = std::static_pointer_cast<KDAudio>(overlapping->audioTrackAtIndex(0)->mediaAtIndex(0)->copy());
    second->setTrackStart(5);
    overlapping->audioTrackAtIndex(0)->addMedia(second);
    const auto read = roundTrip(overlapping, mv::PlistFormat::Binary);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->audioTrackAtIndex(0)->countOfMedias(), 2);
}

TEST(ArchiveTextsTest, RectangleAndPointTexts)
{
    EXPECT_EQ(mv::rectText({0, 0.1875, 1, 0.625}), QStringLiteral("{{0, 0.1875}, {1, 0.625}}"));
    EXPECT_EQ(mv::parseRectText(QStringLiteral("{{0, 0.1875}, {1, 0.625}}")), QRectF(0, 0.1875, 1, 0.625));
    // Exponents are accepted, and spaces may be missing or extra around the numbers, so the parser
    // takes more forms than rectText writes.
    EXPECT_EQ(mv::parseRectText(QStringLiteral("{{-1e-3,2},{ 3 , 4 }}")), QRectF(-0.001, 2, 3, 4));
    EXPECT_EQ(mv::parsePointText(QStringLiteral("{0.25, -0.5}")), QPointF(0.25, -0.5));
    // The whole text has to match, so a good rectangle followed by other characters fails. NaN is
    // refused although number parsers often accept the word, since it would compare false in later
    // range checks.
    for (const char* bad : {"", "{{0,0},{1}}", "{{a,b},{c,d}}", "{1, 2, 3}", "{{0, 0}, {1, 1}} tail", "{{nan, 0}, {1, 1}}"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(mv::parseRectText(QString::fromLatin1(bad)));
    }
    // Thirds have no finite decimal form, so this fails if rectText writes too few digits. QRectF
    // equality allows a tiny difference, so it does not prove that every bit survives.
    EXPECT_EQ(mv::parseRectText(mv::rectText({0.1, 1.0 / 3.0, 0.7, 2.0 / 3.0})), QRectF(0.1, 1.0 / 3.0, 0.7, 2.0 / 3.0));
}

} // namespace
