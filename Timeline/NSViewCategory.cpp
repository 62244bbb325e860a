/*
 * Shared drawing and button helpers for the timeline views, working in y-up coordinates and
 * turning them over where Qt counts from the top. Text drawing measures the string first, shortens
 * it by an average character width if it is too wide, then centres what is left; the count badge
 * goes through the same path. Thumbnails are decoded at a reduced size, and a picture that is not
 * wider than high is read a second time to fill the box's width. The functions keep no state
 * between calls, and the button factories hand over a widget whose callbacks are already
 * connected.
 */
#include "NSViewCategory.h"

#include <Log.h>
#include <RoundedRect.h>
#include <YUpPainter.h>

#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

// A size of 0 or less keeps the application font's own size, as Qt accepts only point sizes above
// zero.
QFont systemFont(double pointSize)
{
    QFont font = QGuiApplication::font();
    if (pointSize > 0.0)
        font.setPointSizeF(pointSize);
    return font;
}

// The local file a path or file URL names; empty when it names no existing file.
QString existingLocalFile(const QString& path)
{
    // Only a "file" URL is converted. A plain path has no such scheme, so it is used as it came.
    const QUrl url(path);
    const QString local = url.isLocalFile() ? url.toLocalFile() : path;
    return !local.isEmpty() && QFileInfo(local).isFile() ? local : QString();
}

// A picture read by its content, scaled to fit `box` keeping its shape.
QImage readScaled(const QString& path, QSizeF box)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    // The size comes from the header, before decoding. Where the format cannot tell it, the
    // picture is read unscaled.
    const QSize full = reader.size();
    if (full.isValid() && box.width() > 0.0 && box.height() > 0.0) {
        const QSizeF fitted = QSizeF(full).scaled(box, Qt::KeepAspectRatio);
        // At least one pixel each way: a 1000 x 1 strip fitted into 100 x 100 would be 0.1 high
        // and round to nothing.
        reader.setScaledSize(QSize(std::max(1, qRound(fitted.width())), std::max(1, qRound(fitted.height()))));
    }
    return reader.read();
}

QRect widgetRect(const QRectF& frame, const QWidget* parent)
{
    // Without a parent there is no height to flip in, so the frame's upper edge (bottom() is y +
    // height) stands in for it.
    const double height = parent ? parent->height() : frame.bottom();
    return YUpPainter::flipped(frame, height).toRect();
}

} // namespace

