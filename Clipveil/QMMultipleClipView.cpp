/*
 * Turns mouse and key input on a strip into fractions of a medium's length and keeps a list of
 * range rectangles in step with them. Events are flipped to y-up coordinates and hit-tested; the
 * press sets a state that later drags, releases and bubble arrows read. While a range is selected,
 * the left and right positions and the trim rectangle are its live copy, and storeSelectedRange
 * writes that rectangle back to the list. The positions sit behind a recursive mutex; the list,
 * selection and images are used without it. Set-up must run before the strip has its geometry.
 */
#include "QMMultipleClipView.h"

#include "CaptureRegion.h"
#include "QMAdjustView.h"
#include "QMMultipleClipViewDelegate.h"

#include <Check.h>
#include <KDSkin.h>
#include <Log.h>
#include <UndoManager.h>
#include <VRCommon.h>
#include <YUpPainter.h>

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

#include <cmath>

namespace {

constexpr QSize kBubbleSize(94, 30);

QImage block(QSize size, const QColor& color)
{
    // A zero side is raised to 1 pixel, since a QImage without width or height is null and would
    // still count as missing in useDefaultImage.
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// The bubble's ground when the strip's user gives none: a dark rounded box.
QImage bubbleStandIn()
{
    QImage image(kBubbleSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    // The half-pixel inset centres the one-pixel outline on whole pixels, so antialiasing does not
    // smear it over two: at a width of 94 it runs from 0.5 to 93.5.
    box.addRoundedRect(QRectF(0.5, 0.5, kBubbleSize.width() - 1, kBubbleSize.height() - 1), 5, 5);
    painter.fillPath(box, QColor(30, 30, 30, 220));
    painter.setPen(QColor(120, 120, 120));
    painter.drawPath(box);
    return image;
}

// The text of a medium's time: hours, minutes, seconds and hundredths.
QString timeText(const ClipTime& time)
{
    // The formatter is handed hundredths of a second, rounded to the nearest: 1.239 seconds become
    // 124.
    return VRCommon::timeStringFromTimeIntValue(static_cast<std::int32_t>(std::lround(time.seconds() * 100)), true);
}

} // namespace

QMMultipleClipView::QMMultipleClipView(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

QMMultipleClipView::~QMMultipleClipView()
{
    // The bubble lives in the strip's parent; it goes with the strip.
    if (adjustView_ && adjustView_->parentWidget() != this)
        delete adjustView_;
}

void QMMultipleClipView::initialzeView()
{
    // Both showEvent and setClips come through here. Without the flag, a show after setClips would
    // wipe the ranges and build a second bubble.
    if (inited_)
        return;
    inited_ = true;
    clipsRectArray_.clear();
    if (minDuration_ == 0)
        minDuration_ = ClipStrip::kDefaultMinDuration;
    indexOfSelectedClip_ = ClipStrip::kNotFound;
    spindle_padding_ = ClipStrip::kDefaultPadding;
    trimButtonPosition_ = 1;
    leftPosition_ = 0;
    rightPosition_ = 1;
    limits_ = {};

    // As a child of the strip's parent, the bubble can reach beyond the strip; a child of the
    // strip would be clipped to its bounds.
    adjustView_ = new QMAdjustView(parentWidget() ? parentWidget() : this);
    // The bubble is hidden by giving it no size, not by hide(): hideAdjustView shrinks it to
    // nothing and moveAdjustViewToPoint gives the size back.
    adjustView_->setGeometry(0, 0, 0, 0);
    QImage background = KDSkin::imageNamed(QStringLiteral("adjust_background.png"));
    adjustView_->setBackground(background.isNull() ? bubbleStandIn()
                                                   : background.scaled(kBubbleSize, Qt::IgnoreAspectRatio,
                                                                       Qt::SmoothTransformation));
    adjustView_->setToolTip(QStringLiteral("Use left and right arrow key to adjust the time is more convenient."));
    adjustView_->addStepper(KDSkin::imageNamed(QStringLiteral("left.png")), KDSkin::imageNamed(QStringLiteral("right.png")));
    MV_CHECK(adjustView_->leftButton() != nullptr);
    connect(adjustView_->leftButton(), &QPushButton::clicked, this, [this] { setperAction(false); });
    connect(adjustView_->rightButton(), &QPushButton::clicked, this, [this] { setperAction(true); });
    adjustView_->show();

    if (delegate_) {
        if (const std::optional<ClipTime> duration = delegate_->multipleClipViewPresentDuraiton()) {
            duration_ = *duration;
            hasDuration_ = true;
            // The minimum length becomes a fraction of the strip, at most 1: a minimum of 2
            // seconds gives 0.2 in a 10-second medium and 1 in a 1-second one. A zero duration is
            // left out, as it would divide by zero.
            if (duration_.seconds() > 0)
                minValue_ = static_cast<float>(std::min(1.0, minDuration_ / duration_.seconds()));
        }
    }
    // The images must exist before backgroundFrame, which checks for the background and takes its
    // heights from the images.
    useDefaultImage();
    backgroundFrame();
    xMouse_ = -1;
    // Without tracking, Qt sends move events only while a button is held, and neither the hover
    // line nor the open-hand cursor would follow the pointer.
    setMouseTracking(true);
}

void QMMultipleClipView::setLeftButtonNormal(const QImage& image)
{
    leftButtonNormal_ = image;
    leftButton_ = image;
    // spindleRect_ takes up the new padding at the next backgroundFrame or resize.
    spindle_padding_ = static_cast<float>(image.width());
}

void QMMultipleClipView::setRightButtonNormal(const QImage& image)
{
    rightButtonNormal_ = image;
    rightButton_ = image;
}

void QMMultipleClipView::setSliderNormal(const QImage& image)
{
    sliderNormal_ = image;
    slider_ = image;
}

void QMMultipleClipView::useDefaultImage()
{
    const int height = std::max(1, this->height());
    // Only null images are filled, so skins set earlier are kept and a second call changes
    // nothing.
    if (backgound_.isNull())
        backgound_ = block(size(), Qt::black);
    if (forgound_.isNull())
        forgound_ = block(size(), Qt::gray);
    const QSize handle(static_cast<int>(spindle_padding_), height);
    if (leftButtonNormal_.isNull())
        setLeftButtonNormal(block(handle, Qt::blue));
    if (leftButtonSelected_.isNull())
        leftButtonSelected_ = block(handle, Qt::yellow);
    if (rightButtonNormal_.isNull())
        setRightButtonNormal(block(handle, Qt::blue));
    if (rightButtonSelected_.isNull())
        rightButtonSelected_ = block(handle, Qt::yellow);
    if (sliderNormal_.isNull())
        setSliderNormal(block(QSize(3, height), Qt::blue));
    if (sliderSelected_.isNull())
        sliderSelected_ = block(QSize(3, height), Qt::yellow);
    if (leftButton_.isNull())
        leftButton_ = leftButtonNormal_;
    if (rightButton_.isNull())
        rightButton_ = rightButtonNormal_;
    if (slider_.isNull())
        slider_ = sliderNormal_;
}

void QMMultipleClipView::backgroundFrame()
{
    MV_CHECK(!backgound_.isNull());
    const std::lock_guard lock(positionsMutex_);
    spindleRect_ = ClipStrip::spindleRect(QSizeF(size()), spindle_padding_, pointSize(backgound_).height());
    // The trim rectangle is laid out inside the strip rectangle, so it has to be computed second.
    trimRect_ = ClipStrip::trimRect(spindleRect_, leftPosition_, rightPosition_, pointSize(forgound_).height());
}

// Copies all three values under one lock, so they belong together. The setters call this while
// they already hold the mutex, which is why it must be recursive.
ClipStrip::Positions QMMultipleClipView::positions() const
{
    const std::lock_guard lock(positionsMutex_);
    return {leftPosition_, rightPosition_, currentPosition_};
}

// Stores the positions and rebuilds the trim rectangle under the same lock, so the two agree
// whenever the mutex is free. No limits are applied here: the handle setters pass values already
// fitted by ClipStrip.
void QMMultipleClipView::setPositions(const ClipStrip::Positions& positions)
{
    {
        const std::lock_guard lock(positionsMutex_);
        leftPosition_ = static_cast<float>(positions.left);
        rightPosition_ = static_cast<float>(positions.right);
        currentPosition_ = static_cast<float>(positions.current);
        trimRect_ = ClipStrip::trimRect(spindleRect_, leftPosition_, rightPosition_, pointSize(forgound_).height());
    }
    redraw();
}

// With the default connection type the call runs at once on the widget's own thread and is queued
// from any other; a queued call is dropped if the strip is destroyed first.
void QMMultipleClipView::redraw()
{
    // update() belongs to the main thread; a position set elsewhere redraws there.
    QMetaObject::invokeMethod(this, [this] { update(); });
}

void QMMultipleClipView::setLeftPosition(float position)
{
    // The lock spans reading, fitting and storing. Otherwise a thread moving the other handle in
    // between would have its change overwritten by the older snapshot.
    const std::lock_guard lock(positionsMutex_);
    setPositions(ClipStrip::movedLeft(position, positions(), limits_, minValue_));
}

void QMMultipleClipView::setRightPosition(float position)
{
    const std::lock_guard lock(positionsMutex_);
    setPositions(ClipStrip::movedRight(position, positions(), limits_, minValue_));
}

// Only the play-head changes, so the trim rectangle needs no rebuild.
void QMMultipleClipView::setCurrentPosition(float position)
{
    {
        const std::lock_guard lock(positionsMutex_);
        currentPosition_ = static_cast<float>(ClipStrip::clampedCurrent(position));
    }
    redraw();
}

float QMMultipleClipView::leftPosition() const
{
    const std::lock_guard lock(positionsMutex_);
    return leftPosition_;
}

float QMMultipleClipView::rightPosition() const
{
    const std::lock_guard lock(positionsMutex_);
    return rightPosition_;
}

float QMMultipleClipView::currentPosition() const
{
    const std::lock_guard lock(positionsMutex_);
    return currentPosition_;
}

QRectF QMMultipleClipView::trimRect() const
{
    const std::lock_guard lock(positionsMutex_);
    return trimRect_;
}

void QMMultipleClipView::seekingActualLeftPosition(float position)
{
    setLeftPosition(position);
    // Setting the position alone changes just the live trim rectangle; the list that
    // getClipsTimeRange reads is brought up to date here.
    storeSelectedRange();
}

void QMMultipleClipView::seekingActualRightPosition(float position)
{
    setRightPosition(position);
    storeSelectedRange();
}

void QMMultipleClipView::restoreLeftPosition(float left, float right, float current)
{
    if (undoManager_) {
        // The old positions are taken before the change. Undoing calls this same method with them,
        // which registers the opposite step in turn.
        const ClipStrip::Positions old = positions();
        undoManager_->registerUndo(this, [this, old] {
            restoreLeftPosition(static_cast<float>(old.left), static_cast<float>(old.right),
                                static_cast<float>(old.current));
        });
    }
    setPositions({left, right, ClipStrip::clampedCurrent(current)});
}

void QMMultipleClipView::storeSelectedRange()
{
    // The bounds test doubles as the test for a selection: with nothing selected the index lies
    // outside the list and nothing is written.
    if (indexOfSelectedClip_ < clipsRectArray_.size())
        clipsRectArray_[indexOfSelectedClip_] = trimRect();
}

QRectF QMMultipleClipView::leftButtonRect() const
{
    return ClipStrip::leftButtonRect(!clipsRectArray_.empty(), trimRect(), pointSize(leftButton_), height(),
                                     trimButtonPosition_);
}

QRectF QMMultipleClipView::rightButtonRect() const
{
    return ClipStrip::rightButtonRect(!clipsRectArray_.empty(), trimRect(), pointSize(rightButton_), height(),
                                      trimButtonPosition_);
}

QRectF QMMultipleClipView::sliderRect() const
{
    return ClipStrip::sliderRect(spindleRect_, currentPosition(), pointSize(slider_), height());
}

void QMMultipleClipView::caculateLimitValue()
{
    limits_ = ClipStrip::limitsOf(clipsRectArray_, indexOfSelectedClip_, spindleRect_);
}

// A handle's highlight exists only as the image currently shown for it, so copying the normal
// images back is all it takes to clear it.
void QMMultipleClipView::restoreNormalState()
{
    leftButton_ = leftButtonNormal_;
    rightButton_ = rightButtonNormal_;
    slider_ = sliderNormal_;
    update();
}

void QMMultipleClipView::addClip(const QRectF& range)
{
    ClipStrip::insertSorted(clipsRectArray_, range);
    update();
}

void QMMultipleClipView::selectClipAtIndex(std::size_t index)
{
    if (index >= clipsRectArray_.size())
        return;
    indexOfSelectedClip_ = index;
    // The limits depend on which range is selected, so they are recomputed before the positions
    // are fitted to them.
    caculateLimitValue();
    {
        const std::lock_guard lock(positionsMutex_);
        setPositions(ClipStrip::selected(clipsRectArray_[index], spindleRect_, positions(), limits_, minValue_));
    }
    update();
    // The lock taken above is released by now, so the delegate's code does not run under it.
    if (delegate_)
        delegate_->multipleClipViewSelectClipAtIndex(index);
}

void QMMultipleClipView::deleteSelectedClip()
{
    if (indexOfSelectedClip_ >= clipsRectArray_.size())
        return;
    // The index is kept aside because the selection is cleared before the delegate is told which
    // range went.
    const std::size_t removed = indexOfSelectedClip_;
    clipsRectArray_.erase(clipsRectArray_.begin() + static_cast<std::ptrdiff_t>(removed));
    indexOfSelectedClip_ = ClipStrip::kNotFound;
    update();
    if (delegate_)
        delegate_->multipleClipViewRemoveClipAtIndex(removed);
}

std::size_t QMMultipleClipView::clipIndexAtPoint(QPointF point) const
{
    return ClipStrip::clipIndexAtPoint(clipsRectArray_, point);
}

std::optional<QRectF> QMMultipleClipView::makeRectFromPoint(QPointF point) const
{
    // An unknown duration is passed on as an empty value, which keeps it distinct from a duration
    // of zero.
    std::optional<double> seconds;
    if (hasDuration_)
        seconds = duration_.seconds();
    return ClipStrip::rangeFromPoint(point, spindleRect_, minDuration_, seconds, spindle_padding_, clipsRectArray_);
}

std::optional<std::vector<ClipTimeRange>> QMMultipleClipView::getClipsTimeRange(const ClipTime& duration) const
{
    if (clipsRectArray_.empty())
        return std::nullopt;
    return ClipStrip::timeRanges(clipsRectArray_, spindleRect_, duration);
}

void QMMultipleClipView::setClips(const std::vector<ClipTimeRange>& ranges, const ClipTime& duration)
{
    // Set-up comes first: it clears the list and computes spindleRect_, which the conversion from
    // times to rectangles needs.
    initialzeView();
    if (!clipsRectArray_.empty())
        return;
    clipsRectArray_ = ClipStrip::rangesFromTimes(ranges, duration, spindleRect_, pointSize(forgound_).height());
    update();
}

void QMMultipleClipView::setIsPlayStatus(bool progressBar)
{
    isProgressBarController_ = progressBar;
    setToolTip(progressBar ? QString()
                           : QStringLiteral("Double click to add multiple video clips, press 'delete' key to remove "
                                            "selected clip."));
    hideAdjustView();
    update();
}

void QMMultipleClipView::moveAdjustViewToPoint(QPointF point)
{
    if (!adjustView_)
        return;
    const QRectF frame = ClipStrip::bubbleFrame(trimRect(), point.x(), QSizeF(kBubbleSize));
    // The frame is y-up in the strip, so it is flipped to Qt's y-down and then, for a bubble with
    // another parent, mapped into that parent's coordinates. mapTo requires that parent to be an
    // ancestor of the strip.
    const QRectF local = YUpPainter::flipped(frame, height());
    QPointF origin = local.topLeft();
    if (adjustView_->parentWidget() != this)
        origin = mapTo(adjustView_->parentWidget(), origin);
    adjustView_->setGeometry(QRect(origin.toPoint(), kBubbleSize));
    adjustView_->raise();
}

void QMMultipleClipView::hideAdjustView()
{
    if (adjustView_)
        adjustView_->resize(0, 0);
}

void QMMultipleClipView::updateTime(float position)
{
    if (!adjustView_)
        return;
    const ClipTime time = duration_.multipliedBy(position);
    adjustView_->setTimeString(timeText(time));
    // The tick count is kept beside the text, so that an arrow steps from it and not from the
    // rounded text.
    adjustView_->setTimeValue(static_cast<double>(time.value));
    adjustView_->update();
}

void QMMultipleClipView::setperAction(bool forward)
{
    if (!adjustView_)
        return;
    const double ticks = ClipStrip::steppedTicks(adjustView_->timeValue(), duration_, forward);
    adjustView_->setTimeValue(ticks);
    // mouseReleaseEvent leaves state_ alone, so it still names the handle last grabbed, and that
    // is the one the arrows move. A press elsewhere resets it, after which the arrows move
    // nothing.
    if (state_ != kLeftHandle && state_ != kRightHandle)
        return;
    // Ticks over the duration's ticks give the fraction: 2525 of 10000 are 0.2525. An empty
    // duration gives 0 instead of dividing by zero.
    const float position = duration_.value > 0 ? static_cast<float>(ticks / static_cast<double>(duration_.value)) : 0;
    if (state_ == kLeftHandle)
        setLeftPosition(position);
    else
        setRightPosition(position);
    // The position is read back because the limits may have stopped the handle short; updateTime
    // then replaces the stepped tick count in the bubble with the one really reached.
    const float moved = state_ == kLeftHandle ? leftPosition() : rightPosition();
    updateTime(moved);
    // A step counts as a finished edit and is reported as changed, while a drag reports changing
    // until the button is released.
    if (delegate_) {
        if (state_ == kLeftHandle)
            delegate_->multipleClipViewMediaStartChanged(moved);
        else
            delegate_->multipleClipViewMediaStopChanged(moved);
    }
    storeSelectedRange();
}

QPointF QMMultipleClipView::yUp(QPointF point) const
{
    // In a strip 40 high, Qt's y of 10 becomes 30. The same formula converts back.
    return QPointF(point.x(), height() - point.y());
}

void QMMultipleClipView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    initialzeView();
}

void QMMultipleClipView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Without both images there are no heights to lay out by; set-up computes the rectangles
    // later.
    if (backgound_.isNull() || forgound_.isNull())
        return;
    // The old rectangle is needed to rescale the ranges, which are stored in strip coordinates.
    // The positions are fractions and survive a change of width as they are.
    const QRectF old = spindleRect_;
    const QRectF spindle =
        ClipStrip::spindleRect(QSizeF(size()), spindle_padding_, pointSize(backgound_).height());
    const double foreground = pointSize(forgound_).height();
    clipsRectArray_ = ClipStrip::rescaled(clipsRectArray_, old, spindle, foreground);
    const std::lock_guard lock(positionsMutex_);
    spindleRect_ = spindle;
    trimRect_ = ClipStrip::trimRect(spindleRect_, leftPosition_, rightPosition_, foreground);
}

void QMMultipleClipView::mousePressEvent(QMouseEvent* event)
{
    if (!enable_ || event->button() != Qt::LeftButton)
        return;
    mouseDown(yUp(event->position()), 1);
}

void QMMultipleClipView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!enable_ || event->button() != Qt::LeftButton)
        return;
    // Qt sends this event in place of the second press, so a double click reaches mouseDown first
    // with a count of 1 and then with 2.
    mouseDown(yUp(event->position()), 2);
}

