/*
 * A time track with a playback cursor and two cut handles, held as y-up rectangles alongside the
 * times they stand for. Time setters move the rectangles; drags move the rectangles, derive the
 * times and report fractions of the track to the delegate. Moving the mouse without a button sets
 * dragType_ through hitTest, and press, drag and release then act on that type, so the hover has
 * to come first. The left handle marks its cut with its right edge, the right handle with its left
 * edge. Painting reads the rectangles and falls back to plain shapes where images are missing.
 */
#include "VRCutSlider.h"

#include "NSImageDraw.h"
#include "VRCommon.h"
#include "YUpPainter.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr double kHeight = 80.0;
// The track's left end; its right end is as far in from the view's right edge.
constexpr double kTrackInset = 20.0;
constexpr double kCursorWidth = 8.0;

double widthOr(const QImage& image, double fallback)
{
    return image.isNull() ? fallback : pointSize(image).width();
}

double heightOr(const QImage& image, double fallback)
{
    return image.isNull() ? fallback : pointSize(image).height();
}

// Half-open on the far edges.
bool pointInRect(QPointF point, const QRectF& rect)
{
    return point.x() >= rect.left() && point.x() < rect.right() && point.y() >= rect.top()
        && point.y() < rect.bottom();
}

// The whole image scaled into `rect`.
void drawImage(YUpPainter& painter, const QImage& image, const QRectF& rect)
{
    DrawPlan plan;
    plan.ops.push_back({DrawSource::Image, QRectF(QPointF(0, 0), pointSize(image)), rect, 1.0});
    painter.draw(image, plan);
}

void drawBoxAtFrame(YUpPainter& painter, QPointF origin, const QColor& color)
{
    painter.fillRect(QRectF(origin, QSizeF(8, 8)), color);
}

void fillTriangle(YUpPainter& painter, QPointF a, QPointF b, QPointF c)
{
    QPainterPath path(a);
    path.lineTo(b);
    path.lineTo(c);
    path.closeSubpath();
    painter.fillPath(path, Qt::green);
}

// Holds references, so the images must outlive it; here it lives on the stack for the length of
// one drawing call.
struct ThreePart {
    const QImage& start;
    const QImage& middle;
    const QImage& end;
    QColor boxColor; // of the square in a missing image's place
};

// Lays `count` middle pieces side by side from x, then one squeezed to `rest` when it is at least
// 1; answers where the pieces end. A missing middle image lays three pieces fewer, as boxes.
double layMiddle(YUpPainter& painter, const ThreePart& parts, double x, double y, double length)
{
    const double middleWidth = widthOr(parts.middle, 2);
    // At least 1, so the remainder below cannot divide by zero for an image narrower than a point.
    const double step = std::max(1.0, std::trunc(middleWidth));
    // A length of 103 with pieces 10 wide gives ten pieces and a rest of 3, ending at x + 103.
    // Fractions of a point in the length are dropped from the rest.
    auto count = static_cast<std::int64_t>(std::trunc(length / middleWidth));
    const auto rest = static_cast<std::int64_t>(std::trunc(length)) % static_cast<std::int64_t>(step);
    if (parts.middle.isNull()) {
        // Boxes are 8 wide but step by the fallback width 2, so they overlap. Length 20 gives a
        // count of 10 and seven boxes; the last starts at x + 12 and ends at x + 20, which is why
        // three are left out.
        for (std::int64_t i = 0; i < count - 3; ++i)
            drawBoxAtFrame(painter, {x + i * middleWidth, y}, parts.boxColor);
        return x + std::max<std::int64_t>(count - 3, 0) * middleWidth;
    }
    const double height = pointSize(parts.middle).height();
    // Cuts close together can make the length negative; without this limit the answer would lie
    // left of x.
    count = std::max<std::int64_t>(count, 0);
    for (std::int64_t i = 0; i < count; ++i)
        drawImage(painter, parts.middle, QRectF(x + i * middleWidth, y, middleWidth, height));
    double end = x + count * middleWidth;
    if (length > 0 && rest >= 1) {
        drawImage(painter, parts.middle, QRectF(end, y, static_cast<double>(rest), height));
        end += static_cast<double>(rest);
    }
    return end;
}

