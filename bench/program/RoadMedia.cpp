#include "RoadMedia.h"

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <spawn.h>
#include <sys/wait.h>
#include <utility>

extern char** environ;

namespace {

constexpr int kAtOnce = 4;

struct PhotoShape {
    int width;
    int height;
};

// Landscape and portrait camera pictures, a wide screen shot and a square, and 24 MP last.
constexpr PhotoShape kShapes[] = {{4000, 3000}, {3000, 4000}, {1920, 1080}, {2048, 2048}, {1600, 1200}, {6000, 4000}};
constexpr int kShapeCount = static_cast<int>(std::size(kShapes));

std::vector<std::string> ffmpeg(std::vector<std::string> arguments)
{
    std::vector<std::string> all {"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y"};
    for (std::string& argument : arguments)
        all.push_back(std::move(argument));
    return all;
}

pid_t spawn(std::vector<std::string> command)
{
    std::vector<char*> argv;
    for (std::string& argument : command)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    return posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) == 0 ? child : -1;
}

bool succeeded(pid_t child)
{
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs the commands, `kAtOnce` at a time; whether all of them succeeded.
bool runAll(const std::vector<std::vector<std::string>>& commands)
{
    bool ok = true;
    std::vector<pid_t> running;
    for (const auto& command : commands) {
        if (running.size() == kAtOnce) {
            ok = succeeded(running.front()) && ok;
            running.erase(running.begin());
        }
        running.push_back(spawn(command));
    }
    for (pid_t child : running)
        ok = succeeded(child) && ok;
    return ok;
}

} // namespace

RoadMedia makeRoadMedia(const std::string& folder, int photos)
{
    // Two pictures of each shape, drawn by the ffmpeg program (slow at these sizes), then copied
    // to as many files as wanted: every file is read and decoded on its own all the same.
    constexpr int kPictures = 2 * kShapeCount;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::vector<std::vector<std::string>> commands;
    std::vector<std::string> pictures;
    for (int k = 0; k < kPictures; ++k) {
        const PhotoShape shape = kShapes[k % kShapeCount];
        pictures.push_back(folder + "/picture" + std::to_string(k) + ".jpg");
        commands.push_back(ffmpeg({"-f", "lavfi", "-i",
            "gradients=s=" + std::to_string(shape.width) + "x" + std::to_string(shape.height)
                + ":n=4:seed=" + std::to_string(k + 1) + ",noise=alls=8:allf=u,format=yuvj420p",
            "-frames:v", "1", "-q:v", "3", pictures.back()}));
    }
    RoadMedia media;
    media.clip = folder + "/clip.mp4";
    commands.push_back(ffmpeg({"-f", "lavfi", "-i", "testsrc2=s=1280x720:r=30000/1001:d=6", "-f", "lavfi", "-i",
        "sine=frequency=440:sample_rate=48000:duration=6", "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt",
        "yuv420p", "-c:a", "aac", "-shortest", media.clip}));
    media.music = folder + "/music.m4a";
    commands.push_back(ffmpeg({"-f", "lavfi", "-i",
        "aevalsrc=0.3*sin(220*2*PI*t)*sin(0.5*PI*t)|0.3*sin(330*2*PI*t):s=48000:d=90", "-c:a", "aac",
        media.music}));
    if (!runAll(commands))
        return {};
    for (int k = 0; k < photos; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "/photo%03d.jpg", k);
        media.photos.push_back(folder + name);
        // 24 MP for every 25th photo, the other shapes in turn; the two pictures of a shape by turns.
        const int shape = k % 25 == 0 ? kShapeCount - 1 : k % (kShapeCount - 1);
        const int picture = shape + kShapeCount * (k % 2);
        if (!std::filesystem::copy_file(pictures[picture], media.photos.back(), error))
            return {};
    }
    return media;
}
