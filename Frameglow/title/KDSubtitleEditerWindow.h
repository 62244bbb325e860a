#pragma once
// The title editor's window: borderless, see-through (white at 10 % opacity), laid exactly over
// the preview. It keeps the undo steps of the text edits and drags made in it, undone and redone
// with the usual keys while it is the active window, and tells its delegate when it stops being
// the active window.

#include <QWidget>
#include <UndoManager.h>
#include <functional>

class KDSubtitleEditerWindowDelegate {
public:
    virtual ~KDSubtitleEditerWindowDelegate() = default;
    virtual void windowDidResignKey() = 0;
};

class KDSubtitleEditerWindow final : public QWidget {
public:
    KDSubtitleEditerWindow();
    ~KDSubtitleEditerWindow() override;
    KDSubtitleEditerWindow(const KDSubtitleEditerWindow&) = delete;
    KDSubtitleEditerWindow& operator=(const KDSubtitleEditerWindow&) = delete;

    mv::UndoManager& undoManager() { return undoManager_; }
    // Undo and redo keys typed in `widget` (a text field that has undo keys of its own) reach
    // the window's undo manager instead.
    void takeUndoKeysOf(QWidget* widget);

    KDSubtitleEditerWindowDelegate* delegate() const { return delegate_; }
    void setDelegate(KDSubtitleEditerWindowDelegate* delegate) { delegate_ = delegate; }
    // Told after each change of the window's size, to lay out its views.
    void setResized(std::function<void()> resized) { resized_ = std::move(resized); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    mv::UndoManager undoManager_;
    KDSubtitleEditerWindowDelegate* delegate_ = nullptr; // not owned
    std::function<void()> resized_;
};

namespace TitleEditUndo {

// Registers one undo step as a group of its own, or within the group being undone or redone.
void registerStep(mv::UndoManager& manager, mv::UndoManager::Target target, std::function<void()> step);
// Whether a key press is the undo or the redo key; undoes or redoes on `manager` when it is.
bool handleKey(mv::UndoManager& manager, QEvent* event);

} // namespace TitleEditUndo
