// The timeline with many clips: a zoom lays the view out again and a scroll draws a new frame,
// and both should cost what the visible clips cost, whatever the length of the project.
//   timeline-zoom-relayout-ms:     a zoom step (new width, lanes re-framed, play-head kept and
//                                  brought to the middle) and the frame it draws; the median
//   timeline-scroll-frame-p99-ms:  one scroll step of 40 pixels and the frame it draws, across
//                                  the whole project; the 99th percentile
// The median scroll frame and the video clips a frame draws follow, then the same figures for a
// project of 200 clips, for comparison. Last, 500 photos dropped on an empty video lane and
// added from the drop's worker, each new clip made on the main thread while the worker waits:
//   import-total-ms:               from the drop to the end of the worker's progress
//   import-longest-main-stall-ms:  the longest the main loop went unserved meanwhile

#include "ImportBench.h"

#include <FakeTimeline.h>
#include <TLConfig.h>
#include <TLTimeLineView.h>
#include <UserDefaults.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kVisibleWidth = 1280;
constexpr int kViewHeight = 260;

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

struct Figures {
    size_t clips = 0;
    double zoomMs = 0.0;
    double scrollP99Ms = 0.0;
    double scrollMedianMs = 0.0;
    double visibleClips = 0.0; // video clips drawn per scroll frame, on average
};

// `photos` photos with a transition between each two: 2 x photos - 1 clips on the video lane.
Figures measure(int photos)
{
    FakeTimelineController fake(FakeStoryboard::Long(photos));
    QScrollArea area;
    area.setAttribute(Qt::WA_DontShowOnScreen);
    area.setFrameShape(QFrame::NoFrame);
    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* view = new TLTimeLineView;
    view->resize(kVisibleWidth, kViewHeight);
    view->setDatasource(&fake);
    view->setDelegate(&fake);
    area.setWidget(view);
    area.resize(kVisibleWidth, kViewHeight);
    area.show();
    fake.visibleArea = [view] { return view->visibleRect(); };
    view->loadView();
    view->videoTrackView()->setClipTimes(fake.storyboard.objectTimes());
    const auto sounds = view->audioTrackGroup();
    for (size_t i = 0; i < sounds.size(); ++i)
        sounds[i]->setClipTimes(fake.storyboard.audioTimes(static_cast<int64_t>(i)));
    const auto titles = view->titleTrackGroup();
    for (size_t i = 0; i < titles.size(); ++i)
        titles[i]->setClipTimes(fake.storyboard.titleTimes(static_cast<int64_t>(i)));
    view->updateTimelineView();
    view->showSlider();

    QImage frame(kVisibleWidth, kViewHeight, QImage::Format_ARGB32_Premultiplied);
    // What the screen shows: the view's visible part painted into a frame of that size.
    auto drawVisible = [&] {
        const QRectF visible = view->visibleRect();
        const QRect region(static_cast<int>(visible.x()), view->height() - static_cast<int>(visible.bottom()),
                           static_cast<int>(visible.width()), static_cast<int>(visible.height()));
        view->render(&frame, QPoint(), QRegion(region));
    };

    Figures figures;
    figures.clips = static_cast<size_t>(view->videoTrackView()->clipCount());
    view->moveSliderToTime(fake.storyboard.duration() / 2.0);

    std::vector<double> zooms;
    for (int round = 0; round < 4; ++round) {
        for (int progress = 0; progress <= 100; progress += 10) {
            fake.clearCalls(); // the fake's record of calls is no part of the cost
            QCoreApplication::processEvents();
            const auto start = Clock::now();
            view->zoomBySliderProgress(round % 2 == 0 ? progress : 100 - progress);
            drawVisible();
            zooms.push_back(msSince(start));
        }
    }
    figures.zoomMs = percentile(zooms, 0.5);

    view->zoomBySliderProgress(64.0);
    QScrollBar* bar = area.horizontalScrollBar();
    std::vector<double> frames;
    double visibleClips = 0.0;
    for (int x = 0; x <= bar->maximum(); x += 40) {
        fake.clearCalls();
        // The event loop's own turn between frames, as on screen (it settles what the move
        // of the scrolled view left to repaint).
        QCoreApplication::processEvents();
        const auto start = Clock::now();
        bar->setValue(x);
        drawVisible();
        frames.push_back(msSince(start));
        const QRectF visible = view->visibleRect();
        const auto shown = view->videoTrackView()->clipsInXSpan(visible.left(), visible.right());
        visibleClips += static_cast<double>(shown.last - shown.first);
    }
    figures.scrollP99Ms = percentile(frames, 0.99);
    figures.scrollMedianMs = percentile(frames, 0.5);
    figures.visibleClips = frames.empty() ? 0.0 : visibleClips / static_cast<double>(frames.size());
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>());
    TLConfig::setPixelsPerSecond(18.0);
    TLConfig::setUseRuler(true);
    TLConfig::setRulerUp(true);
    TLConfig::setRulerTextColor(QColor(200, 200, 205));
    TLConfig::setRulerLineColor(QColor(140, 140, 150));
    TLConfig::setSliderColor(QColor(230, 60, 50));

    const Figures big = measure(1001);
    const Figures small = measure(101);
    std::printf("timeline-clips: %zu\n", big.clips);
    std::printf("timeline-zoom-relayout-ms: %.2f\n", big.zoomMs);
    std::printf("timeline-scroll-frame-p99-ms: %.2f\n", big.scrollP99Ms);
    std::printf("timeline-scroll-frame-median-ms: %.2f\n", big.scrollMedianMs);
    std::printf("timeline-visible-clips: %.1f\n", big.visibleClips);
    std::printf("timeline-zoom-relayout-ms-%zu-clips: %.2f\n", small.clips, small.zoomMs);
    std::printf("timeline-scroll-frame-p99-ms-%zu-clips: %.2f\n", small.clips, small.scrollP99Ms);
    std::printf("timeline-scroll-frame-median-ms-%zu-clips: %.2f\n", small.clips, small.scrollMedianMs);
    std::printf("timeline-visible-clips-%zu-clips: %.1f\n", small.clips, small.visibleClips);

    const ImportFigures import = measureImport(500);
    std::printf("import-clips: %zu\n", import.clips);
    std::printf("import-total-ms: %.1f\n", import.totalMs);
    std::printf("import-longest-main-stall-ms: %.2f\n", import.longestStallMs);
    return 0;
}
