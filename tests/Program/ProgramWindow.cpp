/*
 * Answers where parts of the running program stand on the screen and what they say, for a caller
 * that then points at them. Each query hands a lambda to onMain, reads the live Qt widgets there
 * and brings back only plain values, so no widget pointer leaves the main thread. Member functions
 * start from run_, while the free functions at the end find their window by its X id. Nothing is
 * cached or waited for: an answer holds only until the layout changes, and something absent comes
 * back as an empty rectangle, zero, an empty string or list, or nullopt.
 */
#include "ProgramWindow.h"

#include "MainThread.h"
#include "ProgramRun.h"

#include <EditBarButton.h>
#include <MainWindowController.h>
#include <MiddleToolViewController.h>
#include <OVQMediaViewController.h>
#include <TLTimeLineView.h>
#include <TLTrackView.h>
#include <ToolBarPart.h>
#include <TopBarPart.h>
#include <TopBarViewController.h>
#include <VRImageBrowserView.h>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTextEdit>
#include <QWidget>

namespace hands {

namespace {

// A widget's place on the screen, cut to what its parents let show; empty when not shown.
QRect drawnRect(const QWidget* widget)
{
    // isVisible() stays true for a widget scrolled out of sight, so the walk over the parents
    // below is still needed to tell what really shows.
    if (!widget || !widget->isVisible())
        return {};
    QRect rect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    // A dialog can have a parent widget and still be drawn outside it, so a window is never cut to
    // its parents.
    if (widget->isWindow())
        return rect;
    // Each step cuts in global coordinates. A child 200 wide at x 50 inside a parent 100 wide at x
    // 0 keeps x 50 to 99, a width of 50. With no overlap the rectangle becomes empty and stays so
    // on the way up.
    for (const QWidget* parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
        rect &= QRect(parent->mapToGlobal(QPoint(0, 0)), parent->size());
        // The enclosing window itself has already cut the rectangle; anything above it is only its
        // owner and must not cut.
        if (parent->isWindow())
            break;
    }
    return rect;
}

// A menu's text as compared: no mnemonic marks, no trailing ellipsis.
QString plainText(QString text)
{
    // Both sides of a comparison pass through here, so "Save &As…" and "Save As..." both become
    // "Save As".
    text.remove(QLatin1Char('&'));
    if (text.endsWith(QStringLiteral("…")))
        text.chop(1);
    if (text.endsWith(QStringLiteral("...")))
        text.chop(3);
    // simplified() also turns a tab into a space, so "Quit\tCtrl+Q" reads "Quit Ctrl+Q" and the
    // prefix search in titled() can still find it by "Quit".
    return text.simplified();
}

// The action titled so: an exact title first, else one that starts with it and a space ("Quit"
// finds "Quit Montavio").
QAction* titled(const QList<QAction*>& actions, const QString& title)
{
    const QString wanted = plainText(title);
    // This pass must finish before prefixes are tried, or a "Save As" standing earlier in the menu
    // would be taken for "Save". Disabled actions are found too.
    for (QAction* action : actions)
        if (!action->isSeparator() && action->isVisible() && plainText(action->text()) == wanted)
            return action;
    // The added space keeps "Open" from matching "Opening"; among several matches the first in
    // menu order wins.
    for (QAction* action : actions)
        if (!action->isSeparator() && action->isVisible() && plainText(action->text()).startsWith(wanted + QLatin1Char(' ')))
            return action;
    return nullptr;
}

// Accepts Qt's own buttons and also widgets painted by hand, which are known only by a class name
// ending in "Button" somewhere up their inheritance chain. Only classes declared with Q_OBJECT
// show their own name there. The widget must not be null.
bool looksLikeButton(const QWidget* widget)
{
    if (qobject_cast<const QAbstractButton*>(widget))
        return true;
    for (const QMetaObject* meta = widget->metaObject(); meta; meta = meta->superClass())
        if (QByteArray(meta->className()).endsWith("Button"))
            return true;
    return false;
}

// internalWinId() is used because winId() would create a native window merely by asking. It is
// zero for a widget that has none yet, and such widgets are passed over. An X id belonging to no
// visible top-level widget of this process gives null.
QWidget* topLevelOf(unsigned long xWindow)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->internalWinId() && static_cast<unsigned long>(widget->internalWinId()) == xWindow)
            return widget;
    return nullptr;
}

