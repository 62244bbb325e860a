/*
 * Keeps key_ in step with focus, presses and window activation. makeKeyAndOrderFront sets it and
 * puts a press filter on the whole program; resignKey and hideEvent clear it and take that filter
 * off. A lost focus, a press elsewhere and a deactivated host window all end in resignKey, which
 * tells the delegate, while hiding tells nobody. One eventFilter serves the view lain over, the
 * host window and the widgets whose undo keys go to undoManager_, and tells them apart by the
 * watched object. lieOver has to come first, since followOver does nothing without a view.
 */
#include "KDSubtitleEditerWindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>

namespace TitleEditUndo {

void registerStep(mv::UndoManager& manager, mv::UndoManager::Target target, std::function<void()> step)
{
    // Inside an open group another begin and end would only nest; at level 0 the step gets a group
    // of its own, so it counts as one undo.
    if (manager.groupingLevel() > 0) {
        manager.registerUndo(target, std::move(step));
        return;
    }
    manager.beginUndoGrouping();
    manager.registerUndo(target, std::move(step));
    manager.endUndoGrouping();
}

bool handleKey(mv::UndoManager& manager, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    // Both event types let through above are sent by Qt as QKeyEvent, which makes this cast valid.
    auto* key = static_cast<QKeyEvent*>(event);
    const bool undo = key->matches(QKeySequence::Undo);
    const bool redo = key->matches(QKeySequence::Redo);
    if (!undo && !redo)
        return false;
    // The override is taken so that no shortcut of another window claims the key; the press
    // that follows does the work.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    if (undo)
        manager.undo();
    else
        manager.redo();
    // The key counts as handled whatever the manager had to undo or redo, so it does not fall
    // through to a text field's own undo.
    return true;
}

} // namespace TitleEditUndo

namespace {

// Sees every press of the program while the panel is the key window: a press anywhere else is
// the user choosing to work elsewhere.
class PressesElsewhere final : public QObject {
public:
    PressesElsewhere(std::function<bool(const QWidget*)> holds, std::function<void()> pressed, QObject* parent)
        : QObject(parent)
        , holds_(std::move(holds))
        , pressed_(std::move(pressed))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // On the application object this filter also sees events of objects that are not widgets,
        // such as native windows, so the type is checked before the cast.
        if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()
            && !holds_(static_cast<QWidget*>(watched)))
            pressed_();
        // The press is only observed: it still reaches the widget it was meant for.
        return false;
    }

private:
    std::function<bool(const QWidget*)> holds_;
    std::function<void()> pressed_;
};

} // namespace

KDSubtitleEditerWindow::KDSubtitleEditerWindow(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("KDSubtitleEditerWindow"));
    setAttribute(Qt::WA_QuitOnClose, false);
    setFocusPolicy(Qt::StrongFocus);
    // Each step is grouped on its own, so one undo takes back one edit.
    undoManager_.setGroupsByEvent(false);
    // The panel filters its own events too, so keys that reach it directly take the same path as
    // those typed in its text fields.
    takeUndoKeysOf(this);
    focusWatch_ = QObject::connect(qApp, &QApplication::focusChanged, this,
                                   [this](QWidget*, QWidget* now) { focusMoved(now); });
    auto* presses = new PressesElsewhere(
        [this](const QWidget* widget) { return holds(widget); },
        [this] {
            if (key_)
                resignKey();
        },
        this);
    // This name is how the filter is found again when it is installed or removed, so it must match
    // those lookups.
    presses->setObjectName(QStringLiteral("pressesElsewhere"));
}

KDSubtitleEditerWindow::~KDSubtitleEditerWindow()
{
    // The views go after this object has gone: the focus they give up is no longer watched.
    QObject::disconnect(focusWatch_);
    if (auto* presses = findChild<QObject*>(QStringLiteral("pressesElsewhere"), Qt::FindDirectChildrenOnly))
        qApp->removeEventFilter(presses);
}

