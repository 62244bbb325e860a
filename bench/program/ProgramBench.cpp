// The program's main road, as a user goes it, timed. The program starts with a fresh home
// folder; the effect option is chosen; 200 photos of mixed sizes are dropped on the timeline from
// a file manager, then a movie clip and a piece of music; a transition is changed and a title
// added, undone and redone; the preview plays, the ruler is clicked, full screen comes and goes;
// a 1080p movie with the watermark is built from the Build menu, paused once and continued; the
// project is saved, the program quits, starts again and reopens it from the recent list. Prints
//   program-startup-ms       from just before the application object is made to the main
//                            window exposed and its first paint finished
//   import-200-photos-s      from the drop to the last photo in the project and its clip in the
//                            timeline's video lane, drawn
//   ui-stall-p99-ms          the main thread's event-loop delays over the whole road from the
//                            event loop's first turn (a 1 ms timer's lateness): p99, the longest,
//                            how many above 100 ms, and the steps in which those happened with
//                            the event being handled. The quit and the making of the second
//                            program are left out, as the first start is: no window waits then
//   build-vs-encode-floor    the build's time per frame (the pause taken out) against the ffmpeg
//                            program encoding the same movie's pictures with the same settings,
//                            measured in the same run on its first 30 seconds
// each beside its goal or reference. `--photos N` goes the road with N photos.

#include "../support/EncodeFloor.h"
#include "InProcessHands.h"
#include "RoadMedia.h"
#include "StallProbe.h"

#include <Document.h>
#include <ExportWindowController.h>
#include <GFMovieWriterSink.h>
#include <JYConfig.h>
#include <KDQuartzObject.h>
#include <Localization.h>
#include <KDSlideshow.h>
#include <KDTitleTrack.h>
#include <KDVideoTrack.h>
#include <MainWindowController.h>
#include <MiddleToolViewController.h>
#include <MovieSavePanel.h>
#include <OVQMediaType.h>
#include <OVQMediaViewController.h>
#include <OutputSettingViewController.h>
#include <QuartzManager.h>
#include <Setwell.h>
#include <TLTimeLineView.h>
#include <VRImageBrowserView.h>
#include <TLTrackView.h>
#include <ToolBarPart.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Runs the event loop until `done` holds or `timeoutMs` passes; whether it holds. The loop
// blocks between events rather than sleeping, so the stall probe's ticks stay on time (the
// hands' own waits sleep 10 ms at a time: they are kept to short waits here).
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

// Notes when the first paint of a main window's widgets has run to its end.
class PaintWatch final : public QObject {
public:
    PaintWatch() { qApp->installEventFilter(this); }
    ~PaintWatch() override { qApp->removeEventFilter(this); }

    // Waits for a paint from now on.
    void reset() { painted_ = false; }
    bool painted() const { return painted_; }
    Clock::time_point paintedAt() const { return paintedAt_; }

    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* widget = event->type() == QEvent::Paint ? qobject_cast<QWidget*>(object) : nullptr;
        if (widget && qobject_cast<QMainWindow*>(widget->window()) && !pending_) {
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
    bool pending_ = false;
    bool painted_ = false;
    Clock::time_point paintedAt_;
};

int64_t movieFrames(const QString& movie)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"), {"-v", "error", "-select_streams", "v:0", "-count_packets", "-show_entries",
                                            "stream=nb_read_packets", "-of", "csv=p=0", movie});
    probe.waitForFinished(-1);
    return probe.readAllStandardOutput().trimmed().toLongLong();
}

QMessageBox* openMessage()
{
    return hands::visibleTopLevel<QMessageBox>();
}

// The Build menu's item that builds a movie file, in the words of the program's language.
QStringList buildMenuItem()
{
    return {mv::localizedString(QStringLiteral("Lan_Build")), mv::localizedString(QStringLiteral("Lan_Build_Local_Video"))};
}

void answerMessage(QMessageBox* box, QMessageBox::ButtonRole role)
{
    for (QAbstractButton* button : box->buttons())
        if (box->buttonRole(button) == role)
            return hands::click(button);
}

