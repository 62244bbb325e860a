/*
 * Lays out and draws a horizontal slider in y-up coordinates. initImagePosition derives anchor
 * points from the frame, margin and images; the piece methods turn these into rectangles, and
 * drawPieces paints them. Mouse events are flipped to y-up, move knobPoint_ and call the virtual
 * updateSliderPosition, which is empty here, so a subclass has to supply the position. Neither a
 * new image nor a resize refreshes the anchors, so initImagePosition must be called after either.
 */
#include "VRSlider.h"

#include "VRButton.h"
#include "VRCommon.h"
#include "YUpPainter.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

QSize atLeastMinimum(QSize frame)
{
    return QSize(std::max(frame.width(), VRSlider::kMinimumWidth), std::max(frame.height(), VRSlider::kMinimumHeight));
}

} // namespace

VRSlider::VRSlider(QSize frame, QWidget* parent)
    : QWidget(parent)
{
    // The size has to be set first, because the layout reads the widget's width and height.
    resize(atLeastMinimum(frame));
    initImagePosition();
}

void VRSlider::setNSpace(double space)
{
    if (space == nSpace_)
        return;
    nSpace_ = space;
    initImagePosition();
    update();
}

// The knob goes back to the left margin here, so a knob placed earlier has to be placed again
// after this call.
void VRSlider::initImagePosition()
{
    const double w = fullWdt();
    const double h = fullHgt();
    const QSizeF left = pointSize(progressLeftImage_);
    const QSizeF right = pointSize(progressRightImage_);
    orgPrgPoint_ = QPointF(nSpace_, (h - left.height()) / 2);
    endPrgPoint_ = QPointF(w - right.width() - nSpace_, (h - right.height()) / 2);
    orgSubPrgPoint_ = QPointF(nSpace_, (h - pointSize(subProgressLeftImage_).height()) / 2);
    knobPoint_ = QPointF(nSpace_, (h - pointSize(knobImage_).height()) / 2);
}

void VRSlider::calculateNewKnobPoint()
{
    const double w = fullWdt();
    const double leftWidth = pointSize(subProgressLeftImage_).width();
    const double rightWidth = pointSize(subProgressRightImage_).width();
    // At this lower limit the stretched middle piece is exactly 0 wide rather than negative, and
    // drawPieces skips it.
    if (knobPoint_.x() < leftWidth + nSpace_)
        knobPoint_.setX(leftWidth + nSpace_);
    else if (knobPoint_.x() > w - nSpace_ - rightWidth / 2)
        knobPoint_.setX(w - nSpace_ - rightWidth);
    // A press or drag stores the pointer's y in knobPoint_, so the knob is centred again here
    // before it is drawn.
    knobPoint_.setY((fullHgt() - pointSize(knobImage_).height()) / 2);
}

double VRSlider::maxXWithWidth(double w) const
{
    // With the right cap at 189, a piece 5 wide may start at 183 at the latest and so ends at 188,
    // one short of the cap.
    return endPrgPoint_.x() - w - 1;
}

std::vector<VRSlider::PlacedPiece> VRSlider::trackPieces() const
{
    const QSizeF left = pointSize(progressLeftImage_);
    const QSizeF middle = pointSize(progressImage_);
    const QSizeF right = pointSize(progressRightImage_);
    const double y = endPrgPoint_.y();
    const double middleStart = orgPrgPoint_.x() + left.width();
    // The middle fills what the caps leave. With width 200, margin 6 and caps 5 wide, the left cap
    // starts at 6, the middle runs from 11 to 189 and the right cap starts at 189.
    const double rightStart = fullWdt() - nSpace_ - right.width();
    return {
        { Piece::TrackLeft, QRectF(orgPrgPoint_.x(), y, left.width(), left.height()) },
        { Piece::TrackMiddle, QRectF(middleStart, y, rightStart - middleStart, middle.height()) },
        { Piece::TrackRight, QRectF(rightStart, y, right.width(), right.height()) },
    };
}

std::vector<VRSlider::PlacedPiece> VRSlider::filledPieces() const
{
    const QSizeF left = pointSize(subProgressLeftImage_);
    const QSizeF right = pointSize(subProgressRightImage_);
    const double ox = orgSubPrgPoint_.x();
    const double oy = orgSubPrgPoint_.y();
    const double knobX = knobPoint_.x();
    std::vector<PlacedPiece> pieces { { Piece::FilledLeft, QRectF(ox, oy, left.width(), left.height()) } };
    if (bExtentMidSkin_) {
        pieces.push_back(
            { Piece::FilledMiddle, QRectF(ox + left.width(), oy, knobX - ox - left.width(), left.height()) });
        pieces.push_back({ Piece::FilledRight, QRectF(knobX, oy, right.width(), right.height()) });
        return pieces;
    }
    const double tileWidth = pointSize(subProgressImage_).width();
    double x = nSpace_ + left.width();
    if (tileWidth > 0) {
        // With width 200, margin 6, caps 5 wide, tiles 10 wide and the knob at 100, the length is
        // min(88, 178) = 88: eight whole tiles and a rest of 8, which bring x from 11 to 99 for
        // the right cap. A knob at 11 gives -1, so no tile is placed and the caps touch.
        const double length
            = std::min(knobX - nSpace_ - left.width() - 1, fullWdt() - 2 * nSpace_ - left.width() - right.width());
        const auto place = [&](double pieceWidth) {
            // A piece that would run past the track's end is pulled back over the one before it,
            // while x still advances by the full width.
            pieces.push_back(
                { Piece::FilledMiddle, QRectF(std::min(x, maxXWithWidth(pieceWidth)), oy, pieceWidth, left.height()) });
            x += pieceWidth;
        };
        const auto wholeTiles = static_cast<std::int64_t>(std::floor(length / tileWidth));
        for (std::int64_t i = 0; i < wholeTiles; ++i)
            place(tileWidth);
        const auto rest = static_cast<std::int64_t>(length) % static_cast<std::int64_t>(tileWidth);
        if (rest > 0)
            place(static_cast<double>(rest));
    }
    x = std::max(x, ox + left.width());
    pieces.push_back(
        { Piece::FilledRight, QRectF(std::min(x, maxXWithWidth(right.width())), oy, right.width(), right.height()) });
    return pieces;
}

