#pragma once
// A pop-up button of the trim editor drawn by an MEPopUpButtonCell, its titles in one colour.

#include "MEPopUpButtonCell.h"

#include <QComboBox>

class MEPopUpButton : public QComboBox {
    Q_OBJECT
public:
    explicit MEPopUpButton(QWidget* parent = nullptr);

    MEPopUpButtonCell& cell() { return cell_; }
    QColor titleColor() const { return titleColor_; }
    void setTitleColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MEPopUpButtonCell cell_;
    QColor titleColor_ = Qt::black;
};
