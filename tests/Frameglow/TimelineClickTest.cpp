#include "TimelineFixture.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>
#include <TLConfig.h>
#include <TLAudioTrackView.h>
#include <TLImageView.h>
#include <TLMusicView.h>
#include <TLQuartzView.h>
#include <TLTimeLineView.h>
#include <TLTitleTrackView.h>
#include <TLTitleView.h>
#include <TLVideoTrackView.h>

namespace {

// The timeline as a user meets it: the pointer moves over a clip (the hover seek brings the
// play-head under it), then clicks there, with or without Shift or Ctrl.
class TimelineClickTest : public TimelineTest {
protected:
    // Photos around a movie clip, three sound clips and two titles, all within the storyboard.
    TLTimeLineView& build()
    {
        TimelineViewController& controller = makeController();
        JYConfig::setEffectOption(2);
        const KDVideoTrackPtr video = slideshow_->videoTrack();
        video->addImage(photo(1));
        video->addImage(photo(2));
        video->addVideo(QStringLiteral("/movies/clip10.mov"));
        video->addImage(photo(3));
        KDAudioTrack& sounds = *slideshow_->audioTrackAtIndex(0);
        sounds.insertAudio(QStringLiteral("/music/a.mp3"), 1, 3);
        sounds.insertAudio(QStringLiteral("/music/b.mp3"), 5, 3);
        sounds.insertAudio(QStringLiteral("/music/c.mp3"), 9, 3);
        slideshow_->firstTitleTrack()->insertTitle(QStringLiteral("Banner"), 2, 3);
        slideshow_->firstTitleTrack()->insertTitle(QStringLiteral("Banner"), 8, 3);
        controller.view()->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(controller.view()));
        TLTimeLineView& root = *controller.timelineView();
        root.updateTimelineView();
        return root;
    }

    TLTimeLineView& root() { return *controller_->timelineView(); }
    TLVideoTrackView& video() { return *dynamic_cast<TLVideoTrackView*>(root().videoTrackView()); }
    TLAudioTrackView& sounds() { return *dynamic_cast<TLAudioTrackView*>(root().audioTrackGroup().at(0)); }
    TLTitleTrackView& titles() { return *dynamic_cast<TLTitleTrackView*>(root().titleTrackGroup().at(0)); }

    QPoint widgetPoint(QPointF yUp) { return QPointF(yUp.x(), root().height() - yUp.y()).toPoint(); }

    void hover(QPointF yUp)
    {
        const QPoint at = widgetPoint(yUp);
        QMouseEvent move(QEvent::MouseMove, at, root().mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&root(), &move);
    }

    // The pointer comes to the point, then clicks.
    void click(QPointF yUp, Qt::KeyboardModifiers modifiers = {})
    {
        hover(yUp);
        QTest::mouseClick(&root(), Qt::LeftButton, modifiers, widgetPoint(yUp));
    }

    // A point of a clip frame, a quarter in from its left edge.
    static QPointF inside(const QRectF& frame) { return { frame.left() + frame.width() / 4.0, frame.center().y() }; }

    // A point of an effect object that none of its photos covers; none when they cover it all.
    std::optional<QPointF> effectOnly(int64_t index)
    {
        TLQuartzView* clip = video().quartzViewAtIndex(index);
        for (double x = clip->frame().left() + 2; x < clip->frame().right() - 2; x += 2) {
            const QPointF point(x, clip->frame().center().y());
            if (video().offsetOfViewAtIndex(index, point) == mv::kNotFound)
                return point;
        }
        return std::nullopt;
    }

    int64_t movieIndex()
    {
        const KDVideoTrackPtr track = slideshow_->videoTrack();
        for (int64_t i = 0; i < track->quartzObjectCount(); ++i)
            if (track->quartzObjectAtIndex(i)->isVideo())
                return i;
        return mv::kNotFound;
    }

