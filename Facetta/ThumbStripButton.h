#pragma once
// The thumbnail strip's buttons (its arrows, the cells' settings button and the category
// buttons): an image for the normal, pressed and disabled states, or a title, a tag, and a
// report when a click is released over it.

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>

class ThumbStripButton : public QWidget {
    Q_OBJECT
public:
    explicit ThumbStripButton(QWidget* parent = nullptr);

    void setNormalImage(const QImage& image) { normalImage_ = image; }
    void setPressImage(const QImage& image) { pressImage_ = image; }
    void setDisableImage(const QImage& image) { disableImage_ = image; }
    QImage normalImage() const { return normalImage_; }
    QString title() const { return title_; }
    void setTitle(const QString& title) { title_ = title; }
    void setTextColor(const QColor& color) { textColor_ = color; }
    long tag() const { return tag_; }
    void setTag(long tag) { tag_ = tag; }
    bool bEnabled() const { return bEnabled_; }
    void setBEnabled(bool enabled) { bEnabled_ = enabled; }
    bool pressed() const { return pressed_; }

    // Called with the button when a press is released over it while enabled.
    std::function<void(ThumbStripButton*)> onButtonUp;

    // Presses and releases the button as a click would.
    void click();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage normalImage_;
    QImage pressImage_;
    QImage disableImage_;
    QString title_;
    QColor textColor_ = Qt::black;
    long tag_ = 0;
    bool bEnabled_ = true;
    bool pressed_ = false;
};
