/*
 * Turns presses and drags on the track into three clamped fractions and keeps the rectangles drawn
 * from them in step. A press hit-tests the elements and records the grab, each drag adds the
 * mouse's travel as a share of the track's width, and the release reports the final value. The
 * position setters, used by the mouse code and the restore alike, write under `mutex_` and let go
 * of it before asking for a redraw. The track and the kept part are stored by the layout step,
 * while the handle and play-head rectangles are worked out from them on request.
 */
#include "KDTrimModel.h"

#include "YUpPainter.h"

#include <Check.h>
#include <UndoManager.h>

#include <algorithm>
#include <cmath>

namespace {

// Fractions are cut off, so a height of 12.5 gives 12 pixels; the floor of 1 keeps an empty size
// from yielding a null image.
QImage filled(QSizeF size, Qt::GlobalColor color)
{
    QImage image(std::max(1, static_cast<int>(size.width())), std::max(1, static_cast<int>(size.height())),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// Half-open on the far edges, as a point on the boundary between two rectangles belongs to one.
bool pointInRect(QPointF point, const QRectF& rect)
{
    return point.x() >= rect.left() && point.x() < rect.right() && point.y() >= rect.top()
        && point.y() < rect.bottom();
}

float clampedUnit(float value)
{
    return std::clamp(value, 0.0F, 1.0F);
}

} // namespace

// The images must be in place before the layout runs, as it gives up on a null track image and
// takes its heights from the two track images. The handles start as wide as the default padding.
KDTrimModel::KDTrimModel(QSizeF frameSize)
    : viewSize_(frameSize)
{
    const double fw = frameSize.width();
    const double fh = frameSize.height();
    backgound_ = filled({fw, fh}, Qt::black);
    forgound_ = filled({fw, fh}, Qt::gray);
    leftButtonNormal_ = filled({spindlePadding_, fh / 2}, Qt::blue);
    rightButtonNormal_ = filled({spindlePadding_, fh / 2}, Qt::blue);
    leftButtonSelected_ = filled({spindlePadding_, fh / 2}, Qt::green);
    rightButtonSelected_ = filled({spindlePadding_, fh / 2}, Qt::green);
    sliderNormal_ = filled({3, fh / 2}, Qt::blue);
    sliderSelected_ = filled({3, fh / 2}, Qt::green);
    refreshLayout();
}

// The registered steps capture `this`, so none may stay behind on the manager once the model is
// gone.
KDTrimModel::~KDTrimModel()
{
    if (undoManager_)
        undoManager_->removeAllActionsWithTarget(this);
}

void KDTrimModel::setViewSize(QSizeF size)
{
    viewSize_ = size;
    refreshLayout();
}

void KDTrimModel::setUndoManager(mv::UndoManager* undoManager)
{
    // The destructor clears just the current manager, so steps left on a replaced one would keep a
    // pointer to a dead model.
    if (undoManager_ && undoManager_ != undoManager)
        undoManager_->removeAllActionsWithTarget(this);
    undoManager_ = undoManager;
}

float KDTrimModel::leftPosition() const
{
    std::lock_guard lock(mutex_);
    return leftPosition_;
}

float KDTrimModel::rightPosition() const
{
    std::lock_guard lock(mutex_);
    return rightPosition_;
}

float KDTrimModel::currentPosition() const
{
    std::lock_guard lock(mutex_);
    return currentPosition_;
}

void KDTrimModel::setLeftPosition(float value)
{
    {
        std::lock_guard lock(mutex_);
        value = std::max(std::min(value, rightPosition_), 0.0F);
        // With the right handle at 0.5 and a minimum of 0.2, a request for 0.4 leaves only 0.1 and
        // is pulled back to 0.3. With the right handle at 0.1 the result would be -0.1, so the
        // clamp below gives 0 and the span stays under the minimum.
        if (minValue_ > rightPosition_ - value)
            value = rightPosition_ - minValue_;
        // A minimum span wider than the room left would push the handle off the track.
        value = clampedUnit(value);
        leftPosition_ = value;
        currentPosition_ = value;
        // `setX` moves the left edge and leaves the right one where it was, which alters the
        // width; the width is therefore set after it.
        trimRect_.setX(leftPosition_ * spindleRect_.width() + spindleRect_.x());
        trimRect_.setWidth((rightPosition_ - leftPosition_) * spindleRect_.width());
    }
    // The lock is released by now: the mutex is not recursive, so a callback that read a position
    // under it would deadlock.
    redraw();
}

void KDTrimModel::setRightPosition(float value)
{
    {
        std::lock_guard lock(mutex_);
        value = std::min(std::max(value, leftPosition_), 1.0F);
        // With the left handle at 0.6 and a minimum of 0.2, a request for 0.7 becomes 0.8. From
        // 0.9 it would be 1.1, which the clamp cuts to 1.
        if (minValue_ > value - leftPosition_)
            value = leftPosition_ + minValue_;
        value = clampedUnit(value);
        rightPosition_ = value;
        currentPosition_ = value;
        trimRect_.setWidth((rightPosition_ - leftPosition_) * spindleRect_.width());
    }
    redraw();
}

void KDTrimModel::setCurrentPosition(float value)
{
    {
        std::lock_guard lock(mutex_);
        currentPosition_ = clampedUnit(value);
    }
    redraw();
}

// The old values are read before anything moves, so the registered step leads back to them. Going
// from 0.1..0.3 to 0.5..0.8 moves the right handle first; going back moves the left one first,
// since the right would otherwise stop at 0.5. The play-head comes last because both handle
// setters drag it along.
void KDTrimModel::restoreLeftPosition(float left, float right, float current)
{
    if (undoManager_) {
        const float oldLeft = leftPosition();
        const float oldRight = rightPosition();
        const float oldCurrent = currentPosition();
        undoManager_->registerUndo(
            this, [this, oldLeft, oldRight, oldCurrent] { restoreLeftPosition(oldLeft, oldRight, oldCurrent); });
    }
    // Each handle is clamped by the other one: moving the span wholly past the present right
    // handle must move that handle first, or the left one would stop at it.
    if (left > rightPosition()) {
        setRightPosition(right);
        setLeftPosition(left);
    } else {
        setLeftPosition(left);
        setRightPosition(right);
    }
    setCurrentPosition(current);
    if (delegate_)
        delegate_->currentPositionChanging(currentPosition());
}

void KDTrimModel::setBackgound(const QImage& image)
{
    backgound_ = image;
    refreshLayout();
}

void KDTrimModel::setForgound(const QImage& image)
{
    forgound_ = image;
    refreshLayout();
}

// The padding insets the track at both ends, so a new width here changes the whole layout. The
// right handle's and the play-head's images need no such step, as their rectangles are measured
// when asked for.
void KDTrimModel::setLeftButtonNormal(const QImage& image)
{
    leftButtonNormal_ = image;
    leftShowsSelected_ = false;
    spindlePadding_ = static_cast<float>(pointSize(image).width());
    refreshLayout();
}

void KDTrimModel::setRightButtonNormal(const QImage& image)
{
    rightButtonNormal_ = image;
    rightShowsSelected_ = false;
}

void KDTrimModel::setSliderNormal(const QImage& image)
{
    sliderNormal_ = image;
    sliderShowsSelected_ = false;
}

void KDTrimModel::restoreNormalState()
{
    select(kStateNone);
    redraw();
}

void KDTrimModel::select(std::int32_t element)
{
    leftShowsSelected_ = element == kStateLeft;
    rightShowsSelected_ = element == kStateRight;
    sliderShowsSelected_ = element == kStateSlider;
}

// In a view 200 wide with a padding of 8 the track starts at 8 and is 184 wide, leaving room for a
// handle beyond each end.
QRectF KDTrimModel::backgroundFrame() const
{
    MV_CHECK(!backgound_.isNull());
    const double height = pointSize(backgound_).height();
    return QRectF(spindlePadding_, (viewSize_.height() - height) * 0.5, viewSize_.width() - 2 * spindlePadding_,
                  height);
}

// `backgroundFrame` takes no lock and runs first; both rectangles are then replaced under one
// lock. On a track from 8 and 184 wide, handles at 0.25 and 0.75 put the kept part at 54 with a
// width of 92.
void KDTrimModel::refreshLayout()
{
    if (backgound_.isNull() || forgound_.isNull())
        return;
    const QRectF spindle = backgroundFrame();
    const double height = pointSize(forgound_).height();
    std::lock_guard lock(mutex_);
    spindleRect_ = spindle;
    trimRect_ = QRectF(leftPosition_ * spindle.width() + spindle.x(), spindle.y() + (spindle.height() - height) * 0.5,
                       (rightPosition_ - leftPosition_) * spindle.width(), height);
}

QRectF KDTrimModel::spindleRect() const
{
    std::lock_guard lock(mutex_);
    return spindleRect_;
}

QRectF KDTrimModel::trimRect() const
{
    std::lock_guard lock(mutex_);
    return trimRect_;
}

// The handle lies outside the kept part, its right edge on the left position, so at 0 it fills the
// padding when it is just as wide.
QRectF KDTrimModel::leftButtonRect() const
{
    const QSizeF size = pointSize(leftButton());
    const double y = trimButtonPosition_ == 1 ? (viewSize_.height() - size.height()) * 0.5 : 0.0;
    return QRectF(QPointF(trimRect().x() - size.width(), y), size);
}

QRectF KDTrimModel::rightButtonRect() const
{
    const QSizeF size = pointSize(rightButton());
    // One copy serves both x and width, so a change from another thread cannot mix old and new
    // values.
    const QRectF trim = trimRect();
    const double y = trimButtonPosition_ == 1 ? (viewSize_.height() - size.height()) * 0.5 : 0.0;
    return QRectF(QPointF(trim.x() + trim.width(), y), size);
}

// Centred on its position and, y being up, hung from the view's top edge.
QRectF KDTrimModel::sliderRect() const
{
    const QSizeF size = pointSize(slider());
    const QRectF spindle = spindleRect();
    return QRectF(QPointF(currentPosition() * spindle.width() + spindle.x() - size.width() * 0.5,
                          viewSize_.height() - size.height()),
                  size);
}

// Where elements overlap the left handle wins over the right, and both over the play-head. The
// grab is stored before the delegate hears of it. A press on the free track moves the play-head
// there but grabs nothing, so a drag that follows moves nothing.
void KDTrimModel::mouseDown(QPointF point)
{
    state_ = kStateNone;
    originalMouseLocation_ = point;
    if (pointInRect(point, leftButtonRect()))
        state_ = kStateLeft;
    else if (pointInRect(point, rightButtonRect()))
        state_ = kStateRight;
    else if (pointInRect(point, sliderRect()))
        state_ = kStateSlider;

    if (state_ != kStateNone) {
        select(state_);
        redraw();
        if (delegate_) {
            delegate_->beginDragged();
            delegate_->trimViewmouseDown();
        }
        return;
    }
    restoreNormalState();
    if (delegate_)
        delegate_->trimViewmouseDown();
    const QRectF spindle = spindleRect();
    if (pointInRect(point, spindle)) {
        if (delegate_)
            delegate_->beginDragged();
        // The hit test passes only for a rectangle of positive width, so this division cannot be
        // by zero.
        setCurrentPosition(clampedUnit(static_cast<float>((point.x() - spindle.x()) / spindle.width())));
        if (delegate_)
            delegate_->currentPositionChanging(currentPosition());
    }
}

// Each move counts from the previous one, as the stored location advances every time: 18.4 points
// on a track 184 wide add 0.1. The delegate is given the position read back after clamping, not
// the one asked for.
void KDTrimModel::mouseDragged(QPointF point)
{
    const double width = spindleRect().width();
    const float delta = width > 0 ? static_cast<float>((point.x() - originalMouseLocation_.x()) / width) : 0.0F;
    switch (state_) {
    case kStateLeft:
        setLeftPosition(leftPosition() + delta);
        if (delegate_)
            delegate_->mediaStartChanging(leftPosition());
        break;
    case kStateRight:
        setRightPosition(rightPosition() + delta);
        if (delegate_)
            delegate_->mediaStopChanging(rightPosition());
        break;
    case kStateSlider:
        setCurrentPosition(currentPosition() + delta);
        if (delegate_)
            delegate_->currentPositionChanging(currentPosition());
        break;
    default:
        break;
    }
    originalMouseLocation_ = point;
}

// The grab and the selected image outlast the release; the next press or `restoreNormalState`
// changes the image.
void KDTrimModel::mouseUp(QPointF point)
{
    if (!delegate_)
        return;
    switch (state_) {
    case kStateLeft:
        delegate_->mediaStartChanged(leftPosition());
        break;
    case kStateRight:
        delegate_->mediaStopChanged(rightPosition());
        break;
    case kStateSlider:
        delegate_->currentPositionChanged(currentPosition());
        break;
    default:
        if (!pointInRect(point, spindleRect()))
            return;
        delegate_->currentPositionChanged(currentPosition());
        break;
    }
    delegate_->endDragged();
}

void KDTrimModel::redraw()
{
    if (needsDisplay_)
        needsDisplay_();
}

DrawPlan KDTrimModel::backgroundPlan(QSizeF image, QRectF frame)
{
    DrawPlan plan;
    const double iw = image.width();
    const double ih = image.height();
    if (iw <= 0 || ih <= 0)
        return plan;
    const double x = std::floor(frame.x());
    const double y = frame.y();
    const double w = frame.width();
    // Drops empty and negative pieces, which odd sizes can produce below.
    const auto piece = [&](QRectF source, QRectF dest) {
        if (dest.width() > 0)
            plan.ops.push_back({DrawSource::Image, source, dest, 1.0});
    };
    // An image 9 wide in a frame from 0 to 30 gives a cap of 4, eleven columns over 4..26 and the
    // last 4 image columns. At a width of 31 the gap of 23 is odd, so the end moves from 27 to 28
    // and the last piece shrinks to 3; whole 2-point columns then meet it exactly.
    if (w >= iw) {
        const double cap = std::floor(iw * 0.5);
        piece({0, 0, cap, ih}, {x, y, cap, ih});
        double p = x + cap;
        double e = std::floor(frame.x() + w - cap);
        if (static_cast<long long>(e - p) % 2 != 0)
            e += 1;
        for (; p < e; p += 2)
            piece({iw * 0.5, 0, 2, ih}, {p, y, 2, ih});
        const double rest = frame.x() + w - e;
        piece({iw - rest, 0, rest, ih}, {e, y, rest, ih});
    } else {
        // Too narrow for both caps: for a width of 7 the image's first 3 and last 4 columns are
        // used, with its middle left out.
        const double half = std::floor(w * 0.5);
        piece({0, 0, half, ih}, {x, y, half, ih});
        const double rest = frame.x() + w - (x + half);
        piece({iw - rest, 0, rest, ih}, {x + half, y, rest, ih});
    }
    return plan;
}
