/*
 * Drives the document controller through new, open, reopen, save and close on project files
 * written for each test, with scripted answers standing in for the panels and questions. Opening
 * over the window's slideshow ends in a merge that finishes later, so those tests call
 * waitForMerge before they look at the result, while reopening, and opening where no slideshow
 * exists yet, are done when the call returns. The slideshow from addWindowSlideshow stays the same
 * object throughout, and the tests check its contents rather than fetch it again. The counters and
 * lists in questions_ grow over a whole test, so expected numbers include earlier steps. The last
 * test runs a merge directly, without a controller.
 */
#include "DocumentFixture.h"

#include <JYConfig.h>
#include <KDSlideshow.h>
#include <Localization.h>
#include <MainThread.h>
#include <ProjectMerge.h>

#include <QFile>

#include <atomic>

namespace {

TEST_F(DocumentTest, NewAndOpenKeepTheOneSlideshowList)
{
    // Held from before the slideshow is added, so the later comparisons prove that the very same
    // list object survives both opening and New, not an equal copy.
    const auto list = document().slideshows();
    const auto live = addWindowSlideshow();
    const QString file = writeProject(QStringLiteral("Trip.montavio"), {sampleProject(3, 1)});

    // Open: the same document, list and slideshow, filled on the merge.
    Document* const untitled = &document();
    ASSERT_TRUE(controller_->openDocumentAtPath(file));
    waitForMerge();
    EXPECT_EQ(&document(), untitled);
    EXPECT_EQ(document().slideshows(), list);
    EXPECT_EQ(document().firstSlideshow(), live);
    EXPECT_EQ(photoPaths(*live).size(), 3);
    EXPECT_EQ(document().documentPath(), file);

    // New on a project with a file: a fresh untitled document takes over the same list, emptied.
    controller_->newDocument();
    // Only the address is compared here: the earlier pointer must not be dereferenced once another
    // document has taken over.
    EXPECT_NE(&document(), untitled);
    EXPECT_EQ(document().slideshows(), list);
    EXPECT_EQ(document().firstSlideshow(), live);
    EXPECT_TRUE(live->isEmpty());
    EXPECT_TRUE(document().documentPath().isEmpty());
    EXPECT_EQ(document().window(), &window_);

    // New on the empty project does nothing; New on an unedited untitled one clears in place.
    Document* const fresh = &document();
    controller_->newDocument();
    EXPECT_EQ(&document(), fresh);
    // The content changes but updateChangeCount is not called, so the document still counts as
    // unedited. That is why New clears these two photos without a save question, and the count
    // checked below stays 0.
    live->copyFromSlideshow(*sampleProject(2, 0));
    controller_->newDocument();
    EXPECT_EQ(&document(), fresh);
    EXPECT_TRUE(live->isEmpty());
    EXPECT_EQ(questions_.saveQuestions, 0);
    EXPECT_FALSE(mv::UserDefaults::standard().boolForKey(QStringLiteral("newDocument")));
}

TEST_F(DocumentTest, SavedProjectReadsBackWholeInAnotherRun)
{
    const auto live = addWindowSlideshow();
    live->copyFromSlideshow(*sampleProject(5, 2));
    document().updateChangeCount(Document::Change::Done);
    // The name is given without an extension; the controller adds it, so the file to look for is
    // Holiday.montavio and the display name is Holiday.
    questions_.pathToSave = path(QStringLiteral("Holiday"));

    ASSERT_TRUE(controller_->saveDocument());
    const QString file = path(QStringLiteral("Holiday.montavio"));
    EXPECT_EQ(questions_.suggestedNames, QStringList {QStringLiteral("Untitled.montavio")});
    EXPECT_EQ(document().documentPath(), file);
    EXPECT_FALSE(document().isDocumentEdited());
    EXPECT_EQ(document().displayName(), QStringLiteral("Holiday"));

    // A program just started, before its window: the slideshows are handed over as read.
    FakeQuestions questions;
    // Declared before the controller because its document factory captures both fakes by
    // reference: they have to outlive the controller and the documents it makes.
    FakeProgress progress;
    MyDocumentController other({questions,
                                [&](SlideshowArrayPtr slideshows) {
                                    return std::make_unique<HBDocument>(std::move(slideshows),
                                                                        Document::Parts {progress, questions});
                                },
                                {}});
    // No slideshow is appended to this untitled document. With nothing to merge into, opening
    // takes the slideshows as read, so there is no wait below and the progress sheet must record
    // no calls.
    other.openUntitledDocument();
    ASSERT_TRUE(other.openDocumentAtPath(file));
    const auto read = other.currentDocument()->firstSlideshow();
    ASSERT_TRUE(read);
    EXPECT_EQ(photoPaths(*read), photoPaths(*live));
    // This is 3 for a sample made with two songs, and also 3 in the three-slideshow test for a
    // sample made with one, so it does not follow the second argument of sampleProject.
    EXPECT_EQ(read->countOfSoundTrack(), 3);
    EXPECT_DOUBLE_EQ(read->durationOfSoundTrack(), 120);
    EXPECT_TRUE(progress.calls().isEmpty());
}

TEST_F(DocumentTest, FilesThatAreNotProjectsAreRefusedAndTheProjectStays)
{
    const auto live = addWindowSlideshow();
    const QString saved = writeProject(QStringLiteral("Saved.montavio"), {sampleProject(2, 1)});
    ASSERT_TRUE(controller_->openDocumentAtPath(saved));
    waitForMerge();
    // An edit and an undo step are put in place first, so that each refused file can be shown to
    // leave both alone.
    document().updateChangeCount(Document::Change::Done);
    document().undoManager().registerUndo(live.get(), [] { });
    Document* const before = &document();

    // The file is closed, and its bytes flushed, when the local QFile goes out of scope on return;
    // the controller therefore reads complete contents.
    auto fileWith = [this](const QString& name, const QByteArray& bytes) {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    QByteArray project = ProjectArchive::encodeDocument({sampleProject(2, 0)}, QStringLiteral("1.0")).value();
    const QByteArray truncated = project.left(project.size() / 2);
    // Besides damaged contents, the list holds a well-formed project with no slideshows, a path
    // where nothing exists and a folder. All must be refused in the same way.
    const QString cases[] = {
        fileWith(QStringLiteral("empty.montavio"), {}),
        fileWith(QStringLiteral("text.montavio"), "a letter, not a project"),
        fileWith(QStringLiteral("cut.montavio"), truncated),
        fileWith(QStringLiteral("plist.montavio"),
                 "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key><string>b</string></dict></plist>"),
        writeProject(QStringLiteral("none.montavio"), {}),
        path(QStringLiteral("missing.montavio")),
        dir_.path(),
    };
    for (const QString& file : cases) {
        SCOPED_TRACE(file.toStdString());
        // Errors pile up over the loop, so the count is taken anew for each file: one from opening
        // and one from reopening make two more.
        const int errors = static_cast<int>(questions_.errors.size());
        EXPECT_FALSE(controller_->openDocumentAtPath(file));
        EXPECT_FALSE(controller_->reopenDocument(file));
        EXPECT_EQ(questions_.errors.size(), errors + 2);
        EXPECT_EQ(&document(), before);
        EXPECT_EQ(document().documentPath(), saved);
        EXPECT_EQ(photoPaths(*live).size(), 2);
        EXPECT_TRUE(document().isDocumentEdited());
        EXPECT_TRUE(document().undoManager().canUndo());
    }
}

TEST_F(DocumentTest, AProjectWhoseMediaMovedNamesEveryMissingFileOnce)
{
    addWindowSlideshow();
    // The first photo is there; the second is missing and used twice, the fourth and the song
    // are missing.
    QTemporaryDir media;
    auto project = sampleProject(4, 1);
    const QStringList photos {media.filePath(QStringLiteral("IMG_0.jpg")), media.filePath(QStringLiteral("IMG_1.jpg")),
                              media.filePath(QStringLiteral("IMG_1.jpg")), media.filePath(QStringLiteral("IMG_3.jpg"))};
    const auto items = project->videoTrack()->medias();
    // Casting to a reference throws if an item is not a photo object, so a change in what
    // sampleProject builds stops the test here instead of leaving a path unset.
    for (size_t i = 0; i < items.size(); ++i)
        dynamic_cast<KDQuartzObject&>(*items[i]).images().front()->setPath(photos[static_cast<qsizetype>(i)]);
    // Opening for writing creates the file, and it stays empty: existing is enough for a photo not
    // to be reported.
    QFile there(photos[0]);
    ASSERT_TRUE(there.open(QIODevice::WriteOnly));
    const QString file = writeProject(QStringLiteral("Moved.montavio"), {project});
    ASSERT_TRUE(controller_->openDocumentAtPath(file));
    waitForMerge();
    ASSERT_EQ(questions_.errors.size(), 1);
    const QString message = questions_.errors[0];
    EXPECT_TRUE(message.contains(QStringLiteral("Moved")));
    EXPECT_EQ(message.count(photos[1]), 1) << message.toStdString();
    EXPECT_EQ(message.count(photos[3]), 1);
    EXPECT_TRUE(message.contains(QStringLiteral("/music/a/0.mp3")));
    EXPECT_FALSE(message.contains(photos[0]));
    // The order is part of the result: photos as they are first used, then songs. The four photo
    // paths give two entries, since the first exists and the third repeats the second.
    EXPECT_EQ(DocumentRules::missingMediaFiles({project}), (QStringList {photos[1], photos[3], QStringLiteral("/music/a/0.mp3")}));
}

TEST_F(DocumentTest, AProjectOfThreeSlideshowsMergesTheFirstAndAppendsTheOthers)
{
    const auto live = addWindowSlideshow();
    // Four old photos are there beforehand, so finding exactly the two of the first slideshow
    // afterwards shows that the merge replaces contents and does not add to them.
    live->copyFromSlideshow(*sampleProject(4, 0, QStringLiteral("old")));
    const auto second = sampleProject(1, 0, QStringLiteral("second"));
    const QString file = writeProject(QStringLiteral("Three.montavio"),
                                      {sampleProject(2, 1, QStringLiteral("first")), second,
                                       sampleProject(3, 0, QStringLiteral("third"))});

    ASSERT_TRUE(controller_->openDocumentAtPath(file));
    waitForMerge();

    const auto slideshows = document().slideshows()->slideshows();
    ASSERT_EQ(slideshows.size(), 3u);
    EXPECT_EQ(slideshows[0], live);
    EXPECT_EQ(photoPaths(*live), photoPaths(*sampleProject(2, 1, QStringLiteral("first"))));
    EXPECT_EQ(live->countOfSoundTrack(), 3);
    EXPECT_EQ(photoPaths(*slideshows[1]), photoPaths(*second));
    EXPECT_EQ(photoPaths(*slideshows[2]).size(), 3);
    EXPECT_EQ(progress_.calls(), (QStringList {QStringLiteral("start ") + mv::localizedString(QStringLiteral("Lan_WaitingTip")), QStringLiteral("close")}));
    EXPECT_TRUE(progress_.ranOffTheMainThread());
    EXPECT_EQ(window_.syncAble, std::vector<bool> {true});

    // Reopening copies index by index, here and now, and leaves the list's length alone.
    const QString two = writeProject(QStringLiteral("Two.montavio"),
                                     {sampleProject(1, 0, QStringLiteral("r0")), sampleProject(0, 0)});
    // The file has two slideshows and the list three: index 0 takes the photo r0, index 1 becomes
    // empty like its counterpart, and index 2, which has none, keeps its three photos.
    ASSERT_TRUE(controller_->reopenDocument(two));
    EXPECT_EQ(document().slideshows()->count(), 3);
    EXPECT_EQ(photoPaths(*live), photoPaths(*sampleProject(1, 0, QStringLiteral("r0"))));
    EXPECT_TRUE(document().slideshows()->at(1)->isEmpty());
    EXPECT_EQ(photoPaths(*document().slideshows()->at(2)).size(), 3);
    EXPECT_EQ(document().documentPath(), two);
}

TEST_F(DocumentTest, EditedProjectsAskBeforeNewOpenAndClose)
{
    const auto live = addWindowSlideshow();
    const QString other = writeProject(QStringLiteral("Other.montavio"), {sampleProject(1, 0)});
    questions_.pathToOpen = other;
    // The three steps go together: photos to see whether the content survives, an undo step to see
    // whether the history does, and the change count, which is what makes the controller ask.
    auto edit = [&] {
        live->copyFromSlideshow(*sampleProject(2, 0));
        document().undoManager().registerUndo(live.get(), [] { });
        document().updateChangeCount(Document::Change::Done);
    };

    // Cancel changes nothing and leaves no request for a new project behind.
    edit();
    controller_->newDocument();
    controller_->openDocument();
    // One question from New and one from Open. The open panel count stays 0 because the save
    // question comes before the panel.
    EXPECT_EQ(questions_.saveQuestions, 2);
    EXPECT_EQ(questions_.openPanels, 0);
    EXPECT_EQ(photoPaths(*live).size(), 2);
    EXPECT_FALSE(mv::UserDefaults::standard().boolForKey(QStringLiteral("newDocument")));
    // Starts as true so that finding it false proves the callback was really called with a
    // refusal.
    bool closing = true;
    controller_->closeDocument([&](bool proceed) { closing = proceed; });
    EXPECT_FALSE(closing);

    // Save with the panel cancelled keeps everything; saved, the new project follows.
    questions_.saveAnswer = SaveAnswer::Save;
    // pathToSave is still unset, which acts as a cancelled panel: the save fails, and so New must
    // not go ahead.
    controller_->newDocument();
    EXPECT_EQ(photoPaths(*live).size(), 2);
    EXPECT_TRUE(document().isDocumentEdited());
    questions_.pathToSave = path(QStringLiteral("Mine.montavio"));
    controller_->newDocument();
    ASSERT_TRUE(QFile::exists(path(QStringLiteral("Mine.montavio"))));
    EXPECT_EQ(photoPaths(*ProjectArchive::readDocumentFile(path(QStringLiteral("Mine.montavio"))).value().front()).size(), 2);
    EXPECT_TRUE(live->isEmpty());
    EXPECT_FALSE(document().isDocumentEdited());
    EXPECT_TRUE(document().documentPath().isEmpty());

    // Don't Save goes on, and the undo steps of the old project go.
    questions_.saveAnswer = SaveAnswer::DontSave;
    edit();
    controller_->openDocument();
    waitForMerge();
    EXPECT_EQ(questions_.openPanels, 1);
    EXPECT_EQ(photoPaths(*live).size(), 1);
    EXPECT_FALSE(document().undoManager().canUndo());
    edit();
    controller_->newDocument();
    EXPECT_TRUE(live->isEmpty());
    EXPECT_FALSE(document().undoManager().canUndo());
    edit();
    controller_->closeDocument([&](bool proceed) { closing = proceed; });
    EXPECT_TRUE(closing);

    // Saving on close: an untitled project asks where, and a cancelled panel keeps the window.
    questions_.saveAnswer = SaveAnswer::Save;
    // No new edit is made: the document is untitled since the last New and still carries the edit
    // from before the previous close. Clearing the path makes the panel count as cancelled again.
    questions_.pathToSave.reset();
    controller_->closeDocument([&](bool proceed) { closing = proceed; });
    EXPECT_FALSE(closing);
}

// A merge's worker shows its sheet by a call that waits for the main thread: the main thread that
// waits for the merge (as the program ends, or as another project comes in) gives it that call,
// where each waited for the other for ever.
TEST(ProjectMergeTest, AMergeWaitedForOnTheMainThreadIsGivenTheCallsItWaitsFor)
{
    class SheetOnTheMainThread final : public MergeProgress {
    public:
        // The second argument makes the calling thread wait until the main thread has run the
        // call, which is the situation under test.
        void start(const QString&) override { mv::runOnMainThread([this] { shown = true; }, true); }
        void close() override { }
        std::atomic<bool> shown {false};
    } progress;
    auto live = std::make_shared<SlideshowArray>();
    live->append(std::make_shared<KDSlideshow>());
    std::atomic<bool> finished {false};
    {
        // The inner scope ends the merge before the flags are read, and while progress and
        // finished, which it refers to, still exist.
        ProjectMerge merge(live, {std::make_shared<KDSlideshow>()}, progress, nullptr, [&] { finished = true; });
        // Has to run calls queued for the main thread while it waits. If it merely blocked, this
        // test would hang and not fail with a message.
        merge.waitUntilFinished();
    }
    EXPECT_TRUE(progress.shown);
    EXPECT_TRUE(finished);
}

} // namespace
