/*
 * Both overrides write a debug line and then hand the event on to QSlider, so dragging works as in
 * a plain vertical slider.
 */
#include "KDVolumeSlider.h"

#include <Log.h>

KDVolumeSlider::KDVolumeSlider(QWidget* parent)
    : QSlider(Qt::Vertical, parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

void KDVolumeSlider::mouseMoveEvent(QMouseEvent* event)
{
    MV_LOG_DEBUG("Slider mouseDragged...");
    QSlider::mouseMoveEvent(event);
}

void KDVolumeSlider::mouseReleaseEvent(QMouseEvent* event)
{
    MV_LOG_DEBUG("Slider mouseUp...");
    QSlider::mouseReleaseEvent(event);
}