// Keeps two rectangles: rect is the part in sight and may be empty, whole is the full size
// wherever it lies, so the two differ when a control is partly cut off. Buttons that show only an
// icon are named by their tooltip. The widget must not be null.
DrawnControl control(const QWidget* widget, QString text)
{
    DrawnControl drawn;
    drawn.rect = drawnRect(widget);
    drawn.whole = QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    drawn.text = text.isEmpty() ? widget->toolTip() : text;
    drawn.className = QString::fromLatin1(widget->metaObject()->className());
    drawn.enabled = widget->isEnabled();
    return drawn;
}

// Null when there is no controller or when its tool bar part is of another type, which barButton()
// turns into an empty answer.
MiddleToolViewController* toolBar(HBWindowController* controller)
{
    auto* part = controller ? dynamic_cast<ToolBarPart*>(controller->middleToolViewController()) : nullptr;
    return part ? &part->bar() : nullptr;
}

TLTimeLineView* timelineOf(const ProgramRun& run)
{
    return run.window() ? run.window()->findChild<TLTimeLineView*>() : nullptr;
}

// The part of the timeline's root view in sight, in screen coordinates.
QRect timelineInSight(TLTimeLineView* timeline)
{
    if (!timeline)
        return {};
    // drawnRect cuts it to the scroll area's viewport, its parent.
    return drawnRect(timeline);
}

// A y-up rectangle of the root view on the screen.
QRect onScreen(TLTimeLineView* timeline, const QRectF& yUp)
{
    // The root view counts y from its bottom edge, Qt from the top. In a timeline 300 high, a
    // rectangle at y 40 and 50 high gets its top at 300 - 40 - 50 = 210. The result is not cut to
    // what is in sight; callers that need that do it themselves.
    const QRectF widget(yUp.x(), timeline->height() - yUp.y() - yUp.height(), yUp.width(), yUp.height());
    return QRect(timeline->mapToGlobal(widget.topLeft().toPoint()), widget.size().toSize());
}

// There is one video lane, so only index 0 finds it; sound and title lanes are counted from 0
// within their own group. An index out of range gives null.
TLTrackView* laneOf(TLTimeLineView* timeline, Lane lane, int index)
{
    if (!timeline)
        return nullptr;
    if (lane == Lane::Video)
        return index == 0 ? timeline->videoTrackView() : nullptr;
    const std::vector<TLTrackView*> group = lane == Lane::Sound ? timeline->audioTrackGroup() : timeline->titleTrackGroup();
    return index >= 0 && index < int(group.size()) ? group[std::size_t(index)] : nullptr;
}

} // namespace

QRect ProgramWindow::window() const
{
    return onMain([this] { return drawnRect(run_.window()); });
}

// The geometry comes in the menu bar's own coordinates and is mapped to the screen. Empty when the
// window, its menu bar or the title is missing.
QRect ProgramWindow::menuTitle(const QString& title) const
{
    return onMain([&]() -> QRect {
        QMainWindow* window = run_.window();
        QMenuBar* bar = window ? window->menuBar() : nullptr;
        QAction* action = bar ? titled(bar->actions(), title) : nullptr;
        if (!action || !bar->isVisible())
            return {};
        const QRect rect = bar->actionGeometry(action);
        return QRect(bar->mapToGlobal(rect.topLeft()), rect.size());
    });
}

// Reads the popup that is active now, so with a submenu open it is the submenu's items that are
// listed. A separator reads "-" and a disabled item "Undo (off)". Empty when no menu is open or
// the popup is not a QMenu.
QStringList ProgramWindow::openMenuItems() const
{
    return onMain([] {
        QStringList items;
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
            for (QAction* action : menu->actions())
                items << (action->isSeparator() ? QStringLiteral("-") : plainText(action->text()) + (action->isEnabled() ? QString() : QStringLiteral(" (off)")));
        return items;
    });
}

std::optional<DrawnControl> ProgramWindow::openMenuItem(const QString& text) const
{
    return onMain([&]() -> std::optional<DrawnControl> {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QAction* action = menu ? titled(menu->actions(), text) : nullptr;
        if (!action)
            return std::nullopt;
        // An action is not a widget, so control() cannot describe it; the fields are filled by
        // hand and whole is left as constructed.
        DrawnControl item;
        const QRect rect = menu->actionGeometry(action);
        // Cutting to the menu leaves an empty rectangle for an item that a scrolling menu has
        // moved out of view.
        item.rect = QRect(menu->mapToGlobal(rect.topLeft()), rect.size()) & drawnRect(menu);
        item.text = plainText(action->text());
        item.className = QStringLiteral("QAction");
        item.enabled = action->isEnabled();
        return item;
    });
}

