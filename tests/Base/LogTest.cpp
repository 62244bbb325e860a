/*
 * Drives the daily log files and the logging macros against temporary folders and then inspects
 * what is on disk. The rolling test hands the sink its own clock, so ten days pass without
 * waiting; the line test sets up the process-wide logger, writes through it, flushes and reads the
 * file back.
 */
#include "DailyRollingSink.h"
#include "Log.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <spdlog/spdlog.h>

#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono;

namespace {

// Formats the local calendar day as in the log file names; ten characters and the terminator fit
// the buffer.
QString dayName(system_clock::time_point when)
{
    const auto t = system_clock::to_time_t(when);
    std::tm local {};
    localtime_r(&t, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return QString::fromLatin1(text);
}

QStringList logFiles(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

TEST(DailyRollingSinkTest, KeepsTheNewestSevenDays)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    QFile stranger(folder + QStringLiteral("/notes.txt"));
    ASSERT_TRUE(stranger.open(QIODevice::WriteOnly));
    stranger.close();

    // The sink asks the lambda for the time, and it captures now by reference, so adding 24 hours
    // below moves the sink to the next day.
    auto now = system_clock::now() - hours(24 * 20);
    auto sink = std::make_shared<mv::DailyRollingSink>(folder.toStdString(), "Montavio", 7, [&] { return now; });
    spdlog::logger logger("roll", sink);
    for (int day = 0; day < 10; ++day) {
        logger.info("day {}", day);
        logger.flush();
        now += hours(24);
    }
    // The loop left the clock at day 10, so eleven days are written in all and days 4 to 10
    // remain, the oldest being six days back.
    logger.info("last");
    logger.flush();

    const QStringList files = logFiles(folder);
    EXPECT_EQ(files.size(), 8) << files.join(QLatin1Char(' ')).toStdString(); // 7 logs and the stranger
    EXPECT_TRUE(files.contains(QStringLiteral("notes.txt")));
    EXPECT_TRUE(files.contains(QString::fromStdString(sink->currentFile().filename().string())));
    QStringList logsOnly = files;
    logsOnly.removeAll(QStringLiteral("notes.txt"));
    // The oldest three days are gone.
    EXPECT_EQ(logsOnly.first(), QStringLiteral("Montavio_%1.log").arg(dayName(now - hours(24 * 6))));
}

TEST(LogTest, LinesCarryFlagSourcePathFunctionAndLine)
{
    QTemporaryDir dir;
    mv::initLogging({.folder = dir.path().toStdString(), .maxFiles = 7, .console = false, .baseName = "Test"});
    // Must stay directly above the logging call, because it computes that call's line number.
    const int line = __LINE__ + 1;
    MV_LOG_INFO("imported {} photos", 3);
    MV_LOG_DEBUG("a debug line");
    mv::logWrite(mv::LogFlag::Verbose, __FILE__, "hidden", __LINE__, "a trace below the level");
    mv::flushLog();

    const QStringList files = logFiles(dir.path());
    ASSERT_EQ(files.size(), 1);
    QFile file(dir.filePath(files.first()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("[info] imported 3 photos"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(__FILE__))) << "full source path";
    EXPECT_TRUE(text.contains(QStringLiteral(":%1 TestBody").arg(line))) << "line and function\n" << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("a debug line")));
    EXPECT_FALSE(text.contains(QStringLiteral("below the level")));
    // Sets logging up without the temporary folder, which dir deletes at the end of the scope.
    mv::initLogging({.folder = {}, .console = true});
}

} // namespace
