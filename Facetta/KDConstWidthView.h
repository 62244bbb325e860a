#pragma once
// A view that paints its image three-part along its height (the view family's rule).

#include <QImage>
#include <QWidget>

class KDConstWidthView : public QWidget {
    Q_OBJECT
public:
    explicit KDConstWidthView(QWidget* parent = nullptr);

    QImage image() const { return image_; }
    void setImage(const QImage& image) { image_ = image; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
};
