#pragma once
// A skinned column header: a three-part background, a separator line at its origin and the
// title; the sort column's header has its own background and an up or down arrow. The cell only
// draws (y-up); OVQTableHeaderView paints a table's headers with it.

#include "YUpPainter.h"

#include <Locked.h>

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>

class OVQTableHeaderCell {
public:
    OVQTableHeaderCell() = default;
    OVQTableHeaderCell(const OVQTableHeaderCell&) = delete;
    OVQTableHeaderCell& operator=(const OVQTableHeaderCell&) = delete;

    // The images may be set from any thread.
    QImage backgroundImage() const { return backgroundImage_.get(); }
    void setBackgroundImage(const QImage& image) { backgroundImage_.set(image); }
    QImage selectedOffImage() const { return selectedOffImage_.get(); }
    void setSelectedOffImage(const QImage& image) { selectedOffImage_.set(image); }
    QImage selectedOnImage() const { return selectedOnImage_.get(); }
    void setSelectedOnImage(const QImage& image) { selectedOnImage_.set(image); }
    QImage lineImage() const { return lineImage_.get(); }
    void setLineImage(const QImage& image) { lineImage_.set(image); }
    QImage sortUpImage() const { return sortUpImage_.get(); }
    void setSortUpImage(const QImage& image) { sortUpImage_.set(image); }
    QImage sortDownImage() const { return sortDownImage_.get(); }
    void setSortDownImage(const QImage& image) { sortDownImage_.set(image); }

    QString stringValue() const { return stringValue_; }
    void setStringValue(const QString& text) { stringValue_ = text; }
    QColor textColor() const { return textColor_; }
    void setTextColor(const QColor& color) { textColor_ = color; }
    Qt::Alignment alignment() const { return alignment_; }
    void setAlignment(Qt::Alignment alignment) { alignment_ = alignment; }
    // 1 (on) for the sort column's header.
    int state() const { return state_; }
    void setState(int state) { state_ = state; }

    void drawWithFrame(YUpPainter& painter, const QRectF& frame) const;
    // The sort column: its background by the state, the line, the title and the arrow.
    void drawSortIndicatorWithFrame(YUpPainter& painter, const QRectF& frame, bool ascending, int priority) const;
    // Where the arrow goes: at the right end, centred up and down.
    static QRectF sortIndicatorRectForBounds(const QRectF& frame, QSizeF arrow);

private:
    void drawLineAndTitle(YUpPainter& painter, const QRectF& frame) const;

    mv::Locked<QImage> backgroundImage_;
    mv::Locked<QImage> selectedOffImage_;
    mv::Locked<QImage> selectedOnImage_;
    mv::Locked<QImage> lineImage_;
    mv::Locked<QImage> sortUpImage_;
    mv::Locked<QImage> sortDownImage_;
    QString stringValue_;
    QColor textColor_ = Qt::black;
    Qt::Alignment alignment_ = Qt::AlignLeft;
    int state_ = 0;
};
