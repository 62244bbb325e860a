// Builds a 60-second 1920x1080 movie of fifteen 6000x4000 JPEG photos, each shown with the skin's
// Ken Burns motion and joined to the next by a crossfade, over music, with the movie builder; then
// times the ffmpeg program encoding the same pictures (the built movie decoded to raw BGRA video
// beforehand) with the same encoder settings, in the same run. Prints the build's time, its peak
// memory, how far its memory grew between a quarter of the movie and its end, the ffmpeg program's
// own time and peak memory, the processor time and the movie size of each, the ratio of the two
// times, and how far the build's peak memory lies above the ffmpeg program's.

#include "../support/EncodeFloor.h"

#include <GFBuildRender.h>
#include <GFImage.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMCodec.h>
#include <QMWriteFile.h>
#include <QProcess>
#include <QTemporaryDir>
#include <SystemPaths.h>
#include <UserDefaults.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <sys/resource.h>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kPhotos = 15;
constexpr double kMotionSeconds = 3.0;
constexpr double kFadeSeconds = 1.0;
constexpr int kQuality = 1023; // the best picture: x264 CRF 18
// 15 motions of 3 s make 45, 14 fades of 1 s make 14, and the extra second of the last motion
// brings it to 60. The lengths set in renderVideoComposerAtIndex must add up to the same sum.
constexpr double kMovieSeconds = kPhotos * kMotionSeconds + (kPhotos - 1) * kFadeSeconds + 1.0; // 60 s

using Clock = std::chrono::steady_clock;

// A /proc/self/status figure in megabytes ("VmHWM", "VmRSS").
double statusMegabytes(const std::string& key)
{
    // The kernel gives these figures in kB, hence the division by 1024. VmRSS is the memory held
    // now, VmHWM the highest it has been since the process started.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The colon makes the whole key match, not just a beginning of it. atof skips the blanks
        // before the number and stops at the unit; a key that is not there gives 0.
        if (line.rfind(key + ":", 0) == 0)
            return std::atof(line.c_str() + key.size() + 1) / 1024.0;
    }
    return 0;
}

// Starts all the commands at once and only then waits for them, so the photos and the music are
// made in parallel. A failure does not cut the waiting short: the other programs still finish
// before false is returned.
bool runAll(const std::vector<QStringList>& commands)
{
    std::vector<std::unique_ptr<QProcess>> running;
    for (const QStringList& arguments : commands) {
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QStringLiteral("ffmpeg"), arguments);
        running.push_back(std::move(process));
    }
    bool ok = true;
    for (auto& process : running) {
        // -1 waits without a time limit. A program that could not be started fails here too, since
        // waitForFinished then returns false.
        if (!process->waitForFinished(-1) || process->exitStatus() != QProcess::NormalExit || process->exitCode() != 0)
            ok = false;
    }
    return ok;
}

QStringList ffmpeg(const QStringList& arguments)
{
    return bench::ffmpegArguments(arguments);
}

// One entry of the Inputs array. The name and type go into the XML unescaped, so they must not
// contain characters such as < or &.
QByteArray input(const char* name, const char* type)
{
    return QByteArray("<dict><key>Name</key><string>") + name + "</string><key>Type</key><string>" + type
        + "</string></dict>";
}

// Wraps the inputs and a single shader layer in a property list. The fragment source is also
// inserted unescaped, so a shader with < or & in it would break the XML.
QByteArray composition(const QByteArray& inputs, const char* fragment)
{
    return QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)"
                      "<key>ClearFrame</key><true/><key>Inputs</key><array>")
        + inputs
        + "</array><key>Layers</key><array><dict><key>Type</key><string>shader</string>"
          "<key>Blend</key><string>replace</string><key>Fragment</key><string>"
        + fragment + "</string></dict></array></dict></plist>";
}

// The crossfade; the motions use the skin's own "Ken Burns".
bool writeCrossFade(const QString& folder)
{
    // mix gives Image0 alone at progress 0 and Image1 alone at progress 1, so the order of the two
    // images decides which photo fades out.
    const QByteArray data = composition(input("Image0", "image") + input("Image1", "image") + input("Percent", "number"),
        "void main() { fragColor = mix(Image0_fit(), Image1_fit(), progress); }");
    // The file name has to be the quartz name of the fades plus .qtz, because
    // renderPathForComposer builds the path from that name.
    QFile out(folder + QStringLiteral("/Cross Fade.qtz"));
    return out.open(QIODevice::WriteOnly) && out.write(data) == data.size();
}

