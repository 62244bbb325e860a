/*
 * Paints the panel and its two centred lines of text, and guards the two strings with a mutex so
 * they can be set while another thread reads them. The setters just store their value; a repaint
 * has to be asked for separately.
 */
#include "VRCountdownView.h"

#include "RoundedRect.h"
#include "YUpPainter.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

QFont helveticaBold(int size)
{
    QFont font(QStringLiteral("Helvetica"));
    font.setBold(true);
    font.setPixelSize(size);
    return font;
}

} // namespace

VRCountdownView::VRCountdownView(QWidget* parent)
    : VRView(parent)
{
}

QString VRCountdownView::countingDownMsg() const
{
    const std::lock_guard guard(lock_);
    return countingDownMsg_;
}

void VRCountdownView::setCountingDownMsg(const QString& message)
{
    const std::lock_guard guard(lock_);
    countingDownMsg_ = message;
}

QString VRCountdownView::hotKeyString() const
{
    const std::lock_guard guard(lock_);
    return hotKeyString_;
}

void VRCountdownView::setHotKeyString(const QString& hint)
{
    const std::lock_guard guard(lock_);
    hotKeyString_ = hint;
}

QPointF VRCountdownView::textCenterPoint(QSizeF viewSize, QSizeF textSize)
{
    // A 100 x 30 text in a 400 x 200 view goes to (150, 85). Text larger than the view gives
    // negative values and sticks out equally on both sides.
    return QPointF((viewSize.width() - textSize.width()) / 2, (viewSize.height() - textSize.height()) / 2);
}

void VRCountdownView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    drawBackground(painter, event->rect());
    // Held to the end of the paint, so neither string changes between being measured and drawn.
    // The mutex is not recursive: calling the locking getters from here would deadlock.
    const std::lock_guard guard(lock_);
    painter.setRenderHint(QPainter::Antialiasing);
    YUpPainter yUp(painter, height());
    QPainterPath panel;
    addRoundedRectToPath(panel, QRectF(0, 0, width(), height()), 16, 16);
    yUp.fillPath(panel, QColor(0, 0, 0, 153));

    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
    const QFont mainFont = helveticaBold(30);
    const QSizeF mainSize = QFontMetricsF(mainFont).size(Qt::TextSingleLine, countingDownMsg_);
    const QPointF mainAt = textCenterPoint(size(), mainSize);
    // y grows upwards, so adding 30 lifts the message above the middle; the hint below is lowered
    // by 30 even when the message is centred.
    yUp.drawText(QRectF(QPointF(mainAt.x(), mainMsgInCenter_ ? mainAt.y() : mainAt.y() + 30), mainSize),
                 countingDownMsg_, mainFont, Qt::white, QColor(), flags);

    const QFont hintFont = helveticaBold(20);
    const QSizeF hintSize = QFontMetricsF(hintFont).size(Qt::TextSingleLine, hotKeyString_);
    const QPointF hintAt = textCenterPoint(size(), hintSize);
    yUp.drawText(QRectF(QPointF(hintAt.x(), hintAt.y() - 30), hintSize), hotKeyString_, hintFont, Qt::white,
                 QColor(), flags);
}
