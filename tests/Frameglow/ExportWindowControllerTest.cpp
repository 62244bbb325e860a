/*
 * Drives the build sheet through its whole life: reading the media, building, pausing, stopping,
 * succeeding, failing and being destroyed early. The sheet's partners are replaced by small
 * classes that the test controls, and a script on a second thread plays the builder and sends
 * reports to the sheet. A test makes a sheet with a script, starts it, and then waits with the
 * event loop running, because the sheet's reactions reach the main thread later. Settings, data
 * source and builder are captured when the sheet asks for a builder, so a null builder pointer
 * means that no build was begun. The last tests cover the sheets that hand the finished movie to a
 * disc program or a library folder.
 */
#include "ExportFixture.h"

#include <ExportMessages.h>
#include <ExportWindowController.h>
#include <FileReveal.h>
#include <GFImage.h>
#include <GFVideoComposer.h>
#include <HandoffSettings.h>
#include <iDVDWindowController.h>
#include <iTunesExportWindowController.h>
#include <KDAudioTrack.h>
#include <KDConfig.h>
#include <KDImage.h>
#include <KDQuartzObject.h>
#include <KDVideoTrack.h>
#include <Localization.h>
#include <FileErrors.h>
#include <OutputDisk.h>
#include <RunningWork.h>

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

namespace {

using namespace std::chrono_literals;

// Stores the callbacks instead of answering them, so a test plays the user by calling one when it
// suits. A non-empty `stopQuestion` means that the question has been put.
class FakeMessages final : public ExportMessages {
public:
    void askToStop(std::function<void(bool)> answered) override { stopQuestion = std::move(answered); }
    void offerToShow(const QString& path, std::function<void(bool)> answered) override
    {
        offeredPath = path;
        showAnswer = std::move(answered);
    }
    void showFailure(const QString& reason) override { failures.append(reason); }
    // Goes into the same list as build failures, so a test that expects an empty list rules out
    // both kinds.
    void showHandoffError(const QString&, const QString& message) override { failures.append(message); }

    std::function<void(bool)> stopQuestion;
    std::function<void(bool)> showAnswer;
    QString offeredPath;
    QStringList failures;
};

// Answers at once with success and keeps the requested URLs for the test to compare.
class FakeRevealer final : public FileRevealer {
public:
    void showItems(const QString& fileUrl, std::function<void(bool)> answered) override
    {
        shown.append(fileUrl);
        answered(true);
    }
    bool openFolder(const QString&) override { return true; }
    QStringList shown;
};

// A builder whose build thread runs a script of reports. Like the real builder it reports
// progress while it holds its render lock; its pause takes that lock, but gives up after a
// while, so that a report that waits for the main thread shows as a failed pause instead of a
// hung test.
class FakeBuilder final : public ExportBuilder {
public:
    using Script = std::function<void(FakeBuilder&, GFBuildRenderDelegate&)>;

    FakeBuilder(GFBuildRenderDelegate& delegate, Script script)
        : delegate_(delegate)
        , script_(std::move(script))
    {
    }
    // The stop flag must be set before the join, or a script that loops until it is stopped would
    // never return. The join in turn must come before the members go, because the script still
    // uses them. A builder that was never run has no thread to join.
    ~FakeBuilder() override
    {
        stop();
        if (thread_.joinable())
            thread_.join();
        if (pausedLock_.owns_lock())
            pausedLock_.unlock();
    }

    void run() override
    {
        // Returns at once; the script and all the reports it makes run on the new thread.
        thread_ = std::thread([this] { script_(*this, delegate_); });
    }
    void pause() override
    {
        // The lock object starts without the mutex, so the next line can try for a limited time.
        // The result goes to `pauseTookLock`, and the pause is counted even when the lock wasn't
        // obtained.
        pausedLock_ = std::unique_lock(renderLock, std::defer_lock);
        pauseTookLock = pausedLock_.try_lock_for(5s);
        ++pauses;
    }
    void continueBuild() override
    {
        // After a pause that timed out the lock isn't owned, and unlocking it would throw.
        if (pausedLock_.owns_lock())
            pausedLock_.unlock();
        ++continues;
    }
    // Only raises the flag and doesn't wait. A script has to look at `stopped` itself and return,
    // and the destructor does the joining.
    void stop() override { stopped = true; }

