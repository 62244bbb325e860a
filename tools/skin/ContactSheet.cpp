/*
 * Lays rendered frames out on one large image, at positions worked out from fixed sizes. draw
 * walks the catalogue and asks the renderer for an entry's frame at each value of kProgress.
 * drawJoins first sorts the effects into motions and multi-photo effects, then builds three
 * stretches per row and has SkinBoundaries render the frames that meet. Both stop at the first
 * frame that fails and return an error naming the effect, so the caller gets no partly filled
 * sheet.
 */
#include "ContactSheet.h"

#include "SkinBoundaries.h"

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
    // Five columns give a width of 190 + 5 * 200 + 8 = 1198, and ten entries a height of 34 + 10 *
    // 116 + 8 = 1202. The cell positions below repeat these terms, so a change to the layout has
    // to reach both.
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
        // The name sits at the bottom of the row's upper half and the details at the top of the
        // lower half, so the two lines meet at mid-frame.
        painter.drawText(QRect(kGap, y, kLabelWidth - 2 * kGap, kFrameSize.height() / 2), Qt::AlignLeft | Qt::AlignBottom,
                         entry.name);
        painter.setPen(QColor(150, 150, 160));
        painter.drawText(QRect(kGap, y + kFrameSize.height() / 2, kLabelWidth - 2 * kGap, kFrameSize.height() / 2),
                         Qt::AlignLeft | Qt::AlignTop, QStringLiteral("%1, %2").arg(entry.category).arg(entry.count));
        for (int c = 0; c < columns; ++c) {
            auto frame = renderer.renderSample(entry, kFrameSize, kProgress[c]);
            if (!frame)
                return mv::fail(QStringLiteral("%1: %2").arg(entry.name, frame.error()));
            // Painted without scaling, so the frame has to be kFrameSize to fit its cell.
            painter.drawImage(kLabelWidth + c * (kFrameSize.width() + kGap), y, frame.value());
        }
        ++row;
    }
    return sheet;
}

mv::Result<QImage> ContactSheet::drawJoins(const SkinCatalogue& catalogue, SkinRenderer& renderer)
{
    constexpr int kGap = 8;
    constexpr int kLabelHeight = 20;
    constexpr int kJoinGap = 24;
    SkinBoundaries boundaries(catalogue, renderer, kJoinFrameSize);
    std::vector<QString> motions;
    std::vector<const SkinEntry*> middles;
    for (const SkinEntry& entry : catalogue.entries()) {
        // Single-photo effects that isMotion turns down by name land in neither list. The pointers
        // in middles refer to the catalogue's own entries, which stay in place during this call.
        if (boundaries.isMotion(entry.name))
            motions.push_back(entry.name);
        else if (entry.kind == SkinEntry::Kind::Effect && entry.count >= 2)
            middles.push_back(&entry);
    }
    // Without motions the modulo in the row loop would divide by zero; without middles the sheet
    // would have no rows.
    if (motions.empty() || middles.empty())
        return mv::fail(QStringLiteral("the skin lists no motions or no transitions"));

    // Row i: motion i, then transition or theme i, then motion i + 1, each photo of another shape.
    const int joinWidth = 2 * kJoinFrameSize.width() + 2;
    const int rowHeight = kLabelHeight + kJoinFrameSize.height() + kGap;
    QImage sheet(kGap + 2 * (joinWidth + kJoinGap), kGap + int(middles.size()) * rowHeight, QImage::Format_RGB32);
    sheet.fill(QColor(28, 29, 34));
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    painter.setFont(font);
    int shape = 0;
    for (size_t i = 0; i < middles.size(); ++i) {
        const SkinEntry& middle = *middles[i];
        // The motions wrap around: with three of them, row 2 goes from motion 2 to motion 0, and
        // with just one it stands on both sides.
        const QString before = motions[i % motions.size()];
        const QString after = motions[(i + 1) % motions.size()];
        SkinStretch stretch {middle.name, {}, before, after};
        // Shapes run on from row to row: starting at 7, a count of 3 takes 7, 0 and 1, and the
        // next row starts at 2.
        for (int k = 0; k < middle.count; ++k)
            stretch.photos.push_back((shape + k) % SkinBoundaries::kShapeCount);
        // The motions reuse the middle's first and last photo, and each side names the other as
        // its neighbour, so both sides of a join show the same photo. A count of at least 2
        // guarantees that front and back exist.
        const SkinStretch first {before, {stretch.photos.front()}, {}, middle.name};
        const SkinStretch last {after, {stretch.photos.back()}, middle.name, {}};
        shape = (shape + middle.count) % SkinBoundaries::kShapeCount;

        const std::pair<const SkinStretch*, const SkinStretch*> joins[] = {{&first, &stretch}, {&stretch, &last}};
        const int y = kGap + int(i) * rowHeight;
        for (int j = 0; j < 2; ++j) {
            const auto [from, to] = joins[j];
            auto end = boundaries.render(*from, 1.0);
            auto start = boundaries.render(*to, 0.0);
            if (!end || !start) {
                const QString error = end ? start.error() : end.error();
                return mv::fail(QStringLiteral("%1 / %2: %3").arg(from->name, to->name, error));
            }
            const int x = kGap + j * (joinWidth + kJoinGap);
            painter.setPen(QColor(235, 235, 240));
            // In both joins the first photo of the later effect is the shared one: the middle's
            // first photo, then its last.
            const int shown = to->photos.front();
            painter.drawText(QRect(x, y, joinWidth, kLabelHeight), Qt::AlignLeft | Qt::AlignVCenter,
                             QStringLiteral("%1  |  %2   (%3 photo)")
                                 .arg(from->name, to->name, QLatin1String(SkinBoundaries::kShapes[shown].name)));
            painter.drawImage(x, y + kLabelHeight, end.value());
            painter.drawImage(x + kJoinFrameSize.width() + 2, y + kLabelHeight, start.value());
        }
    }
    return sheet;
}
