/*
 * Lets tests drive real documents without a dialog or a window on the screen. The controller makes
 * each document through a factory that hands over the fakes, and a second callback attaches the
 * fake window. A test sets the answers beforehand, triggers an action and then reads the recorded
 * calls. Settings have to be replaced before the controller is made, and a test that opens a
 * project has to wait for the merge before it looks at the result.
 */
#pragma once
// Common ground of the document tests: in-memory settings, a controller making the
// application's documents, fakes that answer the document's questions and record the progress
// sheet, the window and the output windows, and small projects.

#include <HBDocument.h>
#include <KDQuartzObject.h>
#include <MyDocumentController.h>
#include <ProjectArchive.h>
#include <UserDefaults.h>

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>
#include <mutex>
#include <thread>
#include <utility>

// Answers come from the public fields, and each question leaves a count or a copy of what it was
// given. The defaults are Cancel, no path and no recovery, so a question that a test did not
// prepare for is declined.
class FakeQuestions final : public DocumentQuestions {
public:
    void askToSave(std::function<void(SaveAnswer)> answered) override
    {
        ++saveQuestions;
        // Normally the callback runs before this call returns. Held open, it is kept instead,
        // which lets a test act while the question is still unanswered.
        if (holdSaveQuestion)
            heldSaveQuestion = std::move(answered);
        else
            answered(saveAnswer);
    }
    // Answers the save question that was held open.
    void answerHeldSaveQuestion(SaveAnswer answer)
    {
        // The stored callback is taken out before it runs, so a new save question asked from
        // inside it is kept and not wiped. A second answer finds nothing and does nothing.
        auto answered = std::exchange(heldSaveQuestion, nullptr);
        if (answered)
            answered(answer);
    }
    std::optional<QString> chooseProjectToOpen() override
    {
        ++openPanels;
        return pathToOpen;
    }
    std::optional<QString> chooseProjectSavePath(const QString& suggestedName) override
    {
        suggestedNames.append(suggestedName);
        return pathToSave;
    }
    bool offerRecovery(const RecoveryCopy& copy) override
    {
        offered.push_back(copy);
        return recover;
    }
    ChangedFileAnswer askToSaveOverChangedFile(const QString& path) override
    {
        changedFiles.append(path);
        return changedFileAnswer;
    }
    void showError(const QString& message) override { errors.append(message); }
    void openURL(const QString& url) override { urls.append(url); }

    SaveAnswer saveAnswer = SaveAnswer::Cancel;
    // The save question stays open until answerHeldSaveQuestion.
    bool holdSaveQuestion = false;
    std::function<void(SaveAnswer)> heldSaveQuestion;
    // No value stands for a panel closed without a choice.
    std::optional<QString> pathToOpen;
    std::optional<QString> pathToSave;
    bool recover = false;
    ChangedFileAnswer changedFileAnswer = ChangedFileAnswer::Cancel;
    int saveQuestions = 0;
    int openPanels = 0;
    std::vector<RecoveryCopy> offered;
    QStringList changedFiles;
    QStringList suggestedNames;
    QStringList errors;
    QStringList urls;
};

class FakeProgress final : public MergeProgress {
public:
    void start(const QString& message) override { record(QStringLiteral("start ") + message); }
    void close() override { record(QStringLiteral("close")); }

    QStringList calls() const
    {
        // The list is copied under the lock, because another thread may be adding to it.
        std::lock_guard lock(mutex_);
        return calls_;
    }
    bool ranOffTheMainThread() const { return offMain_; }

private:
    void record(const QString& call)
    {
        std::lock_guard lock(mutex_);
        calls_.append(call);
        offMain_ = std::this_thread::get_id() != mainThread_;
    }

    mutable std::mutex mutex_;
    QStringList calls_;
    // Taken when the fake is made, so the fake has to be made on the main thread for the
    // comparison to mean anything.
    std::thread::id mainThread_ = std::this_thread::get_id();
    bool offMain_ = false;
};

class FakeWindow final : public DocumentWindow {
public:
    bool deleteAble() const override { return canDelete; }
    bool hasSelectedObject() const override { return selected; }
    void setSyncAble(bool value) override { syncAble.push_back(value); }
    void selectAll() override { calls.append(QStringLiteral("selectAll")); }
    void deleteSelected() override { calls.append(QStringLiteral("deleteSelected")); }
    void syncAudioDuration() override { calls.append(QStringLiteral("syncAudioDuration")); }

    bool canDelete = false;
    bool selected = false;
    // Keeps each value in the order it was set, so a test can see the changes and not just the
    // final state.
    std::vector<bool> syncAble;
    QStringList calls;
};

class FakeOutput final : public OutputHost {
public:
    // A local movie comes with a folder and a name instead of a MovieOutput, so it leaves the last
    // output as it was.
    void buildLocalMovie(const SlideshowArrayPtr& slideshows, const QString& directory, const QString& fileName) override
    {
        calls.append(QStringLiteral("local %1 %2").arg(directory, fileName));
        lastSlideshows = slideshows;
    }
    void buildToDisc(const MovieOutput& output) override { record(QStringLiteral("disc"), output); }
    void exportToMediaLibrary(const MovieOutput& output) override { record(QStringLiteral("library"), output); }
    void shareToYoutube(const MovieOutput& output, const QString&, const QString&) override
    {
        record(QStringLiteral("youtube"), output);
    }
    void shareToFacebook(const MovieOutput& output) override { record(QStringLiteral("facebook"), output); }