    // A timed mutex, because a plain std::mutex can't be tried for a period. The flags and
    // counters that follow are atomic, as the script's thread and the main thread both use them.
    std::timed_mutex renderLock;
    std::atomic<bool> stopped {false};
    std::atomic<bool> pauseTookLock {false};
    std::atomic<int> pauses {0};
    std::atomic<int> continues {0};

private:
    GFBuildRenderDelegate& delegate_;
    Script script_;
    std::unique_lock<std::timed_mutex> pausedLock_;
    std::thread thread_;
};

// The disk of the movie's folder as the test sets it; the folder's existence is the real one
// unless the test takes it away.
class FakeDisk final : public OutputDisk {
public:
    std::optional<int64_t> freeBytes(const QString&) const override { return free.load(); }
    bool folderExists(const QString& folder) const override { return !gone && QFileInfo(folder).isDir(); }
    bool isReadOnly(const QString&) const override { return readOnly; }

    // 100 GiB, so a test that isn't about space has plenty. The 64-bit type is needed before the
    // shift, since 100 << 30 doesn't fit in 32 bits. It is atomic because a script may change it
    // from the build thread.
    std::atomic<int64_t> free {int64_t {100} << 30};
    std::atomic<bool> gone {false};
    std::atomic<bool> readOnly {false};
};

class ExportWindowControllerTest : public ExportSettingsTest {
protected:
    void SetUp() override
    {
        ExportSettingsTest::SetUp();
        // An ASSERT inside the helper leaves only the helper, so this wrapper is what stops the
        // setup when the photo can't be written.
        ASSERT_NO_FATAL_FAILURE(addOnePhotoMotion(*slideshow_, dir_.path()));
        slideshows_->append(slideshow_);
        // Starts from false, so a later true from canShowFlowPlayAndFullButton shows that ending
        // the build turned it back on.
        KDConfig::showFlowPlayAndFullButton(false);
    }

    // A sheet whose builder runs `script`.
    template <typename Sheet = ExportWindowController>
    std::unique_ptr<Sheet> makeSheet(FakeBuilder::Script script)
    {
        ExportWindowController::Parts parts;
        parts.messages = &messages_;
        parts.revealer = &revealer_;
        parts.disk = &disk_;
        parts.runningWork = &registry_;
        parts.catalogue = ExportDataSource::Catalogue {[](const QString&) { return QString(); },
                                                       [](const QString&) { return false; },
                                                       [](const QString&) { return int64_t {1}; }, QString()};
        // Called by the sheet when it is ready to build, not when the sheet is made. The pointers
        // saved here belong to the sheet's side and are valid only while it keeps its builder and
        // source.
        parts.builderFactory = [this, script](const ExportSettings& settings, GFBuildRenderDataSource& source,
                                              GFBuildRenderDelegate& delegate) {
            settings_ = settings;
            source_ = &source;
            // Asked at the moment the build begins. The initial -1 can't be mistaken for a project
            // with no effects.
            composers_ = source.renderComposerCountOfVideoTrack();
            auto builder = std::make_unique<FakeBuilder>(delegate, script);
            builder_ = builder.get();
            return builder;
        };
        auto sheet = std::make_unique<Sheet>(nullptr, parts);
        sheet->setSlideshows(slideshows_);
        sheet->setExportFilePath(dir_.filePath(QStringLiteral("My Movie.mov")));
        sheet->setExportFormat(QStringLiteral("mov"));
        sheet->setExportResolution(QSizeF(1280, 720));
        sheet->setExportQuality(768);
        return sheet;
    }