void drawCap(YUpPainter& painter, const QImage& image, QPointF origin, const QColor& boxColor)
{
    if (image.isNull())
        drawBoxAtFrame(painter, origin, boxColor);
    else
        drawImage(painter, image, QRectF(origin, pointSize(image)));
}

} // namespace

VRCutSlider::VRCutSlider(const QRect& frame, QWidget* parent)
    : QWidget(parent)
{
    // The height of the frame is ignored; the view is 80 points high whatever the caller passes.
    setGeometry(frame.x(), frame.y(), frame.width(), static_cast<int>(kHeight));
    setFocusPolicy(Qt::ClickFocus);
    setMouseTracking(true);
    initRects();
}

void VRCutSlider::initRects()
{
    // Puts everything back to its starting place, so a drag in progress is forgotten. The track's
    // height and the width of both handles come from the images held at this moment: prgMidBg_ and
    // leftCutNormal_.
    dragType_ = kDragNone;
    const double fw = width();
    slideRt_ = QRectF(kTrackInset, 15, fw - 2 * kTrackInset, heightOr(prgMidBg_, 0));
    // 16 is the track's left end less half the cursor's width, which centres the cursor on the
    // start of the track.
    cursorRt_ = QRectF(16, static_cast<double>(posDeltaY_) + 25, kCursorWidth, 6);
    const double w = widthOr(leftCutNormal_, 0);
    const double cutY = static_cast<double>(cutDeltaY_) + 10;
    leftCutRt_ = QRectF(kTrackInset - w, cutY, w, 8);
    rightCutRt_ = QRectF(fw - kTrackInset, cutY, w, 8);
    // Without a total time the handles stay at the two ends of the track, and nothing is divided
    // by zero.
    if (totalTime_ > 0) {
        const double x0 = kTrackInset - w;
        const double span = std::trunc((fw - kTrackInset) - x0);
        leftCutRt_.moveLeft(std::trunc(span * leftCutTime_ / totalTime_) + x0);
        // The right handle is set off from the inner edge of the left one by the length of the
        // cut. In a view 440 wide with 8-point handles and cuts at 0 and 100 of 100, the left
        // handle is at 12 and the right one at 400 + 12 + 8 = 420, the track's end.
        rightCutRt_.moveLeft((rightCutTime_ - leftCutTime_) / totalTime_ * slideRt_.width() + leftCutRt_.x() + w);
    }
    bLongTimeDesc_ = true;
    bCursorPressed_ = false;
    bLeftCutPressed_ = false;
    bRightCutPressed_ = false;
}

void VRCutSlider::initTotalTimeValue(double current, double startCut, double endCut, double totalTime)
{
    // The times have to be stored before initRects, which places the handles from them.
    currentTime_ = current;
    leftCutTime_ = startCut;
    rightCutTime_ = endCut;
    totalTime_ = totalTime;
    initRects();
}

void VRCutSlider::initTotalTimeValue(double totalTime)
{
    initTotalTimeValue(0, 0, totalTime, totalTime);
}

double VRCutSlider::fraction(double seconds) const
{
    // No total time counts as fraction 0, which places things at the start of the track.
    return totalTime_ > 0 ? seconds / totalTime_ : 0.0;
}

double VRCutSlider::minGapWidth() const
{
    // The shortest allowed cut as a distance on the track: 1 second of 100 on a track 400 wide is
    // 4 points.
    return fraction(minTimeInterval()) * slideRt_.width();
}

void VRCutSlider::setCurrentTime(double seconds)
{
    currentTime_ = seconds;
    currentTimeToCurrentPosition();
}

void VRCutSlider::playing(bool, double curTime)
{
    setCurrentTime(curTime);
}

