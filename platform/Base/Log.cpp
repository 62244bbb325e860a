/*
 * Sets up the process's default spdlog logger and passes log calls to it. Filtering happens by
 * flag mask before a message reaches the logger, which itself lets every level through to its
 * sinks. Without a setup call, messages go to the default logger spdlog already has.
 */
#include "Log.h"

#include "DailyRollingSink.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <cstdlib>
#include <vector>

namespace mv {
namespace {

spdlog::level::level_enum levelFor(LogFlag flag)
{
    switch (flag) {
    case LogFlag::Error: return spdlog::level::err;
    case LogFlag::Warning: return spdlog::level::warn;
    case LogFlag::Info: return spdlog::level::info;
    case LogFlag::Debug: return spdlog::level::debug;
    case LogFlag::Verbose: return spdlog::level::trace;
    }
    return spdlog::level::info;
}

} // namespace

std::filesystem::path defaultLogFolder()
{
    std::filesystem::path state;
    // A relative or empty value is ignored in favour of HOME: /home/u gives
    // /home/u/.local/state/Montavio/log.
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && *xdg == '/')
        state = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        state = std::filesystem::path(home) / ".local" / "state";
    else
        state = std::filesystem::temp_directory_path();
    return state / "Montavio" / "log";
}

void initLogging(const LogOptions& options)
{
    std::vector<spdlog::sink_ptr> sinks;
    if (options.console)
        sinks.push_back(std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
    if (!options.folder.empty())
        sinks.push_back(std::make_shared<DailyRollingSink>(options.folder, options.baseName, options.maxFiles));
    auto logger = std::make_shared<spdlog::logger>("montavio", sinks.begin(), sinks.end());
    logger->set_pattern("%Y-%m-%d %H:%M:%S.%e [%l] %v  (%g:%# %!)");
    logger->set_level(spdlog::level::trace);
    // Warnings and errors are flushed as they are written; lower levels may stay buffered until a
    // later flush.
    logger->flush_on(spdlog::level::warn);
    spdlog::set_default_logger(std::move(logger));
}

void logWrite(LogFlag flag, const char* file, const char* function, int line, const std::string& message, int level)
{
    // With the default mask 15, Debug (8 & 15 = 8) passes and Verbose (16 & 15 = 0) is dropped.
    if ((static_cast<int>(flag) & level) == 0)
        return;
    spdlog::default_logger_raw()->log(spdlog::source_loc {file, line, function}, levelFor(flag), message);
}

void flushLog()
{
    spdlog::default_logger_raw()->flush();
}

} // namespace mv