namespace NSViewCategory {

// Works from an estimate, not from measured prefixes: 20 characters 200 wide average 10, so a
// width of 75 holds 7 and the result is 4 characters and "...". Narrow and wide letters make the
// real width differ, which is why drawString measures the result again.
QString fitString(const QString& text, double width, double textWidth)
{
    if (text.isEmpty() || textWidth <= width)
        return text;
    const double average = static_cast<double>(static_cast<float>(textWidth / text.size()));
    // The average can be 0 when the text has no width and the rectangle's width is negative; the
    // test avoids dividing by it.
    const auto fits = average > 0.0 ? static_cast<int64_t>(width / average) : 0;
    if (fits < 4)
        return QStringLiteral(".");
    return text.left(static_cast<qsizetype>(fits - 3)) + QStringLiteral("...");
}

// A null text draws nothing, while an empty but non-null one goes through with no special case.
// The rectangle is taken by value because it may be widened here.
void drawString(YUpPainter& painter, const QString& text, QRectF rect, const QColor& colour, int64_t fontSize)
{
    if (text.isNull())
        return;
    const QFont font = systemFont(static_cast<double>(fontSize));
    const QFontMetricsF metrics(font);
    QString shown = text;
    QSizeF size = metrics.size(Qt::TextSingleLine, shown);
    if (rect.width() == 0.0) {
        rect.setWidth(size.width());
        // setWidth keeps the left edge, so x is still the wanted centre: x 50 with a text 30 wide
        // gives 35 to 65. The width now equals the text's, so the shortening below is skipped.
        rect.moveLeft(rect.x() - size.width() / 2.0);
    }
    if (size.width() > rect.width()) {
        shown = fitString(text, rect.width(), size.width());
        size = metrics.size(Qt::TextSingleLine, shown);
    }
    // Only the width is fitted. A text higher than the rectangle stands out equally above and
    // below it.
    const QRectF centred(rect.center().x() - size.width() / 2.0, rect.center().y() - size.height() / 2.0,
                         size.width(), size.height());
    painter.drawText(centred, shown, font, colour, QColor(), Qt::AlignHCenter | Qt::AlignTop);
}

// Paints straight into the caller's image. With y counted upwards the badge starts at half the
// height: a picture 64 points high gets a 32 x 32 badge from y 32 to 64.
void drawNumber(int64_t number, QImage& image)
{
    if (image.isNull())
        return;
    const double h = pointSize(image).height();
    QPainter raw(&image);
    raw.setRenderHint(QPainter::Antialiasing);
    YUpPainter painter(raw, h);
    const QRectF badge(0.0, h / 2.0, h / 2.0, h / 2.0);
    QPainterPath path;
    // Corners larger than the badge: it reads as a disc.
    addRoundedRectToPath(path, badge, badge.width() / 2.0f, badge.height() / 2.0f);
    painter.fillPath(path, Qt::red);
    drawString(painter, QString::number(number), badge, Qt::white, 12);
}

// For a 160 x 90 box, a 300 x 600 picture is first read as 45 x 90. That is not wide, so it is
// read again at 160 x 320 and the 89 rows from 115.5 on are kept. A square picture takes this
// second path too.
QImage thumbnailImageCreate(const QString& path, QSizeF size)
{
    QString file = existingLocalFile(path);
    if (file.isEmpty())
        file = QStringLiteral(":/Timeline/Lost.png");
    const QImage first = readScaled(file, size);
    if (!first.isNull() && first.width() > first.height())
        return first;
    const double width = size.width();
    QImage band;
    // The shape is taken from the decoded picture, so any rotation applied on reading is already
    // in it.
    if (!first.isNull() && first.width() > 0)
        band = readScaled(file, QSizeF(width, first.height() * width / first.width()));
    if (band.isNull()) {
        MV_LOG_INFO("Failed to create image in QLThumbnailImageCreate function. \n fileName: {}", path.toStdString());
        return {};
    }
    const double height = size.height() - 1.0;
    // A box no higher than one point leaves no rows, so the image is null and is returned without
    // a logged line.
    QImage result(QSize(qRound(width), std::max(0, qRound(height))), QImage::Format_ARGB32_Premultiplied);
    if (result.isNull())
        return {};
    // A new QImage holds undefined pixels; clearing them matters for pictures with transparent
    // parts.
    result.fill(Qt::transparent);
    QPainter painter(&result);
    const QRectF source(0.0, (band.height() - height) / 2.0, width, height);
    painter.drawImage(QRectF(QPointF(0, 0), result.size()), band, source);
    return result;
}

// Rounding comes before splitting, so a carry reaches the minutes: 59.996 becomes 6000 hundredths
// and reads "1:00.00". Infinite and not-a-number times read "0:00.00".
QString timeToString(double seconds)
{
    // Counted in whole hundredths, so that 19.87 s does not read 19.86 s.
    const double hundredthsTotal = std::isfinite(seconds) ? std::round(std::abs(seconds) * 100.0) : 0.0;
    // The cap keeps the conversion to an integer within range for huge times.
    const auto total = static_cast<int64_t>(std::min(hundredthsTotal, 1e15));
    const int64_t hundredths = total % 100;
    const int64_t whole = total / 100;
    // The sign depends on the rounded value, so -0.004 reads "0:00.00" without a minus.
    const QString sign = seconds < 0.0 && total != 0 ? QStringLiteral("-") : QString();
    const QString fraction = QStringLiteral(".%1").arg(hundredths, 2, 10, QLatin1Char('0'));
    if (whole >= 3600) {
        return sign
            + QStringLiteral("%1:%2:%3").arg(whole / 3600).arg(whole / 60 % 60, 2, 10, QLatin1Char('0')).arg(whole % 60, 2, 10, QLatin1Char('0'))
            + fraction;
    }
    return sign + QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0')) + fraction;
}

// Hours are tested before minutes, so 3605 reads "1:00:05" although its minutes are 0. The sign is
// set apart first, so -65 reads "-1:05".
QString clockText(int64_t seconds)
{
    const int64_t magnitude = seconds < 0 ? -seconds : seconds;
    const QString sign = seconds < 0 ? QStringLiteral("-") : QString();
    const int64_t h = magnitude / 3600;
    const int64_t m = magnitude / 60 % 60;
    const int64_t s = magnitude % 60;
    if (h != 0)
        return sign + QStringLiteral("%1:%2:%3").arg(h).arg(m, 2, 10, QLatin1Char('0')).arg(s, 2, 10, QLatin1Char('0'));
    if (m != 0)
        return sign + QStringLiteral("%1:%2").arg(m).arg(s, 2, 10, QLatin1Char('0'));
    return sign + QStringLiteral("%1s").arg(s);
}

// The button belongs to the returned pointer and is also a child of `parent`, which deletes its
// children. The pointer must therefore be reset before the parent is destroyed.
std::unique_ptr<QToolButton> createPopupButtonWithImage(const QImage& image, const QRectF& frame,
                                                        const QStringList& titles, QWidget* parent,
                                                        std::function<void(int)> action)
{
    auto button = std::make_unique<QToolButton>(parent);
    button->setGeometry(widgetRect(frame, parent));
    button->setAutoRaise(true);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; } QToolButton::menu-indicator { image: none; }"));
    button->setIcon(QIcon(QPixmap::fromImage(image)));
    button->setIconSize(button->size());
    // setMenu does not take ownership; being the button's child is what frees the menu.
    auto* menu = new QMenu(button.get());
    for (int i = 0; i < titles.size(); ++i) {
        QAction* item = menu->addAction(titles[i]);
        // Each entry keeps its own copy of the callback and its index. The button is the
        // connection's context, so nothing is called after it is gone.
        if (action)
            QObject::connect(item, &QAction::triggered, button.get(), [action, i] { action(i); });
    }
    button->setMenu(menu);
    return button;
}

