/*
 * Asks the file manager over the session bus to select a file and falls back to opening its
 * folder. revealFile passes showItems a callback; a missing bus or an error reply answers false,
 * and only then is openFolder called.
 */
#include "FileReveal.h"

#include <Log.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

DesktopFileRevealer& DesktopFileRevealer::shared()
{
    static DesktopFileRevealer revealer;
    return revealer;
}

void DesktopFileRevealer::showItems(const QString& fileUrl, std::function<void(bool shown)> answered)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus the answer comes before showItems returns.
    if (!bus.isConnected()) {
        answered(false);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"), QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("ShowItems"));
    call << QStringList {fileUrl} << QString();
    // The watcher has no parent: it lives past this call and is freed by its own handler once the
    // reply or an error is in.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [fileUrl, answered](QDBusPendingCallWatcher* done) {
        const QDBusPendingReply<> reply = *done;
        if (reply.isError())
            MV_LOG_INFO("The file manager cannot show {}: {}", fileUrl.toStdString(),
                        reply.error().message().toStdString());
        answered(!reply.isError());
        done->deleteLater();
    });
}

bool DesktopFileRevealer::openFolder(const QString& folder)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

void revealFile(const QString& path, FileRevealer& revealer)
{
    const QFileInfo file(path);
    const QString folder = file.absolutePath();
    // The folder is captured by value because the answer may come after revealFile has returned.
    // For /home/a/film.mov it is /home/a.
    revealer.showItems(QUrl::fromLocalFile(file.absoluteFilePath()).toString(), [&revealer, folder](bool shown) {
        if (!shown && !revealer.openFolder(folder))
            MV_LOG_WARN("The folder {} cannot be opened", folder.toStdString());
    });
}
