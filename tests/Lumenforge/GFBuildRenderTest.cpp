// The movie builder: what it reports for each outcome, the window of loaded composers, the
// photos a template transition borrows, and a whole project built through the engine and the
// codec layer, read back with ffprobe and ffmpeg.
#include "GFBuildRenderFixture.h"
#include "MovieFixtures.h"

#include <GFMovieWriterSink.h>
#include <GFTemplateTransitionImages.h>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <unistd.h>

using namespace buildfixture;

namespace {

// Connects the project and the event recorder before run(), then blocks in waitUntilDone(), so the
// recorded events are read after the build has stopped adding to them. The result lists the event
// names in the order they came, which lets a test compare the whole sequence at once.
std::vector<QString> build(GFBuildRender& builder, Project& project, Events& events)
{
    builder.setDatasource(&project);
    builder.setDelegate(&events);
    builder.run();
    builder.waitUntilDone();
    EXPECT_FALSE(builder.isRunning());
    return events.events;
}

// Five stills of a tenth of a second each.
void addStills(Project& project, int count)
{
    // The stills share one photo. Still i starts at i * 0.1 s, so they follow each other without a
    // gap: 3 of them last 0.3 s, 30 of them 3 s.
    const int photo = project.addPhoto(Qt::darkCyan);
    for (int i = 0; i < count; ++i)
        project.composers.push_back({ QStringLiteral("None"), i * 0.1, 0.1, { photo } });
}

QStringList filesIn(const QString& folder)
{
    // Hidden files are listed too, so a temporary file left under a dot name also shows up in the
    // checks for an empty folder.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

TEST(GFBuildRenderTest, WriterIsSetUpForTheMovie)
{
    // The writer has to exist as soon as the sink is constructed, before any path is given. What
    // it takes in is 16-bit stereo at 48000 Hz, the rate and channel count that the whole-project
    // test reads back from the finished file.
    const GFMovieWriterSink sink(QStringLiteral("mp4"), { 640, 360 }, 512);
    ASSERT_NE(sink.writer(), nullptr);
    EXPECT_EQ(sink.writer()->srcChannels(), 2);
    EXPECT_EQ(sink.writer()->srcSamplefmt(), AV_SAMPLE_FMT_S16);
    EXPECT_EQ(sink.writer()->srcSamplerate(), 48000);
    EXPECT_EQ(GFBuildRender::titleForPath(QStringLiteral("/home/me/Videos/Holiday.mp4")),
        QStringLiteral("Writing Holiday.mp4"));
}

TEST(GFBuildRenderTest, OutcomesReachTheDelegateAndLeaveNoPartialFile)
{
    // One way a build can end: the output size, an optional unwritable path, a change made to
    // three plain stills, and the exact event sequence expected.
    struct Case {
        const char* name;
        QSizeF size;
        bool missingFolder;
        std::function<void(Project&)> setUp;
        std::vector<QString> events;
        QString errorNames; // a text the reason holds
    };
    const auto nothing = [](Project&) {};
    // A title over a composer whose composition cannot be loaded: the picture under the title
    // would be the one drawn before.
    const auto brokenUnderTitle = [](Project& project) {
        // Composer 1 covers 0.1 to 0.2 s, so the failure comes in the middle of the movie, after
        // the output has begun. The title spans the full 0.3 s and still has something to draw
        // there; the build must fail all the same instead of showing a stale picture beneath it.
        project.composers[1].quartzName = QStringLiteral("Missing");
        project.titleTracks = 1;
        project.titles = { { 0, 0.0, 0.3, QStringLiteral("Over") } };
    };
    // Makes a set-up step that appends a movie clip at 0.3 s, right behind the three stills. Name
    // and content are captured by value because the step runs long after this call has returned.
    const auto movieClip = [](const QString& name, const QByteArray& content) {
        return [name, content](Project& project) {
            const QString file = project.folder.filePath(name);
            // A null array means that the file is not written at all, which gives the case of a
            // clip whose file is gone. An array with text in it gives a file that exists but
            // cannot be read as a movie.
            if (!content.isNull()) {
                QFile out(file);
                ASSERT_TRUE(out.open(QIODevice::WriteOnly));
                out.write(content);
            }
            project.composers.push_back(
                { QStringLiteral("Movie"), 0.3, 0.5, {}, GFVideoComposer::kMovieType, {}, {}, file });
        };
    };
    // The event lists also tell when a fault is found. A lone "failed" means that the build gave
    // up before it announced a beginning, as for an output file that cannot be created or an
    // unusable clip. Once "begin" has been sent, "end" must come before the final outcome.
    const Case cases[] = {
        { "a file that cannot be created", { 64, 48 }, true, nothing, { "failed" }, QString() },
        { "no off-screen buffer below 16 pixels", { 64, 8 }, false, nothing, { "begin", "title", "end", "failed" },
            QStringLiteral("off-screen") },
        { "a frame that does not render", { 64, 48 }, false, brokenUnderTitle, { "begin", "title", "end", "failed" },
            QStringLiteral("Missing") },
        { "a movie clip whose file is gone", { 64, 48 }, false, movieClip(QStringLiteral("gone.mov"), QByteArray()),
            { "failed" }, QStringLiteral("gone.mov") },
        { "a movie clip that is no movie", { 64, 48 }, false,
            movieClip(QStringLiteral("note.mov"), QByteArrayLiteral("not a movie")), { "failed" },
            QStringLiteral("note.mov") },
        { "a whole build", { 64, 48 }, false, nothing, { "begin", "title", "end", "succeed" }, QString() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Project project;
        addStills(project, 3);
        c.setUp(project);
        // Each case gets its own output folder, so a file left by one case cannot be counted in
        // the next.
        QTemporaryDir out;
        const QString path
            = c.missingFolder ? out.filePath(QStringLiteral("gone/out.mp4")) : out.filePath(QStringLiteral("out.mp4"));
        GFBuildRender builder(path, QStringLiteral("mp4"), c.size, 256);
        Events events;
        EXPECT_EQ(build(builder, project, events), c.events);
        // The last event is the outcome, so the checks on the reason, the files left and the
        // percentages all follow from it.
        const bool built = c.events.back() == QLatin1String("succeed");
        // Every failure says why.
        EXPECT_EQ(events.failure.has_value(), !built);
        if (events.failure) {
            EXPECT_FALSE(events.failure->isEmpty());
            EXPECT_TRUE(events.failure->contains(c.errorNames)) << events.failure->toStdString();
        }
        EXPECT_EQ(filesIn(out.path()), built ? QStringList { QStringLiteral("out.mp4") } : QStringList {});
        if (built) {
            EXPECT_EQ(events.title, QStringLiteral("Writing out.mp4"));
            // Every frame reports its share before it is drawn; the finished movie is the whole.
            ASSERT_GE(events.percents.size(), 2u);
            EXPECT_EQ(events.percents.front(), 0.0);
            // The size check above must stop the test first: with fewer than two entries the
            // unsigned size() - 2 would wrap around. The entry before the last is the share
            // reported by the last frame.
            EXPECT_LT(events.percents[events.percents.size() - 2], 100.0);
            EXPECT_EQ(events.percents.back(), 100.0);
        }
    }
}

// Three seconds of stills leave most of the movie undrawn at frame 5, so the build cannot finish
// before it is cancelled. stop() has to wake a paused build; if it did not, waitUntilDone() would
// hang.
TEST(GFBuildRenderTest, CancelWhilePausedEndsAfterTheFrameInProgress)
{
    Project project;
    addStills(project, 30);
    QTemporaryDir out;
    GFBuildRender builder(out.filePath(QStringLiteral("out.mov")), QStringLiteral("mov"), { 64, 48 }, 768);
    Events events;
    // Set in the frame callback while the test thread polls it, hence atomic.
    std::atomic<bool> paused { false };
    events.onFrame = [&](int frame) {
        if (frame == 5) {
            // The pause is asked for before the flag is raised, so when the polling loop ends the
            // request is already in place.
            builder.pause();
            paused = true;
        }
    };
    builder.setDatasource(&project);
    builder.setDelegate(&events);
    builder.run();
    EXPECT_TRUE(builder.isRunning());
    while (!paused)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Leaves a builder that ignored the pause time to draw further frames, which the count below
    // would then show.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(events.frames, 5) << "no frame while paused";
    builder.stop();
    builder.waitUntilDone();
    EXPECT_EQ(events.events, (std::vector<QString> { "begin", "title", "end", "canceled" }));
    EXPECT_TRUE(filesIn(out.path()).isEmpty()) << "the half-written movie is gone";
    // The project keeps weak references to the composers it made, so an expired one shows that the
    // builder no longer owns it.
    for (const auto& composer : project.made)
        EXPECT_TRUE(composer.expired()) << "the build let go of its composers";
}

// Counts the loaded composers at every frame and keeps two maxima, one for the frames of composer
// 10, which borrows photos, and one for the rest. Comparing the maxima for equality catches a
// window that is too wide as well as one that is too narrow.
TEST(GFBuildRenderTest, AFewComposersAheadAreLoadedAndThirteenAroundATemplateTransition)
{
    Project project;
    addStills(project, 30);
    project.composers[10].borrowedPhotos = 2;
    QTemporaryDir out;
    GFBuildRender builder(out.filePath(QStringLiteral("out.mp4")), QStringLiteral("mp4"), { 32, 32 }, 256);
    Events events;
    int mostElsewhere = 0; // composers loaded while frames of the others are drawn
    int mostAround = 0; // while the template transition's are
    bool currentLoaded = true;
    bool behindLoaded = false;
    int frame = 0;
    events.onFrame = [&](int drawn) {
        frame = drawn;
        const auto track = builder.videoTrack();
        // Frame number n is looked up at the time of index n - 1, so number 1 falls at time 0. The
        // time comes in microseconds, and the track expects seconds.
        const auto composer = track->composerAtTime(GFBuildLoop::frameTimeUs(drawn - 1) / 1e6);
        currentLoaded = currentLoaded && composer && composer->renderer();
        int loaded = 0;
        // A composer counts as loaded while it has a renderer.
        for (const auto& object : track->objects())
            loaded += static_cast<GFVideoComposer&>(*object).renderer() ? 1 : 0;
        const int64_t index = track->indexOfObject(composer.get());
        // Composer 10 is kept apart because its lenders widen the window. For the same reason the
        // check on what lies behind leaves it out.
        int& most = index == 10 ? mostAround : mostElsewhere;
        most = std::max(most, loaded);
        // A build only moves forward: what lies behind the current composer is let go.
        if (index != 10 && index > 0 && track->composerAtIndex(index - 1)->renderer())
            behindLoaded = true;
    };
    EXPECT_EQ(build(builder, project, events).back(), QStringLiteral("succeed"));
    // currentLoaded starts as true and behindLoaded as false, so both would pass untested if the
    // callback had never run.
    EXPECT_GT(frame, 0);
    EXPECT_EQ(mostElsewhere, static_cast<int>(GFBuildRender::kLoadedAhead));
    EXPECT_EQ(mostAround, static_cast<int>(GFBuildRender::kLoadedComposers)) << "the lenders up to 10 + 11 are loaded";
    EXPECT_TRUE(currentLoaded);
    EXPECT_FALSE(behindLoaded);
}

TEST(GFBuildRenderTest, TheLoadedWindowKeepsTheMovieClipATransitionShowsRunningOn)
{
    // The window is written as its first index and its count.
    struct Case {
        int64_t index;
        bool borrows;
        bool followsMovie;
        GFIndexRange window;
    };
    // Starting one composer earlier adds one to the count, so the far end stays where it was: from
    // 4 with one more ends at the same index as from 5. At index 0 there is no clip before it and
    // the window keeps its plain size. With borrowed photos the count is the full
    // kLoadedComposers.
    const Case cases[] = {
        { 5, false, false, { 5, GFBuildRender::kLoadedAhead } },
        { 5, false, true, { 4, GFBuildRender::kLoadedAhead + 1 } }, // the clip before stays loaded
        { 0, false, true, { 0, GFBuildRender::kLoadedAhead } },
        { 5, true, true, { 4, GFBuildRender::kLoadedComposers } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(GFBuildRender::loadedWindow(c.index, c.borrows, c.followsMovie), c.window) << c.index << c.followsMovie;
}

// Holds back the load of composer 2 until a frame has come out. If the builder loaded the whole
// window before drawing, frame and load would wait for each other and only the time limit would
// end it.
TEST(GFBuildRenderTest, TheFirstFrameWaitsOnlyForTheComposersItDrawsFrom)
{
    // The third composer of the first window cannot load until the first frame is out.
    Project project;
    addStills(project, 3);
    // The different composition name is what lets the callback below pick out this one load; the
    // other two stills return from it at once.
    project.composers[2].quartzName = QStringLiteral("Ken Burns");
    std::mutex mutex;
    std::condition_variable changed;
    bool frameOut = false;
    bool frameCameFirst = false;
    project.onComposition = [&](const QString& name) {
        if (name != QLatin1String("Ken Burns"))
            return;
        std::unique_lock lock(mutex);
        // Bounded, so that a builder that waits for this load still ends.
        frameCameFirst = changed.wait_for(lock, std::chrono::seconds(20), [&] { return frameOut; });
    };
    Events events;
    events.onFrame = [&](int) {
        {
            // The flag changes under the mutex, so the waiting load cannot miss the notification
            // between testing the flag and going to sleep.
            std::lock_guard lock(mutex);
            frameOut = true;
        }
        changed.notify_all();
    };
    QTemporaryDir out;
    // Declared after everything that its callbacks refer to, so it is destroyed first.
    GFBuildRender builder(out.filePath(QStringLiteral("out.mp4")), QStringLiteral("mp4"), { 32, 32 }, 256);
    EXPECT_EQ(build(builder, project, events).back(), QStringLiteral("succeed"));
    EXPECT_TRUE(frameCameFirst);
}

TEST(GFBuildRenderTest, TemplateTransitionsBorrowFromBothSidesSkippingTheFirstComposer)
{
    // Composer k holds one photo whose width is k + 1; composer 9 is not loaded.
    const auto imagesAt = [](int64_t k) {
        if (k == 9)
            return std::vector<QImage>();
        return std::vector<QImage> { QImage(static_cast<int>(k) + 1, 1, QImage::Format_RGB32) };
    };
    // Turns the borrowed images back into composer indexes, undoing the k + 1 of the widths.
    const auto widths = [](const std::vector<QImage>& images) {
        std::vector<int> list;
        for (const auto& image : images)
            list.push_back(image.width() - 1);
        return list;
    };
    struct Case {
        int64_t index, missing, count;
        std::vector<int> from;
    };
    // The expected indexes lie at distances 3, 5, 7 and so on, with the lower side before the
    // upper. For index 6 the order is 3, 9, 1: one photo gives { 3 }, and two give { 3, 1 }
    // because 9 has nothing to lend. For index 2 of 20 the lower side is used up at once, and the
    // upper side offers 5, 7, 9, 11, 13, of which 9 drops out.
    const Case cases[] = {
        { 6, 1, 12, { 3 } }, { 6, 2, 12, { 3, 1 } }, // 9 is not loaded: 1 comes next
        { 4, 3, 8, { 1, 7 } }, // both ends passed with fewer than asked
        { 3, 2, 4, {} }, // index 0 is never used, nothing above
        { 2, 4, 20, { 5, 7, 11, 13 } }, // only the upper side
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(widths(templateTransitionImages(c.index, c.count, c.missing, imagesAt)), c.from);
    }
}

// The threads of the program, with the niceness of each.
std::map<int, int> threadNiceness()
{
    std::map<int, int> threads;
    // Linux lists each thread of the process as a folder named after its thread id.
    for (const QString& tid : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(tid));
        // A thread may end between the listing and the opening of its file; it is then left out.
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // The name in brackets may hold spaces: the fields are counted after its end.
        const QByteArray line = stat.readAll();
        // Skipping the bracket and the space after it makes fields[0] the 3rd field of the line,
        // so fields[16] is the 19th. The size check covers a read that came back short or empty.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 16)
            threads[tid.toInt()] = fields[16].toInt(); // the 19th field of the line
    }
    return threads;
}

// A build fills every processor: it and each thread it starts run below the window's priority.
TEST(GFBuildRenderTest, TheBuildAndEveryThreadItStartsRunBelowTheProgramsPriority)
{
#if defined(__SANITIZE_THREAD__)
    // The thread checker's runtime adds a thread of its own while the build runs; the other test
    // builds make the check.
    GTEST_SKIP();
#endif
    Project project;
    addStills(project, 5);
    QTemporaryDir out;
    GFBuildRender builder(out.filePath(QStringLiteral("low.mp4")), QStringLiteral("mp4"), QSizeF(192, 108), 1023);
    // Taken before the build starts: a thread id found later but not here belongs to a thread
    // started in between.
    const std::map<int, int> before = threadNiceness();
    const int ours = before.at(static_cast<int>(gettid()));
    std::map<int, int> during;
    Events events;
    // The sample is taken in the middle of the build, while its threads are alive, and read after
    // the build has ended.
    events.onFrame = [&](int frame) {
        if (frame == 3)
            during = threadNiceness();
    };
    ASSERT_EQ(build(builder, project, events).back(), QStringLiteral("succeed"));
    int started = 0;
    for (const auto& [tid, niceness] : during) {
        if (before.count(tid))
            continue;
        ++started;
        // Linux niceness stops at 19, so the expected step of 5 is capped: from 0 at least 5 is
        // asked for, from 16 it is 19 and not 21.
        EXPECT_GE(niceness, std::min(ours + 5, 19)) << "thread " << tid;
    }
    // Without this count the loop above would pass even if it had found no new thread.
    EXPECT_GT(started, 2) << "the build, its writer and the encoder's threads";
    // The calling thread must keep its own niceness; the lowering applies to the build's threads
    // alone.
    EXPECT_EQ(threadNiceness().at(static_cast<int>(gettid())), ours);
}

TEST(GFBuildRenderTest, WholeProjectBuildsToAPlayableMovie)
{
    const QSize size(192, 108);
    Project project;
    const int red = project.addPhoto(QColor(220, 40, 40));
    const int blue = project.addPhoto(QColor(40, 60, 220));
    const int p3 = project.addPhoto(QColor(240, 240, 40));
    const int p4 = project.addPhoto(QColor(40, 200, 200));
    const int p5 = project.addPhoto(QColor(200, 40, 200));
    const int p6 = project.addPhoto(QColor(128, 128, 128));
    const QRectF whole(0, 0, 1, 1);
    const QRectF inner(0.25, 0.25, 0.5, 0.5);
    // The six composers join without a gap: 1.5 + 1 + 1 + 2 + 1.5 + 1 = 8 s. The crops of the two
    // motions meet the fade between them, the first ending on the inner rectangle and the second
    // starting from it.
    project.composers = {
        { QStringLiteral("Ken Burns"), 0.0, 1.5, { red }, GFVideoComposer::kOnePhotoType, whole, inner },
        { QStringLiteral("Fade"), 1.5, 1.0, { red, blue }, GFVideoComposer::kSeveralPhotosType },
        { QStringLiteral("Ken Burns"), 2.5, 1.0, { blue }, GFVideoComposer::kOnePhotoType, inner, whole },
        { QStringLiteral("Theme3"), 3.5, 2.0, { p3, p4, p5 }, GFVideoComposer::kSeveralPhotosType },
        { QStringLiteral("Movie"), 5.5, 1.5, {}, GFVideoComposer::kMovieType, {}, {}, movies::indexedMovie() },
        { QStringLiteral("None"), 7.0, 1.0, { p6 } },
    };
    project.titleTracks = 2;
    project.titles = { { 0, 0.2, 1.0, QStringLiteral("Hello") }, { 1, 4.0, 1.0, QStringLiteral("World") } };
    const QString tone = project.folder.filePath(QStringLiteral("tone.wav"));
    // The tone is made at 44100 Hz while the movie carries 48000 Hz, so the sound has to be
    // resampled on its way in.
    runProgram(QStringLiteral("ffmpeg"),
        { "-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
            "sine=frequency=440:sample_rate=44100:duration=6", "-ac", "2", tone });
    project.soundTracks = 2;
    // The second sound starts at 4 s and plays the tone from 1 s to 6 s, so it ends at 4 + 5 = 9
    // s, later than the last picture.
    project.sounds = { { 0, tone, 0.0, 0.0, 3.0 }, { 1, tone, 4.0, 1.0, 6.0 } }; // the second runs to 9 s
    // None of the photos is pure green, so a green pixel can be put down to the watermark.
    QImage mark(40, 40, QImage::Format_ARGB32);
    mark.fill(Qt::green);

    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("project.mp4"));
    GFBuildRender builder(path, QStringLiteral("mp4"), QSizeF(size), 1023);
    builder.setDrawBanner(true);
    builder.setWatermarkImage(mark);
    builder.setZoomImageRadio(20);
    builder.setPosition(6); // right column, bottom row
    Events events;
    // Everything below reads the finished file, so a build that failed ends the test here.
    ASSERT_EQ(build(builder, project, events), (std::vector<QString> { "begin", "title", "end", "succeed" }));
    EXPECT_EQ(builder.fontColor().alphaF(), 1.0);

    // -count_frames makes ffprobe decode the streams, so nb_read_frames counts the frames that can
    // really be read instead of repeating a number from the container.
    const auto probe = QJsonDocument::fromJson(runProgram(QStringLiteral("ffprobe"),
        { "-v", "error", "-count_frames", "-show_entries",
            "stream=codec_type,r_frame_rate,avg_frame_rate,nb_read_frames,sample_rate,channels,duration:format="
            "duration",
            "-of", "json", path }));
    const QJsonArray streams = probe[QStringLiteral("streams")].toArray();
    ASSERT_EQ(streams.size(), 2);
    for (const auto& value : streams) {
        const QJsonObject stream = value.toObject();
        if (stream[QStringLiteral("codec_type")] == QLatin1String("video")) {
            // Frame 239 falls at 7.975 s and frame 240 would fall at 8.008 s, past the end of the
            // last composer, which leaves 240 frames.
            EXPECT_EQ(stream[QStringLiteral("avg_frame_rate")].toString(), QStringLiteral("30000/1001"));
            // Frames at n x 1001/30000 s for every time below 8 s.
            EXPECT_EQ(stream[QStringLiteral("nb_read_frames")].toString().toInt(), 240);
            EXPECT_NEAR(stream[QStringLiteral("duration")].toString().toDouble(), 240 * 1001 / 30000.0, 0.01);
        } else {
            EXPECT_EQ(stream[QStringLiteral("sample_rate")].toString(), QStringLiteral("48000"));
            EXPECT_EQ(stream[QStringLiteral("channels")].toInt(), 2);
            EXPECT_NEAR(stream[QStringLiteral("duration")].toString().toDouble(), 9.0, 0.1)
                << "the sound runs on after the picture";
        }
    }

    // Every picture, decoded to RGB.
    const QByteArray raw = runProgram(QStringLiteral("ffmpeg"),
        { "-hide_banner", "-loglevel", "error", "-nostdin", "-i", path, "-f", "rawvideo", "-pix_fmt", "rgb24", "-" });
    // The raw rgb24 pictures follow each other without padding: 192 * 108 * 3 = 62208 bytes each.
    const qsizetype frameBytes = size.width() * size.height() * 3;
    // The offsets computed in pixel() are not checked against the buffer, so the total size is
    // established first.
    ASSERT_EQ(raw.size(), 240 * frameBytes);
    // x and y are fractions from the top-left corner and must stay below 1. (0.5, 0.5) gives
    // column 96 in row 54, which is byte (54 * 192 + 96) * 3 = 31392 of the frame.
    const auto pixel = [&](int frame, double x, double y) {
        const auto* p = reinterpret_cast<const uchar*>(raw.constData()) + frame * frameBytes
            + (static_cast<int>(y * size.height()) * size.width() + static_cast<int>(x * size.width())) * 3;
        return QColor(p[0], p[1], p[2]);
    };
    // Compared channel by channel with some slack, since lossy encoding and the conversion to and
    // from YUV shift the colours slightly.
    const auto near = [](QColor actual, QColor expected, int tolerance) {
        return std::abs(actual.red() - expected.red()) <= tolerance
            && std::abs(actual.green() - expected.green()) <= tolerance
            && std::abs(actual.blue() - expected.blue()) <= tolerance;
    };
    // Frame 60 (2.002 s) is the middle of the crossfade from 1.5 to 2.5 s.
    const double share = (60 * 1001 / 30000.0 - 1.5) / 1.0;
    // The share is about 0.502, which gives a blend of (129, 50, 130).
    const QColor blend(static_cast<int>(220 + (40 - 220) * share), static_cast<int>(40 + (60 - 40) * share),
        static_cast<int>(40 + (220 - 40) * share));
    EXPECT_TRUE(near(pixel(60, 0.4, 0.5), blend, 8))
        << pixel(60, 0.4, 0.5).name().toStdString() << " vs " << blend.name().toStdString();
    // The theme shows its three photos side by side.
    EXPECT_TRUE(near(pixel(135, 0.15, 0.5), QColor(240, 240, 40), 10));
    EXPECT_TRUE(near(pixel(135, 0.5, 0.5), QColor(40, 200, 200), 10));
    // The watermark in the bottom-right corner of every frame, and nowhere else.
    for (const int frame : { 0, 60, 135, 239 }) {
        SCOPED_TRACE(frame);
        EXPECT_TRUE(near(pixel(frame, 0.85, 0.85), QColor(0, 255, 0), 12))
            << pixel(frame, 0.85, 0.85).name().toStdString();
        // For the corners that must be free of the mark a larger tolerance is the stricter test:
        // even a pixel roughly near green fails.
        EXPECT_FALSE(near(pixel(frame, 0.15, 0.15), QColor(0, 255, 0), 60));
        EXPECT_FALSE(near(pixel(frame, 0.85, 0.15), QColor(0, 255, 0), 60));
    }
    // The movie clip shows its own frames: frame 171 (5.706 s) is 0.206 s into the clip, about
    // the movie's frame 5 (red 50, green 0, blue 50).
    const QColor movie = pixel(171, 0.5, 0.5);
    EXPECT_NEAR(movie.red(), 55, 20) << movie.name().toStdString();
    EXPECT_LT(movie.green(), 15);
    EXPECT_NEAR(movie.blue(), 50, 8);
}

} // namespace