    void record(const QString& kind, const MovieOutput& output)
    {
        // Builds one line for comparison, such as "youtube 1920x1080 mp4 1023". The path is not
        // part of it and is read from the last output.
        calls.append(QStringLiteral("%1 %2x%3 %4 %5")
                         .arg(kind)
                         .arg(output.size.width())
                         .arg(output.size.height())
                         .arg(output.format)
                         .arg(output.quality));
        // The copy includes the callback for the end of an upload, which tests call themselves in
        // place of an upload window.
        last = output;
        lastSlideshows = output.slideshows;
    }

    QStringList calls;
    MovieOutput last;
    SlideshowArrayPtr lastSlideshows;
};

// A slideshow of `photos` effect objects of 4 s and `songs` sound clips of 60 s.
inline KDSlideshowPtr sampleProject(int photos, int songs, const QString& tag = QStringLiteral("a"))
{
    auto slideshow = std::make_shared<KDSlideshow>();
    std::vector<KDObjectPtr> items;
    for (int i = 0; i < photos; ++i) {
        auto object = std::make_shared<KDQuartzObject>();
        object->setQuartzName(QStringLiteral("Ken Burns"));
        object->setNeedImageCount(1);
        auto cell = std::make_shared<KDImage>();
        // The paths are only names, and no file is made for them. The tag keeps the photos of two
        // sample projects apart.
        cell->setPath(QStringLiteral("/photos/%1/IMG_%2.jpg").arg(tag).arg(i));
        object->setImages({cell});
        // The objects follow each other without a gap: three photos start at 0, 4 and 8 s, and the
        // track ends at 12 s.
        object->setTrackStart(4.0 * i);
        object->setDuration(4);
        items.push_back(object);
    }
    slideshow->videoTrack()->setMedias(std::move(items));
    // Each object holds one picture, so the number of cells equals the number of photos.
    slideshow->videoTrack()->setImageCellCount(photos);
    // The songs go on the first sound track, which a new slideshow has without adding one.
    for (int i = 0; i < songs; ++i)
        slideshow->audioTrackAtIndex(0)->addAudio(QStringLiteral("/music/%1/%2.mp3").arg(tag).arg(i), 60);
    return slideshow;
}

// The photo paths of a slideshow's video track, to compare contents.
inline QStringList photoPaths(const KDSlideshow& slideshow)
{
    QStringList paths;
    for (const auto& item : slideshow.videoTrack()->medias()) {
        // Items of other types are passed over. A null image still adds an empty text, so the
        // positions in the list stay true.
        if (const auto* object = dynamic_cast<const KDQuartzObject*>(item.get()))
            for (const auto& image : object->images())
                paths.append(image ? image->path() : QString());
    }
    return paths;
}

// The controller is declared last and so is destroyed first: documents go before the fakes they
// were given, and before the temporary folder.
class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes before the controller, so that each test starts from empty settings and the user's
        // own are neither read nor changed.
        mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>());
        ASSERT_TRUE(dir_.isValid());
        controller_ = std::make_unique<MyDocumentController>(MyDocumentController::Parts {
            questions_,
            [this](SlideshowArrayPtr slideshows) {
                return std::make_unique<HBDocument>(std::move(slideshows),
                                                    Document::Parts {progress_, questions_, &output_, nullptr});
            },
            QStringList {dir_.filePath(QStringLiteral("Recovery"))}});
        // Has to be set before the first document is opened, since this callback is what gives a
        // document its window.
        controller_->setDocumentMade([this](Document& document) { document.setWindow(&window_); });
        controller_->openUntitledDocument();
    }

    // Asks the controller at each call instead of keeping a pointer. It needs a current document,
    // as there is after SetUp.
    Document& document() { return *controller_->currentDocument(); }
    QString path(const QString& name) const { return dir_.filePath(name); }

    // What the main window does when it loads: the project's slideshow, with a second sound and
    // title track.
    KDSlideshowPtr addWindowSlideshow()
    {
        auto slideshow = std::make_shared<KDSlideshow>();
        slideshow->addSoundTrack();
        slideshow->addTitleTrack();
        // The list and the caller share one slideshow, so what a test does through the returned
        // pointer shows in the document.
        document().slideshows()->append(slideshow);
        return slideshow;
    }

    // Writes a project file of the given slideshows.
    QString writeProject(const QString& name, const std::vector<KDSlideshowPtr>& slideshows)
    {
        const QString file = path(name);
        // A fatal assertion needs a function that returns nothing, so a failed write is only
        // recorded here.
        EXPECT_TRUE(ProjectArchive::writeDocumentFile(file, slideshows, QStringLiteral("1.0")));
        return file;
    }

    void waitForMerge()
    {
        // Handles events while it waits, up to 10 s, so work passed back to the main thread can
        // finish.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !controller_->isBusy(); }, 10000));
        // One more round of events delivers what was queued just as the controller became idle.
        QTest::qWait(0);
    }

    QTemporaryDir dir_;
    FakeQuestions questions_;
    FakeProgress progress_;
    FakeWindow window_;
    FakeOutput output_;
    std::unique_ptr<MyDocumentController> controller_;
};
