/*
 * Appends each message to the file of the clock's current day and deletes the oldest files when a
 * day is opened. The constructor opens the first day; after that sink_it_ compares days on each
 * message and calls openDay on a change. The base sink holds its mutex around sink_it_ and flush_.
 */
#include "DailyRollingSink.h"

#include <algorithm>
#include <ctime>
#include <regex>
#include <system_error>
#include <vector>

namespace mv {

DailyRollingSink::DailyRollingSink(std::filesystem::path folder, std::string baseName, int maxFiles, Clock clock)
    : folder_(std::move(folder))
    , baseName_(std::move(baseName))
    , maxFiles_(std::max(1, maxFiles))
    , clock_(clock ? std::move(clock) : Clock([] { return std::chrono::system_clock::now(); }))
{
    // The error code keeps this from throwing; a failure is left to the opening of the file.
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    openDay(dayOf(clock_()));
}

std::filesystem::path DailyRollingSink::currentFile() const
{
    return fileForDay(currentDay_);
}

std::string DailyRollingSink::dayOf(std::chrono::system_clock::time_point when) const
{
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm local {};
    // Local time makes the day change at the user's midnight.
    localtime_r(&t, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

std::filesystem::path DailyRollingSink::fileForDay(const std::string& day) const
{
    return folder_ / (baseName_ + "_" + day + ".log");
}

void DailyRollingSink::openDay(const std::string& day)
{
    file_.close();
    currentDay_ = day;
    // The false means append, so a restart on the same day keeps the earlier lines.
    file_.open(fileForDay(day).string(), false);
    pruneOldFiles();
}

void DailyRollingSink::pruneOldFiles()
{
    // The base name is escaped to match literally: "my.app" becomes "my\.app" and does not match
    // "my-app".
    const std::regex pattern(std::regex_replace(baseName_, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)")
                             + R"(_\d{4}-\d{2}-\d{2}\.log)");
    std::vector<std::filesystem::path> logs;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file(ec) && std::regex_match(name, pattern))
            logs.push_back(entry.path());
    }
    // Returning here also keeps the unsigned subtraction below from wrapping.
    if (static_cast<int>(logs.size()) <= maxFiles_)
        return;
    // The date in the name sorts the files from the oldest to the newest.
    std::sort(logs.begin(), logs.end());
    // With 9 logs and a limit of 7, the first 2 are removed.
    const auto excess = logs.size() - static_cast<size_t>(maxFiles_);
    for (size_t i = 0; i < excess; ++i)
        std::filesystem::remove(logs[i], ec);
}

void DailyRollingSink::sink_it_(const spdlog::details::log_msg& msg)
{
    const std::string day = dayOf(clock_());
    if (day != currentDay_)
        openDay(day);
    spdlog::memory_buf_t formatted;
    formatter_->format(msg, formatted);
    file_.write(formatted);
}

void DailyRollingSink::flush_()
{
    file_.flush();
}

} // namespace mv
