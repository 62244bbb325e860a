#pragma once
// A log sink that writes one file per calendar day ("<base>_YYYY-MM-DD.log") and keeps only the
// newest files of that form in its folder. The clock is injectable so that tests can roll days.

#include <spdlog/details/file_helper.h>
#include <spdlog/sinks/base_sink.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>

namespace mv {

class DailyRollingSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    DailyRollingSink(std::filesystem::path folder, std::string baseName, int maxFiles, Clock clock = {});

    // The file that the next line goes to.
    std::filesystem::path currentFile() const;

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override;
    void flush_() override;

private:
    std::string dayOf(std::chrono::system_clock::time_point when) const;
    std::filesystem::path fileForDay(const std::string& day) const;
    void openDay(const std::string& day);
    void pruneOldFiles();

    std::filesystem::path folder_;
    std::string baseName_;
    int maxFiles_;
    Clock clock_;
    std::string currentDay_;
    spdlog::details::file_helper file_;
};

} // namespace mv
