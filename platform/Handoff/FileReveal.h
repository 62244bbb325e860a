#pragma once
// Shows a file in the desktop's file manager: the freedesktop file manager's ShowItems selects
// it in a window of its folder; without such a file manager the folder is opened.

#include <QString>

#include <functional>

class FileRevealer {
public:
    virtual ~FileRevealer() = default;
    // Asks the file manager to select the file (a file address) and tells, later and on the
    // main thread, whether one did.
    virtual void showItems(const QString& fileUrl, std::function<void(bool shown)> answered) = 0;
    // Opens the folder with the desktop's default program.
    virtual bool openFolder(const QString& folder) = 0;
};

// org.freedesktop.FileManager1 on the session bus, QDesktopServices for the folder. The call
// does not wait for the bus.
class DesktopFileRevealer final : public FileRevealer {
public:
    static DesktopFileRevealer& shared();

    void showItems(const QString& fileUrl, std::function<void(bool shown)> answered) override;
    bool openFolder(const QString& folder) override;
};

// Selects the file, or opens its folder when no file manager answers. The revealer must outlive
// the answer.
void revealFile(const QString& path, FileRevealer& revealer);
