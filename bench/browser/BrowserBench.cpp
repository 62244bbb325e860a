// The image browser over 2,000 photos of 24 megapixels (6000 x 4000 JPEGs), scrolled through
// programmatically from top to bottom, a screenful every 16 ms. A few distinct photos are written
// once; the rest are hard links under other names, so the disk holds a few photos while every
// item is its own file to read.
//   browser-longest-stall-ms:       the longest time the main thread went without returning to
//                                   its event loop while scrolling (goal: 16 or less)
//   browser-longest-busy-ms:        the most processor time the main thread spent between two
//                                   returns to its event loop: the stall less the time other
//                                   processes took the processor (what a loaded machine adds)
//   browser-first-screen-ms:        from showing the browser until every visible thumbnail is in
//   browser-last-screen-ms:         from reaching the bottom until every visible thumbnail is in
//   browser-scroll-ms:              how long the scroll took
//   browser-thumbnails-read:        thumbnails read by then (the rest were scrolled past unread)

#include <ImageObject.h>
#include <VRImageBrowserView.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

constexpr int kPhotos = 2000;
constexpr int kDistinct = 4;
constexpr QSize kPhotoSize(6000, 4000);

// A photo with detail everywhere, so that it compresses like a camera's.
bool writePhoto(const QString& path, int seed)
{
    QImage image(kPhotoSize, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int noise = ((x * 7919 + y * 104729 + seed * 31) >> 3) & 0x1f;
            row[x] = qRgb((x * 255 / kPhotoSize.width() + noise + seed * 60) & 0xff,
                          (y * 255 / kPhotoSize.height() + noise) & 0xff, ((x ^ y) + seed * 40) & 0xff);
        }
    }
    return image.save(path, "JPEG", 85);
}

class Photos final : public VRImageBrowserDataSource {
public:
    QStringList paths;
    std::int64_t numberOfItemsInImageBrowser(VRImageBrowserView*) override { return paths.size(); }
    ImageObject imageBrowserItemAtIndex(VRImageBrowserView*, std::int64_t index) override
    {
        return {QString(), paths.at(static_cast<qsizetype>(index)), false};
    }
};

bool visibleThumbnailsIn(VRImageBrowserView& view, const Photos& photos)
{
    const QRect visible = view.viewport()->rect();
    for (int row = 0; row < photos.paths.size(); ++row) {
        const QRect cell = view.visualRect(view.model()->index(row, 0));
        if (cell.intersects(visible) && !view.loader().isCached(photos.paths.at(row)))
            return false;
    }
    return true;
}

// Runs the event loop until `done` holds (checked every 5 ms), or ten minutes have passed.
void waitUntil(const std::function<bool()>& done)
{
    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (done() || clock.elapsed() > 600000)
            loop.quit();
    });
    check.start(5);
    loop.exec();
}

// The main thread's processor time in nanoseconds.
qint64 threadCpuNanoseconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    QTemporaryDir folder;
    if (!folder.isValid()) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return 1;
    }
    // A few photos of about 10 MB each, whatever the links.
    const qint64 needed = qint64(kDistinct) * 16 * 1024 * 1024;
    if (QStorageInfo(folder.path()).bytesAvailable() < needed * 4) {
        std::fprintf(stderr, "not enough free space in %s\n", qPrintable(folder.path()));
        return 1;
    }
    std::fprintf(stderr, "writing %d photos of 24 MP and %d links in %s\n", kDistinct, kPhotos - kDistinct,
                 qPrintable(folder.path()));
    Photos photos;
    for (int i = 0; i < kPhotos; ++i) {
        const QString path = folder.filePath(QStringLiteral("IMG_%1.jpg").arg(i, 4, 10, QChar(u'0')));
        if (i < kDistinct) {
            if (!writePhoto(path, i)) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
                return 1;
            }
        } else if (::link(QFile::encodeName(photos.paths.at(i % kDistinct)).constData(),
                          QFile::encodeName(path).constData()) != 0) {
            std::fprintf(stderr, "cannot link %s\n", qPrintable(path));
            return 1;
        }
        photos.paths << path;
    }

    VRImageBrowserView view;
    view.resize(1280, 800);
    view.setCellSize(QSize(140, 140));
    view.setBDrawCellBackground(true);
    view.setDataSource(&photos);

    // The heartbeat: a timer that fires whenever the event loop is free; the longest gap between
    // beats is the longest stall.
    QElapsedTimer clock;
    clock.start();
    qint64 lastBeat = 0;
    qint64 lastBeatCpu = 0;
    qint64 longestStall = 0;
    qint64 longestBusy = 0;
    bool measuring = false;
    QTimer heartbeat;
    heartbeat.setInterval(0);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        const qint64 cpu = threadCpuNanoseconds();
        if (measuring) {
            longestStall = std::max(longestStall, now - lastBeat);
            longestBusy = std::max(longestBusy, cpu - lastBeatCpu);
        }
        lastBeat = now;
        lastBeatCpu = cpu;
    });

    view.show();
    QElapsedTimer firstScreen;
    firstScreen.start();
    waitUntil([&] { return visibleThumbnailsIn(view, photos); });
    const qint64 firstScreenMs = firstScreen.elapsed();

    // A screenful every 16 ms, from top to bottom.
    QScrollBar* bar = view.verticalScrollBar();
    const int step = view.viewport()->height();
    QElapsedTimer scroll;
    bool atBottom = false;
    QTimer scroller;
    scroller.setInterval(16);
    QObject::connect(&scroller, &QTimer::timeout, [&] {
        bar->setValue(std::min(bar->maximum(), bar->value() + step));
        if (bar->value() >= bar->maximum()) {
            scroller.stop();
            atBottom = true;
        }
    });
    heartbeat.start();
    lastBeat = clock.nsecsElapsed();
    lastBeatCpu = threadCpuNanoseconds();
    measuring = true;
    scroll.start();
    scroller.start();
    waitUntil([&] { return atBottom; });
    const qint64 scrollMs = scroll.elapsed();
    QElapsedTimer lastScreen;
    lastScreen.start();
    waitUntil([&] { return visibleThumbnailsIn(view, photos); });
    const qint64 lastScreenMs = lastScreen.elapsed();
    measuring = false;
    heartbeat.stop();

    int read = 0;
    for (const QString& path : photos.paths)
        read += view.loader().isCached(path) ? 1 : 0;
    std::printf("browser-longest-stall-ms: %.1f\n", double(longestStall) / 1e6);
    std::printf("browser-longest-busy-ms: %.1f\n", double(longestBusy) / 1e6);
    std::printf("browser-first-screen-ms: %lld\n", static_cast<long long>(firstScreenMs));
    std::printf("browser-last-screen-ms: %lld\n", static_cast<long long>(lastScreenMs));
    std::printf("browser-scroll-ms: %lld\n", static_cast<long long>(scrollMs));
    std::printf("browser-thumbnails-read: %d of %d\n", read, kPhotos);
    return 0;
}