    static QString mouseDown(bool track, int64_t index, int64_t offset)
    {
        return QStringLiteral("mouseDown %1 %2 %3").arg(track ? QStringLiteral("track") : QStringLiteral("none")).arg(index).arg(offset);
    }
};

TEST_F(TimelineClickTest, AClickOnEveryKindOfClipSelectsItAndTellsTheToolBar)
{
    build();
    const int64_t movie = movieIndex();
    ASSERT_NE(movie, mv::kNotFound);
    int64_t transition = mv::kNotFound;
    for (int64_t i = 0; i < video().clipCount() && transition == mv::kNotFound; ++i)
        if (video().quartzViewAtIndex(i)->maxImageViewCount() == 2)
            transition = i;
    ASSERT_NE(transition, mv::kNotFound);
    // A transition is clicked where no photo covers it, else on its middle.
    const QPointF onTransition = effectOnly(transition).value_or(video().quartzViewAtIndex(transition)->frame().center());

    struct Case {
        const char* name;
        TLTrackView* lane;
        int64_t index;
        QPointF point;
    };
    const Case cases[] = {
        { "photo", &video(), 0, inside(video().imageViewAtQuartzViewIndex(0, 0)->frame()) },
        { "transition", &video(), transition, onTransition },
        { "movie", &video(), movie, video().quartzViewAtIndex(movie)->frame().center() },
        { "sound", &sounds(), 1, inside(sounds().clipFrameAtIndex(1)) },
        { "title", &titles(), 1, inside(titles().clipFrameAtIndex(1)) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        toolBar_.clear();
        // The photo under the pointer, at the whole pixel the click lands on.
        const QPoint at = widgetPoint(c.point);
        const int64_t offset = c.lane->offsetOfViewAtIndex(c.index, QPointF(at.x(), root().height() - at.y()));
        click(c.point);
        // A photo a clip shares with the clip before it is selected there; the tool bar hears of
        // the clip clicked.
        EXPECT_FALSE(c.lane->selectedIndexSet().empty());
        EXPECT_EQ(toolBar_.mouseDowns(), QStringList { mouseDown(true, c.index, offset) });
        // The selection never spans lanes.
        for (TLTrackView* other : { static_cast<TLTrackView*>(&video()), static_cast<TLTrackView*>(&sounds()),
                                    static_cast<TLTrackView*>(&titles()) }) {
            if (other != c.lane) {
                EXPECT_EQ(other->selectedCount(), 0);
            }
        }
    }
    // The clicked photo shows as selected.
    click(inside(video().imageViewAtQuartzViewIndex(0, 0)->frame()));
    EXPECT_TRUE(video().imageViewAtQuartzViewIndex(0, 0)->isSelected());
}

TEST_F(TimelineClickTest, ShiftAndCtrlClicksGrowTheSelectionAndEmptySpaceClearsIt)
{
    build();
    const auto clip = [this](int64_t i) { return inside(sounds().clipFrameAtIndex(i)); };
    click(clip(0));
    click(clip(2), Qt::ShiftModifier);
    EXPECT_EQ(sounds().selectedIndexSet(), (mv::IndexSet { 0, 1, 2 }));
    // A plain click on a clip of the group keeps the group, so that it can be dragged.
    click(clip(1));
    EXPECT_EQ(sounds().selectedIndexSet(), (mv::IndexSet { 0, 1, 2 }));

    const QRectF first = sounds().clipFrameAtIndex(0);
    const QRectF second = sounds().clipFrameAtIndex(1);
    const QPointF between((first.right() + second.left()) / 2.0, first.center().y());
    toolBar_.clear();
    click(between);
    EXPECT_TRUE(sounds().selectedIndexSet().empty());
    EXPECT_EQ(toolBar_.mouseDowns(), QStringList { mouseDown(false, mv::kNotFound, mv::kNotFound) });

    click(clip(2), Qt::ControlModifier);
    click(clip(0), Qt::ControlModifier);
    EXPECT_EQ(sounds().selectedIndexSet(), (mv::IndexSet { 0, 2 }));
    // A Ctrl-click on a selected clip leaves it selected.
    click(clip(0), Qt::ControlModifier);
    EXPECT_EQ(sounds().selectedIndexSet(), (mv::IndexSet { 0, 2 }));

    // Empty space of the title lane clears its selection as well.
    click(inside(titles().clipFrameAtIndex(0)));
    EXPECT_EQ(titles().selectedIndexSet(), (mv::IndexSet { 0 }));
    EXPECT_TRUE(sounds().selectedIndexSet().empty());
    const QRectF title = titles().clipFrameAtIndex(0);
    click(QPointF(title.right() + 10, title.center().y()));
    EXPECT_TRUE(titles().selectedIndexSet().empty());
}

// The play-head stood on a clip that goes: it comes back to the end of what is left, and the
// preview is sent there, not to a time past the end.
TEST_F(TimelineClickTest, APlayHeadLeftBeyondTheStoryboardComesBackToItsEnd)
{
    build();
    const int64_t last = video().clipCount() - 1;
    // The last clip scrolled into view, then clicked.
    root().moveSliderToTime(video().clipTime(last).start);
    click(video().quartzViewAtIndex(last)->frame().center());
    const double before = root().currentTime();
    root().deleteSelected();
    const double end = slideshow_->videoTrack()->duration();
    ASSERT_GT(before, end);
    EXPECT_NEAR(root().currentTime(), end, 0.05);
    const QStringList seeks = toolBar_.snapshot().filter(QStringLiteral("seek"));
    ASSERT_FALSE(seeks.isEmpty());
    EXPECT_NEAR(seeks.last().section(QLatin1Char(' '), 1).toDouble(), end, 0.05);
}

// An undo empties the video lane before it fills it again: the play-head stays where it was.
TEST_F(TimelineClickTest, UndoAndRedoLeaveThePlayHeadWhereItWas)
{
    build();
    click(inside(sounds().clipFrameAtIndex(1)));
    const double at = root().currentTime();
    ASSERT_GT(at, 0.0);
    // A photo goes, with a step of the video track, then comes back.
    video().selectIndex(0, 0);
    root().deleteSelected();
    QCoreApplication::processEvents();
    ASSERT_TRUE(undo_.canUndo());
    for (const bool undoing : { true, false }) {
        if (undoing)
            undo_.undo();
        else
            undo_.redo();
        QCoreApplication::processEvents();
        EXPECT_DOUBLE_EQ(root().currentTime(), at) << (undoing ? "undo" : "redo");
    }
}

// A selected sound clip or title shows its setting button on itself, not at the timeline's start.
TEST_F(TimelineClickTest, AClickedClipsSettingButtonStandsOnTheClip)
{
    build();
    TLConfig::setShowSettingForMusic(true);
    TLConfig::setShowSettingForTitle(true);
    for (TLTrackView* lane : { static_cast<TLTrackView*>(&sounds()), static_cast<TLTrackView*>(&titles()) }) {
        click(inside(lane->clipFrameAtIndex(1)));
        root().repaint();
        const QRectF clip = lane->clipFrameAtIndex(1);
        const QRect onScreen = QRectF(clip.x(), root().height() - clip.bottom(), clip.width(), clip.height()).toAlignedRect();
        QList<QToolButton*> shown;
        for (QToolButton* button : root().findChildren<QToolButton*>())
            if (button->isVisibleTo(&root()))
                shown << button;
        ASSERT_EQ(shown.size(), 1) << (lane == &sounds() ? "sound" : "title");
        EXPECT_TRUE(onScreen.contains(shown.first()->geometry()))
            << (lane == &sounds() ? "sound " : "title ") << shown.first()->geometry().x() << " not in " << onScreen.x();
    }
}

} // namespace
