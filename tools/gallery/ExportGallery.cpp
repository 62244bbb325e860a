/*
 * Pictures the movie-building sheet and the output settings by calling their own methods with
 * fixed values, with no movie built. The building sheet moves from set up through started to part
 * way, and then each message box is opened and pictured in turn. The settings view works on a
 * memory store and a save panel that only remembers its file types. Both sheets are registered as
 * functions.
 */
#include "ExportGallery.h"

#include <ExportWindowController.h>
#include <OutputSettingViewController.h>
#include <UserDefaults.h>
#include <WidgetExportMessages.h>

#include <QApplication>
#include <QButtonGroup>
#include <QAbstractButton>
#include <QComboBox>

namespace {

GallerySheet buildSheet()
{
    GallerySheet sheet(QStringLiteral("ExportWindowController"));
    ExportWindowController controller;
    controller.adjustSize();
    sheet.add(QStringLiteral("set up"), controller);

    controller.renderBegin();
    // Runs pending events so that queued updates and layout reach the window before its picture is
    // taken.
    QCoreApplication::processEvents();
    sheet.add(QStringLiteral("started"), controller);

    controller.renderTitle(QStringLiteral("Compressing Summer Trip.mov"));
    controller.renderAtPercent(42);
    controller.renderTimePast(61.4, 200.7);
    QCoreApplication::processEvents();
    sheet.add(QStringLiteral("building, 42 %"), controller);

    WidgetExportMessages messages;
    // The answers are ignored, as only the box matters. Each box is pictured and closed before the
    // next opens, or the next caption would pick up both.
    messages.askToStop([](bool) {});
    addOpenMessageBoxes(sheet, QStringLiteral("cancel question"));
    messages.offerToShow(QStringLiteral("/home/ann/Videos/Montavio/Summer Trip.mov"), [](bool) {});
    addOpenMessageBoxes(sheet, QStringLiteral("built: show it?"));
    messages.showFailure(QStringLiteral("The file /home/ann/Pictures/beach.jpg cannot be found. Put it back or remove "
                                        "it from the project, then build again."));
    addOpenMessageBoxes(sheet, QStringLiteral("failure sheet"));
    messages.showHandoffError(QStringLiteral("AttachAScript Error"),
                              QStringLiteral("Error 3 occured the callBurnDVD(/home/ann/Videos/Trip.mov) call: no blank disc"));
    addOpenMessageBoxes(sheet, QStringLiteral("disc program failed"));
    return sheet;
}

// Remembers the file types the settings view allows, so that the caption can show what the view
// passed to its save panel.
class GalleryPanel final : public OutputSavePanel {
public:
    QStringList allowedFileTypes() const override { return types; }
    void setAllowedFileTypes(const QStringList& allowed) override { types = allowed; }
    QStringList types;
};

GallerySheet outputSettingsSheet()
{
    // The gallery's own settings, so that the user's choices neither show nor change.
    mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>());
    GallerySheet sheet(QStringLiteral("OutputSettingViewController"));
    GalleryPanel panel;
    OutputSettingViewController view(&panel);
    view.adjustSize();
    view.resize(420, view.height());
    sheet.add(QStringLiteral("defaults"), view);

    // The choice is made by its text, not its position. Each control is set first and its handler
    // then called directly, so the sheet does not rely on a signal for changes made from code.
    view.exportTypePopUpButton()->setCurrentIndex(view.exportTypePopUpButton()->findText(QStringLiteral("MPEG-4 Movie")));
    view.exportTypeChange();
    view.resolutionPopUpButton()->setCurrentIndex(0);
    view.resolutionChange();
    // Button id 3 must exist in the group, since button() returns null for an unknown id.
    view.qualityMatrix()->button(3)->setChecked(true);
    view.qualityChange();
    // The caption is put together after the changes, so it names the resolution and file types the
    // view really ended up with.
    sheet.add(QStringLiteral("MPEG-4, %1, best; panel types %2")
                  .arg(view.resolutionPopUpButton()->currentText(), panel.types.join(QStringLiteral(", "))),
              view);
    return sheet;
}

} // namespace

void appendExportSheets(std::vector<GallerySheetMaker>& sheets)
{
    // The functions are handed over, not called, so no window is made while the list is being
    // filled.
    sheets.emplace_back(QStringLiteral("ExportWindowController"), buildSheet);
    sheets.emplace_back(QStringLiteral("OutputSettingViewController"), outputSettingsSheet);
}