    // Begins the build and waits while the project's media are read.
    static void start(ExportWindowController& sheet)
    {
        sheet.begin();
        // begin() returns before the media are checked, and a builder can exist only after that.
        // Waiting here lets tests look at `builder_` straight away, whether the build was begun or
        // refused.
        ASSERT_TRUE(QTest::qWaitFor([&sheet] { return !sheet.isCheckingMedia(); }, 10000));
    }

    QTemporaryDir dir_;
    std::shared_ptr<KDSlideshow> slideshow_ = std::make_shared<KDSlideshow>();
    SlideshowArrayPtr slideshows_ = std::make_shared<SlideshowArray>();
    // Sheets hold plain pointers to this and the next members. The tests keep their sheets in
    // local variables, which are destroyed before the fixture.
    FakeMessages messages_;
    FakeRevealer revealer_;
    FakeDisk disk_;
    RunningWorkRegistry registry_;
    ExportSettings settings_;
    int64_t composers_ = -1;
    GFBuildRenderDataSource* source_ = nullptr;
    FakeBuilder* builder_ = nullptr;
};

} // namespace

// The two threads are brought to the critical point on purpose: the script holds the render lock
// while the main thread is inside pause(), waiting for that lock.
TEST_F(ExportWindowControllerTest, PauseWhileTheBuilderReportsUnderItsLockDoesNotDeadlock)
{
    std::atomic<bool> holding {false};
    std::atomic<bool> pressing {false};
    auto sheet = makeSheet([&](FakeBuilder& builder, GFBuildRenderDelegate& delegate) {
        delegate.renderBegin();
        {
            std::lock_guard lock(builder.renderLock);
            // Tells the test that the lock is taken. Only then does it set `pressing` and cancel,
            // so the pause can't slip in before the lock.
            holding = true;
            while (!pressing)
                std::this_thread::yield();
            // The main thread is now pausing; the report must come back without it.
            std::this_thread::sleep_for(20ms);
            // If this call waited for the main thread, neither side could go on: the main thread
            // wants the lock held here. The pause would give up after 5 s and `pauseTookLock`
            // would be false.
            delegate.renderAtPercent(42);
            delegate.renderTimePast(61.5, 3599.9);
        }
        // Keeps the build alive after the lock is released, so that answering "No" has a running
        // build to continue.
        while (!builder.stopped)
            std::this_thread::sleep_for(1ms);
        delegate.renderEnd();
        delegate.renderCanceled();
    });
    start(*sheet);
    ASSERT_TRUE(QTest::qWaitFor([&] { return holding.load(); }, 5000));
    pressing = true;
    sheet->cancelExport();

    EXPECT_TRUE(builder_->pauseTookLock);
    ASSERT_TRUE(messages_.stopQuestion);
    EXPECT_TRUE(sheet->cancelButton()->isEnabled());
    // The report came from another thread while the main thread was busy pausing, so the value is
    // waited for with events running.
    EXPECT_TRUE(QTest::qWaitFor([&] { return sheet->progressIndicator()->value() == 42; }, 5000));
    // 61.5 s elapsed is cut to 1:01 and 3599.9 s remaining to 59:59; rounding would have given
    // 1:00:00.
    EXPECT_TRUE(sheet->leaveTimeTip()->text().contains(QStringLiteral("1:01")));
    EXPECT_TRUE(sheet->leaveTimeTip()->text().contains(QStringLiteral("59:59")));

    // "No" lets the build go on.
    messages_.stopQuestion(false);
    EXPECT_EQ(builder_->continues, 1);
    EXPECT_FALSE(builder_->stopped);
    EXPECT_TRUE(sheet->isVisible());
}

