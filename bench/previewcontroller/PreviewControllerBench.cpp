// Plays a 30-second 1280x720 slideshow of photos with Ken Burns motions and fade transitions in
// the preview through its controller, while the main thread edits the slideshow 100 times the way
// the timeline does: the motion under the play head replaced by a still and back, a transition
// taken out and put back. Every edit reaches the render tracks through the controller's
// translation on the main thread. Measures how long the main thread is held up (a 4 ms heartbeat
// and each edit's own time) and how long a change of the picture under the play head takes to be
// on screen. With --no-edits it plays as long without editing, for comparison.
#include "PreviewFixture.h"

#include <KDPlayerViewController.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QLinearGradient>
#include <QMCodec.h>
#include <QPainter>
#include <QTimer>
#include <UserDefaults.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

// Answers by name alone, so the names must match those that writeCompositions writes. Names other
// than the two below count as one-image effects without motion, which "None" relies on.
class BenchEffects final : public KDEffectFacts {
public:
    explicit BenchEffects(QString folder)
        : folder_(std::move(folder))
    {
    }
    int64_t imageCountByName(const QString& name) const override { return name == QLatin1String("Fade") ? 2 : 1; }
    bool isMotionEffect(const QString& name) const override { return name == QLatin1String("Ken Burns"); }
    QString quartzPathByName(const QString& name) const override
    {
        return QDir(folder_).filePath(name + QStringLiteral(".qtz"));
    }
    bool isKenburns(const QString& name) const override { return name == QLatin1String("Ken Burns"); }

private:
    QString folder_;
};

class Ends final : public KDPlayerViewControllerDelegate {
public:
    void playerViewControllerProgress(KDPlayerViewController*, double) override { }
    void playerViewControllerDidCompleted(KDPlayerViewController*) override { ++completions; }
    std::atomic<int> completions { 0 };
};

void write(const QDir& folder, const QString& name, const QByteArray& data)
{
    QFile file(folder.filePath(name + QStringLiteral(".qtz")));
    if (file.open(QIODevice::WriteOnly))
        file.write(data);
}

// The compositions the slideshow uses, as the preview's own tests write them.
void writeCompositions(const QDir& folder)
{
    using playerview::composition;
    using playerview::input;
    const QString image = QStringLiteral("image");
    const QString number = QStringLiteral("number");
    // The sampled rectangle goes from the Begin values to the End values. With the rectangles
    // effect() sets, (0, 0, 1, 1) and (0.25, 0.25, 0.5, 0.5), it is (0.125, 0.125, 0.75, 0.75) at
    // progress 0.5.
    write(folder, QStringLiteral("Ken Burns"),
        composition(input("Image0", image) + input("Percent", number) + input("Begin_X", number)
                + input("Begin_Y", number) + input("Begin_W", number) + input("Begin_H", number)
                + input("End_X", number) + input("End_Y", number) + input("End_W", number) + input("End_H", number)
                + input("Interpolation", number),
            "void main() { vec4 r = mix(vec4(Begin_X, Begin_Y, Begin_W, Begin_H), "
            "vec4(End_X, End_Y, End_W, End_H), progress); fragColor = Image0_rect(uv, r); }"));
    write(folder, QStringLiteral("Fade"),
        composition(input("Image0", image) + input("Image1", image) + input("Percent", number),
            "void main() { fragColor = mix(Image0_at(), Image1_at(), progress); }"));
    // Opaque black whatever the image holds, so that isBlack can tell a still from a motion in a
    // shown frame.
    write(folder, QStringLiteral("None"),
        composition(input("Image0", image) + input("Percent", number),
            "void main() { fragColor = vec4(0.0, 0.0, 0.0, 1.0); }"));
    write(folder, QStringLiteral("Banner"), composition(QString(), "void main() { fragColor = vec4(0.0); }", false));
}

// The middle of each photo has to stay far from black for isBlack to work: photo 0 runs from (255,
// 0, 0) to (0, 160, 160), which is about (127, 80, 80) at its centre.
KDImagePtr photo(const QDir& folder, int k)
{
    QImage picture(1920, 1080, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, 1920, 1080);
    gradient.setColorAt(0, QColor::fromHsv((k * 37) % 360, 255, 255));
    gradient.setColorAt(1, QColor::fromHsv((k * 37 + 180) % 360, 255, 160));
    painter.fillRect(picture.rect(), gradient);
    painter.end();
    const QString path = folder.filePath(QStringLiteral("photo%1.png").arg(k));
    picture.save(path);
    auto cell = std::make_shared<KDImage>();
    cell->setPath(path);
    return cell;
}

// The number of cells becomes the needed image count, 1 for a motion or still and 2 for a fade, by
// which the editor in main tells them apart.
KDQuartzObjectPtr effect(const QString& name, double start, double length, std::vector<KDImagePtr> cells)
{
    auto object = std::make_shared<KDQuartzObject>();
    object->setQuartzName(name);
    object->setNeedImageCount(static_cast<qint64>(cells.size()));
    object->setTrackStart(start);
    object->setDuration(length);
    object->setBeginPosition(QRectF(0, 0, 1, 1));
    object->setEndPosition(QRectF(0.25, 0.25, 0.5, 0.5));
    object->addImages(std::move(cells));
    return object;
}