// The slideshow: motion, crossfade, motion ... the last motion a second longer; neighbours share
// their photo objects, as the storyboard's shared cells do.
class Slideshow final : public GFBuildRenderDataSource {
public:
    Slideshow(QString folder, QString music)
        : folder_(std::move(folder))
        , music_(std::move(music))
    {
    }

    static QString photoPath(const QString& folder, int k) { return folder + QStringLiteral("/photo%1.jpg").arg(k); }

    // 15 motions with a fade between each two neighbours: 29 composers, indexes 0 to 28.
    int64_t renderComposerCountOfVideoTrack() override { return 2 * kPhotos - 1; }
    // Even indexes are motions, odd ones the fade from photo index / 2 to the next. Index 5 is the
    // fade from photo 2 to photo 3: it starts at 2 * 4 + 3 = 11 s and lasts 1 s. The last, index
    // 28, is the motion of photo 14, from 56 to 60 s.
    std::shared_ptr<GFVideoComposer> renderVideoComposerAtIndex(int64_t index) override
    {
        const int photo = static_cast<int>(index / 2);
        const bool motion = index % 2 == 0;
        auto composer = std::make_shared<GFVideoComposer>();
        composer->setTrackStart(
            static_cast<double>(photo) * (kMotionSeconds + kFadeSeconds) + (motion ? 0.0 : kMotionSeconds));
        composer->setDuration(motion ? (photo == kPhotos - 1 ? kMotionSeconds + 1.0 : kMotionSeconds) : kFadeSeconds);
        if (motion) {
            composer->setQuartzName(QStringLiteral("Ken Burns"));
            composer->setQtzType(GFVideoComposer::kOnePhotoType);
            composer->setNeedImageCount(1);
            // Rectangles of the picture's shape, as the Ken Burns editor makes them: a 3:2 photo
            // shown at 16:9 keeps 27/32 of its height.
            constexpr double kShape = 27.0 / 32.0;
            const QRectF whole(0, (1 - kShape) / 2, 1, kShape);
            // The corner varies with the photo but the rectangle stays inside the picture: x is at
            // most 0.3 and ends at 0.9, y is at most 0.3 and ends at about 0.81.
            const QRectF detail(photo % 3 * 0.15, 0.1 + photo % 2 * 0.2, 0.6, 0.6 * kShape);
            // Even photos move from the whole to the detail and odd ones back, so both directions
            // are built.
            composer->setBeginPosition(photo % 2 ? detail : whole);
            composer->setEndPosition(photo % 2 ? whole : detail);
            // Reads the start and duration back from the composer, so both must be set before
            // this.
            composer->addObject(photoObject(photo, composer->trackStart(), composer->duration()));
        } else {
            composer->setQuartzName(QStringLiteral("Cross Fade"));
            composer->setQtzType(GFVideoComposer::kSeveralPhotosType);
            composer->setNeedImageCount(2);
            // The times given here count only when the photo has no living object yet; otherwise
            // photoObject returns the one its motion already uses, with its own times.
            composer->addObject(photoObject(photo, composer->trackStart(), 0.5));
            composer->addObject(photoObject(photo + 1, composer->trackStart() + 0.5, 0.5));
        }
        return composer;
    }
    int64_t renderCountOfTitleTracks() override { return 0; }
    int64_t renderTitleCountOfTitleTrack(int64_t) override { return 0; }
    std::shared_ptr<GFSubtitleComposer> renderTitleAtIndex(int64_t, int64_t) override { return nullptr; }
    int64_t renderCountOfAudioTracks() override { return 1; }
    int64_t renderAudioCountOfAudioTrack(int64_t) override { return 1; }
    // One clip under the whole movie. The music file is made a second longer than kMovieSeconds,
    // so the clip does not run past its end.
    GFAudioPtr renderAudioAtIndex(int64_t, int64_t) override
    {
        auto clip = std::make_shared<GFAudio>();
        clip->setPath(music_);
        clip->setStart_time(0);
        clip->setStop_time(kMovieSeconds);
        clip->setTrackStart(0);
        clip->setDuration(kMovieSeconds);
        clip->setVolume(256);
        return clip;
    }
    // Only the motion comes from the skin, whose folder is fixed at compile time; any other name
    // is looked for in the temporary folder, where writeCrossFade put its file.
    QString renderPathForComposer(const QString& name) override
    {
        return (name == QLatin1String("Ken Burns") ? QStringLiteral(MONTAVIO_SKIN_SOURCE) : folder_) + QLatin1Char('/')
            + name + QStringLiteral(".qtz");
    }
    bool renderComposerIsKenburns(const QString& name) override { return name == QLatin1String("Ken Burns"); }
    bool renderComposerIsMotion(const QString& name) override { return name == QLatin1String("Ken Burns"); }
    int64_t renderActualNeedImageCountOfTransition(const QString&) override { return 0; }

private:
    // Hands out one object per photo for as long as somebody holds it. The map keeps only weak
    // pointers, so it does not keep photos in memory by itself, which would distort the memory
    // figures; once the last holder lets go, the next request makes a new object with that
    // request's times.
    GFImagePtr photoObject(int photo, double start, double length)
    {
        if (auto shared = photos_[photo].lock())
            return shared;
        auto image = std::make_shared<GFImage>();
        image->setPath(photoPath(folder_, photo));
        image->setTrackStart(start);
        image->setDuration(length);
        photos_[photo] = image;
        return image;
    }

