/*
 * Builds the main window's menu bar, runs what its items ask for, and holds back the window's
 * closing until the project may be left. The constructor makes the actions without text in build()
 * and then names them in initLanguage(), so the order of the two is fixed. An item made by add()
 * leads to run(), which checks isValid(), passes the work to the window, the controller or the
 * current document, and ends by refreshing the title. Close and Quit only ask the window to close;
 * eventFilter() catches that event and closes again once the controller has approved.
 */
#include "DocumentMenus.h"

#include "RecentProjects.h"

#include <EditorAvailability.h>
#include <HBPreferencesWindowController.h>

#include <KDSkin.h>
#include <Localization.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <optional>

namespace {

// The values index `menus_` in the order of the bar, and build() loops up to HelpMenu. A new menu
// therefore goes before HelpMenu, and its place here is its place on the screen.
enum MenuIndex { ApplicationMenu, FileMenu, EditMenu, EffectMenu, BuildMenu, WindowMenu, HelpMenu };

struct ItemText {
    DocumentMenus::Item item;
    const char* key;
    // Shown where the localisation table holds no text for the key.
    const char* fallback;
    // Whether the executable's name goes with the text.
    bool withName = false;
};

using Item = DocumentMenus::Item;

// initLanguage() writes to the action of each row without a null test, so an item listed here must
// also be added in build().
constexpr ItemText kTexts[] = {
    {Item::About, "Lan_About", "About", true},
    {Item::Preferences, "Lan_Preferences...", "Preferences…"},
    {Item::Quit, "Lan_Quit", "Quit", true},
    {Item::New, "Lan_New", "New"},
    {Item::Open, "Lan_Open...", "Open…"},
    {Item::Close, "Lan_Close", "Close"},
    {Item::Save, "Lan_Save", "Save"},
    {Item::SaveAs, "Lan_Save_As...", "Save As…"},
    {Item::Undo, "Lan_Undo", "Undo"},
    {Item::Redo, "Lan_Redo", "Redo"},
    {Item::Cut, "Lan_Cut", "Cut"},
    {Item::Copy, "Lan_Copy", "Copy"},
    {Item::Paste, "Lan_Paste", "Paste"},
    {Item::Delete, "Lan_Delete", "Delete"},
    {Item::SelectAll, "Lan_Select_All", "Select All"},
    {Item::SynchronizeDuration, "Lan_Synchronize_Duration", "Synchronize Duration"},
    {Item::BuildLocalVideo, "Lan_Build_Local_Video", "Build Local Video"},
    {Item::ExportToiTunes, "Lan_Export_To_iTunes", "Export to Media Library"},
    {Item::BurnWithiDVD, "Lan_Burn_Video_with_iDVD", "Burn to Disc"},
    {Item::UploadToYoutube, "Lan_Upload_Video_to_Youtube", "Upload to YouTube"},
    {Item::UploadToFaceBook, "Lan_Upload_Video_to_FaceBook", "Upload to Facebook"},
    {Item::Minimize, "Lan_Minimize", "Minimize"},
    {Item::Zoom, "Lan_Zoom", "Zoom"},
    {Item::BringAllToFront, "Lan_Bring_All_to_Front", "Bring All to Front"},
    {Item::Help, "Lan_Help", "Help", true},
    {Item::FaceBookSupport, "Lan_FaceBook_Support", "Facebook Support"},
    {Item::ContactUs, "Lan_Contact_us", "Contact Us"},
};

// A table's text without the blanks some entries carry at their ends ("Quit "), since the menus
// join words with one blank of their own.
QString text(const char* key, const char* fallback)
{
    // A table entry "Quit " comes out as "Quit", and one of blanks alone gives the fallback. The
    // fallback is read as UTF-8, since texts such as "Open…" hold a character outside Latin-1.
    const QString localized = mv::localizedString(QLatin1String(key)).trimmed();
    return localized.isEmpty() ? QString::fromUtf8(fallback) : localized;
}

QString executableName()
{
    return QApplication::applicationName();
}

// The build menu's output by item: the build pop-up's index of the same output.
int64_t outputIndex(Item item)
{
    // run() dereferences what DocumentRules::outputActionForIndex() answers for these numbers, so
    // each must name an action there; 0 is for items that are no output.
    switch (item) {
    case Item::BuildLocalVideo:
        return 1;
    case Item::UploadToYoutube:
        return 3;
    case Item::UploadToFaceBook:
        return 4;
    case Item::BurnWithiDVD:
        return 6;
    case Item::ExportToiTunes:
        return 7;
    default:
        return 0;
    }
}

// The window an item opens, for the items whose window the program may not have yet.
std::optional<ProgramWindow> windowOf(Item item)
{
    switch (item) {
    case Item::About:
        return ProgramWindow::AboutPanel;
    case Item::Preferences:
        return ProgramWindow::Preferences;
    case Item::Help:
        return ProgramWindow::HelpBook;
    case Item::UploadToYoutube:
        return ProgramWindow::YouTubeUpload;
    case Item::UploadToFaceBook:
        return ProgramWindow::FacebookUpload;
    default:
        return std::nullopt;
    }
}

} // namespace

