/*
 * Draws the whole button by hand around a label rectangle that is worked out at construction and
 * again on each resize, so painting only has to flip it.
 */
#include "ZNChangeFont.h"

#include "TitleEditRules.h"

#include <Localization.h>
#include <QPaintEvent>
#include <QPainter>

ZNChangeFont::ZNChangeFont(QWidget* parent)
    : QAbstractButton(parent)
    , title_(mv::localizedString(QStringLiteral("Lan_Fonts")))
{
    setObjectName(QStringLiteral("changeFontBtn"));
    setCursor(Qt::ArrowCursor);
    font_.setPixelSize(14);
    titleLabelRt_ = TitleEditRules::fontButtonLabelRect(size());
}

QSize ZNChangeFont::sizeHint() const
{
    return { 80, 28 };
}

void ZNChangeFont::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    titleLabelRt_ = TitleEditRules::fontButtonLabelRect(size());
}

void ZNChangeFont::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect dirty = event->rect();
    painter.fillRect(dirty, QColor::fromRgbF(0.0f, 0.0f, 0.0f, isDown() ? 0.3f : 0.15f));
    painter.setPen(Qt::white);
    // The half-pixel inset puts the one-pixel frame on whole pixels inside the edge.
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    // The label's rectangle is y-up; the painter's rows run down.
    const QRectF label(titleLabelRt_.x(), height() - titleLabelRt_.y() - titleLabelRt_.height(), titleLabelRt_.width(),
        titleLabelRt_.height());
    // At a height of 28, a label at 4.5 and 20 high lands 28 - 4.5 - 20 = 3.5 below the top.
    painter.setFont(font_);
    painter.drawText(label, Qt::AlignCenter, title_);
}
