#pragma once
// The percent slider of the tool bar and the recording window: a three-part track, the part up
// to the knob filled, and a knob (its highlighted form while pressed). A press or drag moves
// the knob to the pointer and reports the percent.

#include <QImage>
#include <QRectF>
#include <QWidget>

class KDSliderProgressView;

// Optional: the default does nothing.
class KDSliderProgressViewDelegate {
public:
    virtual ~KDSliderProgressViewDelegate() = default;
    virtual void sliderProgressView(KDSliderProgressView* view, double percent)
    {
        (void)view;
        (void)percent;
    }
};

class KDSliderProgressView : public QWidget {
    Q_OBJECT
public:
    explicit KDSliderProgressView(QWidget* parent = nullptr);

    KDSliderProgressViewDelegate* delegate() const { return delegate_; }
    void setDelegate(KDSliderProgressViewDelegate* delegate) { delegate_ = delegate; }
    QImage backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(const QImage& image) { backgroundImage_ = image; }
    QImage foregroundImage() const { return foregroundImage_; }
    void setForegroundImage(const QImage& image) { foregroundImage_ = image; }
    QImage slider() const { return slider_; }
    void setSlider(const QImage& image) { slider_ = image; }
    QImage hightlightSlider() const { return hightlightSlider_; }
    void setHightlightSlider(const QImage& image) { hightlightSlider_ = image; }

    double progress() const { return progress_; }
    // Clamped to 0..100; redraws.
    void setProgress(double percent);
    bool isPressed() const { return pressed_; }

    // The track (y-up): the view narrowed by half the highlighted knob's width at each end.
    QRectF bounds() const;
    // The percent for a pointer at `x`, clamped to 0..100.
    static double percentAt(double x, const QRectF& track);
    // Where the pieces go, y-up.
    QRectF backgroundRect() const;
    QRectF foregroundRect() const;
    QRectF sliderRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void moveTo(double x);

    KDSliderProgressViewDelegate* delegate_ = nullptr;
    QImage backgroundImage_;
    QImage foregroundImage_;
    QImage slider_;
    QImage hightlightSlider_;
    double progress_ = 50;
    bool pressed_ = false;
};
