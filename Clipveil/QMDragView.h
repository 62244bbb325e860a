#pragma once
// The capture-region window's content: a green dashed outline around the region, left out while
// the window captures the whole display or is settled. It takes no mouse events: the window
// handles them.

#include <QWidget>

class QMDragView : public QWidget {
    Q_OBJECT
public:
    explicit QMDragView(QWidget* parent = nullptr);

    // Whether the outline is drawn: not when the window is in full capture or settled.
    bool drawsOutline() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
