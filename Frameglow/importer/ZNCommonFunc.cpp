/*
 * Gathers stateless helpers for folders, times, rectangles, brushes and file names. What has to
 * last goes into the user defaults: folder paths, the exit flag and the movie-building flag. The
 * five folder getters differ only in key, base folder and sub-folder and all end in folderPath,
 * which builds on ApplicationName and EnsureFolderExists. The application's name has to be set
 * before the first of them runs, because a folder once stored under its key wins over a newly
 * built one.
 */
#include "ZNCommonFunc.h"

#include <Check.h>
#include <NotificationCenter.h>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QStandardPaths>
#include <QUrl>
#include <UserDefaults.h>
#include <cmath>
#include <limits>

namespace {

int truncatedInt(double value)
{
    // Casting a double outside the range of int is undefined in C++, so such values, infinities
    // and not-a-number give 0 before the cast is reached.
    if (!std::isfinite(value) || std::fabs(value) >= std::numeric_limits<int>::max())
        return 0;
    return static_cast<int>(std::trunc(value));
}

QString standardFolder(QStandardPaths::StandardLocation location)
{
    return QStandardPaths::writableLocation(location);
}

} // namespace

bool ZNCommonFunc::selectAllElement(const QKeyEvent& event)
{
    return event.modifiers().testFlag(Qt::ControlModifier)
        && (event.text() == QStringLiteral("a") || event.text() == QStringLiteral("A"));
}

QString ZNCommonFunc::timeToString(double seconds)
{
    if (!std::isfinite(seconds))
        seconds = 0;
    // Each unit is cut from what the larger one leaves, and nothing is padded: 125.25 s gives 2
    // minutes, a rest of 5.25, 5 whole seconds and 25 hundredths, so "2:5:25".
    const int minutes = truncatedInt(seconds / 60.0);
    const double rest = seconds - minutes * 60.0;
    const int wholeSeconds = truncatedInt(rest);
    // Rounded away from binary noise first, so that 0.5 of a second is 50 and not 49.
    const int hundredths = truncatedInt(std::round((rest - wholeSeconds) * 1e6) / 1e4);
    return QStringLiteral("%1:%2:%3").arg(minutes).arg(wholeSeconds).arg(hundredths);
}

bool ZNCommonFunc::pointInRect(QPointF point, const QRectF& rect, float exteralSpace)
{
    // A margin of 5 on a rectangle from 0 to 100 accepts 5 to 95. A negative margin enlarges the
    // area, and one above half the width or height accepts no point.
    const double margin = exteralSpace;
    return point.x() >= rect.x() + margin && point.x() <= rect.x() + rect.width() - margin
        && point.y() >= rect.y() + margin && point.y() <= rect.y() + rect.height() - margin;
}

QString ZNCommonFunc::folderPath(const QString& key, const QString& baseFolder, const QString& subFolder)
{
    mv::UserDefaults& defaults = mv::UserDefaults::standard();
    // A stored path wins even when the base folder or application name passed in would now give
    // another one.
    if (const QString stored = defaults.stringForKey(key); !stored.isEmpty()) {
        defaults.setString(key, stored);
        EnsureFolderExists(stored);
        return stored;
    }
    const QString applicationFolder = QDir(baseFolder).filePath(ApplicationName());
    const QString answer = subFolder.isEmpty() ? applicationFolder : QDir(applicationFolder).filePath(subFolder);
    // When both folders are already there nothing is stored, so the path is built afresh at the
    // next call. Only a call that finds one missing fixes its answer under the key.
    if (QFileInfo(applicationFolder).isDir() && QFileInfo(answer).isDir())
        return answer;
    EnsureFolderExists(answer);
    defaults.setString(key, answer);
    return answer;
}

QString ZNCommonFunc::getProjectSavePath()
{
    // With no sub-folder, projects lie directly in the application's own folder, beside "Build"
    // and "RecordVideo".
    return folderPath(QStringLiteral("projectFilePath"), standardFolder(QStandardPaths::MoviesLocation), {});
}

QString ZNCommonFunc::getExportFilePath()
{
    return folderPath(
        QStringLiteral("exportFilePath"), standardFolder(QStandardPaths::MoviesLocation), QStringLiteral("Build"));
}

