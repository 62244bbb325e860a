#pragma once
// A skinned button of the tool bars: its image (the alternate one while pressed or on), as large
// as the image, faded when disabled, with an optional title drawn over it in a colour of its own.
// Its tag is the number the bar tells it by (the media-type number of a tab).

#include <QAbstractButton>
#include <QColor>
#include <QImage>

class EditBarButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit EditBarButton(QWidget* parent = nullptr);

    void setImages(const QImage& normal, const QImage& alternate = {});
    QImage image() const { return normal_; }
    QImage alternateImage() const { return alternate_; }
    void setTitleColor(const QColor& colour);
    QColor titleColor() const { return titleColor_; }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage normal_;
    QImage alternate_;
    QColor titleColor_ {Qt::white};
    int tag_ = -1;
};
