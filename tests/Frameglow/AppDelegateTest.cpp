/*
 * Checks the order in which AppDelegate starts up, shuts down and opens files. The fakes for the
 * codec layer, the documents and a running build append to one shared event list, and the tests
 * compare that list as a whole, so a missing, extra or misplaced step fails. The build runs on a
 * real thread and writes a real file, which lets the shutdown test see when the file is gone.
 * Questions to the user are held back as callbacks that the test answers itself.
 */
#include "SettingsFixture.h"

#include <AppDelegate.h>
#include <KDConfig.h>
#include <RunningWork.h>
#include <StartupStores.h>

#include <QFile>
#include <QFileInfo>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace {

// Everything the fakes are asked to do, in order.
using Events = QStringList;

// Logs start and shutdown. The optional hook runs before the shutdown is logged, so a test can
// look at the state of things at that very moment.
class FakeCodec final : public CodecLayer {
public:
    explicit FakeCodec(Events& events, std::function<void()> atShutDown = {})
        : events_(events)
        , atShutDown_(std::move(atShutDown))
    {
    }
    void initialize() override { events_.append(QStringLiteral("codec started")); }
    void shutDown() override
    {
        if (atShutDown_)
            atShutDown_();
        events_.append(QStringLiteral("codec shut down"));
    }

private:
    Events& events_;
    std::function<void()> atShutDown_;
};

class FakeDocuments final : public DocumentHost {
public:
    explicit FakeDocuments(Events& events)
        : events_(events)
    {
    }
    // Start-up must make the controller while the "init" setting is still absent. If the setting
    // is already there, a different text is logged and the comparison in the start-up test fails.
    void makeDocumentController() override
    {
        // The settings are written after the document controller exists.
        events_.append(KDConfig::prefsValueForKey(QStringLiteral("init")) ? QStringLiteral("controller late")
                                                                          : QStringLiteral("controller made"));
    }
    void openUntitledDocument() override { events_.append(QStringLiteral("untitled")); }
    bool isCurrentDocumentEdited() const override { return edited; }
    void reopenDocument(const QString& path) override { events_.append(QStringLiteral("reopen ") + path); }
    void openDocument(const QString& path) override { events_.append(QStringLiteral("open ") + path); }
    // Returns what the test has chosen in saves, and leaves edited as it is.
    bool saveCurrentDocument() override
    {
        events_.append(QStringLiteral("save"));
        return saves;
    }
    void clearCurrentDocumentChanges() override
    {
        edited = false;
        events_.append(QStringLiteral("changes cleared"));
    }
    // Only keeps the callback. Nothing further happens until the test calls pendingAnswer, just as
    // a real prompt would wait for the user.
    void askToSave(std::function<void(SavePromptAnswer)> answered) override
    {
        events_.append(QStringLiteral("asked"));
        pendingAnswer = std::move(answered);
    }
    void releaseMainWindowController() override { events_.append(QStringLiteral("window released")); }
    void releaseCurrentDocument() override { events_.append(QStringLiteral("document released")); }

    bool edited = false;
    bool saves = true;
    std::function<void(SavePromptAnswer)> pendingAnswer;

private:
    Events& events_;
};

// A build writing its movie on a thread of its own until it is cancelled.
class FakeBuild final : public RunningWork {
public:
    FakeBuild(Events& events, QString moviePath)
        : events_(events)
        , moviePath_(std::move(moviePath))
    {
        thread_ = std::jthread([this](std::stop_token stop) {
            QFile movie(moviePath_);
            if (!movie.open(QIODevice::WriteOnly))
                return;
            {
                std::lock_guard lock(mutex_);
                started_ = true;
            }
            startedCondition_.notify_all();
            while (!stop.stop_requested())
                movie.write("frame");
        });
        std::unique_lock lock(mutex_);
        // Holds the constructor until the thread has opened its file, so the movie exists once a
        // FakeBuild has been made.
        startedCondition_.wait(lock, [this] { return started_; });
    }
    // Asks the thread to stop and returns at once; the file may still be written to until
    // waitUntilFinished has joined the thread.
    void cancel() override
    {
        events_.append(QStringLiteral("build cancelled"));
        thread_.request_stop();
    }
    void waitUntilFinished() override
    {
        // After the join the thread's QFile has been destroyed and so closed, and the movie can be
        // removed.
        thread_.join();
        events_.append(QStringLiteral("build ended"));
    }
    QString unfinishedOutput() const override { return moviePath_; }

private:
    Events& events_;
    QString moviePath_;
    std::mutex mutex_;
    std::condition_variable startedCondition_;
    bool started_ = false;
    // Declared last and so destroyed first: a jthread stops and joins in its destructor, while the
    // mutex and the other members it uses still exist.
    std::jthread thread_;
};

