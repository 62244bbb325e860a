/*
 * Puts small shell scripts in the place of a disc burner and checks what DiscBurnProgram passes to
 * them and how it reports their end. A script leaves its arguments in a file inside the test's
 * temporary folder, and the test reads that file back once the run has answered, so writer and
 * reader must be given the same folder.
 */
#include <DiscBurnProgram.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Runs the program and spins the event loop until it has answered.
DiscBurnResult runToEnd(const QString& program, const QString& moviePath)
{
    std::optional<DiscBurnResult> answer;
    DiscBurnProgram::run(program, moviePath, [&answer](DiscBurnResult result) { answer = result; });
    // EXPECT is used because ASSERT returns without a value, which does not compile in a function
    // that returns one. After a timeout the default result goes back and the caller's own checks
    // still run.
    EXPECT_TRUE(QTest::qWaitFor([&answer] { return answer.has_value(); }, 10000));
    return answer.value_or(DiscBurnResult {});
}

// A shell script that records its argument count and its arguments, one a line, then exits
// with `exitCode`.
QString writeRecorder(const QTemporaryDir& dir, int exitCode)
{
    const QString path = dir.filePath(QStringLiteral("burn-disc"));
    QFile script(path);
    EXPECT_TRUE(script.open(QIODevice::WriteOnly));
    // QString::arg replaces a % followed by a digit, so the shell's %s stays. printf repeats its
    // format for each argument, after the count from $#.
    script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"%1\"\necho 'no writable disc' >&2\nexit %2\n")
                     .arg(dir.filePath(QStringLiteral("arguments.txt")))
                     .arg(exitCode)
                     .toUtf8());
    // Closing flushes the text, and Linux refuses to execute a file still open for writing.
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

QStringList recordedArguments(const QTemporaryDir& dir)
{
    QFile file(dir.filePath(QStringLiteral("arguments.txt")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The last newline would otherwise give an empty entry. An empty argument is dropped too, but
    // still shows in the count.
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

TEST(DiscBurnProgramTest, PathWithSpacesAndSemicolonReachesTheProgramAsOneArgument)
{
    QTemporaryDir dir;
    const QString program = writeRecorder(dir, 0);
    // A shell would split this name at its spaces and run what follows the semicolon. The file
    // need not exist, as the script just records its name.
    const QString movie = dir.filePath(QStringLiteral("My Movie; rm -rf x $(id).mov"));

    const DiscBurnResult result = runToEnd(program, movie);

    EXPECT_EQ(result.status, DiscBurnStatus::Burned);
    EXPECT_EQ(recordedArguments(dir), (QStringList {QStringLiteral("1"), movie}));
}

TEST(DiscBurnProgramTest, EndsAreMappedToStatuses)
{
    QTemporaryDir dir;
    const DiscBurnResult failed = runToEnd(writeRecorder(dir, 3), dir.filePath(QStringLiteral("a.mov")));
    EXPECT_EQ(failed.status, DiscBurnStatus::Failed);
    EXPECT_EQ(failed.exitCode, 3);
    // echo ends its line with a newline and the expected detail has none, so the error output is
    // trimmed.
    EXPECT_EQ(failed.detail, QStringLiteral("no writable disc"));

    const DiscBurnResult missing = runToEnd(dir.filePath(QStringLiteral("no-such-program")), QStringLiteral("a.mov"));
    EXPECT_EQ(missing.status, DiscBurnStatus::NotStarted);
    EXPECT_FALSE(missing.detail.isEmpty());

    EXPECT_EQ(runToEnd(QStringLiteral("  "), QStringLiteral("a.mov")).status, DiscBurnStatus::NotConfigured);
    // The exit code is 0 here, so the crash alone must decide the status.
    EXPECT_EQ(DiscBurnProgram::resultOf(true, QProcess::CrashExit, 0, QString()).status, DiscBurnStatus::Crashed);
}

TEST(DiscBurnProgramTest, ErrorMessageListsTheParameters)
{
    EXPECT_EQ(DiscBurnProgram::errorMessage(-1728, QStringLiteral("callBurnDVD"), {QStringLiteral("a"), QStringLiteral("b")},
                                            QStringLiteral("no disc")),
              QStringLiteral("Error -1728 occured the callBurnDVD(a, b) call: no disc"));
    EXPECT_EQ(DiscBurnProgram::errorMessage(2, QStringLiteral("burn"), {}, QStringLiteral("x")),
              QStringLiteral("Error 2 occured the burn() call: x"));
}