TEST_F(ExportWindowControllerTest, StoppingClosesTheSheetAndNothingFollows)
{
    auto sheet = makeSheet([](FakeBuilder& builder, GFBuildRenderDelegate& delegate) {
        delegate.renderBegin();
        while (!builder.stopped)
            std::this_thread::sleep_for(1ms);
        // A build that ended anyway is not announced after the user stopped it.
        delegate.renderEnd();
        delegate.renderSucceed(QStringLiteral("/movies/x.mov"));
    });
    start(*sheet);
    // The values set in makeSheet must arrive in the builder's settings unchanged.
    EXPECT_EQ(settings_.quality, 768);
    EXPECT_EQ(settings_.resolution, QSizeF(1280, 720));
    EXPECT_EQ(composers_, 1);
    sheet->cancelExport();
    ASSERT_TRUE(messages_.stopQuestion);
    messages_.stopQuestion(true);

    EXPECT_TRUE(builder_->stopped);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(sheet->slideshows(), nullptr);
    EXPECT_TRUE(KDConfig::canShowFlowPlayAndFullButton());
    // Gives the script's late end and success reports time to arrive. Without this wait the two
    // checks below could pass before anything had a chance to go wrong.
    QTest::qWait(50);
    EXPECT_TRUE(messages_.offeredPath.isEmpty());
    EXPECT_TRUE(messages_.failures.isEmpty());
}

TEST_F(ExportWindowControllerTest, SuccessOffersToShowTheFile)
{
    const QString path = dir_.filePath(QStringLiteral("My Movie.mov"));
    auto sheet = makeSheet([path](FakeBuilder&, GFBuildRenderDelegate& delegate) {
        delegate.renderBegin();
        delegate.renderTitle(QStringLiteral("Compressing My Movie.mov"));
        delegate.renderAtPercent(100);
        delegate.renderEnd();
        delegate.renderSucceed(path);
    });
    start(*sheet);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages_.offeredPath.isEmpty(); }, 5000));
    EXPECT_EQ(messages_.offeredPath, path);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_TRUE(KDConfig::canShowFlowPlayAndFullButton());
    // The sheet is already hidden when the user answers, so the callback must still work then.
    // "Yes" leads to one request to the revealer, given as a file URL, which is why it is
    // converted back to a path.
    messages_.showAnswer(true);
    ASSERT_EQ(revealer_.shown.size(), 1);
    EXPECT_EQ(QUrl(revealer_.shown.first()).toLocalFile(), path);
}

TEST_F(ExportWindowControllerTest, TheBuildAnswersFromTheProjectAsItStoodWhenItBegan)
{
    // The script returns without a single report, so the build neither succeeds nor fails and its
    // data source stays available for questions.
    auto sheet = makeSheet([](FakeBuilder&, GFBuildRenderDelegate&) {});
    start(*sheet);
    ASSERT_NE(source_, nullptr);
    // The user edits on while the movie is built.
    const auto motion = slideshow_->videoTrack()->quartzObjectAtIndex(0);
    // Three kinds of edit follow: an effect's name, a photo's crop and an added motion. A source
    // that shared even the cells with the open project would let the second one through.
    motion->replaceQuartzName(QStringLiteral("Ken Burns"));
    motion->firstImage()->setCropRect(QRectF(0, 0, 0.5, 0.5));
    ASSERT_NO_FATAL_FAILURE(addOnePhotoMotion(*slideshow_, dir_.path()));
    EXPECT_EQ(source_->renderComposerCountOfVideoTrack(), 1);
    const auto composer = source_->renderVideoComposerAtIndex(0);
    // The fixture's motion was given no composition name and its photo no crop, so empty values
    // are the state at the start of the build.
    EXPECT_TRUE(composer->quartzName().isEmpty()) << "the effect as it was, not Ken Burns";
    const auto photo = std::dynamic_pointer_cast<GFImage>(composer->firstObject());
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->cropRect(), QRectF());
    EXPECT_NE(sheet->currentSlideshow(), slideshow_);
}

