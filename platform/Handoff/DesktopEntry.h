#pragma once
// The programs installed on the desktop, as their desktop entries (freedesktop.org Desktop Entry
// files) describe them: the name, the categories and the command line, which is split into an
// argument vector by the entry's own quoting rules and never handed to a shell. A file is passed
// in place of the command's file field code (%f, %F, %u, %U).

#include <QString>
#include <QStringList>

#include <optional>

struct DesktopProgram {
    QString id;   // the entry's file name, "org.gnome.Rhythmbox3.desktop"
    QString name; // its Name
    QStringList categories;
    QStringList exec; // the command split into arguments, field codes still in them

    // The argument vector that opens `file`.
    QStringList commandFor(const QString& file) const;
};

namespace DesktopEntry {

// The [Desktop Entry] group of an entry's text: an application that is shown and can take a
// file, whose program is there to run (its TryExec too). Nothing otherwise.
std::optional<DesktopProgram> parse(const QString& id, const QByteArray& text);

// The Exec value as arguments: unquoted words split at spaces, double-quoted ones with \", \`,
// \$ and \\ taken literally. Nothing for an unbalanced quote.
std::optional<QStringList> splitExec(const QString& exec);

// Whether `program` (a path, or a name looked up in PATH) can be run.
bool isRunnable(const QString& program);

} // namespace DesktopEntry
