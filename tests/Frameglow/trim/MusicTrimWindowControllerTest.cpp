// The music trim editor: a sound clip's used part and volume, handles that may meet, stepping by
// tenths of a second, the commit with its document undo, and no rotation.
#include "TrimMedia.h"

#include <MusicTrimWindowController.h>

#include <KDAudio.h>
#include <KDAudioTrack.h>
#include <UndoManager.h>

#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Each test gets a fresh undo manager, track and clip. The editor stays a local of the test body,
// so it is destroyed before the fixture; that order matters because the undo source given to it
// captures the fixture.
class MusicEditorTest : public ::testing::Test {
protected:
    std::unique_ptr<MusicTrimWindowController> make(bool edition)
    {
        const auto source = [this] { return &documentUndo; };
        if (edition)
            return std::make_unique<HBMusicTrimWindowController>(source);
        return std::make_unique<MusicTrimWindowController>(source);
    }

    // Puts the 60 s sound into a new track, narrows the clip to start..stop, then hands it to the
    // editor and spins the event loop until loading ends. A failed ASSERT in here returns from
    // this helper only, so the calling test still runs on.
    void load(MusicTrimWindowController& editor, double start, double stop)
    {
        auto sounds = std::make_shared<KDAudioTrack>();
        track = sounds;
        const int64_t index = sounds->insertAudio(trimmedia::silentSound60(), 0.0, 60.0);
        clip = std::dynamic_pointer_cast<KDAudio>(track->mediaAtIndex(index));
        ASSERT_TRUE(clip);
        clip->setSoundStart(start);
        clip->setSoundStop(stop);
        editor.setPlayObject(clip);
        editor.setIndex(index);
        editor.setAudioTrack(track);
        ASSERT_TRUE(QTest::qWaitFor([&] { return editor.isLoaded(); }, 10000));
    }

    // The explicit group bundles what cutMovie() registers, so a single undo() takes back start,
    // stop and volume together.
    void commit(MusicTrimWindowController& editor)
    {
        documentUndo.beginUndoGrouping();
        editor.cutMovie();
        documentUndo.endUndoGrouping();
    }

    mv::UndoManager documentUndo;
    KDTrackPtr track;
    KDAudioPtr clip;
};

TEST_F(MusicEditorTest, OpensOnTheUsedPartAndWritesItBack)
{
    const auto editor = make(true);
    load(*editor, 5.0, 20.0);
    const KDTrimModel& model = editor->trimView()->model();
    // Handles are fractions of the whole file, not of the used part: 5 s of 60 is 1/12 and 20 s of
    // 60 is 1/3.
    EXPECT_NEAR(model.leftPosition(), 1.0F / 12.0F, 1e-6);
    EXPECT_NEAR(model.rightPosition(), 1.0F / 3.0F, 1e-6);
    EXPECT_EQ(model.minValue(), 0.0F);
    EXPECT_TRUE(editor->player()->isPlayingMusic());

    commit(*editor);
    EXPECT_DOUBLE_EQ(clip->soundStart(), 5.0);
    EXPECT_DOUBLE_EQ(clip->soundStop(), 20.0);
    EXPECT_DOUBLE_EQ(clip->duration(), 15.0);
}

TEST_F(MusicEditorTest, HandlesMayMeetAndUndoRestoresTheClip)
{
    const auto editor = make(true);
    load(*editor, 5.0, 20.0);
    KDTrimModel& model = editor->trimView()->model();
    // A quarter of 60 s is 15 s. The start mark moves there from 5 s and the stop mark from 20 s,
    // which leaves a used part of zero length that the commit must accept.
    model.setCurrentPosition(0.25F);
    editor->useCurrentPositionAsMediaStart();
    editor->useCurrentPositionAsMediaStop();
    EXPECT_EQ(editor->startframeTime(), editor->stopframeTime());
    editor->mute();
    EXPECT_TRUE(editor->needSave());

    commit(*editor);
    EXPECT_DOUBLE_EQ(clip->soundStart(), 15.0);
    EXPECT_DOUBLE_EQ(clip->soundStop(), 15.0);
    EXPECT_EQ(clip->volume(), 0.0);

    documentUndo.undo();
    EXPECT_DOUBLE_EQ(clip->soundStart(), 5.0);
    EXPECT_DOUBLE_EQ(clip->soundStop(), 20.0);
    // 256 is the volume the clip had before mute(), so the undo has to cover the volume as well as
    // the two marks.
    EXPECT_EQ(clip->volume(), 256.0);
    documentUndo.redo();
    EXPECT_DOUBLE_EQ(clip->soundStart(), 15.0);
    EXPECT_EQ(clip->volume(), 0.0);
}

