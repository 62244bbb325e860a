#include "ContactSheet.h"

#include <QPainter>

#include <iterator>

mv::Result<QImage> ContactSheet::draw(const SkinCatalogue& catalogue, SkinRenderer& renderer)
{
    constexpr int kLabelWidth = 190;
    constexpr int kGap = 8;
    constexpr int kHeader = 34;
    const int columns = int(std::size(kProgress));
    const int rowHeight = kFrameSize.height() + kGap;
    const int rows = int(catalogue.entries().size());
    QImage sheet(kLabelWidth + columns * (kFrameSize.width() + kGap) + kGap, kHeader + rows * rowHeight + kGap,
                 QImage::Format_RGB32);
    sheet.fill(QColor(28, 29, 34));
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    painter.setFont(font);
    painter.setPen(QColor(200, 200, 210));
    for (int c = 0; c < columns; ++c)
        painter.drawText(QRect(kLabelWidth + c * (kFrameSize.width() + kGap), 8, kFrameSize.width(), 20), Qt::AlignCenter,
                         QStringLiteral("%1").arg(kProgress[c], 0, 'f', 2));
    int row = 0;
    for (const SkinEntry& entry : catalogue.entries()) {
        const int y = kHeader + row * rowHeight;
        painter.setPen(QColor(235, 235, 240));
        painter.drawText(QRect(kGap, y, kLabelWidth - 2 * kGap, kFrameSize.height() / 2), Qt::AlignLeft | Qt::AlignBottom,
                         entry.name);
        painter.setPen(QColor(150, 150, 160));
        painter.drawText(QRect(kGap, y + kFrameSize.height() / 2, kLabelWidth - 2 * kGap, kFrameSize.height() / 2),
                         Qt::AlignLeft | Qt::AlignTop, QStringLiteral("%1, %2").arg(entry.category).arg(entry.count));
        for (int c = 0; c < columns; ++c) {
            auto frame = renderer.renderSample(entry, kFrameSize, kProgress[c]);
            if (!frame)
                return mv::fail(QStringLiteral("%1: %2").arg(entry.name, frame.error()));
            painter.drawImage(kLabelWidth + c * (kFrameSize.width() + kGap), y, frame.value());
        }
        ++row;
    }
    return sheet;
}
