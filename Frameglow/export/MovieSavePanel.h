#pragma once
// The save panel of a plain movie build: the file chooser with the output settings below it, its
// file types following the chosen export type.

#include "OutputSettingViewController.h"

#include <QFileDialog>

class MovieSavePanel final : public QFileDialog, public OutputSavePanel {
    Q_OBJECT

public:
    MovieSavePanel(QWidget* parent, const QString& directory, const QString& fileName);

    OutputSettingViewController* settingsView() const { return settingsView_; }
    // The chosen path, with the chosen type's extension when it has none.
    QString moviePath() const;

    QStringList allowedFileTypes() const override { return allowedTypes_; }
    void setAllowedFileTypes(const QStringList& types) override;

private:
    QStringList allowedTypes_;
    OutputSettingViewController* settingsView_ = nullptr;
};
