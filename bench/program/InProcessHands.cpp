/*
 * Acts as the user of a program that runs in the same process: a ProgramRun starts and ends the
 * session, and the free functions send mouse, key and drag events to its widgets. clickAt and the
 * drops take window coordinates and map them into the widget they find there; the timeline helpers
 * turn timeline positions into such points. The waits handle events meanwhile, so the functions
 * belong on the GUI thread. An action that runs a modal dialog does not return until the dialog is
 * answered, so whenWidgetOpens has to be called before it.
 */
#include "InProcessHands.h"

#include <FileDropData.h>

#include <KDSlideshow.h>
#include <KDTitleTrack.h>
#include <MainWindowController.h>
#include <TLTimeLineView.h>
#include <TLTrackView.h>

#include <QAbstractItemView>
#include <QAction>
#include <QCompleter>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <atomic>

namespace hands {

namespace {

// A menu's text as compared: no mnemonic marks, no trailing ellipsis.
QString plainText(QString text)
{
    // Turns "Save &As…" into "Save As". Both sides of a comparison go through here, so a title may
    // be given with or without the marks.
    text.remove(QLatin1Char('&'));
    if (text.endsWith(QStringLiteral("…")))
        text.chop(1);
    if (text.endsWith(QStringLiteral("...")))
        text.chop(3);
    return text.trimmed();
}

// The action titled so; an exact title first, else one that starts with it and a space ("Quit"
// finds "Quit Montavio").
QAction* titled(const QList<QAction*>& actions, const QString& title)
{
    // Two passes, so that an exact title wins even behind a longer one: "Save" finds "Save"
    // although "Save As" comes earlier. The space in the second pass keeps a title from matching
    // the mere beginning of a longer word.
    const QString wanted = plainText(title);
    for (QAction* action : actions)
        if (!action->isSeparator() && plainText(action->text()) == wanted)
            return action;
    for (QAction* action : actions)
        if (!action->isSeparator() && plainText(action->text()).startsWith(wanted + QLatin1Char(' ')))
            return action;
    return nullptr;
}

} // namespace

// ---- one run of the program ------------------------------------------------------------------

ProgramRun::ProgramRun(const QStringList& files)
    : session_(std::make_unique<ProgramSession>())
{
    session_->start(files);
    if (QMainWindow* shown = window()) {
        if (QTest::qWaitForWindowExposed(shown))
            activate(shown);
    }
}

ProgramRun::~ProgramRun()
{
    if (session_)
        session_->terminate();
}

HBWindowController& ProgramRun::windowController() const
{
    HBWindowController* controller = session_->documents().windowController();
    Q_ASSERT(controller);
    return *controller;
}

QMainWindow* ProgramRun::window() const
{
    return session_ ? session_->documents().mainWindow() : nullptr;
}

// Falls back to closing the window when the menu item cannot be chosen. The session is terminated
// whether or not the window goes away within 10 s, and a second call does nothing.
void ProgramRun::quit()
{
    if (!session_)
        return;
    if (QMainWindow* shown = window()) {
        QMenuBar* bar = shown->menuBar();
        const QList<QAction*> menus = bar ? bar->actions() : QList<QAction*> {};
        // The application's menu comes first, named after the program.
        if (menus.isEmpty() || !chooseMenuItem(shown, {menus.first()->text(), QStringLiteral("Quit")}))
            shown->close();
        // Asks for the window anew each time, as it may be destroyed while quitting.
        waitFor([this] { return !window() || !window()->isVisible(); }, 10000);
    }
    session_->terminate();
    session_.reset();
}

// ---- waiting, mouse and keys -----------------------------------------------------------------

bool waitFor(const std::function<bool()>& condition, int ms)
{
    return QTest::qWaitFor(condition, ms);
}

// An at of (0, 0), QPoint's null value, stands for the widget's centre.
void click(QWidget* widget, QPoint at, Qt::KeyboardModifiers modifiers)
{
    QTest::mouseClick(widget, Qt::LeftButton, modifiers, at.isNull() ? widget->rect().center() : at);
}

void clickAt(QWidget* window, QPoint windowPoint, Qt::KeyboardModifiers modifiers)
{
    QWidget* target = window->childAt(windowPoint);
    if (!target)
        target = window;
    click(target, target->mapFrom(window, windowPoint), modifiers);
}

void doubleClick(QWidget* widget, QPoint at)
{
    const QPoint point = at.isNull() ? widget->rect().center() : at;
    QTest::mousePress(widget, Qt::LeftButton, {}, point);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, point);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, point);
}

