/*
 * The title colour is kept twice: as item data for the open list and as titleColor_ for the closed
 * button.
 */
#include "MEPopUpButton.h"

#include <QPainter>

MEPopUpButton::MEPopUpButton(QWidget* parent)
    : QComboBox(parent)
{
}

void MEPopUpButton::setTitleColor(const QColor& color)
{
    titleColor_ = color;
    // Only items present now are coloured, so refilling the list calls for setting the colour
    // again.
    for (int i = 0; i < count(); ++i)
        setItemData(i, color, Qt::ForegroundRole);
    update();
}

void MEPopUpButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!isEnabled())
        painter.setOpacity(0.5);
    cell_.drawInteriorWithFrame(painter, QRectF(rect()), currentText(), titleColor_);
}
