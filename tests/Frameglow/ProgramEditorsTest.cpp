// The program's window opening the editors: the timeline's requests reach the edit tool bar, the
// Ken Burns editor takes the preview's place in the window's player box and the timeline stops
// deleting and seeking, the title's step is the document's, and the window's minimising and
// closing reach the open editors.
#include "ProgramWindowFixture.h"
#include "edit/FakeEditors.h"

#include <GFTimelinePlayerView.h>
#include <HBTimelineViewController.h>
#include <KDTitle.h>
#include <TLTimeLineView.h>

#include <QTest>

namespace {

class ProgramEditorsTest : public ProgramWindowTest {
protected:
    void adjustParts(MainWindowController::Parts& parts) override
    {
        parts.makers.toolBar = [this]() -> std::unique_ptr<MainToolPart> {
            EditorMakers makers;
            makers.kenBurns = [this] {
                auto editor = std::make_unique<FakeKenBurnsEditor>(log_);
                kenBurns_ = editor.get();
                return editor;
            };
            makers.title = [this] { return std::make_unique<FakeTitleEditor>(log_, titleOver_); };
            return std::make_unique<ToolBarPart>(document().firstSlideshow(), *controller_, std::move(makers));
        };
    }

    CallLog log_;
    FakeKenBurnsEditor* kenBurns_ = nullptr;
    QWidget* titleOver_ = nullptr;
};

} // namespace

TEST_F(ProgramEditorsTest, TheKenBurnsEditorTakesThePlayerBoxAndTheTimelineStopsDeletingAndSeeking)
{
    const QStringList photos = writePhotos(2);
    timeline().controller().timelineVideoTrackAddMedias(photos, 0, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return slideshow()->videoTrack()->quartzObjectCount() > 0; }, 10000));
    TLTimeLineView& root = *timeline().controller().timelineView();
    GFTimelinePlayerView* player = preview().controller().player();
    ASSERT_NE(player, nullptr);

    // A photo's menu, as the timeline sends it.
    timeline().controller().timelineEditImageAtIndex(0, 0);
    ASSERT_NE(kenBurns_, nullptr);
    EXPECT_EQ(kenBurns_->view()->parentWidget(), window_->playerBox());
    EXPECT_TRUE(kenBurns_->view()->isVisibleTo(window_->playerBox()));
    EXPECT_FALSE(preview().view()->isVisibleTo(window_->playerBox()));
    EXPECT_FALSE(player->canUpdate());
    EXPECT_FALSE(root.deleteAble());
    EXPECT_FALSE(root.seekAble());

    kenBurns_->delegate->kenBurnsBeginPreview();
    kenBurns_->rendering = true;
    window_->windowWillMiniaturize();
    EXPECT_TRUE(kenBurns_->view()->isVisibleTo(window_->playerBox()));
    EXPECT_TRUE(log_.take().contains("preview of the motion stopped"));

    kenBurns_->delegate->kenBurnsViewWillClose();
    kenBurns_->delegate->kenBurnsViewDidClosed();
    EXPECT_TRUE(preview().view()->isVisibleTo(window_->playerBox()));
    EXPECT_FALSE(kenBurns_->view()->isVisibleTo(window_->playerBox()));
    EXPECT_TRUE(player->canUpdate());
    EXPECT_TRUE(root.deleteAble());
    EXPECT_TRUE(root.seekAble());
}

TEST_F(ProgramEditorsTest, ATitleEditIsOneStepOfTheDocumentAndClosingTheWindowClosesTheEditor)
{
    timeline().import().timelineAddSubTitles({QStringLiteral("Banner")}, 1.0, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return slideshow()->titleTrackAtIndex(0)->countOfMedias() == 1; }, 10000));
    auto title = std::dynamic_pointer_cast<KDTitle>(slideshow()->titleTrackAtIndex(0)->mediaAtIndex(0));
    ASSERT_NE(title, nullptr);
    const QStringList lines = title->textArray();
    QCoreApplication::processEvents();
    document().undoManager().removeAllActions();
    document().updateChangeCount(Document::Change::Cleared);

    timeline().controller().timelineEditSubtitleAtIndex(0, 0);
    EXPECT_EQ(log_.take(), (QStringList {QStringLiteral("title editor on %1").arg(lines.value(0))}));
    EXPECT_EQ(titleOver_, preview().view()) << "the editor lies over the preview";
    EXPECT_TRUE(document().isDocumentEdited());
    QCoreApplication::processEvents();
    document().undoManager().undo();
    // The restored title keeps two lines, the second one empty.
    EXPECT_EQ(title->mainText(), lines.value(0));
    EXPECT_EQ(title->subText(), lines.value(1));
    EXPECT_FALSE(document().isDocumentEdited());

    window_->windowWillClose();
    EXPECT_EQ(log_.take(), (QStringList {"title editor closed"}));
}
