/*
 * Runs the drag source as a child process, finds its window by title through the X server and lets
 * the Hands drag from the window's centre, reading the child's output to learn how the drop ended.
 * If the child or its window does not appear, window_ stays empty and dragTo returns false.
 */
#include "FileManager.h"

#include "Hands.h"

namespace hands {

FileManager::FileManager(Hands& hands, const QStringList& files, QPoint at)
    : hands_(hands)
{
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral(DRAG_SOURCE_PATH), QStringList {QStringLiteral("%1,%2").arg(at.x()).arg(at.y())} + files);
    if (!process_.waitForStarted(20000))
        return;
    waitUntil([&] {
        for (const XClientWindow& window : hands_.x().clientWindows())
            if (window.viewable && window.title == QLatin1String("Files to drag"))
                window_ = window.client;
        return !window_.isEmpty();
    }, 60000);
}

FileManager::~FileManager()
{
    if (process_.state() != QProcess::NotRunning) {
        process_.terminate();
        if (!process_.waitForFinished(10000))
            process_.kill();
        process_.waitForFinished(10000);
    }
}

bool FileManager::dragTo(QPoint target, int tries)
{
    if (window_.isEmpty())
        return false;
    for (int attempt = 0; attempt < tries; ++attempt) {
        // The rest over the target grows with each try: 1000, 2000, then 3000 ms for the default
        // three.
        hands_.drag(window_.center(), target, 1000 + attempt * 1000);
        // The file manager says how its drag ended.
        QByteArray said;
        waitUntil([&] {
            process_.waitForReadyRead(100);
            said += process_.readAll();
            return said.contains("drop ") || process_.state() == QProcess::NotRunning;
        }, 20000);
        if (said.contains("taken"))
            return true;
        // With the child gone there is no window left to drag from, so further tries are
        // pointless.
        if (process_.state() == QProcess::NotRunning)
            return false;
    }
    return false;
}

} // namespace hands