// Files dropped from a file manager at a point the call works out anew each time; a refused drop
// is tried again twice, a second apart, and named.
bool dropFiles(QMainWindow* window, const std::function<QPoint()>& at, const QStringList& paths)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (attempt > 0) {
            std::fprintf(stderr, "bench_program: a drop of %s was refused, tried again\n",
                         qPrintable(QFileInfo(paths.front()).fileName()));
            wait(1000);
        }
        if (hands::dropFiles(window, at(), paths) != Qt::IgnoreAction)
            return true;
    }
    return false;
}

// Types the path into a file dialog and accepts it, as the hands do; a dialog still open five
// seconds later is named and given the path directly, so that the road goes on.
void answerFileDialog(QFileDialog* dialog, const QString& path)
{
    hands::acceptFileDialog(dialog, path);
    QPointer<QFileDialog> guard(dialog);
    QTimer::singleShot(5000, [guard, path] {
        if (!guard || !guard->isVisible())
            return;
        std::fprintf(stderr, "bench_program: the file dialog stayed open after its name was typed; given the path\n");
        guard->selectFile(path);
        QMetaObject::invokeMethod(guard.data(), "accept");
    });
}

// The road through one program: each step answers whether it got through.
class Road {
public:
    Road(const RoadMedia& media, StallProbe& probe)
        : media_(media)
        , probe_(probe)
    {
    }

    double startupMs = 0;
    double importSeconds = 0;
    double buildSeconds = 0;
    double pausedSeconds = 0;
    int quality = 0;
    QString movie;

    bool start(Clock::time_point processStart);
    bool importPhotos();
    bool addClipAndMusic();
    bool changeATransition();
    bool addATitleThenUndoAndRedo();
    bool playSeekAndGoFullScreen();
    bool saveQuitAndReopen();
    bool build();
    void quit();

    const char* failure = "";

private:
    QMainWindow* window() const { return run_->window(); }
    KDSlideshowPtr slideshow() const { return run_->windowController().firstSlideshow(); }
    KDVideoTrackPtr video() const { return slideshow()->videoTrack(); }
    TLTimeLineView* timeline() const { return hands::find<TLTimeLineView>(window()); }
    MiddleToolViewController& bar() const
    {
        return dynamic_cast<ToolBarPart*>(run_->windowController().middleToolViewController())->bar();
    }
    OVQMediaViewController* browser() const { return run_->windowController().mediaViewController(); }

    bool step(const char* name)
    {
        probe_.beginStep(QString::fromLatin1(name));
        return true;
    }
    bool fail(const char* why)
    {
        failure = why;
        return false;
    }

    qsizetype photoCount() const
    {
        QSet<QString> paths;
        for (int64_t i = 0; i < video()->quartzObjectCount(); ++i)
            for (const QString& path : video()->quartzObjectAtIndex(i)->imagePaths())
                paths.insert(path);
        return paths.size();
    }
    int64_t titleCount() const { return hands::titleCount(*slideshow()); }

    // ---- where things are on the timeline, in the window's coordinates ----------------------
    QPoint onTimeline(QPointF rootYUp) const { return hands::onTimeline(window(), rootYUp); }
    void scrollTimelineTo(int value) { hands::scrollTimelineTo(window(), value); }
    QPoint laneEnd(TLTrackView* lane) { return hands::laneEnd(window(), lane, video()->duration()); }
    QPoint laneAt(TLTrackView* lane, double seconds)
    {
        scrollTimelineTo(0);
        return onTimeline(QPointF(timeline()->time2Pixel(seconds) + 4, lane->frame().center().y()));
    }
    QPoint clipCentre(TLTrackView* lane, int64_t index) { return hands::clipCentre(window(), lane, index); }

    // Clicks the tool bar's tab of a media type and waits for its grid to list an item.
    QAbstractItemView* openBrowserTab(MediaTypeTag tag, const QString& mediaType)
    {
        hands::click(bar().tab(static_cast<int>(tag)));
        if (!waitFor([&] { return browser()->selectedMediaType() == mediaType && !browser()->shownItems(mediaType).isEmpty(); },
                     30000))
            return nullptr;
        return browser()->browserForMedia(mediaType);
    }