std::vector<VRSlider::PlacedPiece> VRSlider::knobPieces() const
{
    if (slideType_ == 0)
        return {};
    // The size comes from the image now shown, so a press image of another width stays centred on
    // the same x. A 12 by 12 knob at (100, 4) without a cursor offset is placed at (94, 3).
    const QSizeF knob = pointSize(imageOf(Piece::Knob));
    return { { Piece::Knob,
        QRectF(knobPoint_.x() - knob.width() / 2, knobPoint_.y() - 1 + yCursorDetal_, knob.width(), knob.height()) } };
}

const QImage& VRSlider::imageOf(Piece piece) const
{
    switch (piece) {
    case Piece::TrackLeft:
        return progressLeftImage_;
    case Piece::TrackMiddle:
        return progressImage_;
    case Piece::TrackRight:
        return progressRightImage_;
    case Piece::FilledLeft:
        return subProgressLeftImage_;
    case Piece::FilledMiddle:
        return subProgressImage_;
    case Piece::FilledRight:
        return subProgressRightImage_;
    case Piece::Knob:
        break;
    }
    // A missing press image falls back to the normal knob, so pressing never makes the knob
    // vanish.
    return knobPressed_ && !knobPressImage_.isNull() ? knobPressImage_ : knobImage_;
}

void VRSlider::updateSliderPosition(QPointF point)
{
    (void)point;
}

double VRSlider::limitedX(double x) const
{
    // With width 200 and margin 6, -10 becomes 6 and 250 becomes 194. The left limit is applied
    // last, so it wins if the slider is too narrow for both.
    return std::max(std::min(x, fullWdt() - nSpace_), orgPrgPoint_.x());
}

void VRSlider::mouseDown(QPointF point)
{
    // Reported before the enabled and type checks, as the end is in mouseUp, so a delegate also
    // hears of presses on a disabled or track-only slider.
    if (delegate_)
        delegate_->slideBeginDragged(this);
    doMouseDown(point);
}

void VRSlider::doMouseDown(QPointF point)
{
    VRCommon::popupDownMenu();
    if (slideType_ == 0 || !bEnabled_)
        return;
    knobPressed_ = true;
    // A click beyond either end goes to that end, as a drag does.
    const QPointF knob(limitedX(point.x()), point.y());
    updateSliderPosition(knob);
    // The computed position can pass 1: in VRSliderA with width 200, margin 6 and caps 5 wide, the
    // right end gives 188 / 183. It is clamped before the delegate is told, so sliderChanged reads
    // a value from 0 to 1.
    curPosition_ = std::clamp(curPosition_, 0.0, 1.0);
    knobPoint_ = knob;
    update();
    if (delegate_)
        delegate_->sliderChanged(this);
}

void VRSlider::mouseDragged(QPointF point)
{
    if (!bEnabled_ || slideType_ == 0)
        return;
    dragging_ = true;
    const QPointF knob(limitedX(point.x()), point.y());
    knobPoint_ = knob;
    update();
    if (!delegate_ || !delegate_->answersSliderDraged())
        return;
    updateSliderPosition(knob);
    curPosition_ = std::clamp(curPosition_, 0.0, 1.0);
    delegate_->sliderDraged(this, curPosition_);
}

void VRSlider::mouseUp()
{
    // The flags are cleared only afterwards, so isDragging() still tells the delegate whether the
    // press became a drag.
    if (delegate_)
        delegate_->slideEndDragged(this);
    if (!bEnabled_ || slideType_ == 0)
        return;
    dragging_ = false;
    knobPressed_ = false;
    update();
}

void VRSlider::drawPieces(QPainter& painter, const std::vector<PlacedPiece>& pieces, double opacity)
{
    painter.setOpacity(opacity);
    for (const PlacedPiece& placed : pieces) {
        const QImage& image = imageOf(placed.piece);
        if (!image.isNull() && placed.rect.width() > 0 && placed.rect.height() > 0)
            painter.drawImage(YUpPainter::flipped(placed.rect, height()), image);
    }
    // Callers draw several groups with one painter, so a dimmed group must not pass its opacity
    // on.
    painter.setOpacity(1.0);
}

void VRSlider::drawSlider(QPainter& painter)
{
    drawPieces(painter, trackPieces(), bEnabled_ ? 1.0 : VRButton::kDisabledOpacity);
}

void VRSlider::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (bShowBgForTest_)
        painter.fillRect(event->rect(), Qt::red);
    drawSlider(painter);
}

QPointF VRSlider::yUp(QPointF widgetPoint) const
{
    return QPointF(widgetPoint.x(), height() - widgetPoint.y());
}

void VRSlider::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    mouseDown(yUp(event->position()));
}

void VRSlider::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (event->buttons() & Qt::LeftButton)
        mouseDragged(yUp(event->position()));
}

void VRSlider::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    mouseUp();
}
