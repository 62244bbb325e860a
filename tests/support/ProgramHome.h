#pragma once
// The home of a program test or benchmark: HOME and the XDG folders under a temporary folder.

#include <QString>
#include <QTemporaryDir>

namespace hands {

// HOME and the XDG folders of this process under a temporary folder, so that settings, recent
// projects and media folders start empty. Made once, before the QApplication.
class ProgramHome {
public:
    ProgramHome();
    ~ProgramHome();
    ProgramHome(const ProgramHome&) = delete;
    ProgramHome& operator=(const ProgramHome&) = delete;

    // The live home; made before any test runs.
    static ProgramHome& current();

    QString home() const { return dir_.path(); }
    // A path under the home, its folder made.
    QString path(const QString& relative) const;
    // The user's pictures, music and videos folders, made.
    QString picturesFolder() const;
    QString musicFolder() const;
    QString videosFolder() const;

private:
    QTemporaryDir dir_;
};

} // namespace hands