DrawnControl ProgramWindow::barButton(BarButton button) const
{
    return onMain([&]() -> DrawnControl {
        MiddleToolViewController* bar = toolBar(run_.windowController());
        if (!bar)
            return {};
        EditBarButton* widget = nullptr;
        // A value without a case leaves the pointer null and gives an empty DrawnControl, so a new
        // BarButton needs its line here.
        switch (button) {
        case BarButton::Play: widget = bar->playButton(); break;
        case BarButton::Stop: widget = bar->stopButton(); break;
        case BarButton::FullScreen: widget = bar->fullButton(); break;
        case BarButton::Delete: widget = bar->deleteButton(); break;
        case BarButton::Settings: widget = bar->settingButton(); break;
        case BarButton::Trim: widget = bar->trimButton(); break;
        case BarButton::Record: widget = bar->soundRecordButton(); break;
        case BarButton::ZoomOutTimeline: widget = bar->zoomOutTimelineButton(); break;
        }
        return widget ? control(widget, {}) : DrawnControl {};
    });
}

QRect ProgramWindow::mediaTab(int tag) const
{
    return onMain([&]() -> QRect {
        HBWindowController* controller = run_.windowController();
        auto* part = controller ? dynamic_cast<TopBarPart*>(controller->topToolViewController()) : nullptr;
        // drawnRect() accepts null, so a tag without a tab simply gives an empty rectangle.
        return part ? drawnRect(part->bar().tab(tag)) : QRect();
    });
}

// Gives one entry for each item of the selected media type, in row order, so a position in the
// list equals the row. Items scrolled out of sight stay in the list with an empty rect.
std::vector<DrawnControl> ProgramWindow::browserCells() const
{
    return onMain([&] {
        std::vector<DrawnControl> cells;
        HBWindowController* controller = run_.windowController();
        OVQMediaViewController* browser = controller ? controller->mediaViewController() : nullptr;
        VRImageBrowserView* grid = browser ? browser->browserForMedia(browser->selectedMediaType()) : nullptr;
        if (!grid || !grid->isVisible())
            return cells;
        const QRect sight = drawnRect(grid->viewport());
        for (std::int64_t row = 0; row < grid->itemCount(); ++row) {
            const QRect rect = grid->visualRect(grid->model()->index(int(row), 0));
            DrawnControl cell;
            // visualRect() is relative to the viewport, not to the grid, hence the viewport's
            // mapping. In a viewport 400 high, a cell at y 350 and 100 high keeps its upper 50.
            cell.rect = QRect(grid->viewport()->mapToGlobal(rect.topLeft()), rect.size()) & sight;
            cell.text = grid->itemAtIndex(row) ? grid->itemAtIndex(row)->imageTitle() : QString();
            cell.className = QStringLiteral("cell");
            cells.push_back(cell);
        }
        return cells;
    });
}

QRect ProgramWindow::preview() const
{
    return onMain([&]() -> QRect {
        HBWindowController* controller = run_.windowController();
        return controller && controller->playViewController() ? drawnRect(controller->playViewController()->view()) : QRect();
    });
}

QRect ProgramWindow::playerBox() const
{
    return onMain([&]() -> QRect {
        HBWindowController* controller = run_.windowController();
        return controller ? drawnRect(controller->playerBox()) : QRect();
    });
}

QRect ProgramWindow::timeline() const
{
    return onMain([&] { return timelineInSight(timelineOf(run_)); });
}

// Cut to the part of the timeline in sight, so a lane scrolled away gives an empty rectangle, as
// does one that does not exist.
QRect ProgramWindow::lane(Lane lane, int index) const
{
    return onMain([&]() -> QRect {
        TLTimeLineView* timeline = timelineOf(run_);
        TLTrackView* view = laneOf(timeline, lane, index);
        return view ? onScreen(timeline, view->frame()) & timelineInSight(timeline) : QRect();
    });
}