QString ZNCommonFunc::getAutoSavePath()
{
    // The generic data location is used because it does not hold the application's name;
    // folderPath adds that itself, and the application-specific location would have it twice.
    return folderPath(
        QStringLiteral("tempFilePath"), standardFolder(QStandardPaths::GenericDataLocation), QStringLiteral("Temp"));
}

QString ZNCommonFunc::getRecordVideoFilePath()
{
    return folderPath(QStringLiteral("recordVideoFilePath"), standardFolder(QStandardPaths::MoviesLocation),
        QStringLiteral("RecordVideo"));
}

QString ZNCommonFunc::getRecordAudioFilePath()
{
    return folderPath(QStringLiteral("recordAudioFilePath"), standardFolder(QStandardPaths::MusicLocation),
        QStringLiteral("RecordAudio"));
}

void ZNCommonFunc::setNormalExitApplication(bool normal)
{
    mv::UserDefaults::standard().setBool(QStringLiteral("normalExitApp"), normal);
}

bool ZNCommonFunc::isNormalExitApplication()
{
    return mv::UserDefaults::standard().boolForKey(QStringLiteral("normalExitApp"));
}

QImage ZNCommonFunc::nsImageToCGImageRef(const QImage& image)
{
    if (image.isNull())
        return {};
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QRectF ExpandRectAroundCenter(float dx, float dy, const QRectF& rect)
{
    // Half of the growth goes to each side: x 10 and width 20 with dx 4 become x 8 and width 24.
    // Negative values shrink the rectangle.
    return { rect.x() - dx / 2.0, rect.y() - dy / 2.0, rect.width() + dx, rect.height() + dy };
}

QBrush CreateImagePattern(const QImage& image)
{
    MV_CHECK(!image.isNull());
    return QBrush(image);
}

QBrush CreateImagePatternColor(const QImage& image)
{
    return CreateImagePattern(image);
}

QString UniqueFileName(const QString& folder, const QString& name, const QString& extension)
{
    // The extension is passed without its dot, and the answer leaves it off too. Nothing is
    // created here, so the name is free only as of this look at the disk.
    const QDir dir(folder);
    const auto exists = [&](const QString& candidate) {
        return QFileInfo::exists(dir.filePath(candidate + QLatin1Char('.') + extension));
    };
    if (!exists(name))
        return name;
    for (int number = 1;; ++number) {
        const QString candidate = QStringLiteral("%1(%2)").arg(name).arg(number);
        if (!exists(candidate))
            return candidate;
    }
}

QString PathOutsideContainer(const QString& path, const QString& bundleIdentifier)
{
    // Only the matched part is cut out, and what stands before and after it is joined:
    // "/home/Library/Containers/id/Data/Movies" with the identifier "id" becomes "/home/Movies".
    const QString container = QStringLiteral("/Library/Containers/%1/Data").arg(bundleIdentifier);
    const qsizetype at = path.indexOf(container);
    if (at < 0)
        return path;
    QString outside = path;
    return outside.remove(at, container.size());
}

QString ApplicationName()
{
    return QCoreApplication::applicationName();
}

bool EnsureFolderExists(const QString& path)
{
    if (QFileInfo::exists(path))
        return true;
    return QDir().mkpath(path);
}

QString EscapedURLString(const QString& text)
{
    // Reserved characters stay, so a whole address keeps its structure, and so does the percent
    // sign, so text already escaped is not escaped twice: "a b%20c" becomes "a%20b%20c". The
    // result is plain ASCII, which makes the Latin-1 conversion lossless.
    return QString::fromLatin1(QUrl::toPercentEncoding(text, "!#$&'()*+,/:;=?@[]~%"));
}

void SetBuildingMovie(bool building)
{
    mv::UserDefaults::standard().setBool(QStringLiteral("isBuildingMovie"), building);
}

void PostReloadNotification()
{
    mv::NotificationCenter::defaultCenter().post(QStringLiteral("reloadByHandleNotify"));
}

QString IDVDTargetName()
{
    return QStringLiteral("iDVD");
}
QString YouTubeTargetName()
{
    return QStringLiteral("YouTube");
}
QString FacebookTargetName()
{
    return QStringLiteral("FaceBook");
}
QString HDTargetName()
{
    return QStringLiteral("HD");
}