void VRCutSlider::setLeftTime(double seconds)
{
    leftCutTime_ = seconds;
    leftCutToCurrentPosition();
}

void VRCutSlider::setRightTime(double seconds)
{
    rightCutTime_ = seconds;
    rightCutToCurrentPosition();
}

void VRCutSlider::currentTimeToCurrentPosition()
{
    // Converting a double beyond the range of int32 is undefined, hence the limits, which fit in
    // it. Second 25.3 of 100 on a track 400 wide gives 101.2, cut to 101, so the cursor starts at
    // 101 + 20 - 4 = 117 and its centre is at 121. A time past the total places it beyond the
    // track.
    const double offset = std::clamp(fraction(currentTime_) * slideRt_.width(), -2.0e9, 2.0e9);
    cursorRt_.moveLeft(static_cast<double>(static_cast<std::int32_t>(offset)) + kTrackInset
                       - cursorRt_.width() * 0.5);
    update();
}

void VRCutSlider::leftCutToCurrentPosition()
{
    // The cut is taken from the cursor's time unless that would leave less than the minimum
    // interval. With the right cut at 50, a minimum of 1 and the cursor at 60, the left cut
    // becomes 49.
    if (currentTime_ > rightCutTime_ - minTimeInterval()) {
        leftCutTime_ = rightCutTime_ - minTimeInterval();
        leftCutRt_.moveLeft(rightCutRt_.x() - leftCutRt_.width() - minGapWidth());
    } else {
        leftCutTime_ = currentTime_;
        // For a handle 8 wide this brings its right edge onto the cursor's centre.
        leftCutRt_.moveLeft(cursorRt_.x() - cursorRt_.width() * 0.5);
    }
    update();
}

void VRCutSlider::rightCutToCurrentPosition()
{
    // The mirror case: with the left cut at 50, a minimum of 1 and the cursor at 30, the right cut
    // becomes 51.
    if (currentTime_ < leftCutTime_ + minTimeInterval()) {
        rightCutTime_ = leftCutTime_ + minTimeInterval();
        rightCutRt_.moveLeft(leftCutRt_.x() + leftCutRt_.width() + minGapWidth());
    } else {
        rightCutTime_ = currentTime_;
        // The handle's left edge lands on the cursor's centre, whatever the handle's width.
        rightCutRt_.moveLeft(cursorRt_.x() + cursorRt_.width() * 0.5);
    }
    update();
}

bool VRCutSlider::isAvalibleToCut() const
{
    // No delegate means no dragging; mouseMoveEvent relies on this, since the two handle drags
    // call the delegate without a test of their own.
    return delegate_ && delegate_->avalibleToDragCut();
}

void VRCutSlider::seekAtPoint(QPointF point)
{
    bCursorPressed_ = true;
    const double half = cursorRt_.width() * 0.5;
    double x = point.x() - half;
    // It is the cursor's centre that is held on the track. On a track from 20 to 420, a point at
    // 430 gives x 416, centre 420 and fraction 1.
    if (x + half > kTrackInset + slideRt_.width())
        x = kTrackInset + slideRt_.width() - half;
    // This compares the left edge, not the centre, so the first 4 points of the track snap to the
    // start as well: a point at 22 gives x 18, which becomes 16, and fraction 0.
    if (x < kTrackInset)
        x = kTrackInset - half;
    cursorRt_.moveLeft(x);
    update();
    if (delegate_ && slideRt_.width() > 0) {
        const double f = (x + half - kTrackInset) / slideRt_.width();
        // The delegate is called before currentTime_ changes, so during the call the old time is
        // still held, and a time set from within it is overwritten on the next line.
        delegate_->cursorPositionChanging(f);
        currentTime_ = f * totalTime_;
    }
}

QString VRCutSlider::drawTimeDescStr(double seconds)
{
    return VRCommon::drawTimeDescStr(seconds);
}

