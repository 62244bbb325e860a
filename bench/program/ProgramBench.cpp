// The program's main road, as a user goes it, timed: the program starts with a fresh home folder,
// 200 photos of mixed sizes are dropped on the timeline from a file manager, then a movie clip
// and a piece of music; the preview plays; a 1080p movie is built from the Build menu through
// the save panel and the build sheet, paused once and continued. Prints
//   program-startup-ms       from just before the application object is made to the main
//                            window exposed and its first paint finished
//   import-200-photos-s      from the drop to the last photo in the project and its clip in the
//                            timeline's video lane, drawn
//   ui-stall-p99-ms          the main thread's event-loop delays over the whole road from the
//                            window's start on (a 1 ms timer's lateness): p99, the longest, how
//                            many above 100 ms, and the steps in which those happened with the
//                            event being handled
//   build-vs-encode-floor    the build's time per frame (the pause taken out) against the ffmpeg
//                            program encoding the same movie's pictures with the same settings,
//                            measured in the same run on its first 30 seconds
// each beside its goal or reference. `--photos N` goes the road with N photos.

#include "../support/EncodeFloor.h"
#include "RoadMedia.h"
#include "StallProbe.h"

#include <ExportWindowController.h>
#include <GFMovieWriterSink.h>
#include <JYConfig.h>
#include <KDQuartzObject.h>
#include <KDSlideshow.h>
#include <Localization.h>
#include <MainWindowController.h>
#include <MovieSavePanel.h>
#include <ProgramSession.h>
#include <QuartzManager.h>
#include <TLTimeLineView.h>
#include <TLTrackView.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QEventLoop>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A folder of its own for the run, the program's home among it; removed at the end.
class Workspace {
public:
    Workspace()
    {
        char name[] = "/tmp/montavio-bench-program-XXXXXX";
        if (mkdtemp(name))
            path_ = name;
    }
    ~Workspace()
    {
        if (!path_.empty())
            std::filesystem::remove_all(path_);
    }
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    bool valid() const { return !path_.empty(); }
    std::string folder(const char* name) const
    {
        const std::string path = path_ + "/" + name;
        std::filesystem::create_directories(path);
        return path;
    }

    // HOME and the XDG folders of a user who never ran the program.
    void becomeHome() const
    {
        setenv("HOME", folder("home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", folder("home/.config").c_str(), 1);
        setenv("XDG_DATA_HOME", folder("home/.local/share").c_str(), 1);
        setenv("XDG_STATE_HOME", folder("home/.local/state").c_str(), 1);
        setenv("XDG_CACHE_HOME", folder("home/.cache").c_str(), 1);
    }

private:
    std::string path_;
};

// Runs the event loop until `done` holds or `timeoutMs` passes; whether it holds. The loop
// blocks between events rather than sleeping, so the stall probe's ticks stay on time.
bool waitFor(const std::function<bool()>& done, int timeoutMs)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer check;
    check.setInterval(5);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    check.start();
    loop.exec();
    return done();
}

void wait(int ms)
{
    waitFor([] { return false; }, ms);
}

// Notes when the first paint of a window's widgets has run to its end.
class PaintWatch final : public QObject {
public:
    explicit PaintWatch(QWidget* window)
        : window_(window)
    {
        qApp->installEventFilter(this);
    }
    ~PaintWatch() override { qApp->removeEventFilter(this); }

    // Counts paints from now on.
    void reset() { painted_ = false; }
    bool painted() const { return painted_; }
    Clock::time_point paintedAt() const { return paintedAt_; }

    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(object);
        if (event->type() == QEvent::Paint && widget && widget->window() == window_ && !pending_) {
            // Handled within the current turn of the loop: done when the loop turns again.
            pending_ = true;
            QTimer::singleShot(0, this, [this] {
                pending_ = false;
                if (!painted_)
                    paintedAt_ = Clock::now();
                painted_ = true;
            });
        }
        return false;
    }

