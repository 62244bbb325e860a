#pragma once
// The corner beside a skinned table's headers: one image scaled over it.

#include <Locked.h>

#include <QImage>
#include <QWidget>

class OVQTableHeaderCornerView : public QWidget {
    Q_OBJECT
public:
    explicit OVQTableHeaderCornerView(QWidget* parent = nullptr);

    QImage blackgroundImage() const { return blackgroundImage_.get(); }
    void setBlackgroundImage(const QImage& image) { blackgroundImage_.set(image); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    mv::Locked<QImage> blackgroundImage_;
};