    QString folder_;
    QString music_;
    std::map<int, std::weak_ptr<GFImage>> photos_;
};

class Progress final : public GFBuildRenderDelegate {
public:
    void renderBegin() override { }
    void renderTitle(const QString&) override { }
    // Counts calls and ignores the times passed in. The memory is sampled at exactly the two
    // counts main sets; if a build never reaches one of them, its figure stays 0.
    void renderTimePast(double, double) override
    {
        ++frames_;
        if (frames_ == quarterFrame)
            rssAtQuarter = statusMegabytes("VmRSS");
        if (frames_ == threeQuarterFrame)
            rssAtThreeQuarters = statusMegabytes("VmRSS");
    }
    void renderEnd() override { }
    void renderSucceed(const QString&) override { succeeded = true; }
    void renderFailed(const std::optional<QString>& error) override
    {
        std::fprintf(stderr, "build failed: %s\n", error ? qPrintable(*error) : "");
    }
    void renderCanceled() override { std::fprintf(stderr, "build cancelled\n"); }

    int quarterFrame = 0;
    int threeQuarterFrame = 0;
    double rssAtQuarter = 0;
    double rssAtThreeQuarters = 0;
    // Atomic, so the result can be set on one thread and read on another.
    std::atomic<bool> succeeded { false };

private:
    int frames_ = 0;
};

} // namespace

