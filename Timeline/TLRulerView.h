#pragma once
// The time ruler along the top of the timeline: labels in whole seconds at most every 180
// pixels, a major line at each label and nine minor ticks between labels. It spans the visible
// area only (its frame comes from the data source at every resize), so it lays out just the
// labels of its own frame, from one second before it. A click on it seeks (the root view
// routes the mouse).

#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class TimelineDataSource;
class YUpPainter;

class TLRulerView {
public:
    // What the ruler draws, in its own y-up coordinates.
    struct Label {
        int64_t seconds = 0;
        QString text;
        QRectF rect;
    };
    struct Line {
        float x = 0.0f;
        float y0 = 0.0f;
        float y1 = 0.0f;
    };
    struct Layout {
        int64_t stepSeconds = 0;
        std::vector<Label> labels;
        std::vector<Line> majorLines;
        std::vector<Line> minorLines;
    };
    struct Style {
        bool useRuler = false;
        bool rulerUp = false;
    };

    // Whole seconds as a clock reads them: "5s", "1:05", "1:02:05".
    static QString timeToFormatString(int64_t seconds);
    // Seconds between labels: the whole part of 180 / pps, at least 1; 0 when pps is not
    // positive (nothing is laid out then).
    static int64_t labelStepSeconds(double pixelsPerSecond);
    // The labels and lines of a ruler whose frame starts at root x `frameX`; `measure` gives a
    // label text's size.
    static Layout layout(double pixelsPerSecond, double frameX, double frameWidth, double height, Style style,
                         const std::function<QSizeF(const QString&)>& measure);

    double pixelsPerSecond() const { return pixelsPerSecond_; }
    void setPixelsPerSecond(double value) { pixelsPerSecond_ = value; }

    QRectF frame() const { return frame_; }
    void setFrame(const QRectF& frame) { frame_ = frame; }

    // Takes the data source's frame when it answers one; answers whether the frame changed.
    bool resizeView(TimelineDataSource& dataSource);

    // The ruler in root coordinates (`painter` spans the root view).
    void paint(YUpPainter& painter, TimelineDataSource& dataSource) const;

private:
    double pixelsPerSecond_ = 0.0;
    QRectF frame_;
};
