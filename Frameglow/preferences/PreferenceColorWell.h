#pragma once
// A colour well: a button that shows a colour; pressing it asks for another one.

#include <QAbstractButton>
#include <QColor>

class PreferenceColorWell final : public QAbstractButton {
    Q_OBJECT

public:
    explicit PreferenceColorWell(QWidget* parent = nullptr);

    QColor color() const { return color_; }
    void setColor(const QColor& colour);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_ = Qt::white;
};
