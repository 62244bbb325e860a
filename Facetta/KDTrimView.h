#pragma once
// The trim control of the movie and music trim editors: a track with a left handle, a right
// handle and a play-head, painted from images its owner pushes in. The widget only paints and
// hands the mouse, in y-up coordinates, to its KDTrimModel, which holds the positions and rules.

#include "KDTrimModel.h"

#include <QWidget>

class KDTrimView : public QWidget {
    Q_OBJECT
public:
    // A view of `frameSize` with the model's plain default images.
    explicit KDTrimView(QSize frameSize, QWidget* parent = nullptr);

    KDTrimModel& model() { return model_; }
    const KDTrimModel& model() const { return model_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPointF yUp(QPointF point) const;

    KDTrimModel model_;
};