DocumentMenus::DocumentMenus(QMainWindow& window, MyDocumentController& controller)
    : window_(window)
    , controller_(controller)
{
    build();
    initLanguage();
    window_.installEventFilter(this);
    updateWindowState();
}

DocumentMenus::~DocumentMenus()
{
    // An open preferences window writes its values back before the menus' window goes.
    if (preferences_)
        preferences_->close();
    window_.removeEventFilter(this);
}

QAction* DocumentMenus::add(QMenu* menu, Item item, const QKeySequence& shortcut)
{
    // The text stays empty until initLanguage(). The lambda holds the item, so that run() serves
    // them all, and the connection ends with this object.
    auto* action = menu->addAction(QString());
    action->setShortcut(shortcut);
    connect(action, &QAction::triggered, this, [this, item] { run(item); });
    actions_[item] = action;
    return action;
}

void DocumentMenus::build()
{
    QMenuBar* bar = window_.menuBar();
    for (int i = 0; i <= HelpMenu; ++i)
        menus_.push_back(bar->addMenu(QString()));

    QMenu* app = menus_[ApplicationMenu];
    add(app, Item::About);
    app->addSeparator();
    // The role tells Qt outright which entry this is; by default Qt would guess from the text,
    // which is empty now and translated later.
    add(app, Item::Preferences, QKeySequence(Qt::CTRL | Qt::Key_Comma))->setMenuRole(QAction::PreferencesRole);
    app->addSeparator();
    QAction* quit = add(app, Item::Quit, QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit->setMenuRole(QAction::QuitRole);
    // Quit is the program's, not its window's: it also works from the full-screen preview and the
    // editors' windows.
    quit->setShortcutContext(Qt::ApplicationShortcut);

    QMenu* file = menus_[FileMenu];
    add(file, Item::New, QKeySequence(Qt::CTRL | Qt::Key_N));
    file->addSeparator();
    add(file, Item::Open, QKeySequence(Qt::CTRL | Qt::Key_O));
    recentMenu_ = file->addMenu(QString());
    // Filled at each opening, so that it shows the list as it is at that moment.
    connect(recentMenu_, &QMenu::aboutToShow, this, &DocumentMenus::fillRecentMenu);
    file->addSeparator();
    add(file, Item::Close, QKeySequence(Qt::CTRL | Qt::Key_W));
    add(file, Item::Save, QKeySequence(Qt::CTRL | Qt::Key_S));
    add(file, Item::SaveAs, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));

    QMenu* edit = menus_[EditMenu];
    add(edit, Item::Undo, QKeySequence(Qt::CTRL | Qt::Key_Z));
    add(edit, Item::Redo, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    edit->addSeparator();
    add(edit, Item::Cut, QKeySequence(Qt::CTRL | Qt::Key_X));
    add(edit, Item::Copy, QKeySequence(Qt::CTRL | Qt::Key_C));
    add(edit, Item::Paste, QKeySequence(Qt::CTRL | Qt::Key_V));
    edit->addSeparator();
    add(edit, Item::Delete, QKeySequence(Qt::Key_Delete));
    add(edit, Item::SelectAll, QKeySequence(Qt::CTRL | Qt::Key_A));
    edit->addSeparator();
    add(edit, Item::SynchronizeDuration);
    // The menu shows what the document answers; at rest the items stay enabled, so that their
    // shortcuts reach run(), which asks the document again.
    connect(edit, &QMenu::aboutToShow, this, &DocumentMenus::validateMenuItems);
    connect(edit, &QMenu::aboutToHide, this, [this] {
        for (Item item : {Item::Undo, Item::Redo, Item::Delete, Item::SelectAll, Item::SynchronizeDuration})
            actions_[item]->setEnabled(true);
    });
    // Cut, copy and paste belong to the focused text field, which claims their shortcuts.
    for (Item item : {Item::Cut, Item::Copy, Item::Paste})
        actions_[item]->setEnabled(false);

    QMenu* effect = menus_[EffectMenu];
    effectGroup_ = new QActionGroup(this);
    effectGroup_->setExclusive(true);
    // Data, lambda and label key carry the same number. The group answers its actions in the order
    // they were added, so index 0 in initLanguage() is option 1 and gets "Lan_Effect_Option1".
    for (int option = 1; option <= 8; ++option) {
        QAction* action = effect->addAction(QString());
        action->setCheckable(true);
        action->setData(option);
        effectGroup_->addAction(action);
        connect(action, &QAction::triggered, this, [this, option] {
            if (Document* document = controller_.currentDocument())
                document->effectOptionsClick(static_cast<uint64_t>(option));
            setEffectChecks(static_cast<uint64_t>(option));
        });
    }

    QMenu* build = menus_[BuildMenu];
    for (auto [item, image] : {std::pair {Item::BuildLocalVideo, "imac.png"}, std::pair {Item::ExportToiTunes, ""},
                               std::pair {Item::BurnWithiDVD, ""}, std::pair {Item::UploadToYoutube, "yt.png"},
                               std::pair {Item::UploadToFaceBook, "fb.png"}}) {
        QAction* action = add(build, item);
        // An item without an image goes without an icon. Others keep their shape: 64 by 32 becomes
        // 16 by 8.
        if (const QImage icon = KDSkin::imageNamed(QLatin1String(image)); !icon.isNull())
            action->setIcon(QPixmap::fromImage(icon.scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }

    QMenu* windows = menus_[WindowMenu];
    add(windows, Item::Minimize, QKeySequence(Qt::CTRL | Qt::Key_M));
    add(windows, Item::Zoom);
    windows->addSeparator();
    add(windows, Item::BringAllToFront);

    QMenu* help = menus_[HelpMenu];
    add(help, Item::Help, QKeySequence(Qt::Key_F1));
    help->addSeparator();
    add(help, Item::FaceBookSupport);
    add(help, Item::ContactUs);

    // An item whose window the program does not have is hidden, and with it its shortcut.
    for (const auto& [item, action] : actions_)
        if (const std::optional<ProgramWindow> window = windowOf(item); window && !isWindowAvailable(*window))
            action->setVisible(false);
}

// Sets texts only, so it can run again without rebuilding the menus. Undo and Redo go back to
// their bare words until the Edit menu opens next.
void DocumentMenus::initLanguage()
{
    const QString name = executableName();
    menus_[ApplicationMenu]->setTitle(name);
    menus_[FileMenu]->setTitle(text("Lan_File", "File"));
    menus_[EditMenu]->setTitle(text("Lan_Edit", "Edit"));
    menus_[EffectMenu]->setTitle(text("Lan_Effect", "Effect"));
    menus_[BuildMenu]->setTitle(text("Lan_Build", "Build"));
    menus_[WindowMenu]->setTitle(text("Lan_Window", "Window"));
    menus_[HelpMenu]->setTitle(text("Lan_Help", "Help"));
    recentMenu_->setTitle(text("Lan_Open_Recent", "Open Recent"));
    for (const ItemText& entry : kTexts) {
        const QString label = text(entry.key, entry.fallback);
        // With the program name "App" the table gives "Quit App", while Help puts the name first:
        // "App Help".
        if (entry.item == Item::Help)
            actions_[entry.item]->setText(name + QLatin1Char(' ') + label);
        else
            actions_[entry.item]->setText(entry.withName ? label + QLatin1Char(' ') + name : label);
    }
    const auto options = effectGroup_->actions();
    for (int i = 0; i < options.size(); ++i) {
        const QString label = mv::localizedString(QStringLiteral("Lan_Effect_Option%1").arg(i + 1));
        options[i]->setText(label.isEmpty() ? QStringLiteral("Effect Option %1").arg(i + 1) : label);
    }
}

void DocumentMenus::setEffectChecks(uint64_t option)
{
    // The number kept in each action's data decides, so the order of the menu does not matter
    // here.
    for (QAction* action : effectGroup_->actions())
        action->setChecked(action->data().toULongLong() == option);
}

QAction* DocumentMenus::action(Item item) const
{
    // find() answers null for an item without an action and adds nothing to the map, as operator[]
    // would.
    const auto it = actions_.find(item);
    return it == actions_.end() ? nullptr : it->second;
}

void DocumentMenus::updateWindowState()
{
    Document* document = controller_.currentDocument();
    if (!document)
        return;
    // Qt replaces "[*]" with a star while the window counts as modified: the project "Trip" shows
    // as "Trip*" after a change. The title is set before the modified flag because Qt looks for
    // that mark in it.
    window_.setWindowTitle(document->displayName() + QStringLiteral("[*]"));
    window_.setWindowFilePath(document->documentPath());
    window_.setWindowModified(document->isDocumentEdited());
}

// The undo, selection and duration items are asked of the document as it is now and are invalid
// without one. The rest follow their action's enabled state, which keeps Cut, Copy and Paste off,
// as build() disabled them. The item must have an action, since at() throws otherwise.
bool DocumentMenus::isValid(Item item) const
{
    Document* document = controller_.currentDocument();
    switch (item) {
    case Item::Undo:
        return document && document->undoManager().canUndo();
    case Item::Redo:
        return document && document->undoManager().canRedo();
    case Item::Delete:
        return document && document->validateMenuItem(Document::MenuAction::DeleteSelected);
    case Item::SelectAll:
        return document && document->validateMenuItem(Document::MenuAction::SelectAll);
    case Item::SynchronizeDuration:
        return document && document->validateMenuItem(Document::MenuAction::SyncDuration);
    default:
        return actions_.at(item)->isEnabled();
    }
}

// Runs each time the Edit menu opens. The states set here last only while it is open, since hiding
// it enables the same items again.
void DocumentMenus::validateMenuItems()
{
    for (Item item : {Item::Undo, Item::Redo, Item::Delete, Item::SelectAll, Item::SynchronizeDuration})
        actions_[item]->setEnabled(isValid(item));
    updateUndoTitles();
}

// "Undo" and "Redo", followed by the name of the action they would undo or redo, when it has one.
void DocumentMenus::updateUndoTitles()
{
    Document* document = controller_.currentDocument();
    const QString undoName = document ? document->undoManager().undoActionName() : QString();
    const QString redoName = document ? document->undoManager().redoActionName() : QString();
    const auto title = [](const char* key, const char* fallback, const QString& name) {
        const QString label = text(key, fallback);
        // With the action name "Move" the item reads "Undo Move".
        return name.isEmpty() ? label : label + QLatin1Char(' ') + name;
    };
    actions_[Item::Undo]->setText(title("Lan_Undo", "Undo", undoName));
    actions_[Item::Redo]->setText(title("Lan_Redo", "Redo", redoName));
}

void DocumentMenus::fillRecentMenu()
{
    // The menu owns the entries of the last opening, so clear() deletes them along with their
    // connections.
    recentMenu_->clear();
    for (const QString& path : RecentProjects::paths()) {
        QAction* entry = recentMenu_->addAction(QFileInfo(path).fileName());
        entry->setToolTip(path);
        entry->setData(path);
        // The lambda holds its own copy of the whole path, so it does not depend on the list,
        // which may change after the menu was filled.
        connect(entry, &QAction::triggered, this, [this, path] {
            controller_.openRecentDocument(path);
            updateWindowState();
        });
    }
    recentMenu_->addSeparator();
    QAction* clear = recentMenu_->addAction(text("Lan_Clear_Menu", "Clear Menu"));
    clear->setEnabled(!RecentProjects::paths().isEmpty());
    connect(clear, &QAction::triggered, this, [] { RecentProjects::clear(); });
}

void DocumentMenus::run(Item item)
{
    Document* document = controller_.currentDocument();
    // A shortcut may fire without its menu having been opened: the document is asked now.
    if (!isValid(item))
        return;
    switch (item) {
    case Item::New:
        controller_.newDocument();
        break;
    case Item::Open:
        controller_.openDocument();
        break;
    case Item::Save:
        controller_.saveDocument();
        break;
    case Item::SaveAs:
        controller_.saveDocumentAs();
        break;
    case Item::Close:
    case Item::Quit:
        // Both go the way of the window's own close button, through eventFilter(), so that neither
        // gets past the question about saving.
        window_.close();
        break;
    case Item::Undo:
        if (document)
            document->undoManager().undo();
        break;
    case Item::Redo:
        if (document)
            document->undoManager().redo();
        break;
    case Item::Delete:
        if (document)
            document->deleteSelected();
        break;
    case Item::SelectAll:
        if (document)
            document->selectAll();
        break;
    case Item::SynchronizeDuration:
        if (document)
            document->syncDuration();
        break;
    case Item::BuildLocalVideo:
    case Item::ExportToiTunes:
    case Item::BurnWithiDVD:
    case Item::UploadToYoutube:
    case Item::UploadToFaceBook:
        // Goes to runOutput() and not to buildMovieAtIndex(), so an empty project is not turned
        // away here; the index only translates the item into an action.
        if (document)
            document->runOutput(*DocumentRules::outputActionForIndex(outputIndex(item)));
        break;
    case Item::Minimize:
        window_.showMinimized();
        break;
    case Item::Zoom:
        // A second Zoom brings back the size from before the first.
        window_.isMaximized() ? window_.showNormal() : window_.showMaximized();
        break;
    case Item::BringAllToFront:
        window_.raise();
        window_.activateWindow();
        break;
    case Item::ContactUs:
        if (document)
            document->sendMail();
        break;
    case Item::FaceBookSupport:
        if (document)
            document->accessFaceBookSupport();
        break;
    case Item::Preferences:
        showPreferences();
        break;
    case Item::About:
    case Item::Help:
    case Item::Cut:
    case Item::Copy:
    case Item::Paste:
        break;
    }
    // The controller is asked again for its document here, since New or Open may have given it
    // another than the one read above.
    updateWindowState();
}

// One preferences window at a time, above the document's window; it writes its values back and
// goes away when it closes, and the next opening reads them anew.
void DocumentMenus::showPreferences()
{
    if (!preferences_)
        preferences_ = HBPreferencesWindowController::windowController(&window_);
    // A window that is already open may lie behind others; show() alone would not bring it
    // forward.
    preferences_->show();
    preferences_->raise();
    preferences_->activateWindow();
}

// A granted close takes two rounds: the first event is refused and starts the question, and the
// second, sent after closeApproved_ is set, passes on to the window. A "no" leaves the flag unset,
// so the next attempt asks again.
bool DocumentMenus::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &window_ || event->type() != QEvent::Close || closeApproved_)
        return QObject::eventFilter(watched, event);
    // The answer may come long after this event, so the close is refused now in any case.
    // Returning true as well keeps the event from the window's own handler, which could accept it
    // again.
    event->ignore();
    // While an opened project is merged the progress sheet holds the window; it stays.
    if (controller_.isBusy())
        return true;
    // The QPointer is tested at each step, since the menus may be gone by the time the guard, the
    // question or the queued call comes back.
    auto askToSave = [self = QPointer<DocumentMenus>(this)] {
        if (!self)
            return;
        self->controller_.closeDocument([self](bool proceed) {
            if (!proceed || !self)
                return;
            // Set before the close is queued: that close sends another event, which must find the
            // flag to get past this filter.
            self->closeApproved_ = true;
            // Queued: a close asked for while the window handles its close is ignored.
            QMetaObject::invokeMethod(self, [self] {
                if (self)
                    self->window_.close();
            }, Qt::QueuedConnection);
        });
    };
    // A guard receives the question as a call to make; as long as it does not make it, the window
    // stays open.
    if (endGuard_)
        endGuard_(askToSave);
    else
        askToSave();
    return true;
}