void QMMultipleClipView::mouseDown(QPointF point, int clickCount)
{
    using CaptureRegion::pointInRect;
    // Each press lets go of the handle held before, including one the bubble's arrows were still
    // moving.
    state_ = kNone;
    const bool onStrip = pointInRect(point, spindleRect_);
    if (isProgressBarController_) {
        // Slider and strip are tested separately: a press on the slider but off the strip grabs it
        // without moving the play-head.
        const bool onSlider = pointInRect(point, sliderRect());
        if (onSlider) {
            state_ = kSlider;
            slider_ = sliderSelected_;
        }
        if (onStrip) {
            leftButton_ = leftButtonNormal_;
            rightButton_ = rightButtonNormal_;
            if (state_ != kSlider)
                slider_ = sliderNormal_;
            setCurrentPosition(static_cast<float>(ClipStrip::fractionAt(spindleRect_, point.x())));
            if (delegate_)
                delegate_->multipleClipViewCurrentPositionChanging(currentPosition());
        }
        if ((onSlider || onStrip) && delegate_)
            delegate_->multipleClipViewBeginDragged();
        update();
        return;
    }

    // The handles answer only while a range is selected: they are drawn only then.
    const bool hasSelection = indexOfSelectedClip_ < clipsRectArray_.size();
    const bool onLeft = hasSelection && pointInRect(point, leftButtonRect());
    // Where the two handles overlap, the left one takes the press.
    const bool onRight = !onLeft && hasSelection && pointInRect(point, rightButtonRect());
    if (onLeft || onRight) {
        state_ = onLeft ? kLeftHandle : kRightHandle;
        leftButton_ = onLeft ? leftButtonSelected_ : leftButtonNormal_;
        rightButton_ = onRight ? rightButtonSelected_ : rightButtonNormal_;
        slider_ = sliderNormal_;
        if (delegate_)
            delegate_->multipleClipViewBeginDragged();
        setCursor(Qt::ClosedHandCursor);
        moveAdjustViewToPoint(point);
        // The bubble shows the handle's own position, not the pointer's, so grabbing a handle off
        // its centre does not change the time.
        updateTime(onLeft ? leftPosition() : rightPosition());
        update();
        return;
    }
    if (onStrip) {
        const std::size_t index = clipIndexAtPoint(point);
        // A click selects the range under it, and a double click adds one only in a gap. Over a
        // range, the double click's first press has already selected it; a single click in a gap
        // keeps the selection.
        if (clickCount == 1 && index != ClipStrip::kNotFound) {
            selectClipAtIndex(index);
        } else if (clickCount >= 2 && index == ClipStrip::kNotFound) {
            // The first range is added without asking. For later ones only an explicit false
            // refuses: an empty answer does not equal it and so lets the range in.
            const bool refused = !clipsRectArray_.empty() && delegate_ &&
                                 delegate_->multipleClipViewShouldAddMultipleClips() == std::optional<bool>(false);
            const std::optional<QRectF> range = refused ? std::nullopt : makeRectFromPoint(point);
            if (range) {
                const std::size_t added = ClipStrip::insertSorted(clipsRectArray_, *range);
                // The delegate hears of the selection first and of the addition second, both with
                // the index at which the sorted insert placed the range.
                selectClipAtIndex(added);
                if (delegate_)
                    delegate_->multipleClipViewAddClipAtIndex(added);
            }
        }
    }
    hideAdjustView();
    if (onStrip) {
        restoreNormalState();
        if (delegate_)
            delegate_->multipleClipViewBeginDragged();
    }
}

