#pragma once
// A file manager on the same desktop: another program's window holding files, from which the
// hands drag them into the program through the X server (XDND), as from any file manager.

#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QStringList>

namespace hands {

class Hands;

class FileManager {
public:
    // Opens a window of the files at the screen point (its top left).
    FileManager(Hands& hands, const QStringList& files, QPoint at);
    ~FileManager();
    FileManager(const FileManager&) = delete;
    FileManager& operator=(const FileManager&) = delete;

    // The window's place on the screen; empty until it shows.
    QRect window() const { return window_; }
    // Drags the files from the window to the screen point and drops them there; true once the
    // drop is taken, tried again as a user would, up to `tries` times. The window stays until the
    // file manager goes, for the program to read the files dropped.
    bool dragTo(QPoint target, int tries = 3);

private:
    Hands& hands_;
    QProcess process_;
    QRect window_;
};

} // namespace hands
