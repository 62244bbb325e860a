#pragma once
// Runs an outside program (ffmpeg, ffprobe) to its end for the tests, with fork and exec.
// QProcess starts its child in the parent's memory (a vfork-like clone), which the thread
// checker cannot follow: its view of the locks held in the parent comes back wrong and every
// later hand-over under a condition variable looks unsynchronised.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace programrun {

struct Outcome {
    bool finished = false; // ended on its own before the time limit
    int exitCode = -1;
    QByteArray output; // standard output
    QByteArray errors; // standard error
    bool succeeded() const { return finished && exitCode == 0; }
};

// Runs `program` (looked up on PATH) with `arguments`; a program still running after
// `timeoutMs` is killed.
Outcome run(const QString& program, const QStringList& arguments, int timeoutMs);

} // namespace programrun
