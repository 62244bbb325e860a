#pragma once
// The view over the preview in which the user drags the title. A press near the title grabs it
// (see TitleEditRules::canDragTitle); the pointer, kept inside the view, goes to the delegate
// in y-up view coordinates while the press moves, and at the release. Each press leaves one
// step on the editor window's undo manager that moves the title back to where the press was
// made; a newer press replaces it.

#include <QPointF>
#include <QWidget>

class KDSubtitleEditerWindow;

class ZNTitleDragViewDelegate {
public:
    virtual ~ZNTitleDragViewDelegate() = default;
    // The title follows the pointer (also on each undo or redo of a drag).
    virtual void subTitleDragged(QPointF point) = 0;
    // A release; `dragged` tells whether the press moved before it.
    virtual void subTitleEndDragged(bool dragged, QPointF point) = 0;
};

class ZNTitleDragView final : public QWidget {
public:
    explicit ZNTitleDragView(QWidget* parent = nullptr);
    ~ZNTitleDragView() override;
    ZNTitleDragView(const ZNTitleDragView&) = delete;
    ZNTitleDragView& operator=(const ZNTitleDragView&) = delete;

    // The title's normalised position, as last handed in; the grab box follows it.
    QPointF titlePosition() const { return titlePosition_; }
    void updateTitlePosition(QPointF position) { titlePosition_ = position; }
    bool canDragTitle(QPointF point) const;
    // Undo target: moves the title back to `point` and registers the way forward again.
    void restorePosition(QPointF point);

    QPointF point() const { return point_; }
    void setPoint(QPointF point) { point_ = point; }
    bool mouseDragged() const { return mouseDragged_; }
    ZNTitleDragViewDelegate* dragViewDelegate() const { return delegate_; }
    void setDragViewDelegate(ZNTitleDragViewDelegate* delegate) { delegate_ = delegate; }

    // A widget position turned into a y-up point of this view, kept inside it.
    QPointF viewPoint(QPointF widgetPosition) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    KDSubtitleEditerWindow* editorWindow() const;

    QPointF titlePosition_;
    QPointF point_;
    bool mouseDragged_ = false;
    bool pressed_ = false;
    ZNTitleDragViewDelegate* delegate_ = nullptr; // not owned
};