void QMMultipleClipView::mouseMoveEvent(QMouseEvent* event)
{
    if (!enable_)
        return;
    const QPointF point = yUp(event->position());
    if (event->buttons() & Qt::LeftButton) {
        mouseDragged(point);
        return;
    }
    if (isProgressBarController_)
        return;
    using CaptureRegion::pointInRect;
    if (drawLine_) {
        // The hover line appears only over a gap, which is where a double click can add a range.
        if (pointInRect(point, spindleRect_) && clipIndexAtPoint(point) == ClipStrip::kNotFound) {
            xMouse_ = point.x();
            if (delegate_)
                delegate_->multipleClipViewMouseMovedAtPosition(
                    static_cast<float>(ClipStrip::fractionAt(spindleRect_, point.x())));
            update();
        } else if (xMouse_ >= 0) {
            // Clearing the mark makes the strip repaint once when the pointer leaves the gap, not
            // on every later move.
            xMouse_ = -1;
            update();
        }
    }
    const bool hasSelection = indexOfSelectedClip_ < clipsRectArray_.size();
    const bool overHandle =
        hasSelection && (pointInRect(point, leftButtonRect()) || pointInRect(point, rightButtonRect()));
    setCursor(overHandle ? Qt::OpenHandCursor : Qt::ArrowCursor);
}

