#include "DocumentFixture.h"

#include <AppSettingsStartup.h>

#include <HBTimelineViewController.h>
#include <MainWindowController.h>
#include <PreviewPart.h>
#include <ProgramParts.h>
#include <TLTimeLineView.h>
#include <TimelinePart.h>
#include <ToolBarPart.h>
#include <TopBarPart.h>
#include <TopBarViewController.h>

#include <QImage>
#include <QTest>

namespace {

// The program's window assembled with its real parts, over a live document.
class ProgramWiringTest : public DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        // The settings a start of the program writes: photos and transitions get their lengths.
        DefaultStartupStores stores;
        prepareSettingsAtStart(MediaFolders::under(path(QStringLiteral("Movies")), QStringLiteral("Montavio")), stores);
        MainWindowController::Parts parts;
        parts.slideshows = document().slideshows();
        parts.makers = programPartMakers(*controller_);
        window_ = std::make_unique<HBWindowController>(std::move(parts));
        window_->windowDidLoad();
    }
    void TearDown() override { window_.reset(); }

    TimelinePart& timeline() { return *dynamic_cast<TimelinePart*>(window_->timelineViewController()); }
    PreviewPart& preview() { return *dynamic_cast<PreviewPart*>(window_->playViewController()); }
    ToolBarPart& toolBar() { return *dynamic_cast<ToolBarPart*>(window_->middleToolViewController()); }
    KDSlideshowPtr slideshow() { return window_->firstSlideshow(); }

    // The photos of the video track once each (a transition shows its neighbours' photos too).
    QStringList photos()
    {
        QStringList paths = photoPaths(*slideshow());
        paths.removeDuplicates();
        return paths;
    }

    QStringList writePhotos(int count)
    {
        QStringList paths;
        for (int i = 0; i < count; ++i) {
            QImage picture(16, 12, QImage::Format_RGB32);
            picture.fill(QColor::fromHsv(i * 60, 200, 200));
            paths << path(QStringLiteral("photo%1.png").arg(i));
            EXPECT_TRUE(picture.save(paths.last()));
        }
        return paths;
    }

    // Drops photos on the video lane as the lane's drop worker reports them, and waits until
    // the queued model edits have run.
    void dropPhotos(const QStringList& paths)
    {
        const qsizetype before = photos().size();
        timeline().controller().timelineVideoTrackAddMedias(paths, slideshow()->videoTrack()->quartzObjectCount(), 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return photos().size() == before + paths.size(); }, 10000));
    }

    std::unique_ptr<HBWindowController> window_;
};

TEST_F(ProgramWiringTest, TheRealPartsSitInTheirBoxesAndTheToolBarIsTheirDelegate)
{
    ASSERT_NE(dynamic_cast<TimelinePart*>(window_->timelineViewController()), nullptr);
    ASSERT_NE(dynamic_cast<PreviewPart*>(window_->playViewController()), nullptr);
    ASSERT_NE(dynamic_cast<ToolBarPart*>(window_->middleToolViewController()), nullptr);

    EXPECT_EQ(timeline().view()->parentWidget(), window_->timelineBox());
    EXPECT_NE(timeline().controller().timelineView(), nullptr);
    EXPECT_EQ(preview().view()->parentWidget(), window_->playerBox());
    EXPECT_EQ(preview().controller().view(), preview().view());
    EXPECT_EQ(toolBar().view()->parentWidget(), window_->mainView());
    EXPECT_NE(window_->mainView()->findChild<TopBarViewController*>(), nullptr);

    EXPECT_EQ(timeline().controller().delegate(), &toolBar());
    EXPECT_EQ(preview().controller().delegate(), static_cast<KDPlayerViewControllerDelegate*>(&preview()));
    // The preview's reports reach the bar: the end of play ends the run.
    toolBar().bar().playButton()->setChecked(true);
    preview().controller().delegate()->playerViewControllerDidCompleted(&preview().controller());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !toolBar().bar().playButton()->isChecked(); }, 5000));
}

TEST_F(ProgramWiringTest, DroppedPhotosGoIntoTheModelAndOneUndoTakesThemAllBack)
{
    const QStringList photos = writePhotos(3);
    dropPhotos(photos);
    ASSERT_EQ(this->photos(), photos);
    EXPECT_TRUE(document().isDocumentEdited());

    ASSERT_TRUE(document().undoManager().canUndo());
    document().undoManager().undo();
    EXPECT_TRUE(this->photos().isEmpty());
    document().undoManager().redo();
    EXPECT_EQ(this->photos(), photos);
}

TEST_F(ProgramWiringTest, SpaceTogglesPlayAndClosingWhilePlayingTearsDownCleanly)
{
    dropPhotos(writePhotos(2));
    ASSERT_GT(slideshow()->videoTrack()->duration(), 0.0);
    window_->showWindow();
    QWidget* window = window_->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));

    QTest::keyClick(window, Qt::Key_Space);
    EXPECT_TRUE(toolBar().bar().playButton()->isChecked());
    EXPECT_TRUE(preview().isRunning());
    QTest::qWait(300);

    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_Space);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !toolBar().bar().playButton()->isChecked(); }, 2000));
    EXPECT_FALSE(preview().isRunning());

    // Playing again, then the window closes and goes while the preview's clock reports.
    QTest::keyClick(window, Qt::Key_Space);
    QTest::qWait(200);
    window->close();
    window_.reset();
    QTest::qWait(100);
}

} // namespace