void dragWithin(QWidget* widget, QPoint from, QPoint to)
{
    QTest::mousePress(widget, Qt::LeftButton, {}, from);
    constexpr int kSteps = 8;
    for (int step = 1; step <= kSteps; ++step)
        QTest::mouseMove(widget, from + (to - from) * step / kSteps);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, to);
}

void key(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget* focused = window->focusWidget();
    QTest::keyClick(focused ? focused : window, key, modifiers);
}

bool activate(QWidget* window)
{
    window->raise();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

// ---- dropping --------------------------------------------------------------------------------

QWidget* dropTargetAt(QWidget* window, QPoint windowPoint)
{
    QWidget* target = window->childAt(windowPoint);
    if (!target)
        target = window;
    while (target && !target->acceptDrops())
        target = target->parentWidget();
    return target;
}

// Plays the window system's part by sending enter, move and drop straight to the target. Each
// answer is carried into the next event, and a refusal at any stage gives IgnoreAction. The events
// are handled before the call returns, so data need only live that long.
Qt::DropAction drop(QWidget* window, QPoint windowPoint, const QMimeData& data, Qt::DropActions actions)
{
    QWidget* target = dropTargetAt(window, windowPoint);
    if (!target)
        return Qt::IgnoreAction;
    const QPoint point = target->mapFrom(window, windowPoint);

    QDragEnterEvent enter(point, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return Qt::IgnoreAction;

    // The window system moves the drag at least once before it drops, carrying the answer.
    QDragMoveEvent move(point, actions, &data, Qt::LeftButton, Qt::NoModifier);
    move.setDropAction(enter.dropAction());
    move.setAccepted(true);
    QApplication::sendEvent(target, &move);
    if (!move.isAccepted()) {
        // The target has seen an enter, so it gets the leave that lets it clear any highlight.
        QDragLeaveEvent leave;
        QApplication::sendEvent(target, &leave);
        return Qt::IgnoreAction;
    }

    QDropEvent dropped(QPointF(point), actions, &data, Qt::LeftButton, Qt::NoModifier);
    dropped.setDropAction(move.dropAction());
    QApplication::sendEvent(target, &dropped);
    return dropped.isAccepted() ? dropped.dropAction() : Qt::IgnoreAction;
}

Qt::DropAction dropFiles(QWidget* window, QPoint windowPoint, const QStringList& paths)
{
    return drop(window, windowPoint, *fileDropData(paths));
}

Qt::DropAction dragItemOut(QAbstractItemView* grid, int row, QWidget* window, QPoint windowPoint)
{
    QWidget* viewport = grid->viewport();
    const QPoint from = grid->visualRect(grid->model()->index(row, 0)).center();

    // The drag the grid makes: the platform runs it in a loop of its own, in which this drops
    // the drag's data and calls the drag off.
    Qt::DropAction result = Qt::IgnoreAction;
    bool done = false;
    QElapsedTimer waited;
    waited.start();
    auto deliver = [&] {
        if (done)
            return;
        // Finds the drag only if it was made with the grid as its parent. Until it carries data
        // the next tick tries again; after 5 s the drag is cancelled with IgnoreAction as the
        // result, so the wait has an end.
        const QList<QDrag*> drags = grid->findChildren<QDrag*>();
        QDrag* drag = drags.isEmpty() ? nullptr : drags.last();
        if (drag && drag->mimeData())
            result = drop(window, windowPoint, *drag->mimeData());
        else if (waited.elapsed() < 5000)
            return;
        done = true;
        QDrag::cancel();
    };
    QTimer during;
    during.setInterval(10);
    QObject::connect(&during, &QTimer::timeout, deliver);
    // Has to run before the moves below, since the one that starts the drag does not return while
    // the drag lasts.
    during.start();

    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    // With a start distance of 10 this is 14: the first move, 7 pixels, stays under the threshold
    // and the second, (14, 7), passes it.
    const int distance = QApplication::startDragDistance() + 4;
    QTest::mouseMove(viewport, from + QPoint(distance / 2, 0));
    QTest::mouseMove(viewport, from + QPoint(distance, distance / 2));
    during.stop();
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, from + QPoint(distance, distance / 2));
    return result;
}

// The condition itself makes the drag, so each test is a whole new try, with 300 ms after a
// refusal. A try under way is not cut short when ms runs out.
Qt::DropAction dragItemOutOnceShown(QAbstractItemView* grid, int row, QWidget* window, QPoint windowPoint, int ms)
{
    Qt::DropAction action = Qt::IgnoreAction;
    waitFor(
        [&] {
            action = dragItemOut(grid, row, window, windowPoint);
            if (action == Qt::IgnoreAction)
                QTest::qWait(300);
            return action != Qt::IgnoreAction;
        },
        ms);
    return action;
}

// ---- menus -----------------------------------------------------------------------------------

QAction* menuAction(QMainWindow* window, const QStringList& titles)
{
    if (!window || !window->menuBar() || titles.isEmpty())
        return nullptr;
    QList<QAction*> actions = window->menuBar()->actions();
    QAction* action = nullptr;
    for (const QString& title : titles) {
        action = titled(actions, title);
        if (!action)
            return nullptr;
        if (action->menu())
            actions = action->menu()->actions();
    }
    return action;
}

// Opens the menus for real and clicks in them. The titles have to name a menu and then an item; a
// path that ends on a submenu opens it and returns false.
bool chooseMenuItem(QMainWindow* window, const QStringList& titles)
{
    if (!window || titles.size() < 2)
        return false;
    QMenuBar* bar = window->menuBar();
    QAction* top = bar ? titled(bar->actions(), titles.first()) : nullptr;
    if (!top || !top->menu())
        return false;
    click(bar, bar->actionGeometry(top).center());
    QMenu* menu = top->menu();
    if (!waitFor([menu] { return menu->isVisible(); }, 5000))
        return false;
    for (qsizetype i = 1; i < titles.size(); ++i) {
        QAction* item = titled(menu->actions(), titles[i]);
        if (!item || !item->isEnabled()) {
            menu->close();
            bar->setActiveAction(nullptr);
            return false;
        }
        const QPoint at = menu->actionGeometry(item).center();
        if (QMenu* sub = item->menu()) {
            click(menu, at);
            if (!waitFor([sub] { return sub->isVisible(); }, 5000))
                return false;
            menu = sub;
            continue;
        }
        click(menu, at);
        return true;
    }
    return false;
}

// ---- dialogs ---------------------------------------------------------------------------------

std::shared_ptr<bool> whenWidgetOpens(const std::function<QWidget*()>& find, std::function<void(QWidget*)> answer, int ms)
{
    // Shared with the timer's callback, which outlives this call; it stays false if no widget is
    // found within ms.
    auto answered = std::make_shared<bool>(false);
    // Has no parent and deletes itself when done. It fires in whichever event loop runs, a modal
    // dialog's own included.
    auto* timer = new QTimer;
    auto* elapsed = new QElapsedTimer;
    elapsed->start();
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, elapsed, find, answer = std::move(answer), answered, ms] {
        QWidget* widget = find();
        if (!widget && elapsed->elapsed() < ms)
            return;
        // Stopped before answer runs, because answer may run an event loop of its own, in which
        // the timer would fire again and answer twice.
        timer->stop();
        timer->deleteLater();
        delete elapsed;
        if (widget) {
            *answered = true;
            answer(widget);
        }
    });
    timer->start();
    return answered;
}

