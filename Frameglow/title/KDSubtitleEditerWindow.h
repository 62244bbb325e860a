#pragma once
// The title editor's window: a see-through panel (white at 10 % opacity) laid exactly over the
// preview, inside the preview's own box, so that the picture and the title being edited show
// through it and nothing beside the preview is covered. (A see-through window of its own shows
// what lies below only where a compositing manager runs, and Wayland lets no program place its
// windows: a panel inside the main window looks the same on every desktop.) It follows the
// preview's moves and resizes.
//
// It is the key window while the keyboard is in it and its window is the active one; it tells
// its delegate when it stops being so (the user works elsewhere in the program, or in another
// window). It keeps the undo steps of the text edits and drags made in it, undone and redone
// with the usual keys while it has the keyboard.

#include <QPointer>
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
    explicit KDSubtitleEditerWindow(QWidget* parent = nullptr);
    ~KDSubtitleEditerWindow() override;
    KDSubtitleEditerWindow(const KDSubtitleEditerWindow&) = delete;
    KDSubtitleEditerWindow& operator=(const KDSubtitleEditerWindow&) = delete;

    // Lies over `view` from now on: in its parent, in its place, above it.
    void lieOver(QWidget* view);
    QWidget* over() const { return over_; }
    // Shows the panel above its neighbours and makes it the key window, with the keyboard in
    // `focus` (one of its views; none: the panel itself).
    void makeKeyAndOrderFront(QWidget* focus = nullptr);
    bool isKeyWindow() const { return key_; }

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
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool holds(const QWidget* widget) const;
    void focusMoved(QWidget* now);
    void resignKey();
    void followOver();

    mv::UndoManager undoManager_;
    KDSubtitleEditerWindowDelegate* delegate_ = nullptr; // not owned
    std::function<void()> resized_;
    QPointer<QWidget> over_;
    // The window the panel lies in, whose deactivation ends its being key.
    QPointer<QWidget> hostWindow_;
    bool key_ = false;
    QMetaObject::Connection focusWatch_;
};

namespace TitleEditUndo {

// Registers one undo step as a group of its own, or within the group being undone or redone.
void registerStep(mv::UndoManager& manager, mv::UndoManager::Target target, std::function<void()> step);
// Whether a key press is the undo or the redo key; undoes or redoes on `manager` when it is.
bool handleKey(mv::UndoManager& manager, QEvent* event);

} // namespace TitleEditUndo
