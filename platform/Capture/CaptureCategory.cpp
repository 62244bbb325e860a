/*
 * Passes capture errors to a replaceable presenter, finds the folder for recordings and writes a
 * time as text. The presenter is the state shared between threads, and presenterMutex is held for
 * each access to it.
 */
#include "CaptureCategory.h"

#include <Log.h>

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include <cmath>
#include <mutex>

namespace {

std::mutex presenterMutex;
std::function<void(const CaptureError&)>& presenter()
{
    static std::function<void(const CaptureError&)> installed;
    return installed;
}

} // namespace

void setDisplayErrorPresenter(std::function<void(const CaptureError&)> replacement)
{
    std::lock_guard lock(presenterMutex);
    presenter() = std::move(replacement);
}

void displayError(const CaptureError& error)
{
    MV_LOG_ERROR("Capture error {}: {}", error.code, error.description.toStdString());
    // The presenter is copied and called after the lock is released, so it may itself report an
    // error or install another presenter without a deadlock.
    std::function<void(const CaptureError&)> present;
    {
        std::lock_guard lock(presenterMutex);
        present = presenter();
    }
    if (present)
        present(error);
}

QString RecordDirectory()
{
    QString movies = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    if (movies.isEmpty())
        movies = QDir::homePath();
    QString name = QCoreApplication::applicationName();
    if (name.isEmpty())
        name = QStringLiteral("Montavio");
    const QString path = QDir(movies).filePath(name + QStringLiteral("/RecordAudio"));
    QDir().mkpath(path);
    return path;
}

QString timeStringFromCMTime(CaptureTime time)
{
    // Invalid, zero and negative times count as 0. For 3725.9 seconds the total is 3725, which
    // gives 1, 2 and 5: "01:02:05". From 100 hours on the first field grows wider.
    const int64_t total = time.isValid() && time.value > 0 ? static_cast<int64_t>(std::floor(time.seconds())) : 0;
    return QStringLiteral("%1:%2:%3")
        .arg(total / 3600, 2, 10, QLatin1Char('0'))
        .arg(total / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(total % 60, 2, 10, QLatin1Char('0'));
}