    const RoadMedia& media_;
    StallProbe& probe_;
    std::unique_ptr<hands::ProgramRun> run_;
    QString projectPath_;
    qsizetype objectsSaved_ = 0;
};

bool Road::start(Clock::time_point processStart)
{
    step("start");
    PaintWatch paints;
    run_ = std::make_unique<hands::ProgramRun>();
    if (!window() || !waitFor([&] { return window()->windowHandle()->isExposed() && paints.painted(); }, 30000))
        return fail("the main window was not shown");
    startupMs = std::chrono::duration<double, std::milli>(paints.paintedAt() - processStart).count();
    hands::activate(window());
    if (!waitFor([&] { return timeline() && !timeline()->visibleRect().isEmpty(); }, 10000))
        return fail("the timeline is out of sight");
    // New photos get Ken Burns motions with transitions and themes between them.
    step("effect option");
    return hands::chooseMenuItem(window(), {QStringLiteral("Effect"), QStringLiteral("Ken Burns, with transitions and themes")})
        || fail("no effect option in the menus");
}

bool Road::importPhotos()
{
    step("import photos");
    QStringList photos;
    for (const std::string& path : media_.photos)
        photos << QString::fromStdString(path);
    TLTrackView& lane = *timeline()->videoTrackView();
    const Clock::time_point started = Clock::now();
    if (hands::dropFiles(window(), laneEnd(&lane), photos) == Qt::IgnoreAction)
        return fail("the timeline refused the photos");
    const auto allIn = [&] {
        return photoCount() == photos.size() && lane.clipCount() == video()->quartzObjectCount();
    };
    if (!waitFor(allIn, 600000))
        return fail("the photos did not all arrive");
    PaintWatch paint;
    timeline()->update();
    waitFor([&] { return paint.painted(); }, 10000);
    importSeconds = secondsSince(started);
    return true;
}

bool Road::addClipAndMusic()
{
    step("add clip and music");
    const int64_t objects = video()->quartzObjectCount();
    // Past the end when the last clip takes it there; a storyboard ending in a theme that is not
    // full takes a movie only on a motion or a transition, as a user then finds.
    const auto where = [this] {
        TLTrackView* lane = timeline()->videoTrackView();
        for (int64_t i = video()->quartzObjectCount() - 1; i >= 0; --i) {
            const KDQuartzObjectPtr object = video()->quartzObjectAtIndex(i);
            if (object->needImageCount() < 3 && object->imageCount() == object->needImageCount())
                return i == video()->quartzObjectCount() - 1 ? laneEnd(lane) : clipCentre(lane, i);
        }
        return laneEnd(lane);
    };
    if (!dropFiles(window(), where, { QString::fromStdString(media_.clip) }))
        return fail("the timeline refused the clip");
    if (!waitFor([&] { return video()->quartzObjectCount() > objects; }, 60000))
        return fail("the clip did not arrive");
    if (timeline()->audioTrackGroup().empty())
        return fail("no sound lane");
    TLTrackView* sound = timeline()->audioTrackGroup().front();
    if (!dropFiles(window(), [this, sound] { return laneAt(sound, 0); }, {QString::fromStdString(media_.music)}))
        return fail("the sound lane refused the music");
    return waitFor([&] { return slideshow()->audioTracks().front()->countOfMedias() > 0; }, 60000)
        || fail("the music did not arrive");
}

bool Road::changeATransition()
{
    step("change a transition");
    QAbstractItemView* effects = openBrowserTab(MediaTypeTag::Effect, kOVQMediaTypeEffect);
    if (!effects)
        return fail("the effects do not show");
    int64_t index = -1;
    for (int64_t i = 0; i < video()->quartzObjectCount() && index < 0; ++i)
        if (video()->quartzObjectAtIndex(i)->needTransition())
            index = i;
    if (index < 0)
        return fail("the storyboard has no transition");
    const QString old = video()->quartzObjectAtIndex(index)->quartzName();
    browser()->selectSource(kOVQMediaTypeEffect, 0);
    wait(500);
    const QList<OVQMediaItem> items = browser()->shownItems(kOVQMediaTypeEffect);
    const auto other = std::find_if(items.begin(), items.end(), [&](const OVQMediaItem& item) { return item.qtzName != old; });
    if (other == items.end())
        return fail("no other transition");
    const QString wanted = other->qtzName;
    if (hands::dragItemOutOnceShown(
            effects, int(other - items.begin()), window(), clipCentre(timeline()->videoTrackView(), index), 30000)
        == Qt::IgnoreAction)
        return fail("the storyboard refused the transition");
    return waitFor([&] { return video()->quartzObjectAtIndex(index)->quartzName() == wanted; }, 10000)
        || fail("the transition did not change");
}