// Needs Qt's own widget dialog, as a native one has no child widgets to find. Without an accept
// button in a button box, Return is pressed instead.
void acceptFileDialog(QWidget* dialog, const QString& path)
{
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!name)
        name = dialog->findChild<QLineEdit*>();
    Q_ASSERT(name);
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, path);
    // The name's completions are not wanted: the whole path is typed.
    if (QCompleter* completer = name->completer(); completer && completer->popup() && completer->popup()->isVisible())
        completer->popup()->hide();
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    for (QAbstractButton* button : buttons ? buttons->buttons() : QList<QAbstractButton*> {}) {
        if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) {
            click(button);
            return;
        }
    }
    QTest::keyClick(name, Qt::Key_Return);
}

// ---- the desktop -----------------------------------------------------------------------------

OpenedUrls::OpenedUrls(const QString& scheme)
    : scheme_(scheme)
{
    // While this object lives, Qt calls its open slot for URLs of the scheme in place of the
    // desktop. The slot is looked up by name, so renaming it would break this without a compile
    // error.
    QDesktopServices::setUrlHandler(scheme_, this, "open");
}

OpenedUrls::~OpenedUrls()
{
    QDesktopServices::unsetUrlHandler(scheme_);
}

// ---- screenshots -----------------------------------------------------------------------------