TEST_F(ExportWindowControllerTest, FailureNamesTheReasonOrNothing)
{
    // An absent reason must still produce one message, with empty text. The list is cleared for
    // each round so that the wait can't end on the message of the round before.
    const std::optional<QString> errors[] = {QStringLiteral("The disk is full"), std::nullopt};
    for (const auto& error : errors) {
        messages_.failures.clear();
        auto sheet = makeSheet([error](FakeBuilder&, GFBuildRenderDelegate& delegate) {
            delegate.renderBegin();
            delegate.renderEnd();
            delegate.renderFailed(error);
        });
        start(*sheet);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !messages_.failures.isEmpty(); }, 5000));
        EXPECT_EQ(messages_.failures, QStringList {error.value_or(QString())});
        EXPECT_FALSE(sheet->isVisible());
    }
}

TEST_F(ExportWindowControllerTest, EveryUnusableFileIsNamedInOneMessageAndNothingIsBuilt)
{
    // Returns the full path, for use both in the project and in the search through the message.
    const auto writeFile = [this](const QString& name, const QByteArray& bytes) {
        QFile file(dir_.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    const QString gone = dir_.filePath(QStringLiteral("gone.jpg"));
    // The name and size look plausible, but 4000 letters x are not a picture, so the file has to
    // be read to be found out. The sound file below is empty.
    const QString damaged = writeFile(QStringLiteral("damaged.jpg"), QByteArray(4000, 'x'));
    const QString silent = writeFile(QStringLiteral("music.mp3"), {});
    ASSERT_NO_FATAL_FAILURE(addOnePhotoMotion(*slideshow_, dir_.path()));
    const auto track = slideshow_->videoTrack();
    // Motion 0 comes from SetUp and motion 1 from the call above. The one added afterwards keeps
    // its readable photo and checks that good files stay out of the message.
    track->quartzObjectAtIndex(0)->imageAtIndex(0)->setPath(gone);
    track->quartzObjectAtIndex(1)->imageAtIndex(0)->setPath(damaged);
    ASSERT_NO_FATAL_FAILURE(addOnePhotoMotion(*slideshow_, dir_.path()));
    slideshow_->firstAudioTrack()->addAudio(silent, 10.0);

    auto sheet = makeSheet([](FakeBuilder&, GFBuildRenderDelegate&) {});
    start(*sheet);
    // The factory was never called, so the refusal came before any builder was made.
    EXPECT_EQ(builder_, nullptr);
    ASSERT_EQ(messages_.failures.size(), 1);
    const QString message = messages_.failures.first();
    for (const QString& path : {gone, damaged, silent})
        EXPECT_TRUE(message.contains(path)) << message.toStdString();
    EXPECT_FALSE(message.contains(dir_.filePath(QStringLiteral("photo.jpg")))) << "a good photo is not named";
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_FALSE(sheet->isBuilding());
    EXPECT_TRUE(KDConfig::canShowFlowPlayAndFullButton());
    EXPECT_FALSE(QFileInfo::exists(dir_.filePath(QStringLiteral("My Movie.mov"))));
}

TEST_F(ExportWindowControllerTest, ASheetClosedWhileTheMediaAreReadBuildsNothing)
{
    auto sheet = makeSheet([](FakeBuilder&, GFBuildRenderDelegate&) {});
    sheet->begin();
    // No events are handled between begin() and close(), so the outcome of the media check can't
    // have been acted on yet. When the reading ends, the sheet is already closed and must neither
    // build nor complain.
    sheet->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet->isCheckingMedia(); }, 10000));
    EXPECT_EQ(builder_, nullptr);
    EXPECT_TRUE(messages_.failures.isEmpty());

    // And a sheet destroyed meanwhile waits for its reader.
    auto other = makeSheet([](FakeBuilder&, GFBuildRenderDelegate&) {});
    other->begin();
    // Destruction right after begin() leaves the reader no time to finish first.
    other.reset();
    EXPECT_EQ(builder_, nullptr);
}