bool Road::addATitleThenUndoAndRedo()
{
    step("title, undo and redo");
    QAbstractItemView* titles = openBrowserTab(MediaTypeTag::Title, kOVQMediaTypeSubtitle);
    if (!titles || timeline()->titleTrackGroup().empty())
        return fail("no titles");
    if (hands::dragItemOutOnceShown(titles, 0, window(), laneAt(timeline()->titleTrackGroup().front(), 1.0), 30000)
            == Qt::IgnoreAction
        || !waitFor([&] { return titleCount() == 1; }, 10000))
        return fail("the title lane refused the title");
    if (!hands::chooseMenuItem(window(), {QStringLiteral("Edit"), QStringLiteral("Undo")})
        || !waitFor([&] { return titleCount() == 0; }, 10000))
        return fail("the title was not undone");
    return (hands::chooseMenuItem(window(), {QStringLiteral("Edit"), QStringLiteral("Redo")})
               && waitFor([&] { return titleCount() == 1; }, 10000))
        || fail("the title was not redone");
}

bool Road::playSeekAndGoFullScreen()
{
    step("play");
    hands::activate(window());
    hands::click(bar().playButton());
    if (!waitFor([&] { return bar().playButton()->isChecked(); }, 5000))
        return fail("the preview did not play");
    wait(5000);
    hands::key(window(), Qt::Key_Space);
    if (!waitFor([&] { return !bar().playButton()->isChecked(); }, 5000))
        return fail("the preview did not stop");

    step("seek");
    scrollTimelineTo(0);
    const QRectF ruler = timeline()->rulerView().frame();
    hands::click(window(), onTimeline(QPointF(timeline()->time2Pixel(20.0), ruler.center().y())));
    waitFor([&] { return std::abs(timeline()->currentTime() - 20.0) < 0.2; }, 5000);
    wait(1000);

    step("full screen");
    hands::click(bar().fullButton());
    QWidget* full = nullptr;
    if (!waitFor([&] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (widget->isVisible() && widget->isFullScreen() && widget != window())
                    full = widget;
            return full != nullptr;
        }, 10000))
        return fail("no full screen");
    wait(2000);
    hands::activate(full);
    hands::key(full, Qt::Key_Escape);
    return waitFor([&] { return !full->isVisible() || !full->isFullScreen(); }, 10000) || fail("full screen stayed");
}

bool Road::saveQuitAndReopen()
{
    step("save");
    projectPath_ = hands::ProgramHome::current().path(QStringLiteral("Documents/Road trip.")
                                                      + QLatin1String(Document::kProjectExtension));
    QDir().mkpath(QFileInfo(projectPath_).absolutePath());
    auto answered = hands::whenDialogOpens<QFileDialog>([this](QFileDialog* dialog) {
        answerFileDialog(dialog, projectPath_);
    });
    if (!hands::chooseMenuItem(window(), {QStringLiteral("File"), QStringLiteral("Save")}) || !waitFor([&] { return *answered; }, 20000))
        return fail("no save panel");
    objectsSaved_ = video()->quartzObjectCount();
    Document* document = run_->session().documents().documentController()->currentDocument();
    if (!waitFor([&] { return QFileInfo::exists(projectPath_) && !document->isDocumentEdited(); }, 120000))
        return fail("the project was not saved");

    step("quit");
    probe_.stop();
    run_->quit();
    run_.reset();

    step("start again");
    run_ = std::make_unique<hands::ProgramRun>();
    QTimer::singleShot(0, &probe_, [this] { probe_.start(); });
    if (!window())
        return fail("no window at the second start");
    step("reopen");
    if (!hands::chooseMenuItem(window(), {QStringLiteral("File"), QStringLiteral("Open Recent"), QFileInfo(projectPath_).fileName()}))
        return fail("the recent list does not hold the project");
    if (!waitFor([&] { return video()->quartzObjectCount() == objectsSaved_; }, 120000))
        return fail("the project did not reopen");
    wait(1000);
    QAction* build = hands::menuAction(window(), buildMenuItem());
    return (build && build->isEnabled()) || fail("the reopened project cannot be built from the Build menu");
}

