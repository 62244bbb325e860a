// Plays a 30-second 1280x720 project of photos with Ken Burns motions and fade transitions in
// the preview player view, counting the frames shown before the tick after their own, then
// seeks to 50 places across it from a worker thread and times each seek until its frame is on
// screen; then plays again while the main thread edits the project 100 times (effect changes,
// deletions, insertions), timing how long the main thread is held up and counting the sound
// chunks the device asked for before they were mixed.
// BENCH_LATE=1 names each late frame; BENCH_GAPS=1 names each tick that drew no frame, by the
// frame after it.
#include "PlayerViewFixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLinearGradient>
#include <QMCodec.h>
#include <QPainter>
#include <QThread>
#include <QTimer>
#include <UserDefaults.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

using namespace playerview;

namespace {

// Runs the event loop until `done` or the timeout. The main thread sleeps between events, as an
// application's does: a loop polling for events would take a processor from the renderer.
template <class Predicate>
bool waitFor(Predicate done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    QTimer wake; // the predicate may change without an event of this thread
    wake.start(2);
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

KDImagePtr photo(Player& player, int k)
{
    auto cell = player.cell(QColor::fromHsv((k * 37) % 360, 200, 220));
    QImage picture(cell->path());
    picture = picture.scaled(1920, 1080);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, 1920, 1080);
    gradient.setColorAt(0, QColor::fromHsv((k * 37) % 360, 255, 255));
    gradient.setColorAt(1, QColor::fromHsv((k * 37 + 180) % 360, 255, 80));
    painter.fillRect(picture.rect(), gradient);
    painter.end();
    picture.save(cell->path());
    return cell;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>());
    QMInitCodec();
    {
        Player player(QSize(1280, 720));
        GFTimelinePlayerView& view = player.view;

        // Ten photos, each a Ken Burns motion of 2.4 s, with a fade of 2/3 s between neighbours.
        constexpr int kPhotos = 10;
        constexpr double kMotion = 2.4;
        constexpr double kFade = 2.0 / 3.0;
        std::vector<KDImagePtr> cells;
        for (int k = 0; k < kPhotos; ++k)
            cells.push_back(photo(player, k));
        double start = 0.0;
        for (int k = 0; k < kPhotos; ++k) {
            player.add(QStringLiteral("Ken Burns"), start, kMotion, { cells[k] });
            start += kMotion;
            if (k + 1 < kPhotos) {
                player.add(QStringLiteral("Fade"), start, kFade, { cells[k], cells[k + 1] });
                start += kFade;
            }
        }
        const double length = view.videoTrack()->duration();
        const auto count = static_cast<uint64_t>(view.videoTrack()->countOfObjects());
        view.updateData({ 0, count }); // the timeline shows the whole project

        std::mutex shownMutex;
        std::vector<GFTimelinePlayerView::ShownFrame> shown;
        view.setFrameShownObserver([&](const GFTimelinePlayerView::ShownFrame& frame) {
            std::lock_guard lock(shownMutex);
            GFTimelinePlayerView::ShownFrame copy = frame;
            copy.image = QImage();
            shown.push_back(copy);
        });
        view.show();
        waitFor([&] { return view.isVisible(); }, 5000);

        // Everything loaded before play starts, as the program loads it: the seek loads the
        // composers the timeline shows and readies them while the preview stands still.
        view.seekTo(0.0);
        const auto settled = [&] {
            for (uint64_t i = 0; i < count; ++i) {
                const auto composer = view.videoTrack()->composerAtIndex(static_cast<int64_t>(i));
                if (!composer || !composer->dataReady())
                    return false;
            }
            return true;
        };
        if (!waitFor(settled, 30000))
            std::fprintf(stderr, "not every composer was ready before play\n");
        waitFor([] { return false; }, 500);
        {
            std::lock_guard lock(shownMutex);
            shown.clear();
        }

        const double period = 1.0 / view.refreshRate();
        const double playStart = GFFrameClock::now();
        view.play();
        waitFor([&] { return player.completions > 0; }, static_cast<int>(length * 1000) + 30000);
        const double playEnd = GFFrameClock::now();
        waitFor([] { return false; }, 200);

        int onTime = 0;
        int ticksDrawn = 0;
        {
            std::lock_guard lock(shownMutex);
            const bool nameGaps = std::getenv("BENCH_GAPS") != nullptr;
            double lastTick = 0.0;
            for (const auto& frame : shown) {
                if (frame.tickTime <= 0.0)
                    continue;
                if (nameGaps && lastTick > 0 && frame.tickTime - lastTick > 1.5 * period)
                    std::fprintf(stderr, "gap before %.3f: %.1f ms\n", frame.time, (frame.tickTime - lastTick) * 1000);
                lastTick = frame.tickTime;
                ++ticksDrawn;
                if (frame.shownAt - frame.tickTime <= period)
                    ++onTime;
                else if (std::getenv("BENCH_LATE"))
                    std::fprintf(stderr, "late %.3f by %.1f ms\n", frame.time, (frame.shownAt - frame.tickTime) * 1000);
            }
        }
        const double ticks = std::floor(std::min(length, playEnd - playStart) / period);
        std::printf("refresh-rate: %.1f\n", view.refreshRate());
        std::printf("project-seconds: %.2f\n", length);
        std::printf("ticks: %.0f\n", ticks);
        std::printf("frames-shown: %d\n", ticksDrawn);
        const double percent = ticks > 0 ? 100.0 * onTime / ticks : 0.0;
        std::printf("preview-720p-frames-on-time: %.1f%%\n", std::min(percent, 100.0));
        std::fflush(stdout);

        // Seeks from a worker thread, as the timeline sends them, each timed until painted.
        std::vector<double> seekMs;
        for (int i = 0; i < 50; ++i) {
            const double time = std::fmod(i * 0.61 + 0.13, length - 0.1);
            size_t before = 0;
            {
                std::lock_guard lock(shownMutex);
                before = shown.size();
            }
            const double requested = GFFrameClock::now();
            std::thread seeking([&view, time] { view.seekTo(time); });
            const bool painted = waitFor(
                [&] {
                    std::lock_guard lock(shownMutex);
                    return shown.size() > before && std::abs(shown.back().time - time) < 1e-6;
                },
                10000);
            seeking.join();
            double shownAt = GFFrameClock::now();
            {
                std::lock_guard lock(shownMutex);
                if (painted)
                    shownAt = shown.back().shownAt;
            }
            seekMs.push_back((shownAt - requested) * 1000.0);
        }
        std::sort(seekMs.begin(), seekMs.end());
        const double p50 = seekMs[seekMs.size() / 2];
        const double p95 = seekMs[static_cast<size_t>(std::ceil(0.95 * static_cast<double>(seekMs.size()))) - 1];
        std::printf("seek-p50-ms: %.1f\n", p50);
        std::printf("seek-p95-ms: %.1f\n", p95);
        std::fflush(stdout);

        // Edits from the main thread while it plays. A heartbeat timer measures how late the
        // event loop runs; each edit's own time counts too.
        view.stop();
        view.seekTo(0.0);
        waitFor([] { return false; }, 500);
        auto* sound = view.musicPlayer();
        const int64_t underrunsBefore = sound ? sound->underruns() : 0;
        std::vector<double> stallMs;
        constexpr double kBeatMs = 4.0;
        QTimer heartbeat;
        heartbeat.setTimerType(Qt::PreciseTimer);
        double lastBeat = GFFrameClock::now();
        QObject::connect(&heartbeat, &QTimer::timeout, [&] {
            const double now = GFFrameClock::now();
            stallMs.push_back(std::max(0.0, (now - lastBeat) * 1000.0 - kBeatMs));
            lastBeat = now;
        });
        int edits = 0;
        KDObjectPtr removed;
        int64_t removedAt = -1;
        QTimer editor;
        QObject::connect(&editor, &QTimer::timeout, [&] {
            if (edits >= 100)
                return;
            const double begin = GFFrameClock::now();
            const int k = edits / 3;
            switch (edits % 3) {
            case 0: // an effect change: a motion becomes a still and back
                if (const auto object
                    = std::dynamic_pointer_cast<KDQuartzObject>(player.model->mediaAtIndex(2 * (k % kPhotos)))) {
                    object->setQuartzName(
                        object->quartzName() == QLatin1String("None") ? QStringLiteral("Ken Burns") : QStringLiteral("None"));
                }
                break;
            case 1: // a deletion of a transition
                removedAt = 1 + 2 * (k % (kPhotos - 1));
                removed = player.model->mediaAtIndex(removedAt);
                player.model->removeObjectFromMediasAtIndex(removedAt);
                break;
            default: // and its insertion back
                player.model->insertObjectInMediasAtIndex(removed, removedAt);
                break;
            }
            stallMs.push_back((GFFrameClock::now() - begin) * 1000.0);
            ++edits;
        });
        view.play();
        lastBeat = GFFrameClock::now();
        heartbeat.start(static_cast<int>(kBeatMs));
        editor.start(40);
        waitFor([&] { return edits >= 100; }, 60000);
        editor.stop();
        heartbeat.stop();
        view.stop();
        std::sort(stallMs.begin(), stallMs.end());
        const double stallP99
            = stallMs.empty() ? 0.0
                              : stallMs[static_cast<size_t>(std::ceil(0.99 * static_cast<double>(stallMs.size()))) - 1];
        std::printf("edits: %d\n", edits);
        std::printf("main-thread-stall-p99-ms: %.1f\n", stallP99);
        std::printf("sound-underruns: %lld\n", static_cast<long long>(sound ? sound->underruns() - underrunsBefore : 0));
        std::fflush(stdout);
    }
    QMUnInitCodec();
    return 0;
}
