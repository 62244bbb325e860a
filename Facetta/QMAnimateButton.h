#pragma once
// The frame-animated toggle of the middle tool bar: an idle image, animation frames cycled by
// a timer while running, and a pressed image for each of the two states. A click inside starts
// or stops it and tells the delegate which state it is in now.

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <vector>

class QMAnimateButtonDelegate {
public:
    virtual ~QMAnimateButtonDelegate() = default;
    virtual void animateButtonDown(bool running) { (void)running; }
};

class QMAnimateButton : public QWidget {
    Q_OBJECT
public:
    explicit QMAnimateButton(QWidget* parent = nullptr);
    ~QMAnimateButton() override;

    QMAnimateButtonDelegate* delegate() const { return delegate_; }
    void setDelegate(QMAnimateButtonDelegate* delegate) { delegate_ = delegate; }
    // The first image is the idle one, the others the frames.
    const std::vector<QImage>& images() const { return images_; }
    void setImages(std::vector<QImage> images) { images_ = std::move(images); }
    QImage normalPressed() const { return normalPressed_; }
    void setNormalPressed(const QImage& image) { normalPressed_ = image; }
    QImage stopPressed() const { return stopPressed_; }
    void setStopPressed(const QImage& image) { stopPressed_ = image; }

    bool isRunning() const { return running_; }
    bool isPressed() const { return pressed_; }
    // The image shown now.
    QImage foregroundImage() const { return foreground_; }
    // The timer's interval: one cycle of all images a second.
    int frameIntervalMs() const { return frameTimer_.interval(); }

    // Frame counter 0, the timer running every 1 / (number of images) seconds.
    void startAnimate();
    // The timer stopped, the idle image shown.
    void stopAnimate();
    // One timer tick: the next frame (the stop image while pressed).
    void animationUpdate();

    // The image index shown at tick `counter` of `imageCount` images: the frames after the
    // idle one in turn; with the idle image alone, the idle image.
    static int frameIndex(int counter, int imageCount);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void showFirstImage();

    QMAnimateButtonDelegate* delegate_ = nullptr;
    std::vector<QImage> images_;
    QImage normalPressed_;
    QImage stopPressed_;
    QImage foreground_;
    QTimer frameTimer_;
    bool running_ = false;
    bool pressed_ = false;
    int counter_ = 0;
};
