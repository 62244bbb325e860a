// Encodes 300 frames of a moving 1920x1080 BGRA test picture with our movie writer and with the
// ffmpeg program (frames piped to it as raw video), same encoder settings, in the same run, and
// prints the two times and their ratio. Each side runs twice; the faster run counts.

#include <QMCodec.h>
#include <QMWriteFile.h>
#include <SystemPaths.h>

#include <QDir>
#include <QFile>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Handed to posix_spawnp below, so ffmpeg runs with this process's own environment.
extern char** environ;

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kFrames = 300;
constexpr double kQscale = 1.0;

using Clock = std::chrono::steady_clock;

// A picture with gradients, rings and text-like stripes; frame k is it shifted by 6k pixels
// (wrapping), so every frame moves.
class MovingPicture {
public:
    // Draws the picture once. frame() then only copies rows, which keeps the cost of making a
    // frame small and equal for both sides.
    MovingPicture()
        : base_(std::size_t(kWidth) * kHeight * 4)
        , frame_(base_.size())
    {
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                uint8_t* p = &base_[(std::size_t(y) * kWidth + x) * 4];
                const int dx = x - kWidth / 2;
                const int dy = y - kHeight / 2;
                // Rings change colour whenever the squared distance from the centre passes a
                // multiple of 900, so at radius 30, 42, 52 and so on, thinner the further out. The
                // largest sum, 960² + 540² = 1213200, fits an int.
                const int ring = ((dx * dx + dy * dy) / 900) % 2;
                p[0] = static_cast<uint8_t>(x * 255 / kWidth);
                p[1] = static_cast<uint8_t>(y * 255 / kHeight);
                p[2] = static_cast<uint8_t>(ring ? 220 : 40);
                // Bars 6 pixels wide repeat every 18 pixels, in one band of 24 rows out of each
                // 96: rows 0 to 23, 96 to 119 and so on.
                if ((y / 24) % 4 == 0 && (x / 6) % 3 == 0)
                    p[0] = p[1] = p[2] = 250;
                p[3] = 255;
            }
        }
    }

    // The result points into frame_, which the next call overwrites, so a frame must be used up
    // before the next is asked for.
    const uint8_t* frame(int index)
    {
        const int shift = (index * 6) % kWidth;
        const std::size_t row = std::size_t(kWidth) * 4;
        for (int y = 0; y < kHeight; ++y) {
            const uint8_t* in = &base_[y * row];
            uint8_t* out = &frame_[y * row];
            // For index 1 the shift is 6: pixels 6 to 1919 move to the row's start, and the second
            // copy puts pixels 0 to 5 at its end. With shift 0 the second copy has no bytes.
            std::memcpy(out, in + std::size_t(shift) * 4, row - std::size_t(shift) * 4);
            std::memcpy(out + row - std::size_t(shift) * 4, in, std::size_t(shift) * 4);
        }
        return frame_.data();
    }

private:
    std::vector<uint8_t> base_;
    std::vector<uint8_t> frame_;
};

