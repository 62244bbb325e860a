#pragma once
// The range strip's time bubble: the time of the handle being moved, over its background, with
// two arrow buttons (also the left and right arrow keys) that step the time by a 25th of a second.

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

class QPushButton;

class QMAdjustView : public QWidget {
    Q_OBJECT
public:
    explicit QMAdjustView(QWidget* parent = nullptr);

    QColor backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(const QColor& color) { backgroundColor_ = color; }
    QImage background() const { return background_; }
    void setBackground(const QImage& image) { background_ = image; }
    QString timeString() const { return timeString_; }
    void setTimeString(const QString& text) { timeString_ = text; }
    // The time in ticks of the medium's time scale.
    double timeValue() const { return timeValue_; }
    void setTimeValue(double ticks) { timeValue_ = ticks; }
    QPushButton* leftButton() const { return leftButton_; }
    QPushButton* rightButton() const { return rightButton_; }

    // Makes the two arrow buttons, when they are missing, from the arrow images (stand-ins drawn
    // when the images are null).
    void addStepper(const QImage& leftImage, const QImage& rightImage);

    static constexpr int kButtonWidth = 8;
    static constexpr int kButtonHeight = 11;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPushButton* makeButton(const QImage& image, bool pointsLeft);

    QColor backgroundColor_ = Qt::transparent;
    QImage background_;
    QString timeString_;
    double timeValue_ = 0;
    QPushButton* leftButton_ = nullptr;
    QPushButton* rightButton_ = nullptr;
};
