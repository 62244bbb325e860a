#pragma once
// The disc-burning program and the music player this machine has, found through the desktop
// entries of its application folders (the user's own first, as the desktop shows them): the
// first application of the category "DiscBurning", and the first of both "Audio" and "Player".
// Reading the folders is disk work: the shared finder answers from its last look and looks again
// on a worker when that is older than a few seconds, so a program installed while Montavio runs
// appears the next time a menu asks.

#include "DesktopEntry.h"

#include <QStringList>

#include <chrono>
#include <mutex>
#include <optional>

class HandoffPrograms {
public:
    struct Found {
        std::optional<DesktopProgram> discBurner;
        std::optional<DesktopProgram> musicPlayer;
    };

    // Looks through the "applications" folders in order; an entry hides those of the same name
    // in later folders.
    static Found scan(const QStringList& applicationFolders);
    // $XDG_DATA_HOME/applications, then each of $XDG_DATA_DIRS (their defaults when unset).
    static QStringList desktopApplicationFolders();

    static HandoffPrograms& shared();

    // The last look's answer (nothing before the first has ended); starts a new look when the
    // last is old. Any thread.
    Found found();
    // Looks in `folders` instead of the desktop's, at once (tests).
    void useFolders(const QStringList& folders);

private:
    HandoffPrograms() = default;
    void lookLater();

    std::mutex mutex_;
    Found found_;
    std::optional<QStringList> folders_;
    std::chrono::steady_clock::time_point lastLook_ {};
    bool looking_ = false;
};