namespace {

// A build that reports until it is stopped.
void buildUntilStopped(FakeBuilder& builder, GFBuildRenderDelegate& delegate)
{
    delegate.renderBegin();
    // The percentage wraps from 99 to 0, so the build can run for as long as a test needs without
    // reporting 100.
    for (int i = 0; !builder.stopped; ++i) {
        delegate.renderAtPercent(i % 100);
        std::this_thread::sleep_for(5ms);
    }
    delegate.renderEnd();
    delegate.renderCanceled();
}

} // namespace

TEST_F(ExportWindowControllerTest, EscapeAndTheCloseButtonMeanCancelWhileTheBuildRuns)
{
    auto sheet = makeSheet(buildUntilStopped);
    start(*sheet);
    // The key press and the close request are meant for a sheet on screen, so the test waits until
    // it is exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
    EXPECT_TRUE(sheet->isBuilding());

    // Escape asks, as Cancel does; "No" goes on with the build and the sheet stays.
    QTest::keyClick(sheet.get(), Qt::Key_Escape);
    ASSERT_TRUE(messages_.stopQuestion);
    // The build is paused while the question is up, just as with the Cancel button.
    EXPECT_EQ(builder_->pauses, 1);
    EXPECT_TRUE(sheet->isVisible());
    // Empties the stored question before answering it. Otherwise the check after close() would
    // succeed on this old callback even if no new question had been put.
    std::exchange(messages_.stopQuestion, nullptr)(false);
    EXPECT_FALSE(builder_->stopped);

    // The close button too; "Yes" stops the build and closes the sheet.
    EXPECT_FALSE(sheet->close());
    ASSERT_TRUE(messages_.stopQuestion);
    EXPECT_TRUE(sheet->isVisible());
    std::exchange(messages_.stopQuestion, nullptr)(true);
    EXPECT_TRUE(builder_->stopped);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_FALSE(sheet->isBuilding());
}

TEST_F(ExportWindowControllerTest, TheProgramsEndStopsTheBuildAndClosesTheSheet)
{
    auto sheet = makeSheet(buildUntilStopped);
    // A sheet that hasn't begun leaves nothing for the program to ask about when it ends.
    EXPECT_FALSE(registry_.hasWorkThatAsksBeforeEnding());
    start(*sheet);
    // Quitting asks first while the build runs.
    EXPECT_TRUE(registry_.hasWorkThatAsksBeforeEnding());
    // By the time this returns the build must be over, so the checks follow without a wait. The
    // builder is gone as well, and `builder_` must not be used from here on.
    registry_.cancelAndJoinAll();
    EXPECT_FALSE(sheet->hasBuilder());
    EXPECT_FALSE(sheet->isBuilding());
    EXPECT_FALSE(sheet->isVisible());
    QTest::qWait(50);
    EXPECT_TRUE(messages_.failures.isEmpty());
    EXPECT_TRUE(KDConfig::canShowFlowPlayAndFullButton());
}