void VRCutSlider::drawCurAndTotalTimeDesc()
{
    // Nothing is painted here: the place right of the track is noted and the finished text goes to
    // the delegate, as "current/total" in the long form or the current time alone.
    timeValueRt_ = QRectF(slideRt_.right() + 5, slideRt_.y(), 75, slideRt_.height());
    const QString text = bLongTimeDesc_
        ? QStringLiteral("%1/%2").arg(drawTimeDescStr(currentTime_), drawTimeDescStr(totalTime_))
        : drawTimeDescStr(currentTime_);
    if (delegate_)
        delegate_->drawTimeString(text);
}

void VRCutSlider::updateShowLongTimeDescFlag()
{
    bLongTimeDesc_ = !bLongTimeDesc_;
    drawCurAndTotalTimeDesc();
}

QRectF VRCutSlider::extentRect(const QRectF& rect, double deltaH, double deltaV)
{
    // The grown area also makes a rectangle of width 0 reachable, as a handle has when its image
    // is missing: 5 points each side give 10.
    return rect.adjusted(-deltaH, -deltaV, deltaH, deltaV);
}

void VRCutSlider::setCutDeltaY(std::int64_t delta)
{
    cutDeltaY_ = delta;
    leftCutRt_.translate(0, static_cast<double>(delta));
    rightCutRt_.translate(0, static_cast<double>(delta));
    update();
}

void VRCutSlider::setPosDeltaY(std::int64_t delta)
{
    posDeltaY_ = delta;
    cursorRt_.translate(0, static_cast<double>(delta));
    update();
}

void VRCutSlider::setSlideBgDeltaY(std::int64_t delta)
{
    slideBgDeltaY_ = delta;
    // The offset is added when the track is painted and no rectangle depends on it, so a repaint
    // is enough; the foreground's offset works alike.
    update();
}

void VRCutSlider::setSlideFgDeltaY(std::int64_t delta)
{
    slideFgDeltaY_ = delta;
    update();
}

QPointF VRCutSlider::yUp(QPointF point) const
{
    // Qt's mouse positions run downwards and the rectangles upwards: in a view 80 high, y 70
    // becomes 10.
    return QPointF(point.x(), height() - point.y());
}