double ourWriter(MovingPicture& picture, const QString& path)
{
    // The clock starts before the writer is set up, as the other side's starts before its process
    // does, so both times include opening the encoder.
    const auto start = Clock::now();
    QMWriteFile writer;
    writer.option().setFormat(QStringLiteral("mov"));
    writer.setSrcWidth(kWidth);
    writer.setSrcHeight(kHeight);
    writer.setPix_fmt(AV_PIX_FMT_BGRA);
    writer.setSrcframerate(2997, 100);
    writer.setSrcChannels(2);
    writer.setSrcSamplefmt(AV_SAMPLE_FMT_S16);
    writer.setSrcSamplerate(48000);
    writer.option().setQscale(kQscale);
    QString error;
    if (!writer.createOutputFile(path, &error)) {
        std::fprintf(stderr, "writer: %s\n", qPrintable(error));
        return -1;
    }
    for (int i = 0; i < kFrames; ++i) {
        // One frame at 2997/100 frames per second lasts 33366.7 microseconds. The step drops the
        // fraction, which adds up to about 0.2 ms by the last frame.
        if (!writer.writeVideoFrame(picture.frame(i), int64_t(i) * 33366))
            return -1;
    }
    // Finishing the file belongs to the measured time, so this comes before the clock is read.
    if (!writer.endOfFile())
        return -1;
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double ffmpegProgram(MovingPicture& picture, const QString& path)
{
    // Taken from the same kQscale the writer is given, so preset, crf and x264 parameters follow
    // the writer's.
    const QMWriteFile::EncoderSettings settings = QMWriteFile::encoderSettingsForQscale(kQscale);
    const std::string size = std::to_string(kWidth) + "x" + std::to_string(kHeight);
    const std::string crf = std::to_string(settings.crf);
    const std::string output = QFile::encodeName(path).toStdString();
    // Raw video has no header, so the options before "-i" must state pixel format, size and rate;
    // those after it describe the output. "-y" lets the second round overwrite the first round's
    // file.
    std::vector<std::string> arguments {"ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-f", "rawvideo",
                                        "-pix_fmt", "bgra", "-s", size, "-framerate", "2997/100", "-i", "-",
                                        "-c:v", "libx264", "-preset", settings.preset, "-crf", crf, "-x264-params",
                                        settings.x264Params, "-pix_fmt",
                                        "yuv420p", "-an", output};
    // These pointers lead into the strings of arguments, which must stay unchanged until the
    // spawn. The list ends with a null pointer, as the exec family requires.
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], STDIN_FILENO);
    // The child must not keep the write end: while any copy of it is open, ffmpeg would see no end
    // of input.
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    const auto start = Clock::now();
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, "ffmpeg", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[0]);
    if (spawned != 0) {
        close(pipeEnds[1]);
        std::fprintf(stderr, "cannot start ffmpeg\n");
        return -1;
    }
    const std::size_t frameBytes = std::size_t(kWidth) * kHeight * 4;
    bool written = true;
    for (int i = 0; i < kFrames && written; ++i) {
        const uint8_t* data = picture.frame(i);
        std::size_t done = 0;
        while (done < frameBytes) {
            // A frame is 8294400 bytes, and write may take only part of it, so done moves on by
            // what was accepted until the whole frame is through.
            const ssize_t count = write(pipeEnds[1], data + done, frameBytes - done);
            if (count <= 0) {
                written = false;
                break;
            }
            done += std::size_t(count);
        }
    }
    // Closing the write end is what tells ffmpeg that the video is over. It has to come before
    // waitpid, or each process would wait for the other.
    close(pipeEnds[1]);
    int status = 0;
    // Also reached after a failed write, so the child is collected in that case too.
    waitpid(child, &status, 0);
    if (!written || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

int main()
{
    QMInitCodec();
    const QString folder = mv::privateTemporaryFolder();
    if (folder.isEmpty()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    const QString ours = QDir(folder).filePath(QStringLiteral("bench-writer.mov"));
    const QString theirs = QDir(folder).filePath(QStringLiteral("bench-ffmpeg.mov"));
    MovingPicture picture;
    // Index 0 is the writer, index 1 the ffmpeg program. The huge start value loses to the first
    // real time.
    double best[2] = {1e30, 1e30};
    for (int round = 0; round < 2; ++round) {
        const double program = ffmpegProgram(picture, theirs);
        const double writer = ourWriter(picture, ours);
        // Both functions return -1 on failure, which must not get into the minimum below.
        if (program <= 0 || writer <= 0) {
            std::fprintf(stderr, "a run failed\n");
            QFile::remove(ours);
            QFile::remove(theirs);
            return 1;
        }
        best[0] = std::min(best[0], writer);
        best[1] = std::min(best[1], program);
    }
    // Sizes are those of the last round's files and must be read before the files are removed.
    const qint64 ourBytes = QFile(ours).size();
    const qint64 theirBytes = QFile(theirs).size();
    QFile::remove(ours);
    QFile::remove(theirs);
    QMUnInitCodec();
    std::printf("frames: %d\n", kFrames);
    std::printf("writer-bytes: %lld\n", static_cast<long long>(ourBytes));
    std::printf("ffmpeg-bytes: %lld\n", static_cast<long long>(theirBytes));
    std::printf("writer-seconds: %.3f\n", best[0]);
    std::printf("ffmpeg-seconds: %.3f\n", best[1]);
    // Above 1 the writer is slower: 6 s against 5 s prints 1.200.
    std::printf("writer-vs-ffmpeg: %.3f\n", best[0] / best[1]);
    return 0;
}