bool Road::build()
{
    step("build: save panel");
    auto answered = hands::whenDialogOpens<MovieSavePanel>([this](MovieSavePanel* panel) {
        OutputSettingViewController* settings = panel->settingsView();
        QComboBox* resolution = settings->resolutionPopUpButton();
        // The keyboard walks the list as a user would, to the 1080p item.
        resolution->setFocus();
        QTest::keyClick(resolution, Qt::Key_Home);
        for (int i = 0; i <= resolution->count() && !resolution->currentText().contains(QStringLiteral("1080")); ++i)
            QTest::keyClick(resolution, Qt::Key_Down);
        quality = 0;
        if (settings->selectResolution() == QSizeF(1920, 1080)) {
            quality = settings->selectQuality();
            QObject::connect(panel, &QFileDialog::accepted, panel, [this, panel] { movie = panel->moviePath(); });
            answerFileDialog(panel, hands::ProgramHome::current().path(QStringLiteral("Videos/Road trip")));
        }
    });
    hands::activate(window());
    if (!hands::chooseMenuItem(window(), buildMenuItem())) {
        QAction* item = hands::menuAction(window(), buildMenuItem());
        std::fprintf(stderr, "bench_program: the Build menu's item is %s, the window %s\n",
                     !item ? "missing" : item->isEnabled() ? "enabled" : "disabled",
                     window()->isActiveWindow() ? "active" : "not active");
        return fail("the movie-file item could not be chosen from the Build menu");
    }
    if (!waitFor([&] { return *answered; }, 20000) || quality == 0)
        return fail("the save panel offers no 1080p");
    if (!waitFor([&] { return !movie.isEmpty(); }, 15000))
        return fail("the save panel did not take the movie's name");
    const Clock::time_point started = Clock::now();

    step("build: to a tenth");
    ExportWindowController* sheet = nullptr;
    if (!waitFor([&] { return (sheet = hands::visibleTopLevel<ExportWindowController>()) != nullptr
                                || (sheet = hands::find<ExportWindowController>(window())) != nullptr; }, 20000))
        return fail("no build sheet");
    QPointer<ExportWindowController> guard(sheet);
    if (!waitFor([&] { return !guard || guard->progressIndicator()->value() >= 10; }, 3600000) || !guard)
        return fail("the build sheet went away");

    // Cancel pauses the build and asks whether to stop; no, go on.
    step("build: paused");
    const Clock::time_point paused = Clock::now();
    hands::click(guard->cancelButton());
    QMessageBox* ask = nullptr;
    if (!waitFor([&] { return (ask = openMessage()) != nullptr; }, 10000))
        return fail("Cancel did not ask");
    wait(1000);
    answerMessage(ask, QMessageBox::RejectRole);
    pausedSeconds = secondsSince(paused);

    step("build");
    QMessageBox* built = nullptr;
    if (!waitFor([&] { return (built = openMessage()) != nullptr; }, 3600000))
        return fail("the build did not end");
    buildSeconds = secondsSince(started) - pausedSeconds;
    // Later: showing the movie would hand it to the desktop.
    answerMessage(built, QMessageBox::RejectRole);
    wait(500);
    return QFileInfo::exists(movie) || fail("no movie");
}

