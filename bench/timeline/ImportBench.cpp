#include "ImportBench.h"

#include <FakeTimeline.h>
#include <Observable.h>
#include <TLTimeLineView.h>
#include <TLVideoTrackView.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

double msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// The model's video track as the lane sees it: it reports each object added.
class GrowingTrack : public mv::Observable {
public:
    QStringList observedKeys() const override { return { QStringLiteral("medias") }; }
    void inserted(int64_t index)
    {
        mv::Change change;
        change.kind = mv::ChangeKind::Insertion;
        change.indexes = { index };
        notify(QStringLiteral("medias"), change);
    }
};

// The application's side: the storyboard holds every photo from the start, but the track
// reports them one by one from the worker, as the model adds them.
class ImportingController : public FakeTimelineController {
public:
    using FakeTimelineController::FakeTimelineController;
    GrowingTrack track;
    std::atomic<bool> finished = false;

    void timelineVideoTrackAddMedias(const QStringList& paths, int64_t atIndex, int64_t offset) override
    {
        (void)offset;
        for (qsizetype k = 0; k < paths.size(); ++k)
            track.inserted(atIndex + k);
    }
    void timelineEndProgress() override { finished = true; }
};

FakeStoryboard photosInARow(int count)
{
    FakeStoryboard s;
    for (int k = 0; k < count; ++k) {
        const QString photo = QStringLiteral("/photos/p%1.jpg").arg(k);
        s.objects.push_back(FakeEffectObject { QStringLiteral("Ken Burns"), 4.0 * k, 4.0, 1, { photo }, false });
    }
    return s;
}

} // namespace

ImportFigures measureImport(int photos)
{
    ImportingController fake(photosInARow(photos));
    fake.answeredRequests.insert(TLDelegateRequest::VideoTrackAddMedias);
    QScrollArea area;
    area.setAttribute(Qt::WA_DontShowOnScreen);
    area.setFrameShape(QFrame::NoFrame);
    auto* view = new TLTimeLineView;
    view->resize(1280, 260);
    view->setDatasource(&fake);
    view->setDelegate(&fake);
    area.setWidget(view);
    area.resize(1280, 260);
    area.show();
    fake.visibleArea = [view] { return view->visibleRect(); };
    view->loadView();
    view->updateTimelineView();
    auto* lane = static_cast<TLVideoTrackView*>(view->videoTrackView());
    lane->setObservered(&fake.track);

    // The view has drawn itself once before the drop, and text has been drawn once (the
    // program's window has drawn its menus and tool bars long before any drop): loading the
    // fonts is no part of the import.
    view->repaint();
    QImage text(200, 40, QImage::Format_ARGB32_Premultiplied);
    QPainter(&text).drawText(QPointF(4, 20), QStringLiteral("Ken Burns 0:04"));
    QCoreApplication::processEvents();

    QStringList paths;
    for (const FakeEffectObject& object : fake.storyboard.objects)
        paths << object.imagePaths.first();

    // A timer of no interval fires at every turn of the main loop: the gaps between its
    // firings are the stalls a user would feel.
    ImportFigures figures;
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(0);
    const Clock::time_point start = Clock::now();
    Clock::time_point last = start;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const Clock::time_point now = Clock::now();
        figures.longestStallMs = std::max(figures.longestStallMs, msBetween(last, now));
        last = now;
        if (fake.finished)
            loop.quit();
    });
    tick.start();
    last = Clock::now();
    lane->dropMedias(paths, QPointF(10.0, lane->frame().center().y()));
    loop.exec();
    figures.totalMs = msBetween(start, Clock::now());
    tick.stop();
    lane->waitForDrops();
    lane->setObservered(nullptr);
    figures.clips = static_cast<std::size_t>(lane->clipCount());
    return figures;
}