namespace {
QString& shotFolder()
{
    static QString folder;
    return folder;
}
} // namespace

void setScreenshotFolder(const QString& folder)
{
    shotFolder() = folder;
}

QString screenshotFolder()
{
    // An unset folder means "screenshots" under the current directory. It is made here because
    // saving a picture does not create folders.
    const QString folder = shotFolder().isEmpty() ? QDir::current().filePath(QStringLiteral("screenshots")) : shotFolder();
    QDir().mkpath(folder);
    return folder;
}

// Numbers run through the whole process, so files sort in the order taken: a first step "open"
// gives 01-open.png. Pending events are handled first so that the picture shows their effect.
QString screenshot(QWidget* window, const QString& step)
{
    static std::atomic<int> taken {0};
    QApplication::processEvents();
    const QString file = QDir(screenshotFolder())
                             .filePath(QStringLiteral("%1-%2.png").arg(++taken, 2, 10, QLatin1Char('0')).arg(step));
    window->grab().save(file);
    return file;
}

QString visibleWindows()
{
    QStringList shown;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible())
            shown << QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(widget->metaObject()->className()), widget->windowTitle());
    return shown.join(QStringLiteral(", "));
}

// ---- the timeline ------------------------------------------------------------------------------

TLTimeLineView* timelineOf(QWidget* window)
{
    return find<TLTimeLineView>(window);
}

// The given y grows upwards while a widget's grows downwards: in a timeline 200 high, y = 50
// becomes 150. The window has to be an ancestor of the timeline for mapTo.
QPoint onTimeline(QWidget* window, QPointF rootYUp)
{
    TLTimeLineView* timeline = timelineOf(window);
    const QPoint widget(qRound(rootYUp.x()), qRound(timeline->height() - rootYUp.y()));
    return timeline->mapTo(window, widget);
}

QScrollBar* timelineScroller(QWidget* window)
{
    // A QScrollArea holds its widget inside a viewport, so the area is the grandparent.
    QWidget* parent = timelineOf(window)->parentWidget();
    auto* area = qobject_cast<QScrollArea*>(parent ? parent->parentWidget() : nullptr);
    return area ? area->horizontalScrollBar() : nullptr;
}

void scrollTimelineTo(QWidget* window, int value)
{
    if (QScrollBar* scroller = timelineScroller(window))
        scroller->setValue(value < 0 ? scroller->maximum() : value);
    QApplication::processEvents();
}

// Aims 20 pixels past the last clip or the end of the video, whichever is further right. With the
// visible edge at 1000, an end at 900 gives 920, while an end at 980 scrolls to the far right
// first, since 980 + 40 passes the edge.
QPoint laneEnd(QWidget* window, TLTrackView* lane, double videoEnd)
{
    TLTimeLineView* timeline = timelineOf(window);
    const double end = std::max<double>(lane->lastClipRight(), timeline->time2Pixel(videoEnd));
    if (end + 40 > timeline->visibleRect().right())
        scrollTimelineTo(window, -1);
    // The visible rectangle is read again because the scroll may have moved it; the point stays 10
    // pixels inside its edge.
    const double x = std::min(end + 20.0, timeline->visibleRect().right() - 10.0);
    return onTimeline(window, QPointF(x, lane->frame().center().y()));
}

QPoint clipCentre(QWidget* window, TLTrackView* lane, int64_t index)
{
    TLTimeLineView* timeline = timelineOf(window);
    const QRectF frame = lane->clipFrameAtIndex(index);
    const QRectF visible = timeline->visibleRect();
    // Only the horizontal position is tested. A clip centred at 1500 in a visible width of 800
    // scrolls to 1100; near the start the value is held at 0, since a negative one would mean the
    // far right end.
    if (!visible.contains(frame.center().x(), visible.center().y()))
        scrollTimelineTo(window, std::max(0, int(frame.center().x() - visible.width() / 2)));
    return onTimeline(window, frame.center());
}

int64_t titleCount(const KDSlideshow& slideshow)
{
    int64_t count = 0;
    for (const auto& track : slideshow.titleTracks())
        count += track->countOfMedias();
    return count;
}

} // namespace hands