// Returns true as soon as done() holds and false once timeoutMs has passed. The handlers of other
// timers, such as the heartbeat and the editor in main, run inside this call.
template <class Predicate>
bool waitFor(Predicate done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // WaitForMoreEvents sleeps until an event comes. Without this 2 ms timer a quiet event loop
    // would leave both done() and the timeout untested.
    QTimer wake;
    wake.start(2);
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Nearest rank on a sorted copy: of ten values, 0.5 takes index ceil(5) - 1 = 4 and 0.95 takes
// ceil(9.5) - 1 = 9, the largest. No values give 0. The fraction has to be above 0 and at most 1.
double percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(std::ceil(fraction * static_cast<double>(values.size()))) - 1];
}

// Looks at the centre pixel alone; channels up to 7 still count as black, and a null image does
// not.
bool isBlack(const QImage& frame)
{
    if (frame.isNull())
        return false;
    const QColor centre = frame.pixelColor(frame.width() / 2, frame.height() / 2);
    return centre.red() < 8 && centre.green() < 8 && centre.blue() < 8;
}

// A picture change asked for, waiting to be seen.
struct PictureChange {
    // Taken on the GFFrameClock before the edit is made, so the edit's own time is part of the
    // measured delay.
    double askedAt = 0.0;
    double start = 0.0; // the changed object's span
    double stop = 0.0;
    bool black = false; // what the change shows under the play head
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // --no-edits plays as long without editing: the frames shown to compare with.
    const bool editing = !app.arguments().contains(QStringLiteral("--no-edits"));
    mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>());
    QMInitCodec();
    {
        // Declared first in this block, so the folder is removed after the controller and
        // slideshow that use its files are gone. The block itself ends before QMUnInitCodec is
        // called.
        QTemporaryDir folder;
        const QDir dir(folder.path());
        writeCompositions(dir);

        const auto slideshow = std::make_shared<KDSlideshow>();
        KDPlayerViewController::Services services;
        services.effects = std::make_shared<BenchEffects>(folder.path());
        KDPlayerViewController controller(slideshow, services);
        Ends ends;
        controller.setDelegate(&ends);
        GFTimelinePlayerView* view = controller.view();
        view->resize(1280, 720);

        // Ten photos, each a Ken Burns motion of 2.4 s, with a fade of 2/3 s between neighbours,
        // added after the view loaded, as the timeline adds them.
        constexpr int kPhotos = 10;
        constexpr double kMotion = 2.4;
        constexpr double kFade = 2.0 / 3.0;
        std::vector<KDImagePtr> cells;
        for (int k = 0; k < kPhotos; ++k)
            cells.push_back(photo(dir, k));
        const KDVideoTrackPtr track = slideshow->videoTrack();
        double start = 0.0;
        // Motions land on even indexes and fades on odd ones, 19 objects in all, which the
        // editor's index arithmetic counts on. The length is 10 * 2.4 + 9 * 2/3 = 30 s; the first
        // fade runs from 2.4 to about 3.07, where the second motion starts.
        for (int k = 0; k < kPhotos; ++k) {
            track->addQuartzObject(effect(QStringLiteral("Ken Burns"), start, kMotion, { cells[k] }));
            start += kMotion;
            if (k + 1 < kPhotos) {
                track->addQuartzObject(effect(QStringLiteral("Fade"), start, kFade, { cells[k], cells[k + 1] }));
                start += kFade;
            }
        }
        const int64_t count = track->countOfMedias();
        controller.loadDataFromQuartzIndex(0, count - 1); // the timeline shows the whole slideshow

        std::optional<PictureChange> change;
        std::vector<double> pictureMs;
        int missed = 0;
        int framesShown = 0;
        view->setFrameShownObserver([&](const GFTimelinePlayerView::ShownFrame& frame) {
            if (frame.tickTime > 0.0)
                ++framesShown;
            // A frame already on screen when the change was asked for cannot show it.
            if (!change || frame.tickTime <= 0.0 || frame.shownAt <= change->askedAt)
                return;
            // Outside the changed object's span another object is drawn, whose colour says nothing
            // about the change.
            if (frame.time < change->start || frame.time >= change->stop)
                return;
            // After a motion became a still the awaited frame is black, after the reverse it is
            // not. Clearing the change keeps later frames from being measured again and lets the
            // editor ask for the next one.
            if (isBlack(frame.image) == change->black) {
                pictureMs.push_back((frame.shownAt - change->askedAt) * 1000.0);
                change.reset();
            }
        });
        view->show();
        waitFor([&] { return view->isVisible(); }, 5000);
        controller.seekTo(0.0);
        // Everything the timeline shows is loaded before play starts.
        const bool loaded = waitFor(
            [&] {
                // An object counts as loaded once its composer has a renderer. Running out of time
                // does not end the run; it is printed as "no" beside the figures.
                for (int64_t i = 0; i < count; ++i) {
                    if (!view->videoTrack()->composerAtIndex(i)->renderer())
                        return false;
                }
                return true;
            },
            60000);
        std::printf("loaded-before-play: %s\n", loaded ? "yes" : "no");
        std::vector<double> stallMs;
        constexpr double kBeatMs = 4.0;
        QTimer heartbeat;
        heartbeat.setTimerType(Qt::PreciseTimer);
        double lastBeat = GFFrameClock::now();
        QObject::connect(&heartbeat, &QTimer::timeout, [&] {
            const double now = GFFrameClock::now();
            // A beat 11 ms after the last one records 7 ms; one that comes early records 0.
            stallMs.push_back(std::max(0.0, (now - lastBeat) * 1000.0 - kBeatMs));
            lastBeat = now;
        });

        // Counts the editor's rounds, including those of case 0 that find nothing to change. The
        // hundredth, number 99, is a case 0, so by then the fades taken out are back in place.
        int edits = 0;
        KDObjectPtr removed;
        int64_t removedAt = -1;
        QTimer editor;
        QObject::connect(&editor, &QTimer::timeout, [&] {
            if (edits >= 100)
                return;
            const double begin = GFFrameClock::now();
            if (!editing) { // the same play without edits, for comparison
                ++edits;
                return;
            }
            // A change not seen within 2 s is given up and counted as missed, since a pending one
            // holds back further picture changes.
            if (change && begin - change->askedAt > 2.0) {
                ++missed;
                change.reset();
            }
            // Three rounds make one cycle: round 7 has k = 2 and is a case 1, which takes out the
            // fade at 1 + 2 * 2 = 5.
            const int k = edits / 3;
            switch (edits % 3) {
            case 0: { // the still or motion under the play head becomes the other
                const int64_t index = track->quartzObjectIndexAtTime(controller.player()->currentTime());
                const auto object = track->quartzObjectAtIndex(index);
                // An object with less than 1 s left is skipped, as the play head could leave it
                // before the new picture is up: in the first motion, which ends at 2.4, a change
                // at 1.3 can go ahead and one at 1.5 cannot.
                if (!object || object->needImageCount() != 1 || change
                    || object->trackStart() + object->duration() - controller.player()->currentTime() < 1.0)
                    break;
                const auto replacement = std::static_pointer_cast<KDQuartzObject>(object->copy());
                const bool toStill = object->quartzName() != QLatin1String("None");
                replacement->setQuartzName(toStill ? QStringLiteral("None") : QStringLiteral("Ken Burns"));
                // Set before the replacement is made, so that the first frame to show it finds the
                // change waiting.
                change
                    = PictureChange { begin, object->trackStart(), object->trackStart() + object->duration(), toStill };
                track->replaceObjectInMediasAtIndex(index, replacement);
                break;
            }
            case 1: // a transition taken out
                removedAt = 1 + 2 * (k % (kPhotos - 1));
                removed = track->mediaAtIndex(removedAt);
                track->removeObjectFromMediasAtIndex(removedAt);
                break;
            default: // and put back
                // Depends on the round before having filled removed and removedAt. Putting the
                // fade back restores the alternation of motions and fades for the next cycle.
                track->insertObjectInMediasAtIndex(removed, removedAt);
                break;
            }
            stallMs.push_back((GFFrameClock::now() - begin) * 1000.0);
            ++edits;
            if (!controller.isRunning())
                controller.play();
        });
        framesShown = 0;
        controller.play();
        // Without this the time since the heartbeat was set up, starting play included, would go
        // into the first sample.
        lastBeat = GFFrameClock::now();
        heartbeat.start(static_cast<int>(kBeatMs));
        editor.start(40);
        waitFor([&] { return edits >= 100; }, 60000);
        waitFor([&] { return !change; }, 2000);
        editor.stop();
        heartbeat.stop();
        controller.stop();

        // Turns milliseconds into frames: at 60 Hz, 50 ms is 0.05 / (1 / 60) = 3 frames.
        const double period = 1.0 / view->refreshRate();
        std::printf("refresh-rate: %.1f\n", view->refreshRate());
        std::printf("edits: %d\n", edits);
        std::printf("frames-shown-while-editing: %d\n", framesShown);
        std::printf("controller-main-thread-stall-p99-ms: %.1f\n", percentile(stallMs, 0.99));
        std::printf("picture-changes: %zu\n", pictureMs.size());
        std::printf("picture-changes-missed: %d\n", missed + (change ? 1 : 0));
        std::printf("edit-to-picture-p50-ms: %.1f (%.1f frames)\n", percentile(pictureMs, 0.5),
            percentile(pictureMs, 0.5) / 1000.0 / period);
        std::printf("edit-to-picture-p95-ms: %.1f (%.1f frames)\n", percentile(pictureMs, 0.95),
            percentile(pictureMs, 0.95) / 1000.0 / period);
        std::fflush(stdout);
    }
    QMUnInitCodec();
    return 0;
}