// Unlike lane(), these rectangles are not cut: a clip scrolled out of sight keeps its full place,
// even beyond the window. Intersect with timeline() before pointing at one.
std::vector<QRect> ProgramWindow::clips(Lane lane, int index) const
{
    return onMain([&] {
        std::vector<QRect> rects;
        TLTimeLineView* timeline = timelineOf(run_);
        TLTrackView* view = laneOf(timeline, lane, index);
        if (!view)
            return rects;
        for (int64_t clip = 0; clip < view->clipCount(); ++clip)
            rects.push_back(onScreen(timeline, view->clipFrameAtIndex(clip)));
        return rects;
    });
}

// Scrolling is included, since the timeline's own origin moves with it: with its left edge at -200
// on the screen, a time at pixel 320.7 is truncated to 320 and gives x 120. The result may lie
// outside the part in sight, and 0 is also the answer when there is no timeline.
int ProgramWindow::timeX(double seconds) const
{
    return onMain([&] {
        TLTimeLineView* timeline = timelineOf(run_);
        return timeline ? timeline->mapToGlobal(QPoint(int(timeline->time2Pixel(seconds)), 0)).x() : 0;
    });
}

QString widgetOfWindow(unsigned long xWindow)
{
    return onMain([xWindow]() -> QString {
        QWidget* widget = topLevelOf(xWindow);
        return widget ? QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(widget->metaObject()->className()), widget->windowTitle())
                      : QString();
    });
}

std::vector<DrawnControl> buttonsOf(unsigned long xWindow)
{
    return onMain([xWindow] {
        std::vector<DrawnControl> buttons;
        QWidget* window = topLevelOf(xWindow);
        if (!window)
            return buttons;
        for (QWidget* widget : window->findChildren<QWidget*>()) {
            // Visibility is asked relative to the window, so a button scrolled out of view is
            // still listed, with an empty rect and its true place in whole.
            if (!widget->isVisibleTo(window) || !looksLikeButton(widget))
                continue;
            // A button known only by its class name has no text() to ask for and falls back to its
            // tooltip.
            const auto* button = qobject_cast<QAbstractButton*>(widget);
            buttons.push_back(control(widget, button ? button->text() : QString()));
        }
        return buttons;
    });
}

// Subclasses count as well, since inherits() looks up the whole chain of class names. className is
// captured by reference, which works because onMain returns only after the lambda has produced its
// result.
std::vector<DrawnControl> widgetsOf(unsigned long xWindow, const QString& className)
{
    return onMain([xWindow, &className] {
        std::vector<DrawnControl> widgets;
        QWidget* window = topLevelOf(xWindow);
        if (!window)
            return widgets;
        for (QWidget* widget : window->findChildren<QWidget*>())
            if (widget->isVisibleTo(window) && widget->inherits(className.toLatin1().constData()))
                widgets.push_back(control(widget, {}));
        return widgets;
    });
}

// Lists line edits, spin boxes and text edits with their current contents as text.
std::vector<DrawnControl> fieldsOf(unsigned long xWindow)
{
    return onMain([xWindow] {
        std::vector<DrawnControl> fields;
        QWidget* window = topLevelOf(xWindow);
        if (!window)
            return fields;
        for (QWidget* widget : window->findChildren<QWidget*>()) {
            if (!widget->isVisibleTo(window))
                continue;
            // A spin box holds a QLineEdit as a child, so without the check on the parent the same
            // field would be listed twice.
            if (auto* line = qobject_cast<QLineEdit*>(widget)) {
                // A spin box's own line is its field.
                if (qobject_cast<QAbstractSpinBox*>(line->parentWidget()))
                    continue;
                fields.push_back(control(widget, line->text()));
            } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget)) {
                // This is the text as displayed, with any prefix or suffix, such as "12 px" rather
                // than 12.
                fields.push_back(control(widget, spin->text()));
            } else if (auto* text = qobject_cast<QTextEdit*>(widget)) {
                fields.push_back(control(widget, text->toPlainText()));
            }
        }
        return fields;
    });
}

// Puts all visible top-level windows on one line for messages, as in: QMainWindow "Untitled" 0,0
// 1280x800. The position includes the window frame, while the size leaves it out.
QString shownWindows()
{
    return onMain([] {
        QStringList shown;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->isVisible())
                shown << QStringLiteral("%1 \"%2\" %3,%4 %5x%6")
                             .arg(QString::fromLatin1(widget->metaObject()->className()), widget->windowTitle())
                             .arg(widget->x())
                             .arg(widget->y())
                             .arg(widget->width())
                             .arg(widget->height());
        return shown.join(QStringLiteral("; "));
    });
}

} // namespace hands
