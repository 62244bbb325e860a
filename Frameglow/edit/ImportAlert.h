#pragma once
// The alert naming the dropped files that could not be added, each with its reason. It is
// attached to no window and does not hold up the import.

#include "MediaImportPorts.h"

#include <QList>
#include <QString>

class QMessageBox;

struct ImportAlertText {
    QString text;
    QString informativeText;
};

// One file: "<path> cannot be used in a movie." and its reason; several: a heading and one line
// per file with its reason.
ImportAlertText importAlertText(const QList<UnusableFile>& files);

// Shows the alert (main thread) and answers it; it deletes itself when closed.
QMessageBox* showUnusableFilesAlert(const QList<UnusableFile>& files);
