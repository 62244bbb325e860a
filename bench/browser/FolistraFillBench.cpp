// The media browser filled from a folder of 2,000 photos of 24 megapixels (6000 x 4000 JPEGs):
// the folder is added as a source of photos while the browser is shown, its listing arrives from
// the source's worker and the first screen of thumbnails is read, and the main thread must keep
// returning to its event loop all along. A few distinct photos are written once; the rest are
// hard links under other names.
//   folistra-fill-longest-stall-ms:  the longest time the main thread went without returning to
//                                    its event loop while the browser filled (goal: 16 or less)
//   folistra-fill-longest-busy-ms:   the most processor time the main thread spent between two
//                                    returns to its event loop
//   folistra-fill-listed-ms:         from adding the folder until all 2,000 items are listed
//   folistra-fill-first-screen-ms:   from adding the folder until every visible thumbnail is in

#include <OVQMediaType.h>
#include <OVQMediaViewController.h>
#include <UserDefaults.h>
#include <VRImageBrowserView.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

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

qint64 threadCpuNanoseconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

bool visibleThumbnailsIn(VRImageBrowserView& view, const QList<OVQMediaItem>& items)
{
    const QRect visible = view.viewport()->rect();
    for (int row = 0; row < items.size(); ++row) {
        const QRect cell = view.visualRect(view.model()->index(row, 0));
        if (cell.intersects(visible) && !view.loader().isCached(items.at(row).path))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>());
    QTemporaryDir folder;
    if (!folder.isValid()) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return 1;
    }
    const qint64 needed = qint64(kDistinct) * 16 * 1024 * 1024;
    if (QStorageInfo(folder.path()).bytesAvailable() < needed * 4) {
        std::fprintf(stderr, "not enough free space in %s\n", qPrintable(folder.path()));
        return 1;
    }
    std::fprintf(stderr, "writing %d photos of 24 MP and %d links in %s\n", kDistinct, kPhotos - kDistinct,
                 qPrintable(folder.path()));
    QString firsts[kDistinct];
    for (int i = 0; i < kPhotos; ++i) {
        const QString path = folder.filePath(QStringLiteral("IMG_%1.jpg").arg(i, 4, 10, QChar(u'0')));
        if (i < kDistinct) {
            firsts[i] = path;
            if (!writePhoto(path, i)) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
                return 1;
            }
        } else if (::link(QFile::encodeName(firsts[i % kDistinct]).constData(), QFile::encodeName(path).constData()) != 0) {
            std::fprintf(stderr, "cannot link %s\n", qPrintable(path));
            return 1;
        }
    }

    const QString image(kOVQMediaTypeImage);
    OVQMediaViewController browser({image}, nullptr);
    browser.resize(1280, 800);
    browser.show();
    VRImageBrowserView& grid = *browser.browserForMedia(image);
    // The window's first showing is not part of the fill.
    waitUntil([&] { return browser.windowHandle() && browser.windowHandle()->isExposed(); });
    QElapsedTimer settle;
    settle.start();
    waitUntil([&] { return settle.elapsed() > 300; });

    QElapsedTimer clock;
    clock.start();
    qint64 lastBeat = clock.nsecsElapsed();
    qint64 lastBeatCpu = threadCpuNanoseconds();
    qint64 longestStall = 0;
    qint64 longestBusy = 0;
    QTimer heartbeat;
    heartbeat.setInterval(0);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        const qint64 cpu = threadCpuNanoseconds();
        longestStall = std::max(longestStall, now - lastBeat);
        longestBusy = std::max(longestBusy, cpu - lastBeatCpu);
        lastBeat = now;
        lastBeatCpu = cpu;
    });
    heartbeat.start();

    QElapsedTimer fill;
    fill.start();
    lastBeat = clock.nsecsElapsed();
    lastBeatCpu = threadCpuNanoseconds();
    browser.addFolder(image, folder.path());
    waitUntil([&] { return browser.shownItems(image).size() == kPhotos; });
    const qint64 listedMs = fill.elapsed();
    waitUntil([&] { return visibleThumbnailsIn(grid, browser.shownItems(image)); });
    const qint64 firstScreenMs = fill.elapsed();
    heartbeat.stop();

    std::printf("folistra-fill-longest-stall-ms: %.1f\n", double(longestStall) / 1e6);
    std::printf("folistra-fill-longest-busy-ms: %.1f\n", double(longestBusy) / 1e6);
    std::printf("folistra-fill-listed-ms: %lld\n", static_cast<long long>(listedMs));
    std::printf("folistra-fill-first-screen-ms: %lld\n", static_cast<long long>(firstScreenMs));
    return 0;
}
