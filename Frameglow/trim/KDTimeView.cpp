/*
 * Shows a time counted in hundredths of a second in two adjoining labels, over a background image.
 * setTimeValue stores an accepted value and rewrites both texts; the constructor writes them once,
 * so the labels start filled.
 */
#include "KDTimeView.h"

#include <KDSkin.h>

#include <QLabel>
#include <QPainter>

namespace {

QString twoDigits(int value)
{
    return value < 10 ? QStringLiteral("0%1").arg(value) : QString::number(value);
}

} // namespace

KDTimeView::KDTimeView(QWidget* parent)
    : QWidget(parent)
    , timeText_(new QLabel(this))
    , microTimeText_(new QLabel(this))
{
    for (QLabel* label : {timeText_, microTimeText_}) {
        label->setAlignment(Qt::AlignVCenter | Qt::AlignRight);
        label->setStyleSheet(QStringLiteral("color: rgb(190, 194, 197); background: transparent;"));
    }
    // The left alignment replaces the one set in the loop, so that both texts meet where the
    // labels touch.
    microTimeText_->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    stringFromTimeValue();
}

TimeViewText KDTimeView::textFromTimeValue(uint64_t hundredths)
{
    // For 366125 this gives 25 hundredths and 3661 seconds, shown as "1:01:01:" and "25". Hours
    // are not padded.
    const auto micro = static_cast<int>(hundredths % 100);
    const auto seconds = static_cast<int32_t>((hundredths - static_cast<uint64_t>(micro)) / 100);
    const int hours = seconds / 3600;
    const int minutes = (seconds / 60) % 60;
    const int secs = seconds % 60;
    return {QStringLiteral("%1:%2:%3:").arg(hours).arg(twoDigits(minutes), twoDigits(secs)), twoDigits(micro)};
}

void KDTimeView::setTimeValue(uint64_t hundredths)
{
    // A value above the maximum is ignored, and the former time stays on show.
    if (hundredths > maxTimeValue_)
        return;
    timeValue_ = hundredths;
    stringFromTimeValue();
}

void KDTimeView::stringFromTimeValue()
{
    const TimeViewText text = textFromTimeValue(timeValue_);
    timeText_->setText(text.time);
    microTimeText_->setText(text.microTime);
}

void KDTimeView::paintEvent(QPaintEvent*)
{
    // Loaded at the first paint and shared by all views of this class.
    static const QImage background = KDSkin::imageNamed(QStringLiteral("ME_Time_BK.png"));
    if (background.isNull())
        return;
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(QPointF(0, height() - background.height()), background);
}

void KDTimeView::resizeEvent(QResizeEvent*)
{
    // At 100 wide the hundredths get 25; at 40 wide they keep 18 and the time gets 22.
    const int microWidth = std::max(18, width() / 4);
    timeText_->setGeometry(0, 0, width() - microWidth, height());
    microTimeText_->setGeometry(width() - microWidth, 0, microWidth, height());
}
