/*
 * Works out which second labels and tick lines fall in the ruler's frame, then paints them. The
 * layout step is plain arithmetic in coordinates relative to the frame's lower-left corner, with
 * text sizes supplied by a callback. Painting runs it anew on each call from the stored frame and
 * scale, then moves the result to root coordinates. Until a non-empty frame and a positive scale
 * are set, no labels or lines appear.
 */
#include "TLRulerView.h"

#include "NSViewCategory.h"
#include "TLConfig.h"
#include "TimelineDataSource.h"

#include <KDCustomView.h>
#include <YUpPainter.h>

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

QFont labelFont()
{
    QFont font = QGuiApplication::font();
    const float size = TLConfig::rulerTextFontSize();
    // Qt accepts only point sizes above zero, so any other configured size falls back to 9.
    font.setPointSizeF(size > 0.0f ? size : 9.0);
    return font;
}

} // namespace

QString TLRulerView::timeToFormatString(int64_t seconds)
{
    return NSViewCategory::clockText(seconds);
}

int64_t TLRulerView::labelStepSeconds(double pixelsPerSecond)
{
    // The negated test also catches NaN, which would otherwise reach the integer cast.
    if (!(pixelsPerSecond > 0.0) || !std::isfinite(pixelsPerSecond))
        return 0;
    // Above 180 pixels per second every second gets its label.
    return std::max<int64_t>(1, static_cast<int64_t>(180.0 / pixelsPerSecond));
}

TLRulerView::Layout TLRulerView::layout(double pps, double frameX, double frameWidth, double height, Style style,
                                        const std::function<QSizeF(const QString&)>& measure)
{
    Layout layout;
    layout.stepSeconds = labelStepSeconds(pps);
    const int64_t step = layout.stepSeconds;
    if (step == 0 || !(frameWidth > 0.0))
        return layout;
    int64_t first = static_cast<int64_t>(std::max(0.0, frameX / pps - 1.0));
    // Rounding down to a multiple of the step keeps labels on the same seconds while scrolling.
    // With 50 pixels per second, frameX 1000 and width 500, 19 becomes 18 and labels run 18, 21,
    // 24, 27, 30. Second 18 lies left of the frame at -99, but its minor ticks at 6, 21 and 36
    // fill the left edge.
    first -= first % step;
    const auto last = static_cast<int64_t>((frameX + frameWidth) / pps + 1.0);
    const double interval = pps * static_cast<double>(step);
    const double minor = interval / 10.0;
    const auto h = static_cast<float>(height);
    for (int64_t s = first; s < last; s += step) {
        Label label;
        label.seconds = s;
        label.text = timeToFormatString(s);
        const QSizeF size = measure(label.text);
        const double cw = size.width();
        const double ch = size.height();
        const double tick = std::floor(static_cast<double>(s) * pps - frameX) + 1.0;
        const auto tickX = static_cast<float>(tick);
        float minorFrom = 0.0f;
        float minorTo = 0.0f;
        if (style.useRuler && style.rulerUp) {
            // Text is drawn left-aligned, so starting half its width before the tick centres it on
            // the tick. Second 0 starts at the tick instead, or its left half would fall before
            // time zero. The extra 8 leaves room so that paint() does not elide the text.
            label.rect = QRectF(tick - (s != 0 ? cw / 2.0 : 0.0), height - ch - 2.0, cw + 8.0, ch);
            layout.majorLines.push_back({ tickX, 0.0f, h * 0.45f });
            minorTo = h * 0.25f;
        } else if (style.useRuler) {
            label.rect = QRectF(tick, 2.0, cw + 8.0, ch);
            // Here lines hang from the top edge and the label sits at the bottom; at height 40 a
            // major line runs from 40 to 20 and a minor one from 40 to 30.
            layout.majorLines.push_back({ tickX, h, h * 0.5f });
            minorFrom = h;
            minorTo = h * 0.75f;
        } else {
            label.rect = QRectF(tick, height - ch, cw, ch);
            if (s != 0)
                layout.majorLines.push_back({ tickX, 0.0f, h });
        }
        if (style.useRuler) {
            for (int k = 1;; ++k) {
                const double x = tick + minor * k;
                // Stopping half a minor interval early ends the loop after the ninth tick, so
                // rounding can't put a tenth on the next major line.
                if (!(x < tick + interval - minor / 2.0))
                    break;
                layout.minorLines.push_back({ static_cast<float>(std::floor(x)), minorFrom, minorTo });
            }
        }
        layout.labels.push_back(std::move(label));
    }
    return layout;
}

bool TLRulerView::resizeView(TimelineDataSource& dataSource)
{
    const std::optional<QRectF> frame = dataSource.timelineFrameForRulerView();
    // QRectF compares approximately, so a difference of mere rounding counts as no change.
    if (!frame || *frame == frame_)
        return false;
    frame_ = *frame;
    return true;
}

void TLRulerView::paint(YUpPainter& painter, TimelineDataSource& dataSource) const
{
    if (frame_.isEmpty())
        return;
    const QImage background = dataSource.timelineRulerBackgroundImage();
    if (!background.isNull())
        KDCustomView::drawConstHeightImage(painter, background, frame_);

    // The same font measures and draws the labels; otherwise their rectangles would not fit the
    // text.
    const QFont font = labelFont();
    const QFontMetricsF metrics(font);
    const Style style { TLConfig::useRuler(), TLConfig::rulerUp() };
    const Layout marks = layout(pixelsPerSecond_, frame_.x(), frame_.width(), frame_.height(), style,
                                [&](const QString& text) { return metrics.size(Qt::TextSingleLine, text); });

    const QPointF origin = frame_.topLeft(); // y-up: the frame's lower-left corner
    QPainter& raw = painter.painter();
    if (const std::optional<QColor> lineColor = TLConfig::rulerLineColor()) {
        raw.save();
        raw.setPen(QPen(*lineColor, 1.0));
        auto drawLine = [&](const Line& line) {
            const double x = origin.x() + line.x + 0.5;
            // The raw QPainter counts y downwards, so the flip is done by hand: with a root height
            // of 600 and a frame bottom at 560, a line from 0 to 18 is drawn from 40 to 22.
            const double y0 = painter.height() - (origin.y() + line.y0);
            const double y1 = painter.height() - (origin.y() + line.y1);
            raw.drawLine(QPointF(x, y0), QPointF(x, y1));
        };
        for (const Line& line : marks.majorLines)
            drawLine(line);
        for (const Line& line : marks.minorLines)
            drawLine(line);
        raw.restore();
    }
    if (const std::optional<QColor> textColor = TLConfig::rulerTextColor()) {
        for (const Label& label : marks.labels) {
            const QRectF rect = label.rect.translated(origin);
            const QString text = metrics.elidedText(label.text, Qt::ElideRight, rect.width());
            painter.drawText(rect, text, font, *textColor, QColor(), Qt::AlignLeft | Qt::AlignTop);
        }
    }
}
