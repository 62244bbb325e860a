#include "KDSubtitleEditerWindow.h"

#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>

namespace TitleEditUndo {

void registerStep(mv::UndoManager& manager, mv::UndoManager::Target target, std::function<void()> step)
{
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
    return true;
}

} // namespace TitleEditUndo

KDSubtitleEditerWindow::KDSubtitleEditerWindow()
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("KDSubtitleEditerWindow"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_QuitOnClose, false);
    // Each step is grouped on its own, so one undo takes back one edit.
    undoManager_.setGroupsByEvent(false);
    takeUndoKeysOf(this);
}

KDSubtitleEditerWindow::~KDSubtitleEditerWindow() = default;

void KDSubtitleEditerWindow::takeUndoKeysOf(QWidget* widget)
{
    widget->installEventFilter(this);
}

void KDSubtitleEditerWindow::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(event->rect(), QColor::fromRgbF(1.0f, 1.0f, 1.0f, 0.1f));
}

void KDSubtitleEditerWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow() && delegate_)
        delegate_->windowDidResignKey();
}

void KDSubtitleEditerWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (resized_)
        resized_();
}

bool KDSubtitleEditerWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (TitleEditUndo::handleKey(undoManager_, event))
        return true;
    return QWidget::eventFilter(watched, event);
}
