#pragma once
// The disc hand-off: the disc program is run with the movie's path as an argument (an argument
// vector; no shell sees the path), and its end is mapped to a status. The run does not block: the
// answer comes on the main thread when the program ends.

#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

enum class DiscBurnStatus {
    Burned,        // the program took the movie (exit code 0)
    NotConfigured, // no disc program is set
    NotStarted,    // the program cannot be started (missing, not executable)
    Failed,        // the program ended with another exit code
    Crashed,       // the program stopped abnormally
};

struct DiscBurnResult {
    DiscBurnStatus status = DiscBurnStatus::NotConfigured;
    int exitCode = 0;
    // What the program or the system said about a failure.
    QString detail;
};

class DiscBurnProgram {
public:
    // Starts `program` with `moviePath`; `finished` runs on the main thread once it ended (also
    // when it could not start). The run owns itself and outlives the caller.
    static void run(const QString& program, const QString& moviePath, std::function<void(DiscBurnResult)> finished);
    // The same for a whole argument vector (the program first); empty: not configured.
    static void run(const QStringList& command, std::function<void(DiscBurnResult)> finished);

    // The status of a run: whether it started, how it ended, its exit code and detail text.
    static DiscBurnResult resultOf(bool started, QProcess::ExitStatus exitStatus, int exitCode, const QString& detail);

    // The error panel's text: "Error <number> occured the <handler>(<a, b>) call: <message>".
    static QString errorMessage(int errorNumber, const QString& handler, const QStringList& parameters,
                                const QString& message);
};
