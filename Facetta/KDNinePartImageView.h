#pragma once
// A view that paints its image nine-part over its bounds (the view family's rule).

#include <QImage>
#include <QWidget>

class KDNinePartImageView : public QWidget {
    Q_OBJECT
public:
    explicit KDNinePartImageView(QWidget* parent = nullptr);

    QImage image() const { return image_; }
    void setImage(const QImage& image) { image_ = image; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
};
