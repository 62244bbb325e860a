/*
 * Measures what the ffmpeg program needs to encode pictures that are already decoded.
 * decodePictures() must run first: it writes the raw file that frames() counts and encode() reads.
 * Both go through runFfmpegMeasured(), which starts the child, samples its memory and reaps it.
 * The raw file lasts until the destructor, so encode() can be repeated on the same pictures.
 */
#include "EncodeFloor.h"

#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace bench {

double processorSeconds(int who)
{
    rusage usage {};
    getrusage(who, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

bool runFfmpegMeasured(const QStringList& arguments, double& peakMegabytes)
{
    std::vector<std::string> strings {"ffmpeg"};
    for (const QString& argument : arguments)
        strings.push_back(QFile::encodeName(argument).toStdString());
    // Pointers are taken once `strings` is complete, since growing it could move the texts they
    // point to.
    std::vector<char*> argv;
    for (std::string& argument : strings)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, "ffmpeg", nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    // The child's own high-water mark, read while it runs (the exit status of a spawned child
    // carries its parent's).
    const std::string status = "/proc/" + std::to_string(child) + "/status";
    int exit = 0;
    // Memory is read before the wait, because the /proc entry goes away once the child is reaped.
    for (;;) {
        std::ifstream file(status);
        for (std::string line; std::getline(file, line);) {
            // The value after the six-character label is in kB: 204800 becomes 200. The peak is
            // only ever raised, so callers start it at 0.
            if (line.rfind("VmHWM:", 0) == 0)
                peakMegabytes = std::max(peakMegabytes, std::atof(line.c_str() + 6) / 1024.0);
        }
        const pid_t done = waitpid(child, &exit, WNOHANG);
        if (done == child)
            break;
        if (done < 0)
            return false;
        // The pause also sets how finely the end is noticed: a caller's wall time can include up
        // to about one pause after the child has ended.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return WIFEXITED(exit) && WEXITSTATUS(exit) == 0;
}

QStringList ffmpegArguments(const QStringList& arguments)
{
    return QStringList {"-hide_banner", "-loglevel", "error", "-nostdin", "-y"} + arguments;
}

EncodeFloor::EncodeFloor(QString folder, QSize size, const QMWriteFile::EncoderSettings& settings)
    : folder_(std::move(folder))
    , size_(size)
    , settings_(settings)
{
}

EncodeFloor::~EncodeFloor()
{
    // The encoded movie stays in the folder; a later encode overwrites it through -y.
    QFile::remove(raw());
}

QString EncodeFloor::raw() const
{
    return folder_ + QStringLiteral("/pictures.bgra");
}

QString EncodeFloor::output() const
{
    return folder_ + QStringLiteral("/floor.mp4");
}

bool EncodeFloor::decodePictures(const QString& movie, double seconds)
{
    QStringList arguments {"-i", movie};
    // Placed after the input, -t limits what is written; zero or less decodes the whole movie.
    if (seconds > 0)
        arguments << "-t" << QString::number(seconds);
    arguments << "-an" << "-f" << "rawvideo" << "-pix_fmt" << "bgra" << raw();
    double peak = 0;
    return runFfmpegMeasured(ffmpegArguments(arguments), peak);
}

int64_t EncodeFloor::frames() const
{
    // Four bytes a pixel: 1280x720 makes 3686400 bytes a picture. Widening first keeps the product
    // out of int range trouble, and an empty size gives 0 instead of a division by zero. A partly
    // written last picture is not counted.
    const int64_t picture = int64_t {size_.width()} * size_.height() * 4;
    return picture > 0 ? QFileInfo(raw()).size() / picture : 0;
}

std::optional<EncodeFloorRun> EncodeFloor::encode() const
{
    // Raw video has no header, so format, size and rate must be told here. Decoding does not
    // scale, so `size_` has to be the movie's own size, or the bytes would be cut into wrong
    // pictures.
    const QStringList arguments = ffmpegArguments({"-f", "rawvideo", "-pix_fmt", "bgra", "-s",
        QStringLiteral("%1x%2").arg(size_.width()).arg(size_.height()), "-framerate", "2997/100", "-i", raw(),
        "-c:v", "libx264", "-preset", QString::fromLatin1(settings_.preset), "-crf", QString::number(settings_.crf),
        "-x264-params", QString::fromLatin1(settings_.x264Params), "-pix_fmt", "yuv420p", "-an", output()});
    EncodeFloorRun run;
    const auto start = std::chrono::steady_clock::now();
    // The children's total covers those already waited for, so the difference includes this run
    // because runFfmpegMeasured() reaps its child. Any other child reaped meanwhile would be
    // counted too.
    const double processorStart = processorSeconds(RUSAGE_CHILDREN);
    if (!runFfmpegMeasured(arguments, run.peakMegabytes))
        return std::nullopt;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.processorSeconds = processorSeconds(RUSAGE_CHILDREN) - processorStart;
    // Decimal megabytes here, while the memory peak is in units of 1024 kB.
    run.movieMegabytes = static_cast<double>(QFileInfo(output()).size()) / 1e6;
    return run;
}

} // namespace bench