TEST_F(ExportWindowControllerTest, ABuildThatCannotBeWrittenIsRefusedBeforeItStartsAndSaysWhy)
{
    const QString folder = dir_.path();
    // Each case spoils one thing and leaves the others in order, so the message can be tied to its
    // cause. The first has 100 KiB free; the other two have 1 GiB.
    const struct {
        const char* name;
        int64_t free;
        bool gone;
        bool readOnly;
        QString words;
    } cases[] = {
        {"no room", 100 * 1024, false, false, QStringLiteral("MB are free")},
        {"read-only", int64_t {1} << 30, false, true, mv::plainFileError(EROFS)},
        {"folder gone", int64_t {1} << 30, true, false, mv::localizedString(QStringLiteral("Lan_BuildFolderGone")).arg(folder)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages_.failures.clear();
        builder_ = nullptr;
        // Set before start(), because the disk must be found wanting before a builder is asked
        // for.
        disk_.free = c.free;
        disk_.gone = c.gone;
        disk_.readOnly = c.readOnly;
        auto sheet = makeSheet(buildUntilStopped);
        start(*sheet);
        EXPECT_EQ(builder_, nullptr);
        ASSERT_EQ(messages_.failures.size(), 1);
        EXPECT_TRUE(messages_.failures[0].contains(c.words)) << messages_.failures[0].toStdString();
        // The message names the folder as well as the reason, so the user knows which disk is
        // meant.
        EXPECT_TRUE(messages_.failures[0].contains(folder)) << messages_.failures[0].toStdString();
        EXPECT_FALSE(sheet->isBuilding());
    }
}

TEST_F(ExportWindowControllerTest, AFailureDuringTheBuildIsPutDownToTheDiskWhenTheDiskTellsIt)
{
    // The disk fills up while the movie is written, then the writer fails.
    auto sheet = makeSheet([this](FakeBuilder&, GFBuildRenderDelegate& delegate) {
        delegate.renderBegin();
        delegate.renderAtPercent(10);
        disk_.free = 64 * 1024;
        // The shortage lasts for 150 ms with a report after it, so that the sheet has a chance to
        // notice it while the build is running.
        std::this_thread::sleep_for(150ms);
        delegate.renderAtPercent(20);
        // The partial movie is removed before the failure is reported, which frees the disk.
        disk_.free = int64_t {1} << 30;
        delegate.renderEnd();
        delegate.renderFailed(QStringLiteral("The picture at 1.00 s could not be written to the movie file"));
    });
    start(*sheet);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages_.failures.isEmpty(); }, 5000));
    // The text about a full disk replaces the writer's own reason, which would only tell the user
    // that a picture couldn't be written.
    EXPECT_EQ(messages_.failures[0], mv::localizedString(QStringLiteral("Lan_BuildCannotWrite")).arg(dir_.path(), mv::plainFileError(ENOSPC)));

    // The folder taken away under a running build stops it there and then.
    messages_.failures.clear();
    auto second = makeSheet(buildUntilStopped);
    start(*second);
    // Lets the build get going first, so that the folder disappears under a running build and
    // isn't caught by the check before the start.
    QTest::qWait(50);
    disk_.gone = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages_.failures.isEmpty(); }, 5000));
    EXPECT_TRUE(builder_->stopped);
    EXPECT_EQ(messages_.failures[0], mv::localizedString(QStringLiteral("Lan_BuildFolderGone")).arg(dir_.path()));
    EXPECT_FALSE(second->isVisible());
    QTest::qWait(50);
    // Once stopped, the script still reports the end and the cancellation. Neither may add a
    // second message.
    EXPECT_EQ(messages_.failures.size(), 1);
}

TEST_F(ExportWindowControllerTest, ASheetDestroyedWhileItsBuildReportsEndsTheBuildFirst)
{
    auto sheet = makeSheet([](FakeBuilder& builder, GFBuildRenderDelegate& delegate) {
        // There is no pause in this loop, so the sheet is flooded with reports and some are likely
        // to be under way when it is destroyed.
        for (int i = 0; !builder.stopped; ++i) {
            delegate.renderAtPercent(i % 100);
            delegate.renderTimePast(i, i);
        }
        delegate.renderCanceled();
    });
    start(*sheet);
    QTest::qWait(20);
    // The script ends only when it is stopped, so destroying the sheet has to stop the build and
    // wait for its thread.
    sheet.reset();
    // Handles any events left over from the build; one that still led to the destroyed sheet would
    // show up here.
    QTest::qWait(20);
    EXPECT_TRUE(messages_.failures.isEmpty());
}