int main(int argc, char** argv)
{
    // Falls back to offscreen only when there is no display and no platform was chosen. It must
    // happen before QGuiApplication is constructed, which picks the platform.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>());
    QMInitCodec();
    // The X's are replaced to make a unique name. The folder is deleted with everything in it when
    // dir goes out of scope, so photos, movie and decoded pictures last only for this run.
    QTemporaryDir dir(QDir(mv::privateTemporaryFolder()).filePath(QStringLiteral("bench-build-XXXXXX")));
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    const QString folder = dir.path();

    // The photos and the music, made by the ffmpeg program.
    std::vector<QStringList> assets;
    for (int k = 0; k < kPhotos; ++k) {
        // A different seed for each photo gives fifteen different pictures, and the noise gives
        // the decoder and the encoder fine detail to work on.
        assets.push_back(ffmpeg({ "-f", "lavfi", "-i",
            QStringLiteral("gradients=s=6000x4000:n=5:seed=%1,noise=alls=10:allf=u,format=yuvj420p").arg(k + 1),
            "-frames:v", "1", "-q:v", "3", Slideshow::photoPath(folder, k) }));
    }
    const QString music = folder + QStringLiteral("/music.wav");
    // The bar separates the two channels, a 220 Hz and a 330 Hz tone, both swelling and fading as
    // the slow sine passes zero every 2 s.
    assets.push_back(ffmpeg({ "-f", "lavfi", "-i",
        QStringLiteral("aevalsrc=0.3*sin(220*2*PI*t)*sin(0.5*PI*t)|0.3*sin(330*2*PI*t):s=48000:d=%1")
            .arg(kMovieSeconds + 1),
        music }));
    if (!runAll(assets) || !writeCrossFade(folder)) {
        std::fprintf(stderr, "cannot make the project\n");
        return 1;
    }

    // Two rounds of the build and of the encode floor, interleaved; the faster run of each counts.
    const QString movie = folder + QStringLiteral("/movie.mp4");
    bench::EncodeFloor floor(folder, QSize(kWidth, kHeight), QMWriteFile::encoderSettingsForQscale(1.0));
    Slideshow slideshow(folder, music);
    // Larger than any real time, so the first round always replaces it.
    double buildSeconds = 1e30;
    double floorSeconds = 1e30;
    double floorPeakMegabytes = 0;
    double buildProcessorSeconds = 0;
    double floorProcessorSeconds = 0;
    double floorMovieMegabytes = 0;
    double growthMegabytes = 0;
    for (int round = 0; round < 2; ++round) {
        // New for each round, because its frame count and success flag must start afresh. It is
        // declared outside the builder's block so that it outlives the builder that reports to it.
        Progress progress;
        // At 30000/1001 frames a second, 60 s give 1798 whole frames, so memory is sampled at
        // frames 449 and 1348. Both lie well inside the movie, away from the start-up and the
        // finish.
        const int frames = static_cast<int>(kMovieSeconds * 30000 / 1001);
        progress.quarterFrame = frames / 4;
        progress.threeQuarterFrame = frames * 3 / 4;
        {
            // The block destroys the builder before the ffmpeg program is timed, so the two do not
            // overlap.
            GFBuildRender builder(movie, QStringLiteral("mp4"), QSizeF(kWidth, kHeight), kQuality);
            builder.setDatasource(&slideshow);
            builder.setDelegate(&progress);
            const auto start = Clock::now();
            const double processorStart = bench::processorSeconds(RUSAGE_SELF);
            builder.run();
            // The clock may stop only after this wait, or the time would not cover the whole
            // build.
            builder.waitUntilDone();
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            // Has to come before buildSeconds is updated, as it compares with the best time so
            // far. That way the processor time belongs to the same round as the time printed.
            if (seconds < buildSeconds)
                buildProcessorSeconds = bench::processorSeconds(RUSAGE_SELF) - processorStart;
            buildSeconds = std::min(buildSeconds, seconds);
        }
        // The delegate has already printed the reason for a failed or cancelled build.
        if (!progress.succeeded)
            return 1;
        growthMegabytes = std::max(growthMegabytes, progress.rssAtThreeQuarters - progress.rssAtQuarter);
        // The same pictures, decoded beforehand.
        if (round == 0 && !floor.decodePictures(movie)) {
            std::fprintf(stderr, "cannot decode the movie\n");
            return 1;
        }
        const std::optional<bench::EncodeFloorRun> run = floor.encode();
        if (!run) {
            std::fprintf(stderr, "the ffmpeg program could not encode\n");
            return 1;
        }
        if (run->seconds < floorSeconds) {
            floorProcessorSeconds = run->processorSeconds;
            floorMovieMegabytes = run->movieMegabytes;
        }
        floorSeconds = std::min(floorSeconds, run->seconds);
        // Times keep the better round, but the peak keeps the higher one, to match the build's own
        // peak, which also spans both rounds.
        floorPeakMegabytes = std::max(floorPeakMegabytes, run->peakMegabytes);
    }
    // The highest point of this process over its whole life, including both builds and the setup.
    // The ffmpeg programs are separate processes and do not count in it.
    const double peakMegabytes = statusMegabytes("VmHWM");
    // The two movies' sizes: the encoder's work grows with what it keeps of the pictures.
    const double movieMegabytes = static_cast<double>(QFileInfo(movie).size()) / 1e6;
    QMUnInitCodec();
    std::printf("movie-seconds: %.1f\n", kMovieSeconds);
    std::printf("encode-floor-seconds: %.2f\n", floorSeconds);
    std::printf("encode-floor-peak-rss-mb: %.0f\n", floorPeakMegabytes);
    std::printf("encode-floor-movie-mb: %.1f\n", floorMovieMegabytes);
    std::printf("build-movie-mb: %.1f\n", movieMegabytes);
    std::printf("build-rss-growth-mb: %.0f\n", growthMegabytes);
    std::printf("encode-floor-processor-seconds: %.1f\n", floorProcessorSeconds);
    std::printf("build-processor-seconds: %.1f\n", buildProcessorSeconds);
    std::printf("build-seconds: %.2f\n", buildSeconds);
    std::printf("build-peak-rss-mb: %.0f\n", peakMegabytes);
    std::printf("build-rss-over-encoder-mb: %.0f\n", peakMegabytes - floorPeakMegabytes);
    // 1.000 means the build took as long as encoding alone; 1.250 means a quarter longer.
    std::printf("build-vs-encode-floor: %.3f\n", buildSeconds / floorSeconds);
    return 0;
}
