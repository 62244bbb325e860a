/*
 * Follows a document's output commands from the index in the pop-up to the call that reaches the
 * recording output host, with the file name, size and format chosen on the way. Further tests
 * cover how free file names and mail addresses are formed, how upload movies are removed, where
 * the effect option is kept and when edit commands are allowed. Those that need a document take it
 * from the shared fixture, fill its slideshow in place and then read what the fakes recorded.
 */
#include "DocumentFixture.h"

#include <JYConfig.h>
#include <KDConfig.h>
#include <SystemPaths.h>

#include <QDir>
#include <QFile>

namespace {

// Leaves an empty file at the path, cutting an existing one to nothing. A failed open ends only
// this function; the calling test goes on with the failure recorded.
void touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

TEST(RenameTest, TheFirstFreeNumberedName)
{
    QTemporaryDir dir;
    for (const char* name : {"Trip.mov", "Trip(1).mov", "my.trip.mov", "Solo(1).mov"})
        touch(dir.filePath(QLatin1String(name)));
    // Trip.mov and Trip(1).mov are taken, so the next number is 2. Solo.mov is free and stays as
    // it is, although Solo(1).mov exists. In my.trip.mov the number goes before the last dot.
    const struct {
        const char* path;
        const char* expected;
    } cases[] = {
        {"Trip.mov", "Trip(2).mov"},
        {"Free.mov", "Free.mov"},
        {"Solo.mov", "Solo.mov"},
        {"my.trip.mov", "my.trip(1).mov"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DocumentRules::rename(dir.filePath(QLatin1String(c.path))), dir.filePath(QLatin1String(c.expected)))
            << c.path;
}

TEST(MailTest, SpacesAreEscapedInTheMailAddress)
{
    // Mail programs read a plus sign in such an address as a plus, so blanks have to become %20.
    // The comma may stand in a query and stays.
    EXPECT_EQ(DocumentRules::mailURL(QStringLiteral("help@example.org"), QStringLiteral("Montavio Feedback"),
                                     QStringLiteral("It broke, twice"))
                  .toString(QUrl::FullyEncoded),
              QStringLiteral("mailto:help@example.org?subject=Montavio%20Feedback&body=It%20broke,%20twice"));
}

TEST_F(DocumentTest, OutputActionsByPopUpIndex)
{
    const auto live = addWindowSlideshow();
    const QString media = path(QStringLiteral("Movies/Montavio"));
    ASSERT_TRUE(QDir().mkpath(media + QStringLiteral("/Export")));
    ASSERT_TRUE(QDir().mkpath(media + QStringLiteral("/iDVD")));
    KDConfig::setExportDirectory(media + QStringLiteral("/Export"));

    // An empty project makes nothing.
    document().buildMovieAtIndex(1);
    EXPECT_TRUE(output_.calls.isEmpty());

    // The fixture's slideshow is already in the document's list, so filling it in place is what
    // makes the project non-empty.
    live->copyFromSlideshow(*sampleProject(2, 1));
    // A null call marks an index that must reach no output at all, among them one below zero. The
    // %1 stands for the media folder and is filled in at the comparison; QString::arg leaves a
    // text without a marker unchanged apart from a warning.
    const struct {
        int64_t index;
        const char* call;
    } cases[] = {
        {0, nullptr},
        {1, "local %1/Export Untitled"},
        {2, nullptr},
        {3, "youtube 1920x1080 mp4 1023"},
        {4, "facebook 1280x720 mp4 1023"},
        {5, nullptr},
        {6, "disc 1280x720 mov 1023"},
        {7, "library 1280x720 mov 1023"},
        {8, nullptr},
        {-1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        // A build that goes through turns this setting off, so it is turned on again for each
        // case; otherwise an ignored index could not be seen to leave it alone.
        KDConfig::showFlowPlayAndFullButton(true);
        output_.calls.clear();
        document().buildMovieAtIndex(c.index);
        if (!c.call) {
            EXPECT_TRUE(output_.calls.isEmpty());
            EXPECT_TRUE(KDConfig::canShowFlowPlayAndFullButton());
            continue;
        }
        // Comparing with a list of one entry also proves that the output was called just once.
        EXPECT_EQ(output_.calls, QStringList {QString::fromLatin1(c.call).arg(media)});
        EXPECT_EQ(output_.lastSlideshows, document().slideshows());
        EXPECT_FALSE(KDConfig::canShowFlowPlayAndFullButton());
    }

    // The disc movie takes the project's name, made unique in the disc folder.
    questions_.pathToSave = path(QStringLiteral("Trip.montavio"));
    ASSERT_TRUE(controller_->saveDocumentAs());
    touch(media + QStringLiteral("/iDVD/Trip.mov"));
    touch(media + QStringLiteral("/iDVD/Trip(1).mov"));
    document().buildMovieAtIndex(6);
    // Trip.mov and Trip(1).mov are in the folder, so the first free name carries a 2.
    EXPECT_EQ(output_.last.path, media + QStringLiteral("/iDVD/Trip(2).mov"));
}

TEST_F(DocumentTest, UploadMoviesLiveInThePrivateFolderUntilTheUploadEnds)
{
    addWindowSlideshow()->copyFromSlideshow(*sampleProject(1, 0));
    const struct {
        int64_t index;
        Document::Upload upload;
        const char* name;
    } cases[] = {{3, Document::Upload::YouTube, "~youtube_upload.mp4"}, {4, Document::Upload::Facebook, "~facebook_upload.mp4"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString expected = QDir(mv::privateCacheFolder()).filePath(QLatin1String(c.name));
        touch(expected); // left by an earlier run
        document().buildMovieAtIndex(c.index);
        EXPECT_EQ(output_.last.path, expected);
        // The old file has to be gone before the output writes, so that a failed build cannot
        // leave it to be uploaded as the new movie.
        EXPECT_FALSE(QFile::exists(expected));
        touch(expected); // the upload window's movie
        // Calling an empty std::function throws, so the test stops here if no callback was handed
        // over.
        ASSERT_TRUE(output_.last.ended);
        output_.last.ended();
        EXPECT_FALSE(QFile::exists(expected));
    }
    // An upload window that ends after its document has gone calls into nothing.
    document().buildMovieAtIndex(4);
    // The callback is copied because the next build overwrites the recorded output.
    const auto lateEnd = output_.last.ended;
    // A movie still uploading when the document goes is removed with it.
    document().buildMovieAtIndex(3);
    touch(output_.last.path);
    const QString pending = output_.last.path;
    // Dropping the controller takes its document along, while the copied callback lives on and is
    // called last of all.
    controller_.reset();
    EXPECT_FALSE(QFile::exists(pending));
    lateEnd();
}

TEST_F(DocumentTest, TheEffectOptionDefaultsOnlyWhenNoneIsStored)
{
    EXPECT_EQ(JYConfig::effectOption(), 5u);
    FakeQuestions questions;
    FakeProgress progress;
    // Takes the stored value away, so that the plain document below has to fall back on a default.
    JYConfig::setPrefsValue(std::nullopt, QStringLiteral("effectOption"));
    Document plain(std::make_shared<SlideshowArray>(), {progress, questions});
    // Despite its name the call returns the option in force: 1 here, where nothing is stored.
    EXPECT_EQ(plain.setEffectOption(), 1u);
    plain.effectOptionsClick(3);
    // The choice was made through one document and is read through another, so it lives in the
    // shared settings and not in the document.
    EXPECT_EQ(document().setEffectOption(), 3u);

    // Every project the application's document takes turns the themes on again.
    JYConfig::setExistThemes(false);
    // The setting was turned off just before, so the value checked below can only come from
    // opening the project.
    ASSERT_TRUE(controller_->openDocumentAtPath(writeProject(QStringLiteral("T.montavio"), {sampleProject(1, 0)})));
    EXPECT_TRUE(JYConfig::existThemes());
}

TEST_F(DocumentTest, EditMenuItemsFollowTheToolBarAndTheProject)
{
    using Action = Document::MenuAction;
    // The document holds no slideshow yet, and the check has to cope with that.
    EXPECT_FALSE(document().validateMenuItem(Action::SyncDuration));
    const auto live = addWindowSlideshow();
    EXPECT_FALSE(document().validateMenuItem(Action::DeleteSelected));
    EXPECT_FALSE(document().validateMenuItem(Action::SelectAll));
    window_.canDelete = true;
    window_.selected = true;
    EXPECT_TRUE(document().validateMenuItem(Action::DeleteSelected));
    EXPECT_TRUE(document().validateMenuItem(Action::SelectAll));

    // Fitting to the music needs a picture and music on a held sound track.
    live->copyFromSlideshow(*sampleProject(2, 0));
    // Two pictures but no sound: one half of the condition is not enough.
    EXPECT_FALSE(document().validateMenuItem(Action::SyncDuration));
    // The clip goes on the second sound track, so a check that looks at the first track alone
    // would miss it.
    live->audioTrackAtIndex(1)->addAudio(QStringLiteral("/music/b.mp3"), 30);
    EXPECT_TRUE(document().validateMenuItem(Action::SyncDuration));
    live->videoTrack()->clearAll();
    // The music is still there, but with the pictures cleared there is nothing left to fit to it.
    EXPECT_FALSE(document().validateMenuItem(Action::SyncDuration));
}

} // namespace
