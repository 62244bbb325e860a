#pragma once
// The program's logging facility: a console sink and a file sink that rolls daily and keeps the
// newest seven files. Every call carries its flag, the full source path, the function and the
// line; the MV_LOG_* macros fill those in.

#include <fmt/format.h>

#include <filesystem>
#include <string>

namespace mv {

// Flags of a log call; the level is the mask of flags that are written.
enum class LogFlag : int { Error = 1, Warning = 2, Info = 4, Debug = 8, Verbose = 16 };

// Errors, warnings, information and debug lines; verbose traces are left out.
inline constexpr int kDefaultLogLevel = 15;

struct LogOptions {
    std::filesystem::path folder; // empty: no file sink
    int maxFiles = 7;
    bool console = true;
    std::string baseName = "Montavio";
};

// The user's state folder for logs ($XDG_STATE_HOME/Montavio/log).
std::filesystem::path defaultLogFolder();

// Replaces the process logger. Safe to call again (tests do).
void initLogging(const LogOptions& options);

void logWrite(LogFlag flag, const char* file, const char* function, int line, const std::string& message,
              int level = kDefaultLogLevel);

void flushLog();

} // namespace mv

#define MV_LOG_AT(flag, ...)                                                                       \
    ::mv::logWrite(flag, __FILE__, __func__, __LINE__, ::fmt::format(__VA_ARGS__))
#define MV_LOG_ERROR(...) MV_LOG_AT(::mv::LogFlag::Error, __VA_ARGS__)
#define MV_LOG_WARN(...) MV_LOG_AT(::mv::LogFlag::Warning, __VA_ARGS__)
#define MV_LOG_INFO(...) MV_LOG_AT(::mv::LogFlag::Info, __VA_ARGS__)
#define MV_LOG_DEBUG(...) MV_LOG_AT(::mv::LogFlag::Debug, __VA_ARGS__)