class AppDelegateTest : public SettingsTest {
protected:
    AppDelegate::Parts parts(CodecLayer& codec)
    {
        return {codec, documents_, stores_, registry_, movies_.path(), QStringLiteral("Montavio")};
    }

    // Must stay above documents_, which is built with a reference to it.
    Events events_;
    FakeDocuments documents_ {events_};
    DefaultStartupStores stores_;
    RunningWorkRegistry registry_;
};

TEST_F(AppDelegateTest, StartUpStartsTheCodecLayerFirstAndWritesTheSettingsLast)
{
    FakeCodec codec(events_);
    AppDelegate delegate(parts(codec));
    delegate.start();
    // The text "controller made" also shows that the settings came after the controller, and the
    // next check shows that they were written in the end.
    EXPECT_EQ(events_, (Events {"codec started", "controller made"}));
    EXPECT_TRUE(KDConfig::inited());
    EXPECT_TRUE(QFileInfo(delegate.mediaFolders().iTunes).isDir());
    EXPECT_EQ(delegate.mediaFolders().application, movies_.filePath(QStringLiteral("Montavio")));
}

TEST_F(AppDelegateTest, ShutDownStopsRunningWorkAndRemovesItsMovieBeforeTheCodecLayerCloses)
{
    const QString movie = movies_.filePath(QStringLiteral("half.mp4"));
    // Starts as true, so the test also fails if the codec hook never runs.
    bool movieLeftAtCodecShutDown = true;
    FakeCodec codec(events_, [&] { movieLeftAtCodecShutDown = QFile::exists(movie); });
    AppDelegate delegate(parts(codec));

    FakeBuild build(events_, movie);
    // Declared after the build, so the registration goes away before the build it refers to.
    RunningWorkRegistration registration(registry_, build);
    ASSERT_TRUE(QFile::exists(movie));

    delegate.terminate();
    // Cancelling comes before waiting, and the codec layer closes last, when nothing can be using
    // it for writing any more.
    EXPECT_EQ(events_, (Events {"build cancelled", "build ended", "window released", "document released",
                                "codec shut down"}));
    EXPECT_FALSE(movieLeftAtCodecShutDown);
    EXPECT_FALSE(QFile::exists(movie));
}

TEST_F(AppDelegateTest, ShutDownWithNothingRunningOnlyReleasesAndCloses)
{
    FakeCodec codec(events_);
    AppDelegate(parts(codec)).terminate();
    EXPECT_EQ(events_, (Events {"window released", "document released", "codec shut down"}));
}

TEST_F(AppDelegateTest, AFileRequestedOnAnUneditedProjectOpensAtOnce)
{
    // The command line or a file manager at the first start, or a second start handing it over.
    FakeCodec codec(events_);
    AppDelegate delegate(parts(codec));
    // False means that the file was opened without a question; the edited case below expects true,
    // while the answer is still due.
    EXPECT_FALSE(delegate.openFile(QStringLiteral("/projects/a.montavio")));
    EXPECT_EQ(events_, (Events {"open /projects/a.montavio"}));
    EXPECT_EQ(delegate.openFilePath(), QStringLiteral("/projects/a.montavio"));
}

TEST_F(AppDelegateTest, AFileRequestedOnAnEditedProjectFollowsTheAnswerToTheSaveQuestion)
{
    struct Case {
        const char* name;
        SavePromptAnswer answer;
        bool saves;
        Events events;
    };
    // A save that fails and a cancelled question both end without an "open" event, so the edited
    // project stays in place.
    const Case cases[] = {
        {"save", SavePromptAnswer::Save, true, {"asked", "save", "open /p/b.montavio"}},
        {"save that did not happen", SavePromptAnswer::Save, false, {"asked", "save"}},
        {"don't save", SavePromptAnswer::DontSave, true, {"asked", "changes cleared", "open /p/b.montavio"}},
        {"cancel", SavePromptAnswer::Other, true, {"asked"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture's event list is shared by the cases, so each starts by emptying it.
        events_.clear();
        FakeCodec codec(events_);
        AppDelegate delegate(parts(codec));
        documents_.edited = true;
        documents_.saves = c.saves;
        EXPECT_TRUE(delegate.openFile(QStringLiteral("/p/b.montavio")));
        ASSERT_TRUE(documents_.pendingAnswer);
        // Empties pendingAnswer before running the callback, so the check above cannot pass in the
        // next case on a callback left from this one.
        std::exchange(documents_.pendingAnswer, nullptr)(c.answer);
        EXPECT_EQ(events_, c.events);
    }
}

} // namespace
