#pragma once
// The title editor's font button: a dark veil framed in white with the localised word for fonts
// centred on it.

#include <QAbstractButton>
#include <QFont>
#include <QRectF>

class ZNChangeFont final : public QAbstractButton {
public:
    explicit ZNChangeFont(QWidget* parent = nullptr);

    QString title() const { return title_; }
    // Where the title is drawn (y-up), worked out from the button's size.
    QRectF titleLabelRt() const { return titleLabelRt_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString title_;
    QRectF titleLabelRt_;
    QFont font_;
};