private:
    QWidget* window_;
    bool pending_ = false;
    bool painted_ = false;
    Clock::time_point paintedAt_;
};

QStringList projectPhotos(const KDSlideshow& slideshow)
{
    QSet<QString> paths;
    for (const auto& item : slideshow.videoTrack()->medias()) {
        if (const auto* object = dynamic_cast<const KDQuartzObject*>(item.get()))
            for (const auto& image : object->images())
                if (image)
                    paths.insert(image->path());
    }
    return paths.values();
}

// A drag from a file manager carrying `paths`, entered and dropped on `lane` at `x`.
bool dropFiles(TLTimeLineView& view, const TLTrackView& lane, double x, const std::vector<std::string>& paths)
{
    QMimeData files;
    QList<QUrl> urls;
    for (const std::string& path : paths)
        urls.append(QUrl::fromLocalFile(QString::fromStdString(path)));
    files.setUrls(urls);
    const QPoint point = QPointF(x, view.height() - lane.frame().center().y()).toPoint();
    QDragEnterEvent enter(point, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &enter);
    QDragMoveEvent move(point, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &move);
    QDropEvent drop(point, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &drop);
    return drop.isAccepted();
}

template <typename Widget>
Widget* shownTopLevel(const std::function<bool(Widget*)>& wanted = {})
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* found = qobject_cast<Widget*>(widget);
        if (found && found->isVisible() && (!wanted || wanted(found)))
            return found;
    }
    return nullptr;
}

QAction* menuAction(QMainWindow& window, const QString& text)
{
    for (QAction* top : window.menuBar()->actions()) {
        if (!top->menu())
            continue;
        for (QAction* action : top->menu()->actions())
            if (action->text() == text)
                return action;
    }
    return nullptr;
}

// The button of `box` in `role`.
QAbstractButton* buttonInRole(QMessageBox& box, QMessageBox::ButtonRole role)
{
    for (QAbstractButton* button : box.buttons())
        if (box.buttonRole(button) == role)
            return button;
    return nullptr;
}

int64_t movieFrames(const QString& movie)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"), {"-v", "error", "-select_streams", "v:0", "-count_packets", "-show_entries",
                                            "stream=nb_read_packets", "-of", "csv=p=0", movie});
    probe.waitForFinished(-1);
    return probe.readAllStandardOutput().trimmed().toLongLong();
}

