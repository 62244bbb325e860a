#pragma once
// A view that paints its image three-part along its width (the view family's rule) and tells its
// delegate of mouse drags.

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
};
