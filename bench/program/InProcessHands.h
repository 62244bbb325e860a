#pragma once
// The benchmark's hands on the program in its own process: a home of its own, one run of the
// program after another inside it, and events sent straight to the widgets (clicks, keys, menus
// chosen through the menu bar, files dropped as text/uri-list, items dragged out of the media
// browser, answers to the file dialogs). The benchmark measures the main thread's stalls over a
// long road, where a test's hands through the X server would add the server's own delays; the
// program tests drive the program through the X server instead (tests/Program).

#include <ProgramHome.h>
#include <ProgramSession.h>

#include <QApplication>
#include <QList>
#include <QMimeData>
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

class HBWindowController;
class QAbstractItemView;
class QAction;
class QMainWindow;
class QMenu;

class KDSlideshow;
class QScrollBar;
class TLTimeLineView;
class TLTrackView;

namespace hands {

// One start of the program: the session started with its untitled window shown and active. The
// destructor quits when `quit` was not called.
class ProgramRun {
public:
    explicit ProgramRun(const QStringList& files = {});
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    ProgramSession& session() { return *session_; }
    HBWindowController& windowController() const;
    QMainWindow* window() const;

    // Quits as a user does: the Quit item of the menu bar, then the end of the run.
    void quit();

private:
    std::unique_ptr<ProgramSession> session_;
};

// Spins the event loop until the condition holds; false after `ms`.
bool waitFor(const std::function<bool()>& condition, int ms = 10000);

// ---- the mouse and the keyboard --------------------------------------------------------------
// `at` in the widget's coordinates; none: its centre.
void click(QWidget* widget, QPoint at = {}, Qt::KeyboardModifiers modifiers = {});
// A click at a point of the window, on the widget under it.
void clickAt(QWidget* window, QPoint windowPoint, Qt::KeyboardModifiers modifiers = {});
void doubleClick(QWidget* widget, QPoint at = {});
// Press at `from`, move in steps to `to`, release there: a drag inside one widget.
void dragWithin(QWidget* widget, QPoint from, QPoint to);
// A key pressed and released on the widget with the keyboard focus in `window` (or the window).
void key(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = {});
// Makes the window active and waits until it is.
bool activate(QWidget* window);

// ---- dropping --------------------------------------------------------------------------------
// The widget under `windowPoint` that takes drops (it, or its nearest parent that does).
QWidget* dropTargetAt(QWidget* window, QPoint windowPoint);
// A drag entering, moving over and dropped at the point, delivered as the window system does
// to the widget under it. Answers the action of the accepted drop; IgnoreAction when refused.
Qt::DropAction drop(QWidget* window, QPoint windowPoint, const QMimeData& data,
                    Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
Qt::DropAction dropFiles(QWidget* window, QPoint windowPoint, const QStringList& paths);
// Drags the item of a grid out: the grid starts its own drag from a press and a move over the
// item; what it puts on the drag is dropped at the point of `window` and the platform's drag is
// then called off.
Qt::DropAction dragItemOut(QAbstractItemView* grid, int row, QWidget* window, QPoint windowPoint);
// The same, tried again as a user does until it is taken or `ms` have passed: an item whose
// picture is still being read gives no drag yet.
Qt::DropAction dragItemOutOnceShown(
    QAbstractItemView* grid, int row, QWidget* window, QPoint windowPoint, int ms = 120000);

// ---- menus -----------------------------------------------------------------------------------
// The action at the end of a path of menu titles ("File", "Open Recent", "project.mvpj"),
// compared without mnemonics and ellipses; none when missing.
QAction* menuAction(QMainWindow* window, const QStringList& titles);
// Opens each menu of the path from the window's menu bar with the mouse and clicks its last
// item. False when a menu or the item is missing or disabled.
bool chooseMenuItem(QMainWindow* window, const QStringList& titles);

// ---- dialogs ---------------------------------------------------------------------------------
// Runs `answer` on the next modal dialog of the class that opens (also a dialog that opens
// inside a nested event loop), within `ms`. The returned flag turns true once it has run.
template <class Dialog>
std::shared_ptr<bool> whenDialogOpens(std::function<void(Dialog*)> answer, int ms = 20000);
std::shared_ptr<bool> whenWidgetOpens(const std::function<QWidget*()>& find, std::function<void(QWidget*)> answer, int ms);
// Fills a file dialog's name field with the path and presses its accept button.
void acceptFileDialog(QWidget* dialog, const QString& path);

// ---- finding widgets -------------------------------------------------------------------------
template <class T>
T* find(QWidget* root, const QString& objectName = {})
{
    return root ? root->findChild<T*>(objectName) : nullptr;
}
// The top-level widget of the class that is visible; none when none is.
template <class T>
T* visibleTopLevel()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* match = qobject_cast<T*>(widget); match && match->isVisible())
            return match;
    return nullptr;
}

// ---- what the program hands to the desktop ---------------------------------------------------
// Takes the addresses of a scheme that the program asks the desktop to open (a folder to show,
// a web page) for as long as it lives.
class OpenedUrls final : public QObject {
    Q_OBJECT
public:
    explicit OpenedUrls(const QString& scheme);
    ~OpenedUrls() override;
    const QList<QUrl>& urls() const { return urls_; }

public slots:
    void open(const QUrl& url) { urls_.append(url); }

private:
    QString scheme_;
    QList<QUrl> urls_;
};

// ---- the timeline, in the window's coordinates -------------------------------------------------
// The program window's timeline view.
TLTimeLineView* timelineOf(QWidget* window);
// A point of the timeline's root view (y up).
QPoint onTimeline(QWidget* window, QPointF rootYUp);
// The timeline's horizontal scroll bar; null when it has none.
QScrollBar* timelineScroller(QWidget* window);
// Scrolls the timeline to `value` (its end for a negative value) and lets it follow.
void scrollTimelineTo(QWidget* window, int value);
// The lane's band just after its last clip, or after `videoEnd` seconds when that is later,
// scrolled into sight first.
QPoint laneEnd(QWidget* window, TLTrackView* lane, double videoEnd);
// The centre of clip `index` of the lane, scrolled into sight first.
QPoint clipCentre(QWidget* window, TLTrackView* lane, int64_t index);
// The titles on all title tracks.
int64_t titleCount(const KDSlideshow& slideshow);

// ---- screenshots -----------------------------------------------------------------------------
// Saves the window's picture as "<NN>-<step>.png" in the build folder's screenshots, numbered in
// the order taken. Answers the file written.
QString screenshot(QWidget* window, const QString& step);
// Where screenshots go; the working folder's "screenshots" until set.
void setScreenshotFolder(const QString& folder);
QString screenshotFolder();
// The visible top-level widgets by class and title, for failure messages.
QString visibleWindows();

// ---- template definitions --------------------------------------------------------------------
template <class Dialog>
std::shared_ptr<bool> whenDialogOpens(std::function<void(Dialog*)> answer, int ms)
{
    return whenWidgetOpens(
        [] () -> QWidget* {
            if (auto* modal = qobject_cast<Dialog*>(QApplication::activeModalWidget()); modal && modal->isVisible())
                return modal;
            return visibleTopLevel<Dialog>();
        },
        [answer = std::move(answer)](QWidget* widget) { answer(static_cast<Dialog*>(widget)); }, ms);
}

} // namespace hands
