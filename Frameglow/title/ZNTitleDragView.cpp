/*
 * Turns mouse events into y-up points for the delegate and keeps the undo step that returns the
 * title to its place. A press registers that step, moves report the pointer, and the release
 * reports the final point and stores it in point_, which restorePosition later registers as the
 * way forward. While no button is down, moves only choose the cursor.
 */
#include "ZNTitleDragView.h"

#include "KDSubtitleEditerWindow.h"
#include "TitleEditRules.h"

#include <QMouseEvent>

ZNTitleDragView::ZNTitleDragView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("dragView"));
    // Without tracking, Qt sends moves only while a button is down, and the hand cursor would not
    // appear on hovering over the title.
    setMouseTracking(true);
    setAttribute(Qt::WA_NoSystemBackground);
}

ZNTitleDragView::~ZNTitleDragView()
{
    // Steps that move the title through this view go with it.
    if (KDSubtitleEditerWindow* window = editorWindow())
        window->undoManager().removeAllActionsWithTarget(this);
}

KDSubtitleEditerWindow* ZNTitleDragView::editorWindow() const
{
    for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
        // When a window under destruction deletes its children, it is already a plain QWidget, so
        // the cast fails and callers must accept null.
        if (auto* editor = dynamic_cast<KDSubtitleEditerWindow*>(up))
            return editor;
    }
    return nullptr;
}

QPointF ZNTitleDragView::viewPoint(QPointF widgetPosition) const
{
    const QSizeF frame = size();
    // In a view 360 high, a widget y of 100 becomes 260; a pointer outside the view is pulled back
    // to its frame.
    return TitleEditRules::clampToFrame(QPointF(widgetPosition.x(), frame.height() - widgetPosition.y()), frame);
}

bool ZNTitleDragView::canDragTitle(QPointF point) const
{
    return TitleEditRules::canDragTitle(point, size(), titlePosition_);
}

void ZNTitleDragView::restorePosition(QPointF point)
{
    if (KDSubtitleEditerWindow* window = editorWindow()) {
        // After a drag from A to B, point_ is B: undo moves the title to A and registers B, and
        // redo does the reverse.
        const QPointF present = point_;
        TitleEditUndo::registerStep(window->undoManager(), this, [this, present] { restorePosition(present); });
    }
    if (delegate_)
        delegate_->subTitleDragged(point);
    point_ = point;
}

void ZNTitleDragView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    pressed_ = true;
    mouseDragged_ = false;
    const QPointF pressedAt = viewPoint(event->position());
    if (KDSubtitleEditerWindow* window = editorWindow()) {
        window->undoManager().removeAllActionsWithTarget(this);
        TitleEditUndo::registerStep(window->undoManager(), this, [this, pressedAt] { restorePosition(pressedAt); });
    }
}

void ZNTitleDragView::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF at = viewPoint(event->position());
    if (!pressed_) {
        setCursor(canDragTitle(at) ? Qt::OpenHandCursor : Qt::ArrowCursor);
        return;
    }
    event->accept();
    // Only the first drag event of a press must start on the title.
    if (!mouseDragged_ && !canDragTitle(at)) {
        mouseDragged_ = true;
        return;
    }
    if (delegate_) {
        setCursor(Qt::OpenHandCursor);
        delegate_->subTitleDragged(at);
    }
    mouseDragged_ = true;
}

void ZNTitleDragView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!pressed_ || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    pressed_ = false;
    const QPointF at = viewPoint(event->position());
    if (delegate_)
        delegate_->subTitleEndDragged(mouseDragged_, at);
    setCursor(Qt::ArrowCursor);
    point_ = at;
    mouseDragged_ = false;
}