void QMMultipleClipView::mouseDragged(QPointF point)
{
    const float fraction = static_cast<float>(ClipStrip::fractionAt(spindleRect_, point.x()));
    if (state_ == kLeftHandle || state_ == kRightHandle) {
        // The hover line is dropped for the length of a trim.
        xMouse_ = -1;
        if (state_ == kLeftHandle)
            setLeftPosition(fraction);
        else
            setRightPosition(fraction);
        // What is shown and reported is the position after the limits, which can differ from the
        // pointer's fraction.
        const float moved = state_ == kLeftHandle ? leftPosition() : rightPosition();
        updateTime(moved);
        if (delegate_) {
            if (state_ == kLeftHandle)
                delegate_->multipleClipViewMediaStartChanging(moved);
            else
                delegate_->multipleClipViewMediaStopChanging(moved);
        }
        storeSelectedRange();
        setCursor(Qt::ClosedHandCursor);
        return;
    }
    if (isProgressBarController_) {
        // The play-head follows the pointer whether it was grabbed or the strip was pressed.
        setCurrentPosition(fraction);
        if (delegate_)
            delegate_->multipleClipViewCurrentPositionChanging(currentPosition());
        return;
    }
    // With no handle held, the drag acts on whichever range is selected and can pull it out of the
    // strip.
    if (state_ != kNone || !clipRemovable_)
        return;
    const bool outside = !QRectF(QPointF(0, 0), QSizeF(size())).contains(point);
    if (outside && indexOfSelectedClip_ < clipsRectArray_.size()) {
        // The cursor is saved only on first leaving the strip; saving it on later moves would
        // store the forbidden cursor itself.
        if (!draggedOut_) {
            draggedOut_ = true;
            savedCursor_ = cursor();
        }
        setCursor(Qt::ForbiddenCursor);
    } else if (!outside && draggedOut_) {
        // draggedOut_ stays set after coming back, so the release still resets the cursor, but a
        // release inside does not delete the range.
        setCursor(savedCursor_);
    }
}

