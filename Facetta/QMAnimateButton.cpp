/*
 * Toggles between an idle image and a timed cycle of frames. Presses, releases and timer ticks
 * choose foreground_, and painting stretches that image over the widget. The running state flips
 * on a release inside, not on the press, so dragging out before letting go cancels the click.
 */
#include "QMAnimateButton.h"

#include <QMouseEvent>
#include <QPainter>

QMAnimateButton::QMAnimateButton(QWidget* parent)
    : QWidget(parent)
{
    setEnabled(true);
    connect(&frameTimer_, &QTimer::timeout, this, &QMAnimateButton::animationUpdate);
}

QMAnimateButton::~QMAnimateButton()
{
    frameTimer_.stop();
}

int QMAnimateButton::frameIndex(int counter, int imageCount)
{
    if (imageCount <= 1)
        return 0;
    // Skips image 0, the idle one: with 4 images the counters 0, 1, 2, 3 give 1, 2, 3, 1.
    return counter % (imageCount - 1) + 1;
}

void QMAnimateButton::showFirstImage()
{
    foreground_ = images_.empty() ? QImage() : images_.front();
}

void QMAnimateButton::startAnimate()
{
    counter_ = 0;
    // At least 1, so an empty list does not divide by zero; 4 images give a tick every 250 ms.
    const int count = std::max<int>(1, static_cast<int>(images_.size()));
    frameTimer_.start(1000 / count);
    running_ = true;
}

void QMAnimateButton::stopAnimate()
{
    frameTimer_.stop();
    running_ = false;
    showFirstImage();
    update();
}

void QMAnimateButton::animationUpdate()
{
    if (images_.empty())
        return;
    if (pressed_)
        foreground_ = stopPressed_;
    else
        foreground_ = images_[static_cast<size_t>(frameIndex(counter_, static_cast<int>(images_.size())))];
    update();
    ++counter_;
}

void QMAnimateButton::paintEvent(QPaintEvent*)
{
    if (foreground_.isNull() && !images_.empty())
        foreground_ = images_.front();
    if (foreground_.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(QRectF(rect()), foreground_);
}

void QMAnimateButton::mousePressEvent(QMouseEvent* event)
{
    // A double click's second press is not a click of its own.
    if (event->type() == QEvent::MouseButtonPress) {
        pressed_ = true;
        foreground_ = running_ ? stopPressed_ : normalPressed_;
        update();
    }
    QWidget::mousePressEvent(event);
    event->accept();
}

void QMAnimateButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (rect().contains(event->position().toPoint())) {
        if (running_)
            stopAnimate();
        else
            startAnimate();
        if (delegate_)
            delegate_->animateButtonDown(running_);
    } else if (!running_) {
        // A running button gets its next frame from the timer, so only an idle one needs its image
        // put back.
        showFirstImage();
    }
    pressed_ = false;
    update();
    QWidget::mouseReleaseEvent(event);
    event->accept();
}
