#pragma once
// The volume slider of the trim editors' volume pop-up: takes the first press even when its
// window is not the active one, and traces its drags and releases in the log.

#include <QSlider>

class KDVolumeSlider : public QSlider {
    Q_OBJECT
public:
    explicit KDVolumeSlider(QWidget* parent = nullptr);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};