// The ownership rule of createPopupButtonWithImage holds here too. Both pictures are stretched to
// the frame without keeping their shape.
std::unique_ptr<QToolButton> createButtonWithImage(const QImage& image, const QImage& alternateImage,
                                                   const QRectF& frame, QWidget* parent,
                                                   std::function<void()> action)
{
    auto button = std::make_unique<QToolButton>(parent);
    const QRect rect = widgetRect(frame, parent);
    button->setGeometry(rect);
    button->setAutoRaise(true);
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; }"));
    const QSize size = rect.size();
    const QIcon normal(QPixmap::fromImage(image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    button->setIcon(normal);
    button->setIconSize(size);
    if (!alternateImage.isNull()) {
        const QIcon pressed(
            QPixmap::fromImage(alternateImage.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
        // The handlers need a plain pointer, as the unique_ptr is moved out to the caller. They
        // end with the button, which is their context.
        QToolButton* raw = button.get();
        QObject::connect(raw, &QToolButton::pressed, raw, [raw, pressed] { raw->setIcon(pressed); });
        QObject::connect(raw, &QToolButton::released, raw, [raw, normal] { raw->setIcon(normal); });
    }
    if (action)
        QObject::connect(button.get(), &QToolButton::clicked, button.get(), [action] { action(); });
    return button;
}

} // namespace NSViewCategory