namespace {

// A build that succeeds at once with `path`, writing a movie file there first.
FakeBuilder::Script succeedWith(const QString& path)
{
    // The path is captured by value because the script runs later, on the build thread. The file
    // is closed before success is reported, since the handoff reads it from then on.
    return [path](FakeBuilder&, GFBuildRenderDelegate& delegate) {
        QFile movie(path);
        if (movie.open(QIODevice::WriteOnly))
            movie.write("movie");
        movie.close();
        delegate.renderBegin();
        delegate.renderEnd();
        delegate.renderSucceed(path);
    };
}

// A disc program that records its arguments, one a line, and exits with `exitCode`.
QString writeDiscProgram(const QTemporaryDir& dir, int exitCode)
{
    const QString path = dir.filePath(QStringLiteral("burn"));
    QFile script(path);
    EXPECT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"%1\"\necho 'no blank disc' >&2\nexit %2\n")
                     .arg(dir.filePath(QStringLiteral("arguments.txt")))
                     .arg(exitCode)
                     .toUtf8());
    // Closing writes out the buffered text, and Linux refuses to run a file that is still open for
    // writing.
    script.close();
    // A new file isn't executable, so the owner's execute right has to be added before it can be
    // started.
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// A file that can't be opened reads as empty, so this can be polled while another process is still
// creating the file.
QString readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

TEST_F(ExportWindowControllerTest, TheDiscSheetHandsTheMovieToTheDiscProgramAsOneArgument)
{
    QTemporaryDir programDir;
    HandoffSettings::setDiscProgram(writeDiscProgram(programDir, 0));
    // Spaces, a semicolon and $HOME would be split or expanded if the path went through a shell.
    // Passed on as one argument, it comes back letter for letter.
    const QString path = dir_.filePath(QStringLiteral("Trip; rm -rf $HOME.mov"));
    auto sheet = makeSheet<iDVDWindowController>(succeedWith(path));
    start(*sheet);
    const QString arguments = programDir.filePath(QStringLiteral("arguments.txt"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(arguments); }, 10000));
    // The shell creates the file before printf fills it, so its existence isn't enough and the
    // content is waited for separately.
    EXPECT_TRUE(QTest::qWaitFor([&] { return readAll(arguments) == path + QLatin1Char('\n'); }, 5000)) << readAll(arguments).toStdString();
    EXPECT_FALSE(sheet->isVisible());
    // Handing the movie over takes the place of the usual offer to show the file.
    EXPECT_TRUE(messages_.offeredPath.isEmpty());
    QTest::qWait(50);
    EXPECT_TRUE(messages_.failures.isEmpty());
}

TEST_F(ExportWindowControllerTest, AFailingDiscProgramPutsUpTheErrorPanel)
{
    QTemporaryDir programDir;
    HandoffSettings::setDiscProgram(writeDiscProgram(programDir, 3));
    const QString path = dir_.filePath(QStringLiteral("Trip.mov"));
    auto sheet = makeSheet<iDVDWindowController>(succeedWith(path));
    start(*sheet);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages_.failures.isEmpty(); }, 10000));
    // The message is put together from the exit code 3, the movie's path and the program's
    // standard error text, without its line end.
    EXPECT_EQ(messages_.failures.first(), QStringLiteral("Error 3 occured the callBurnDVD(%1) call: no blank disc").arg(path));
    // A failed handoff must not cost the user the finished movie.
    EXPECT_TRUE(QFile::exists(path));
}

TEST_F(ExportWindowControllerTest, TheMediaLibrarySheetCopiesTheMovieIntoTheLibraryFolder)
{
    QTemporaryDir library;
    HandoffSettings::setMediaLibraryFolder(library.path());
    const QString path = dir_.filePath(QStringLiteral("Trip.mov"));
    auto sheet = makeSheet<iTunesExportWindowController>(succeedWith(path));
    start(*sheet);
    const QString copy = library.filePath(QStringLiteral("Trip.mov"));
    // Compares the content and not just the name, because a copy can exist before it is complete.
    EXPECT_TRUE(QTest::qWaitFor([&] { return readAll(copy) == QStringLiteral("movie"); }, 5000));
    // Waited for on its own, since the sheet may close a little after the copied file can be read.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !sheet->isVisible(); }, 5000));
    EXPECT_TRUE(messages_.offeredPath.isEmpty());
}
