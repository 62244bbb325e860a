#include <FakeTimeline.h>

#include <TLConfig.h>
#include <TLTimeLineView.h>
#include <UserDefaults.h>
#include <YUpPainter.h>

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// A lane that records what it is asked to draw and to remove.
class RecordingLane : public TLTrackView {
public:
    using TLTrackView::TLTrackView;
    mutable std::vector<int64_t> painted;
    std::vector<int64_t> removed;

    void removeMediaAtIndex(int64_t index) override
    {
        removed.push_back(index);
        removeClipTime(index);
    }

protected:
    void paintClip(YUpPainter&, int64_t index, const QRectF&, bool) const override { painted.push_back(index); }
};

class TrackViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>());
        TLConfig::setPixelsPerSecond(50.0); // zoom 8.4 x 10 = 84 pixels a second
        view_.resize(1000, 260);
        view_.setDatasource(&fake_);
        view_.setDelegate(&fake_);
        view_.setLaneFactory([](TLLaneKind kind) { return std::make_unique<RecordingLane>(kind); });
        view_.loadView();
        view_.updateTimelineView();
        lane_ = static_cast<RecordingLane*>(view_.videoTrackView());
    }

    FakeTimelineController fake_ { FakeStoryboard::K() };
    TLTimeLineView view_;
    RecordingLane* lane_ = nullptr;
};

TEST_F(TrackViewTest, PaintsOnlyTheClipsInTheArea)
{
    // 2,000 clips of 1 s with gaps of 1 s: clip i spans 2i .. 2i + 1 s.
    std::vector<TLTimeRange> times;
    for (int i = 0; i < 2000; ++i)
        times.push_back({ 2.0 * i, 1.0 });
    lane_->setClipTimes(times);
    QImage canvas(1000, 260, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&canvas);
    YUpPainter yUp(painter, 260);
    const double pps = view_.pixelsPerSecond();
    // 100.5 s to 110.5 s: clips 50 (100..101, partly) to 55 (110..111, partly).
    lane_->paint(yUp, QRectF(100.5 * pps, 0, 10.0 * pps, 260));
    EXPECT_EQ(lane_->painted, (std::vector<int64_t> { 50, 51, 52, 53, 54, 55 }));
    EXPECT_FLOAT_EQ(lane_->lastClipRight(), static_cast<float>(3999.0 * pps));
}

TEST_F(TrackViewTest, HitTestingOverClipsAndGaps)
{
    lane_->setClipTimes({ { 0.0, 4.0 }, { 4.0, 2.0 }, { 8.0, 4.0 } });
    const double pps = view_.pixelsPerSecond();
    const double y = lane_->frame().center().y();
    struct Case {
        double seconds;
        int64_t index;
    };
    const Case cases[] = { { 0.5, 0 }, { 4.5, 1 }, { 7.0, mv::kNotFound }, { 11.9, 2 }, { 13.0, mv::kNotFound } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(lane_->indexForXPoint(static_cast<float>(c.seconds * pps)), c.index);
        EXPECT_EQ(lane_->indexOfSubviewAtPoint(QPointF(c.seconds * pps, y)), c.index);
    }
    EXPECT_EQ(lane_->indexOfSubviewAtPoint(QPointF(0.5 * pps, lane_->frame().top() + lane_->frame().height() + 5)),
              mv::kNotFound)
        << "above the lane";
    EXPECT_EQ(lane_->clipFrameAtIndex(2), QRectF(8.0 * pps, lane_->frame().y(), 4.0 * pps, lane_->frame().height()));
}

TEST_F(TrackViewTest, SelectionFollowsInsertionsAndDeletesFromTheEnd)
{
    lane_->setClipTimes({ { 0, 1 }, { 1, 1 }, { 2, 1 }, { 3, 1 } });
    lane_->selectIndex(1, mv::kNotFound);
    lane_->selectIndex(3, mv::kNotFound);
    lane_->selectIndex(mv::kNotFound, mv::kNotFound);
    lane_->selectIndex(9, mv::kNotFound);
    EXPECT_EQ(lane_->selectedIndexSet(), mv::IndexSet({ 1, 3 }));

    lane_->insertClipTime(2, { 2, 0.5 });
    EXPECT_EQ(lane_->selectedIndexSet(), mv::IndexSet({ 1, 4 }));

    lane_->deleteSelectedViews();
    EXPECT_EQ(lane_->removed, (std::vector<int64_t> { 4, 1 })) << "from the highest index down";
    EXPECT_EQ(lane_->selectedCount(), 0);
    EXPECT_EQ(lane_->clipCount(), 3);
    EXPECT_EQ(fake_.countOf(QStringLiteral("timelineDeleteSelectedMediasAtTrackView")), 1);
}

} // namespace
