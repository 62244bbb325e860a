/*
 * Paints a pop-up button as a background pass and a title pass, each choosing for itself between
 * the skin and the desktop style, so a skinned background can carry a style-drawn title and the
 * reverse. Frames arrive y-up; they are flipped against the painter's height only for the QStyle
 * calls, which work in Qt's y-down coordinates.
 */
#include "VRPopupButtonCell.h"

#include "KDCustomCell.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QWidget>

namespace {

QStyleOptionComboBox comboOption(const QRect& rect, const QString& title, const QWidget* view)
{
    QStyleOptionComboBox option;
    if (view)
        option.initFrom(view);
    option.rect = rect;
    option.currentText = title;
    option.editable = false;
    // initFrom leaves this flag out for a disabled widget, so adding it gives the enabled look in
    // every case.
    option.state |= QStyle::State_Enabled;
    return option;
}

QStyle* styleOf(const QWidget* view)
{
    return view ? view->style() : QApplication::style();
}

} // namespace

void VRPopupButtonCell::drawInteriorWithFrame(YUpPainter& painter, const QRectF& frame, const QWidget* view) const
{
    if (!popupNormalImage_.isNull()) {
        KDCustomCell::drawImageAtViewFrame(painter, popupNormalImage_, frame);
    } else {
        const QStyleOptionComboBox option =
            comboOption(YUpPainter::flipped(frame, painter.height()).toRect(), QString(), view);
        styleOf(view)->drawComplexControl(QStyle::CC_ComboBox, &option, &painter.painter(), view);
    }
    drawTitleWithFrame(painter, frame, view);
}

void VRPopupButtonCell::drawTitleWithFrame(YUpPainter& painter, const QRectF& frame, const QWidget* view) const
{
    if (titleColor_) {
        KDCustomCell::drawTitle(painter, title_, frame, *titleColor_, QColor(), font_, Qt::AlignLeft);
        return;
    }
    const QRect rect = YUpPainter::flipped(frame, painter.height()).toRect();
    const QStyleOptionComboBox option = comboOption(rect, title_, view);
    // The font is set on the caller's painter, so save and restore keep it from reaching later
    // drawing.
    painter.painter().save();
    painter.painter().setFont(font_);
    styleOf(view)->drawControl(QStyle::CE_ComboBoxLabel, &option, &painter.painter(), view);
    painter.painter().restore();
}