void QMMultipleClipView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!enable_ || event->button() != Qt::LeftButton)
        return;
    const QPointF point = yUp(event->position());
    if (state_ == kLeftHandle || state_ == kRightHandle) {
        if (state_ == kLeftHandle)
            leftButton_ = leftButtonNormal_;
        else
            rightButton_ = rightButtonNormal_;
        if (delegate_) {
            if (state_ == kLeftHandle)
                delegate_->multipleClipViewMediaStartChanged(leftPosition());
            else
                delegate_->multipleClipViewMediaStopChanged(rightPosition());
            delegate_->multipleClipViewEndDragged();
        }
        // The pointer has just let go of the handle, so the cursor goes back to the one that
        // invites a grab.
        setCursor(Qt::OpenHandCursor);
        update();
        return;
    }
    if (state_ == kSlider)
        slider_ = sliderNormal_;
    // This test uses the event's own position because rect() is y-down; the strip rectangle below
    // is y-up and takes the flipped point.
    const bool outside = !QRectF(rect()).contains(event->position());
    if (CaptureRegion::pointInRect(point, spindleRect_)) {
        if (delegate_)
            delegate_->multipleClipViewCurrentPositionChanged(currentPosition());
    } else if (outside && draggedOut_ && clipRemovable_) {
        deleteSelectedClip();
    }
    // Runs whether or not the range was deleted, so that the next drag can save the cursor afresh.
    if (draggedOut_)
        releaseDraggedClip();
    if (delegate_)
        delegate_->multipleClipViewEndDragged();
    update();
}