TEST_F(MusicEditorTest, StepsTheActiveMarkByATenthBothWays)
{
    const auto editor = make(true);
    load(*editor, 5.0, 20.0);
    KDTrimModel& model = editor->trimView()->model();
    const QRectF right = model.rightButtonRect();
    // A press and release on the spot moves nothing but makes the right handle the active one. The
    // steps below act on the active mark, so without this click they would not be known to change
    // the stop time.
    model.mouseDown(right.center());
    model.mouseUp(right.center());
    ASSERT_EQ(model.state(), KDTrimModel::kStateRight);
    const int64_t stop = editor->stopframeTime();
    editor->gotoNextFrame();
    // Times are in microseconds, so a tenth of a second is 100,000; the 20 allows for rounding.
    EXPECT_NEAR(static_cast<double>(editor->stopframeTime() - stop), 100'000.0, 20.0);
    // Despite its name this goes back only a tenth for a sound, so it undoes the step above
    // exactly.
    editor->gotoPreviousSecond();
    EXPECT_NEAR(static_cast<double>(editor->stopframeTime()), static_cast<double>(stop), 20.0);
}

TEST_F(MusicEditorTest, ACompactWindowWhoseHandleDraggedAndTrimPressedSetTheClipsStart)
{
    const auto editor = make(true);
    load(*editor, 0.0, 60.0);
    editor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    // A sound has no picture: no empty player, the trim bar and its controls only.
    EXPECT_FALSE(editor->player()->isVisible());
    EXPECT_LT(editor->height(), 200);
    // The search also returns nested widgets, so each origin is mapped into the editor's
    // coordinates before the check. Hidden children and separate windows are skipped, as neither
    // takes room in this window.
    for (const QWidget* child : editor->findChildren<QWidget*>()) {
        if (!child->isVisibleTo(editor.get()) || child->isWindow())
            continue;
        EXPECT_TRUE(editor->rect().contains(QRect(child->mapTo(editor.get(), QPoint(0, 0)), child->size())))
            << child->metaObject()->className();
    }

    KDTrimView& view = *editor->trimView();
    const QRectF handle = view.model().leftButtonRect();
    // The model counts y upwards from the bottom edge and the widget counts it downwards from the
    // top, hence the subtraction. Without it the press could miss the handle.
    const QPoint grab(qRound(handle.center().x()), view.height() - qRound(handle.center().y()));
    const int dx = qRound(view.model().spindleRect().width() * 0.25); // 15 s of the 60
    QTest::mousePress(&view, Qt::LeftButton, {}, grab);
    QTest::mouseMove(&view, grab + QPoint(dx, 0));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, grab + QPoint(dx, 0));
    ASSERT_TRUE(editor->doneButton()->isVisible());
    QTest::mouseClick(editor->doneButton(), Qt::LeftButton);
    EXPECT_FALSE(editor->isEditting());
    // The drag is made in whole pixels, so the result is only near 15 s: on a bar 300 pixels wide
    // one pixel is worth 0.2 s. The stop handle was not touched and must keep its value.
    EXPECT_NEAR(clip->soundStart(), 15.0, 0.5);
    EXPECT_DOUBLE_EQ(clip->soundStop(), 60.0);
    documentUndo.undo();
    EXPECT_DOUBLE_EQ(clip->soundStart(), 0.0);
}

TEST_F(MusicEditorTest, NeverShowsTheRotateButton)
{
    for (const bool edition : {false, true}) {
        const auto editor = make(edition);
        load(*editor, 0.0, 60.0);
        // The window has to be shown first: isVisible() is false for a button in a hidden window,
        // and the check would then pass whatever the editor does.
        editor->show();
        EXPECT_FALSE(editor->rotateButton()->isVisible()) << (edition ? "edition" : "plain");
        editor->closeEditor();
    }
}

} // namespace