int fail(const char* what)
{
    std::fprintf(stderr, "bench_program: %s\n", what);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    int photoCount = 200;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--photos") == 0)
            photoCount = std::max(1, std::atoi(argv[i + 1]));

    Workspace workspace;
    if (!workspace.valid())
        return fail("no temporary folder");
    workspace.becomeHome();
    const RoadMedia media = makeRoadMedia(workspace.folder("media"), photoCount);
    if (media.photos.empty())
        return fail("the ffmpeg program could not make the media");

    // The program's start, as main() does it after the single-instance check.
    const Clock::time_point processStart = Clock::now();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Montavio"));
    QApplication::setQuitOnLastWindowClosed(false);
    QuartzManager::useVersion(2);
    // The user's settings: short photos and transitions, so that the road's movie of many photos
    // builds in minutes.
    JYConfig::setImageDefaultDuration(1.0);
    JYConfig::setTransitionDefaultDuration(0.5);
    auto session = std::make_unique<ProgramSession>();
    session->start();
    // The window is on its way: from here on the user waits for the event loop.
    StallProbe probe;
    probe.beginStep(QStringLiteral("start"));
    probe.start();
    QMainWindow* window = session->documents().mainWindow();
    if (!window)
        return fail("no main window");
    PaintWatch paints(window);
    if (!waitFor([&] { return window->windowHandle() && window->windowHandle()->isExposed() && paints.painted(); }, 30000))
        return fail("the main window was not shown");
    const double startupMs = std::chrono::duration<double, std::milli>(paints.paintedAt() - processStart).count();

    HBWindowController& controller = *session->documents().windowController();
    auto* timeline = window->findChild<TLTimeLineView*>();
    if (!timeline || !timeline->videoTrackView())
        return fail("no timeline");
    KDSlideshowPtr slideshow = controller.firstSlideshow();

    // The photos, dropped at the start of the empty video lane.
    probe.beginStep(QStringLiteral("import photos"));
    const Clock::time_point importStart = Clock::now();
    if (!dropFiles(*timeline, *timeline->videoTrackView(), 20, media.photos))
        return fail("the timeline refused the photos");
    TLTrackView& lane = *timeline->videoTrackView();
    const auto allIn = [&] {
        return projectPhotos(*slideshow).size() == static_cast<qsizetype>(media.photos.size())
            && lane.clipCount() == slideshow->videoTrack()->quartzObjectCount();
    };
    if (!waitFor(allIn, 600000))
        return fail("the photos did not all arrive");
    PaintWatch lanePaint(window);
    timeline->update();
    waitFor([&] { return lanePaint.painted(); }, 10000);
    const double importSeconds = secondsSince(importStart);

    // The movie clip after the photos and the music on the first sound lane.
    probe.beginStep(QStringLiteral("add clip and music"));
    const int64_t clips = slideshow->videoTrack()->quartzObjectCount();
    dropFiles(*timeline, lane, lane.frame().right() - 2, {media.clip});
    waitFor([&] { return slideshow->videoTrack()->quartzObjectCount() > clips; }, 60000);
    if (!timeline->audioTrackGroup().empty())
        dropFiles(*timeline, *timeline->audioTrackGroup().front(), 20, {media.music});
    wait(1000);

    // Five seconds of the preview, started and stopped with the space bar.
    probe.beginStep(QStringLiteral("play"));
    window->activateWindow();
    waitFor([&] { return QApplication::activeWindow() == window; }, 5000);
    QTest::keyClick(window, Qt::Key_Space);
    wait(5000);
    QTest::keyClick(window, Qt::Key_Space);
    wait(500);

    // The movie: the Build menu, the save panel at 1080p, the build sheet paused once.
    probe.beginStep(QStringLiteral("build: save panel"));
    QAction* build = menuAction(*window, mv::localizedString(QStringLiteral("Lan_Build_Local_Video")));
    if (!build)
        build = menuAction(*window, QStringLiteral("Build Local Video"));
    if (!build)
        return fail("no Build Local Video in the menus");
    build->trigger();
    MovieSavePanel* panel = nullptr;
    if (!waitFor([&] { return (panel = shownTopLevel<MovieSavePanel>()) != nullptr; }, 10000))
        return fail("no save panel");
    QComboBox* resolution = panel->settingsView()->resolutionPopUpButton();
    resolution->setFocus();
    QTest::keyClick(resolution, Qt::Key_Home);
    for (int i = 0; i < resolution->count() && !resolution->currentText().contains(QStringLiteral("1080")); ++i)
        QTest::keyClick(resolution, Qt::Key_Down);
    if (panel->settingsView()->selectResolution() != QSizeF(1920, 1080))
        return fail("the save panel offers no 1080p");
    const int quality = panel->settingsView()->selectQuality();
    QPushButton* save = panel->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save);
    if (!save)
        save = panel->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open);
    if (!save)
        return fail("no save button on the panel");
    probe.beginStep(QStringLiteral("build"));
    const Clock::time_point buildStart = Clock::now();
    QTest::mouseClick(save, Qt::LeftButton);
    ExportWindowController* sheet = nullptr;
    if (!waitFor([&] { return (sheet = shownTopLevel<ExportWindowController>()) != nullptr; }, 10000)) {
        if (!waitFor([&] { return (sheet = window->findChild<ExportWindowController*>()) != nullptr; }, 1000))
            return fail("no build sheet");
    }
    // Paused at a tenth, by the sheet's Cancel, and continued.
    probe.beginStep(QStringLiteral("build: pause"));
    double pausedSeconds = 0;
    if (waitFor([&] { return sheet->progressIndicator()->value() >= sheet->progressIndicator()->maximum() / 10; }, 600000)) {
        const Clock::time_point pauseStart = Clock::now();
        QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
        QMessageBox* ask = nullptr;
        if (waitFor([&] { return (ask = shownTopLevel<QMessageBox>()) != nullptr; }, 10000)) {
            wait(1000);
            QTest::mouseClick(buttonInRole(*ask, QMessageBox::RejectRole), Qt::LeftButton);
        }
        pausedSeconds = secondsSince(pauseStart);
    }
    probe.beginStep(QStringLiteral("build"));
    QMessageBox* built = nullptr;
    const bool done = waitFor(
        [&] { return (built = shownTopLevel<QMessageBox>([](QMessageBox* box) { return !box->toolTip().isEmpty(); })) != nullptr; },
        3600000);
    const double buildSeconds = secondsSince(buildStart) - pausedSeconds;
    if (!done)
        return fail("the build did not end with its movie");
    const QString movie = built->toolTip();
    QTest::mouseClick(buttonInRole(*built, QMessageBox::RejectRole), Qt::LeftButton);
    wait(500);

    probe.beginStep(QStringLiteral("quit"));
    session->terminate();
    probe.stop();
    session.reset();

    // The encode floor of the movie the road built, on its first minute.
    const int64_t frames = movieFrames(movie);
    bench::EncodeFloor floor(QString::fromStdString(workspace.folder("floor")), QSize(1920, 1080),
                             QMWriteFile::encoderSettingsForQscale(GFMovieWriterSink::qualityScaleForCode(quality)));
    if (frames <= 0 || !floor.decodePictures(movie, 30.0) || floor.frames() <= 0)
        return fail("cannot decode the built movie");
    const std::optional<bench::EncodeFloorRun> floorRun = floor.encode();
    if (!floorRun)
        return fail("the ffmpeg program could not encode");
    const double floorSecondsPerFrame = floorRun->seconds / static_cast<double>(floor.frames());
    const double buildSecondsPerFrame = buildSeconds / static_cast<double>(frames);

    const StallRecord& stalls = probe.record();
    std::printf("photos: %d\n", photoCount);
    std::printf("program-startup-ms: %.0f   (from just before the application object to the first paint)\n", startupMs);
    std::printf("import-%d-photos-s: %.2f   (reference: %.1f ms a photo)\n", photoCount, importSeconds,
                1000 * importSeconds / photoCount);
    std::printf("ui-stall-p99-ms: %.1f   (goal: <= 16)\n", stalls.percentile(99));
    std::printf("ui-stall-longest-ms: %.0f   (goal: <= 100)\n", stalls.longest());
    std::printf("ui-stalls-above-100-ms: %zu   (goal: 0; %zu ticks of the probe)\n", stalls.countAbove(100), stalls.count());
    for (const StallRecord::StepStall& stall : stalls.stepsAbove(100))
        std::printf("  stalls above 100 ms during \"%s\": %zu, the longest %.0f ms (handling %s)\n",
                    qPrintable(stall.step), stall.count, stall.longestMs,
                    stall.cause.isEmpty() ? "unknown" : qPrintable(stall.cause));
    std::printf("movie-frames: %lld   (%.1f s)\n", static_cast<long long>(frames), static_cast<double>(frames) * 1001 / 30000);
    std::printf("build-seconds: %.1f   (paused %.1f s, taken out)\n", buildSeconds, pausedSeconds);
    std::printf("encode-floor-seconds: %.1f   (%lld frames)\n", floorRun->seconds, static_cast<long long>(floor.frames()));
    std::printf("build-vs-encode-floor: %.3f   (reference: 1 = the ffmpeg program alone)\n",
                buildSecondsPerFrame / floorSecondsPerFrame);
    return 0;
}
