#pragma once
// The main menu of the document's window: application, File (with Open Recent), Edit, Effect,
// Build, Window and Help, as actions with their shortcuts, localised at every new document; the
// window's title (the project's name with the edited mark); and the window's close, which asks
// to save an edited project first.
//
// The actions reach the live document through the document controller at the moment they run,
// since a new project may replace the document object. Delete, Select All and Synchronize
// Duration are enabled as the document answers when their menu opens and when their shortcut
// is pressed. About, Preferences, Help and the uploads are hidden while the program does not
// have their windows. Preferences opens one preferences window above the document's window.

#include "MyDocumentController.h"

#include <QObject>
#include <QKeySequence>
#include <QPointer>

#include <functional>

#include <map>

class QAction;
class QActionGroup;
class QMainWindow;
class QMenu;
class PreferencesWindowController;

class DocumentMenus final : public QObject {
    Q_OBJECT

public:
    enum class Item {
        About, Preferences, Quit,
        New, Open, Close, Save, SaveAs,
        Undo, Redo, Cut, Copy, Paste, Delete, SelectAll, SynchronizeDuration,
        BuildLocalVideo, ExportToiTunes, BurnWithiDVD, UploadToYoutube, UploadToFaceBook,
        Minimize, Zoom, BringAllToFront,
        Help, FaceBookSupport, ContactUs,
    };

    DocumentMenus(QMainWindow& window, MyDocumentController& controller);
    ~DocumentMenus() override;

    // The texts of every menu and item, from the localisation table.
    void initLanguage();
    // Checks the Effect menu's item of that option, and only it.
    void setEffectChecks(uint64_t option);
    // The title and the edited mark of the window.
    void updateWindowState();
    // Enables Undo, Redo, Delete, Select All and Synchronize Duration as the document answers,
    // and names the actions Undo and Redo would take back.
    void validateMenuItems();
    bool isValid(Item item) const;

    // Asked before the window closes (and so the program ends), ahead of the save question:
    // calls `proceed` when the close may go on. Running work that must not be cut off unasked
    // (a build) puts its question here.
    void setEndGuard(std::function<void(std::function<void()> proceed)> guard) { endGuard_ = std::move(guard); }

    QAction* action(Item item) const;
    QMenu* recentMenu() const { return recentMenu_; }
    QActionGroup* effectGroup() const { return effectGroup_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* add(QMenu* menu, Item item, const QKeySequence& shortcut = {});
    void build();
    void run(Item item);
    void fillRecentMenu();
    void closeWindow();
    void updateUndoTitles();
    void showPreferences();

    QMainWindow& window_;
    MyDocumentController& controller_;
    std::map<Item, QAction*> actions_;
    std::vector<QMenu*> menus_;
    QMenu* recentMenu_ = nullptr;
    QActionGroup* effectGroup_ = nullptr;
    // Set once the user agreed to close, so that the close that follows goes through.
    bool closeApproved_ = false;
    std::function<void(std::function<void()>)> endGuard_;
    QPointer<PreferencesWindowController> preferences_;
};