void Road::quit()
{
    step("quit");
    if (run_)
        run_->quit();
    run_.reset();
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

    hands::ProgramHome home;
    const RoadMedia media
        = makeRoadMedia(QFile::encodeName(home.path(QStringLiteral("Downloads/Camera"))).toStdString(), photoCount);
    if (media.photos.empty())
        return fail("the ffmpeg program could not make the media");

    // The program's start, as main() does it after the single-instance check.
    const Clock::time_point processStart = Clock::now();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Montavio"));
    QApplication::setQuitOnLastWindowClosed(false);
    QuartzManager::useVersion(2);
    // What the user set: short photos and transitions, so that the movie of 200 photos builds in
    // minutes, and a text watermark for movies.
    JYConfig::setImageDefaultDuration(0.5);
    JYConfig::setTransitionDefaultDuration(0.25);
    Setwell::useWatermarkChanged(true);
    Setwell::setWaterMarkType(0);
    Setwell::setWaterTextContent(QStringLiteral("Montavio"));

    // From the event loop's first turn on: before it the user has no window to wait on.
    StallProbe probe;
    QTimer::singleShot(0, &probe, [&probe] { probe.start(); });
    Road road(media, probe);
    // The steps between the import and the build are gone whether or not they get through; a
    // step that does not is named.
    bool gone = road.start(processStart) && road.importPhotos();
    if (gone) {
        for (bool (Road::*step)() : {&Road::addClipAndMusic, &Road::changeATransition, &Road::addATitleThenUndoAndRedo,
                                     &Road::playSeekAndGoFullScreen}) {
            if (!(road.*step)())
                std::fprintf(stderr, "bench_program: a step did not get through: %s\n", road.failure);
        }
        gone = road.build();
        if (gone && !road.saveQuitAndReopen())
            std::fprintf(stderr, "bench_program: a step did not get through: %s\n", road.failure);
    }
    road.quit();
    probe.stop();

    const StallRecord& stalls = probe.record();
    std::printf("photos: %d\n", photoCount);
    std::printf("program-startup-ms: %.0f   (from just before the application object to the first paint)\n",
                road.startupMs);
    std::printf("import-%d-photos-s: %.2f   (reference: %.1f ms a photo)\n", photoCount, road.importSeconds,
                1000 * road.importSeconds / photoCount);
    std::printf("ui-stall-p99-ms: %.1f   (goal: <= 16)\n", stalls.percentile(99));
    std::printf("ui-stall-longest-ms: %.0f   (goal: <= 100)\n", stalls.longest());
    std::printf("ui-stalls-above-100-ms: %zu   (goal: 0; %zu ticks of the probe)\n", stalls.countAbove(100),
                stalls.count());
    for (const StallRecord::StepStall& stall : stalls.stepsAbove(100))
        std::printf("  stalls above 100 ms during \"%s\": %zu, the longest %.0f ms (handling %s)\n",
                    qPrintable(stall.step), stall.count, stall.longestMs,
                    stall.cause.isEmpty() ? "unknown" : qPrintable(stall.cause));
    std::fflush(stdout);
    if (!gone)
        return fail(road.failure);

    // The encode floor of the movie the road built, on its first 30 seconds.
    const int64_t frames = movieFrames(road.movie);
    bench::EncodeFloor floor(home.path(QStringLiteral("floor")), QSize(1920, 1080),
                             QMWriteFile::encoderSettingsForQscale(GFMovieWriterSink::qualityScaleForCode(road.quality)));
    QDir().mkpath(home.path(QStringLiteral("floor")));
    if (frames <= 0 || !floor.decodePictures(road.movie, 30.0) || floor.frames() <= 0)
        return fail("cannot decode the built movie");
    const std::optional<bench::EncodeFloorRun> floorRun = floor.encode();
    if (!floorRun)
        return fail("the ffmpeg program could not encode");
    const double floorSecondsPerFrame = floorRun->seconds / static_cast<double>(floor.frames());
    const double buildSecondsPerFrame = road.buildSeconds / static_cast<double>(frames);
    std::printf("movie-frames: %lld   (%.1f s)\n", static_cast<long long>(frames),
                static_cast<double>(frames) * 1001 / 30000);
    std::printf("build-seconds: %.1f   (paused %.1f s, taken out)\n", road.buildSeconds, road.pausedSeconds);
    std::printf("encode-floor-seconds: %.1f   (%lld frames)\n", floorRun->seconds,
                static_cast<long long>(floor.frames()));
    std::printf("build-vs-encode-floor: %.3f   (reference: 1 = the ffmpeg program alone)\n",
                buildSecondsPerFrame / floorSecondsPerFrame);
    return 0;
}
