/*
 * Starts a disc program as a child process and turns its end into one DiscBurnResult. Both run
 * overloads meet in the one that takes a vector, whose signal handlers share the process and a
 * copy of the callback, and resultOf picks the status for both handlers. A started run is answered
 * once, by the failed-start handler or by the finished one, and the handler that answers also
 * frees the process.
 */
#include "DiscBurnProgram.h"

#include <Log.h>

namespace {

// The last line the program wrote on its error output, which usually says why it failed.
QString lastErrorLine(QProcess& process)
{
    // Empty parts are skipped so that a closing newline does not hide the text: "reading\nDisc
    // full\n" gives "Disc full".
    const QStringList lines = QString::fromLocal8Bit(process.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines.isEmpty() ? QString() : lines.last().trimmed();
}

} // namespace

void DiscBurnProgram::run(const QString& program, const QString& moviePath, std::function<void(DiscBurnResult)> finished)
{
    // The program text stays one argument, spaces included; a blank one becomes the empty vector,
    // which is answered as not configured before run returns.
    run(program.trimmed().isEmpty() ? QStringList() : QStringList {program, moviePath}, std::move(finished));
}

void DiscBurnProgram::run(const QStringList& command, std::function<void(DiscBurnResult)> finished)
{
    if (command.isEmpty() || command.first().trimmed().isEmpty()) {
        finished(DiscBurnResult {});
        return;
    }
    auto* process = new QProcess();
    process->setProgram(command.first());
    process->setArguments(command.mid(1));
    process->setStandardInputFile(QProcess::nullDevice());
    // QProcess emits no finished signal after a failed start, so that case is answered here. A
    // crash reports an error too, but finished follows it, and answering both would call the
    // callback twice.
    QObject::connect(process, &QProcess::errorOccurred, process, [process, finished](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        MV_LOG_WARN("The disc program {} cannot start: {}", process->program().toStdString(),
                    process->errorString().toStdString());
        finished(resultOf(false, QProcess::NormalExit, 0, process->errorString()));
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::finished, process, [process, finished](int exitCode, QProcess::ExitStatus status) {
        const QString detail = status == QProcess::CrashExit ? process->errorString() : lastErrorLine(*process);
        const DiscBurnResult result = resultOf(true, status, exitCode, detail);
        if (result.status != DiscBurnStatus::Burned)
            MV_LOG_WARN("The disc program {} ended with {}: {}", process->program().toStdString(), exitCode,
                        detail.toStdString());
        finished(result);
        process->deleteLater();
    });
    process->start();
}

DiscBurnResult DiscBurnProgram::resultOf(bool started, QProcess::ExitStatus exitStatus, int exitCode, const QString& detail)
{
    if (!started)
        return {DiscBurnStatus::NotStarted, 0, detail};
    // Tested before the exit code, which has no meaning after a crash.
    if (exitStatus == QProcess::CrashExit)
        return {DiscBurnStatus::Crashed, exitCode, detail};
    if (exitCode != 0)
        return {DiscBurnStatus::Failed, exitCode, detail};
    return {DiscBurnStatus::Burned, 0, QString()};
}

QString DiscBurnProgram::errorMessage(int errorNumber, const QString& handler, const QStringList& parameters,
                                      const QString& message)
{
    // One arg call fills all four places, so a "%2" inside a parameter or the message stays as it
    // is.
    return QStringLiteral("Error %1 occured the %2(%3) call: %4")
        .arg(QString::number(errorNumber), handler, parameters.join(QStringLiteral(", ")), message);
}
