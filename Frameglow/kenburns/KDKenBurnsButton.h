#pragma once
// A button of the Ken Burns editing view: its skin image stretched over its frame (the pressed
// image while down or on), faded when disabled, with an optional title centred over it in a
// colour of its own.

#include <QAbstractButton>
#include <QColor>
#include <QImage>

class KDKenBurnsButton final : public QAbstractButton {
public:
    KDKenBurnsButton(const QImage& normal, const QImage& pressed, QWidget* parent);

    const QImage& image() const { return normal_; }
    // The size of the normal image, a stand-in size when the skin has none.
    QSize imageSize() const;
    void setTitleColor(const QColor& colour);
    QSize sizeHint() const override { return imageSize(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage normal_;
    QImage pressed_;
    QColor titleColor_ { Qt::white };
};
