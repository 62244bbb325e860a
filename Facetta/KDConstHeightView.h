#pragma once
// A view that paints its image three-part along its width (the view family's rule) and tells its
// delegate of mouse drags. The pieces are laid out once for each size and image: the view stands
// behind see-through views, and is painted again with each of their updates.

#include <QImage>
#include <QWidget>

class QMouseEvent;

class KDConstHeightViewDelegate {
public:
    virtual ~KDConstHeightViewDelegate() = default;
    virtual void viewMouseUpDownDragged(QMouseEvent* event) { (void)event; }
};

class KDConstHeightView : public QWidget {
    Q_OBJECT
public:
    explicit KDConstHeightView(QWidget* parent = nullptr);

    QImage image() const { return image_; }
    void setImage(const QImage& image) { image_ = image; }
    KDConstHeightViewDelegate* delegate() const { return delegate_; }
    void setDelegate(KDConstHeightViewDelegate* delegate) { delegate_ = delegate; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QImage image_;
    KDConstHeightViewDelegate* delegate_ = nullptr;
    QImage laidOut_;
    qint64 laidOutFrom_ = 0;
};