void QMMultipleClipView::printRect(const QRectF& rect)
{
    MV_LOG_DEBUG("rect[{:f},{:f} {:f}*{:f}]", rect.x(), rect.y(), rect.width(), rect.height());
}

void QMMultipleClipView::releaseDraggedClip()
{
    draggedOut_ = false;
    setCursor(Qt::ArrowCursor);
}

void QMMultipleClipView::keyPressEvent(QKeyEvent* event)
{
    if (!enable_) {
        // An ignored key event goes on to the parent widget.
        event->ignore();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        if (clipRemovable_)
            deleteSelectedClip();
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (delegate_)
            delegate_->multipleClipViewKeyDown(event);
        break;
    case Qt::Key_Space:
        // QWidget's handler ignores the space key, so it travels on to the parent; the other keys
        // stay accepted and end here.
        QWidget::keyPressEvent(event);
        break;
    default:
        break;
    }
}

void QMMultipleClipView::focusOutEvent(QFocusEvent* event)
{
    hideAdjustView();
    QWidget::focusOutEvent(event);
}

void QMMultipleClipView::paintEvent(QPaintEvent* event)
{
    (void)event;
    QPainter painter(this);
    YUpPainter yUpPainter(painter, height());
    if (!backgound_.isNull())
        yUpPainter.draw(backgound_, ClipStrip::stretchPlan(pointSize(backgound_), spindleRect_));
    if (isProgressBarController_) {
        // With the strip starting at x 9 and 200 wide, a position of 0.5 puts the play-head at
        // 109.
        const double centre = spindleRect_.x() + currentPosition() * spindleRect_.width();
        if (!progressImage_.isNull()) {
            const QSizeF image = pointSize(progressImage_);
            // The bar runs from the strip's left edge to the play-head at the image's own height,
            // centred: a 10-high image in a 30-high strip leaves 10 above and below.
            const QRectF done(spindleRect_.x(), spindleRect_.y() + (spindleRect_.height() - image.height()) / 2,
                              centre - spindleRect_.x(), image.height());
            yUpPainter.draw(progressImage_, ClipStrip::stretchPlan(image, done));
        }
        return;
    }
    if (!forgound_.isNull()) {
        for (const QRectF& range : clipsRectArray_)
            yUpPainter.draw(forgound_, ClipStrip::stretchPlan(pointSize(forgound_), range));
    }
    if (indexOfSelectedClip_ < clipsRectArray_.size()) {
        yUpPainter.draw(leftButton_, ImagePlans::center(pointSize(leftButton_), leftButtonRect()));
        yUpPainter.draw(rightButton_, ImagePlans::center(pointSize(rightButton_), rightButtonRect()));
    }
    if (drawLine_ && xMouse_ >= 0) {
        QPen pen(Qt::cyan, 1);
        pen.setDashPattern({5, 2});
        painter.setPen(pen);
        // The plain painter will do here: x is the same in both coordinate systems and the line
        // spans the full height.
        painter.drawLine(QPointF(xMouse_, 0), QPointF(xMouse_, height()));
    }
    if (enable_ && clipsRectArray_.empty()) {
        QFont font = painter.font();
        font.setPixelSize(7);
        painter.setFont(font);
        painter.setPen(Qt::gray);
        // Text is drawn by the plain painter in y-down coordinates, so the strip's rectangle is
        // flipped first.
        const QRectF box = YUpPainter::flipped(spindleRect_, height());
        // Measured with the font set above, so the text is shortened to what fits the strip at
        // that size.
        const QString text = QFontMetricsF(font).elidedText(QStringLiteral("Double click to add clips"),
                                                            Qt::ElideRight, box.width());
        painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, text);
    }
}