void VRCutSlider::hitTest(QMouseEvent* event, QPointF point)
{
    // The first match wins, so the cursor can be grabbed where it lies over a handle, the left
    // handle goes before the right one, and both go before the track.
    if (pointInRect(point, extentRect(cursorRt_, 5, 5))) {
        dragType_ = kDragCursor;
    } else if (pointInRect(point, extentRect(leftCutRt_, 5, 5))) {
        dragType_ = kDragLeftCut;
        if (delegate_)
            delegate_->leftCutUpArea(event);
    } else if (pointInRect(point, extentRect(rightCutRt_, 5, 5))) {
        dragType_ = kDragRightCut;
        if (delegate_)
            delegate_->rightCutUpArea(event);
    } else if (pointInRect(point, slideRt_)) {
        dragType_ = kDragTrack;
    } else {
        dragType_ = kDragNone;
        // The delegate hears that the mouse is off the handles once it is well clear of both, 50
        // points sideways or 35 up or down. In the band between that and the 5-point grab area no
        // callback is made, so small movements at a handle's edge do not switch back and forth.
        if (delegate_ && !pointInRect(point, extentRect(leftCutRt_, 50, 35))
            && !pointInRect(point, extentRect(rightCutRt_, 50, 35)))
            delegate_->noneCutUpArea(event);
    }
    setCursor(dragType_ != kDragNone ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void VRCutSlider::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (!delegate_ || event->button() != Qt::LeftButton)
        return;
    // Sent for each left press, also one that hits nothing, and matched by endDragged on release.
    delegate_->beginDragged();
    // There is no hit test here: the type found by the last move without a button decides.
    switch (dragType_) {
    case kDragCursor:
        bCursorPressed_ = true;
        break;
    case kDragLeftCut:
        bLeftCutPressed_ = true;
        break;
    case kDragRightCut:
        bRightCutPressed_ = true;
        break;
    case kDragTrack:
        seekAtPoint(yUp(event->position()));
        break;
    default:
        break;
    }
    update();
}

void VRCutSlider::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF point = yUp(event->position());
    if (!(event->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        hitTest(event, point);
        return;
    }
    if (dragType_ == kDragNone) {
        // The base handler ignores the event, which lets the parent have it.
        QWidget::mouseMoveEvent(event);
        return;
    }
    event->accept();
    // A press on the track has already moved the cursor there, and dragging on from it does
    // nothing more.
    if (dragType_ == kDragTrack || !isAvalibleToCut())
        return;
    if (dragType_ == kDragCursor)
        seekAtPoint(point);
    else if (dragType_ == kDragLeftCut)
        dragLeftCut(point.x());
    else
        dragRightCut(point.x());
}

void VRCutSlider::dragLeftCut(double x)
{
    bLeftCutPressed_ = true;
    const double w = leftCutRt_.width();
    x = std::max(x, kTrackInset - w);
    // Applied after the limit at the track's start, so the minimum gap to the right handle wins
    // when the two conflict.
    x = std::min(x, rightCutRt_.x() - w - minGapWidth());
    leftCutRt_.moveLeft(x);
    // Measured from the handle's leftmost place, so the fraction belongs to its right edge. With a
    // handle 8 wide and a track from 20 to 420, x 112 gives (112 - 12) / 400 = 0.25, which is 25
    // seconds of 100.
    const double u = slideRt_.width() > 0 ? (x - (kTrackInset - w)) / slideRt_.width() : 0.0;
    leftCutTime_ = totalTime_ * u;
    update();
    delegate_->leftCutPosition(u);
}

void VRCutSlider::dragRightCut(double x)
{
    bRightCutPressed_ = true;
    // The handle is centred on the mouse: at 324 with a width of 8 it starts at 320, which is (320
    // - 20) / 400 = 0.75 of the track.
    x -= rightCutRt_.width() * 0.5;
    x = std::min(x, kTrackInset + slideRt_.width());
    // Comes last, so the minimum gap to the left handle wins over the track's end.
    x = std::max(x, leftCutRt_.x() + leftCutRt_.width() + minGapWidth());
    rightCutRt_.moveLeft(x);
    const double u = slideRt_.width() > 0 ? (x - kTrackInset) / slideRt_.width() : 0.0;
    rightCutTime_ = totalTime_ * u;
    update();
    delegate_->rightCutPosition(u);
}

void VRCutSlider::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    if (delegate_)
        delegate_->endDragged();
    // The fallback of 1 avoids a division by zero in a view too narrow to have a track.
    const double width = slideRt_.width() > 0 ? slideRt_.width() : 1.0;
    // The final fraction is read back from the handle's rectangle, so it agrees with the last one
    // reported in the drag. dragType_ stays as it is, and a second press without a move takes hold
    // of the same part.
    if (dragType_ == kDragRightCut) {
        bRightCutPressed_ = false;
        if (delegate_)
            delegate_->rightCutted((rightCutRt_.x() - kTrackInset) / width);
    } else if (dragType_ == kDragLeftCut) {
        bLeftCutPressed_ = false;
        if (delegate_)
            delegate_->leftCutted((leftCutRt_.x() - (kTrackInset - leftCutRt_.width())) / width);
    } else if (dragType_ == kDragCursor) {
        bCursorPressed_ = false;
    }
    update();
}

void VRCutSlider::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    YUpPainter yUp(painter, height());
    if (bShowBgForTest_)
        painter.fillRect(event->rect(), Qt::red);
    // Later parts cover earlier ones: the bar between the cuts goes over the cursor, and the
    // handles, painted last, hide the bar's ends.
    drawTrack(yUp);
    drawCursor(yUp);
    drawBetweenCuts(yUp);
    const QImage& left = bLeftCutPressed_ ? leftCutPress_ : leftCutNormal_;
    const QImage& right = bRightCutPressed_ ? rightCutPress_ : rightCutNormal_;
    if (left.isNull())
        drawTriangle(yUp, leftCutRt_, true);
    else
        NSImageDraw::drawCenterAtFrame(yUp, left, leftCutRt_);
    if (right.isNull())
        drawTriangle(yUp, rightCutRt_, false);
    else
        NSImageDraw::drawCenterAtFrame(yUp, right, rightCutRt_);
}

