/*
 * Builds a save dialog with the settings view in an added bottom row. The view reports the chosen
 * type back through setAllowedFileTypes, and moviePath joins the chosen file name with the view's
 * extension.
 */
#include "MovieSavePanel.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>

MovieSavePanel::MovieSavePanel(QWidget* parent, const QString& directory, const QString& fileName)
    : QFileDialog(parent)
{
    // The settings view sits inside the panel, which only Qt's own dialog allows.
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setWindowModality(Qt::WindowModal);
    if (!directory.isEmpty())
        setDirectory(directory);
    selectFile(fileName);
    // The view's constructor may already call setAllowedFileTypes here, while settingsView_ is
    // still null, so that method must not use settingsView_.
    settingsView_ = new OutputSettingViewController(this, this);
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(settingsView_, grid->rowCount(), 0, 1, grid->columnCount());
}

void MovieSavePanel::setAllowedFileTypes(const QStringList& types)
{
    allowedTypes_ = types;
    QStringList filters;
    for (const QString& type : types)
        filters.append(QStringLiteral("%1 (*.%2)").arg(type.toUpper(), type));
    setNameFilters(filters);
    if (!types.isEmpty())
        setDefaultSuffix(types.first());
}

QString MovieSavePanel::moviePath() const
{
    const QStringList chosen = selectedFiles();
    if (chosen.isEmpty())
        return {};
    QString path = chosen.first();
    const QString extension = settingsView_->selectExtension();
    // "film" becomes "film.mov" when mov is chosen; "film.avi" keeps its own suffix, whatever the
    // type.
    if (!extension.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".") + extension;
    return path;
}