void KDSubtitleEditerWindow::takeUndoKeysOf(QWidget* widget)
{
    widget->installEventFilter(this);
}

bool KDSubtitleEditerWindow::holds(const QWidget* widget) const
{
    // Null counts as outside, which covers focus leaving the program. isAncestorOf stops at window
    // borders, so a dialog opened from the panel is outside as well.
    return widget && (widget == this || isAncestorOf(widget));
}

void KDSubtitleEditerWindow::lieOver(QWidget* view)
{
    // If the old view kept the filter, it would no longer match over_ in eventFilter, and its undo
    // keys would be taken by the panel.
    if (over_)
        over_->removeEventFilter(this);
    over_ = view;
    if (!view)
        return;
    // A view without a parent serves as the box itself, and the panel then lies inside it.
    QWidget* box = view->parentWidget() ? view->parentWidget() : view;
    // setParent leaves a widget hidden, so after a change of box the panel stays out of sight
    // until makeKeyAndOrderFront shows it.
    if (parentWidget() != box)
        setParent(box);
    view->installEventFilter(this);
    followOver();
    // window() is asked after the reparenting, because only then does it give the window the panel
    // now lies in.
    if (hostWindow_ != window()) {
        if (hostWindow_)
            hostWindow_->removeEventFilter(this);
        hostWindow_ = window();
        hostWindow_->installEventFilter(this);
    }
}

void KDSubtitleEditerWindow::followOver()
{
    if (!over_)
        return;
    // Beside the view, the panel shares its coordinates: a view at (10, 20) sized 640 by 360 gives
    // just that. Inside the view it starts at (0, 0) with the same size.
    setGeometry(over_->parentWidget() == parentWidget() ? over_->geometry() : over_->rect());
}

void KDSubtitleEditerWindow::makeKeyAndOrderFront(QWidget* focus)
{
    followOver();
    show();
    raise();
    if (!key_) {
        key_ = true;
        if (auto* presses = findChild<QObject*>(QStringLiteral("pressesElsewhere"), Qt::FindDirectChildrenOnly))
            qApp->installEventFilter(presses);
    }
    // A `focus` outside the panel is passed over for the panel itself, since focusMoved would take
    // it as the user leaving and resign at once.
    window()->activateWindow();
    (focus && holds(focus) ? focus : this)->setFocus(Qt::OtherFocusReason);
}

void KDSubtitleEditerWindow::focusMoved(QWidget* now)
{
    // The keyboard left for a widget elsewhere (or for another program): the user works there.
    if (key_ && isVisible() && !holds(now))
        resignKey();
}

void KDSubtitleEditerWindow::resignKey()
{
    // Cleared before the delegate is called, so a delegate that hides the panel or moves the focus
    // does not bring about a second resignation.
    key_ = false;
    if (auto* presses = findChild<QObject*>(QStringLiteral("pressesElsewhere"), Qt::FindDirectChildrenOnly))
        qApp->removeEventFilter(presses);
    if (delegate_)
        delegate_->windowDidResignKey();
}

void KDSubtitleEditerWindow::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), QColor::fromRgbF(1.0f, 1.0f, 1.0f, 0.1f));
}

void KDSubtitleEditerWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (resized_)
        resized_();
}

void KDSubtitleEditerWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (key_) {
        key_ = false;
        if (auto* presses = findChild<QObject*>(QStringLiteral("pressesElsewhere"), Qt::FindDirectChildrenOnly))
            qApp->removeEventFilter(presses);
    }
}

bool KDSubtitleEditerWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == over_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        followOver();
    if (watched == hostWindow_ && event->type() == QEvent::WindowDeactivate && key_ && isVisible())
        resignKey();
    // The view and the host window are watched for geometry and deactivation only; their undo keys
    // stay with them.
    if (watched != over_ && watched != hostWindow_ && TitleEditUndo::handleKey(undoManager_, event))
        return true;
    return QWidget::eventFilter(watched, event);
}