void VRCutSlider::drawTrack(YUpPainter& painter) const
{
    const ThreePart parts {prgStartBg_, prgMidBg_, prgEndBg_, Qt::black};
    const double y = slideRt_.y() + static_cast<double>(slideBgDeltaY_);
    const double startWidth = widthOr(prgStartBg_, 1);
    const double endWidth = widthOr(prgEndBg_, 1);
    // A missing left cap leaves its place empty here.
    if (!prgStartBg_.isNull())
        drawImage(painter, prgStartBg_, QRectF(QPointF(slideRt_.x(), y), pointSize(prgStartBg_)));
    // The 2 extra points make the middle end exactly where the right cap begins. With a track of
    // 400 from x 20 and caps 5 wide, the middle runs 392 points from 25 to 417, and the cap from
    // there to 422.
    const auto length = static_cast<float>(slideRt_.width() - startWidth - endWidth + 2);
    layMiddle(painter, parts, slideRt_.x() + startWidth, y, length);
    if (!prgMidBg_.isNull())
        drawCap(painter, prgEndBg_, {slideRt_.x() + slideRt_.width() - endWidth + 2, y}, parts.boxColor);
}

void VRCutSlider::drawBetweenCuts(YUpPainter& painter) const
{
    const ThreePart parts {prgStartFg_, prgMidFg_, prgEndFg_, Qt::blue};
    const double y = slideRt_.y() + static_cast<double>(slideFgDeltaY_);
    const double cutWidth = widthOr(leftCutNormal_, 1);
    const double startWidth = widthOr(prgStartFg_, 1);
    const double endWidth = widthOr(prgEndFg_, 1);
    const double startX = leftCutRt_.x() + cutWidth;
    drawCap(painter, prgStartFg_, {startX, y}, parts.boxColor);
    // With the left handle at 112 and 8 wide, the right one at 320 and caps 5 wide, the middle is
    // 191 long, from 125 to 316, and the end cap reaches 321, a point under the right handle. Cuts
    // too close together give a length below zero; layMiddle then adds nothing and the caps sit
    // side by side.
    const double length = std::trunc(rightCutRt_.x() - leftCutRt_.x() - cutWidth - startWidth - endWidth + 1);
    const double end = layMiddle(painter, parts, std::trunc(startX + startWidth), y, length);
    drawCap(painter, prgEndFg_, {end, y}, parts.boxColor);
}

void VRCutSlider::drawCursor(YUpPainter& painter) const
{
    // Without a pressed image the normal one stays in use; the triangle appears when the image
    // chosen here is null.
    const QImage& image = bCursorPressed_ && !cursorPress_.isNull() ? cursorPress_ : cursorNormal_;
    if (!image.isNull()) {
        NSImageDraw::drawCenterAtFrame(painter, image, cursorRt_);
        return;
    }
    const QRectF& r = cursorRt_;
    // With y upwards, bottom() is the higher edge on the screen, so the triangle's tip points
    // down.
    fillTriangle(painter, {r.left(), r.bottom()}, {r.right(), r.bottom()}, {r.center().x(), r.top()});
}

void VRCutSlider::drawTriangle(YUpPainter& painter, const QRectF& rect, bool isLeft) const
{
    // The size is fixed at 8 because the rectangle may have no width when the image is missing.
    // The upright sides of the two triangles face each other.
    const double x = rect.x();
    const double y = rect.y();
    if (isLeft)
        fillTriangle(painter, {x, y}, {x + 8, y}, {x + 8, y + 8});
    else
        fillTriangle(painter, {x, y}, {x + 8, y}, {x, y + 8});
}
