/*
 * Shades the view except for a chosen region, lets the mouse choose that region, and hands it to a
 * delegate for recording or closing. selectedWindow_ sets the mode: when set, the region comes
 * from the window under the pointer; otherwise a drag spans a new region or moves the current one.
 * selectRect_ is the shared state, kept in y-up coordinates: mouse handlers write it under lock_,
 * while painting, button frames and startRecord read it. Points are turned y-up on the way in, and
 * rectangles are flipped back for Qt's geometry.
 */
#include "VRFullScreenView.h"

#include "ScreenSpace.h"
#include "VRCommon.h"
#include "YUpPainter.h"

#include <Log.h>
#include <NotificationCenter.h>

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

// A push button showing its picture stretched to its frame (the pressed one while down) and its
// title centred, white, grey while down.
class PictureButton final : public QAbstractButton {
public:
    PictureButton(const QImage& normal, const QImage& pressed, QWidget* parent)
        : QAbstractButton(parent)
        , normal_(normal)
        , pressed_(pressed)
    {
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QImage& picture = isDown() ? pressed_ : normal_;
        if (!picture.isNull())
            painter.drawImage(QRectF(rect()), picture);
        painter.setPen(isDown() ? QColor(Qt::gray) : QColor(Qt::white));
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter,
                         QFontMetrics(font()).elidedText(text(), Qt::ElideRight, width()));
    }

private:
    QImage normal_;
    QImage pressed_;
};

QFont helveticaBold(double size)
{
    QFont font(QStringLiteral("Helvetica"));
    font.setBold(true);
    // Qt rejects pixel sizes of zero or less, so a very small size is raised to 1. Fractions are
    // cut off: 17.9 gives 17.
    font.setPixelSize(std::max(1, static_cast<int>(size)));
    return font;
}

} // namespace

VRFullScreenView::VRFullScreenView(QWidget* parent)
    : QWidget(parent)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // The record button and this notification both lead to startRecord.
    mv::NotificationCenter::defaultCenter().addObserver(this, kNotifyToStartKey, nullptr,
                                                        [this](const mv::Notification&) { startRecord(); });
}

VRFullScreenView::~VRFullScreenView()
{
    // The registered callbacks capture this, so they must not outlive the view.
    mv::NotificationCenter::defaultCenter().removeObserver(this);
}

QSizeF VRFullScreenView::imageSize() const
{
    return pointSize(normalImage_);
}

// Computed afresh from selectRect_, so a button's frame goes stale as soon as the region changes.
// The result is y-up and has to be flipped before it goes to setGeometry.
QRectF VRFullScreenView::startPosition() const
{
    return RegionPicker::startPosition(selectRect_, imageSize());
}

QRectF VRFullScreenView::closePosition() const
{
    return RegionPicker::closePosition(selectRect_, imageSize());
}

QAbstractButton* VRFullScreenView::createButton(const QString& title, const QRectF& frame,
                                                void (VRFullScreenView::*action)())
{
    // The pictures are scaled once, to the frame's size at creation. A null picture is passed on
    // as null, and the button then draws only its title.
    const QSize size = frame.size().toSize();
    auto* button = new PictureButton(normalImage_.isNull() ? QImage() : normalImage_.scaled(size),
                                     pressImage_.isNull() ? QImage() : pressImage_.scaled(size), this);
    button->setText(title);
    button->setGeometry(YUpPainter::flipped(frame, height()).toRect());
    connect(button, &QAbstractButton::clicked, this, action);
    return button;
}

void VRFullScreenView::placeButtons()
{
    // Each button is created once and reused. Later calls only move it to the current region and
    // show it again after a drag has hidden it.
    if (!recordButton_)
        recordButton_ = createButton(recordButtonTitle_, startPosition(), &VRFullScreenView::startRecord);
    if (!cancelButton_)
        cancelButton_ = createButton(cancelButtonTitle_, closePosition(), &VRFullScreenView::exitFullWindow);
    recordButton_->setGeometry(YUpPainter::flipped(startPosition(), height()).toRect());
    cancelButton_->setGeometry(YUpPainter::flipped(closePosition(), height()).toRect());
    recordButton_->show();
    cancelButton_->show();
}

void VRFullScreenView::selectWindowMouseDown(QPointF point)
{
    // In window mode the point only picks a window, and the drag state below stays untouched.
    if (selectedWindow_) {
        hitTestWindow(point);
        return;
    }
    // A press inside the region will move it; a press outside starts a new one with pressPoint_ as
    // its fixed corner.
    dragToMove_ = selectRect_.contains(point);
    pressPoint_ = point;
    lastPoint_ = point;
}

void VRFullScreenView::hitTestWindow(QPointF point)
{
    if (!windowList_)
        return;
    // internalWinId() is tested first because winId() would create a native window if there were
    // none.
    const std::optional<std::uint32_t> own =
        window()->internalWinId() ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(window()->winId()))
                                  : std::nullopt;
    const auto pick =
        RegionPicker::hitTestWindow(windowList_->onScreenWindows(), point, ScreenSpace::mainScreenSize(), own);
    // With no window under the point, the earlier choice and its region stay as they were.
    if (!pick)
        return;
    selectedWindowInformation_ = QVariantMap {
        {QStringLiteral("kCGWindowNumber"), pick->window.number},
        {QStringLiteral("kCGWindowOwnerName"), pick->window.ownerName},
        {QStringLiteral("kCGWindowBounds"),
         QVariantMap {{QStringLiteral("X"), pick->window.bounds.x()}, {QStringLiteral("Y"), pick->window.bounds.y()},
                      {QStringLiteral("Width"), pick->window.bounds.width()},
                      {QStringLiteral("Height"), pick->window.bounds.height()}}},
    };
    selectedWindowNumber_ = pick->window.number;
    {
        const std::lock_guard guard(lock_);
        selectRect_ = pick->rect;
    }
    update();
}

void VRFullScreenView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    const QPointF point = yUp(event->position());
    selectWindowMouseDown(point);
    if (selectedWindow_) {
        MV_LOG_INFO("picked window {} of {}", selectedWindowNumber_,
                    selectedWindowInformation_.value(QStringLiteral("kCGWindowOwnerName")).toString().toStdString());
        placeButtons();
    }
}

void VRFullScreenView::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF point = yUp(event->position());
    if (event->buttons() & Qt::LeftButton) {
        if (!selectedWindow_)
            mouseDragged(point);
        return;
    }
    // In window mode the region follows the pointer only until the first press creates the
    // buttons. After that it holds still, so the pointer can reach them, and another press on the
    // view picks again.
    if (!selectedWindow_)
        selectWindowMouseDown(point);
    else if (!recordButton_)
        hitTestWindow(point);
}

void VRFullScreenView::mouseDragged(QPointF point)
{
    const QSizeF screen = ScreenSpace::mainScreenSize();
    {
        const std::lock_guard guard(lock_);
        // Moving adds the step since the last event: from (100, 100) to (110, 95) the region
        // shifts by 10 and -5. Spanning measures from the fixed press point instead, so it doesn't
        // build on earlier steps.
        if (dragToMove_) {
            selectRect_ = RegionPicker::heldInsideScreen(selectRect_.translated(point - lastPoint_), screen);
        } else {
            selectRect_ = RegionPicker::spannedRect(pressPoint_, point);
        }
        lastPoint_ = point;
        selectRect_ = RegionPicker::truncated(selectRect_);
    }
    // A moved region takes its buttons along. While a new one is being spanned they are hidden,
    // and placeButtons brings them back on release.
    if (dragToMove_) {
        if (recordButton_)
            recordButton_->setGeometry(YUpPainter::flipped(startPosition(), height()).toRect());
        if (cancelButton_)
            cancelButton_->setGeometry(YUpPainter::flipped(closePosition(), height()).toRect());
    } else {
        if (recordButton_)
            recordButton_->hide();
        if (cancelButton_)
            cancelButton_->hide();
    }
    update();
}

void VRFullScreenView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (selectedWindow_)
        return;
    {
        const std::lock_guard guard(lock_);
        // The region is adjusted before placeButtons runs, because the button frames are derived
        // from it.
        selectRect_ = RegionPicker::alignedOnRelease(selectRect_, VRCommon::scaleFactor(),
                                                     ScreenSpace::mainScreenSize());
    }
    update();
    placeButtons();
}

void VRFullScreenView::keyPressEvent(QKeyEvent* event)
{
    MV_LOG_INFO("Key Down...");
    if (event->key() == Qt::Key_Escape)
        exitFullWindow();
    QWidget::keyPressEvent(event);
}

void VRFullScreenView::startRecord()
{
    removeRegisterNotify();
    if (delegate_) {
        // The delegate gets the region with a top-left origin, not the y-up one kept here. The
        // last argument tells it whether a window was being picked; in region mode nothing here
        // sets the window number.
        delegate_->viewPrepareStartRecord(this, selectedWindowNumber_,
                                          RegionPicker::topLeftOrigin(selectRect_, ScreenSpace::mainScreenHeight()),
                                          selectedWindow_);
    }
}

void VRFullScreenView::exitFullWindow()
{
    if (delegate_)
        delegate_->closeRecordScreenView(this);
    removeRegisterNotify();
}

void VRFullScreenView::addRegisterNotify()
{
    // A second way into exitFullWindow, since keyPressEvent sees a key only when it reaches this
    // view through the keyboard focus.
    mv::NotificationCenter::defaultCenter().addObserver(this, VRCommon::kExitKeyWindowNotification, nullptr,
                                                        [this](const mv::Notification&) { exitFullWindow(); });
    VRCommon::registerStartHotKey();
    VRCommon::registerEscHotKey();
}

void VRFullScreenView::removeRegisterNotify()
{
    VRCommon::unRegisterStartHotKey();
    VRCommon::unRegisterEscHotKey();
    mv::NotificationCenter::defaultCenter().removeObserver(this);
}

void VRFullScreenView::drawString(QPainter& painter, const QString& text, QPointF topLeft, const QFont& font,
                                  const QColor& color)
{
    // In y-up coordinates the text hangs below topLeft, so its height is subtracted: a top at 300
    // with text 20 high gives a rectangle from 280 to 300.
    YUpPainter yUp(painter, height());
    const QSizeF size = QFontMetricsF(font).size(Qt::TextSingleLine, text);
    yUp.drawText(QRectF(topLeft.x(), topLeft.y() - size.height(), size.width(), size.height()), text, font, color,
                 QColor(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine);
}

void VRFullScreenView::paintEvent(QPaintEvent* event)
{
    // Held for the whole paint so that the shade, frame and labels all use the same selectRect_.
    const std::lock_guard guard(lock_);
    QPainter painter(this);
    YUpPainter yUp(painter, height());
    const QRectF dirty = YUpPainter::flipped(QRectF(event->rect()), height());
    yUp.fillRect(dirty, QColor(0, 0, 0, 13));
    // Everything outside the region is darkened.
    QPainterPath shade;
    // With odd-even filling, the area inside both rectangles is counted twice and left out, which
    // keeps the region clear of this shade. Any part of the region beyond the dirty rectangle is
    // counted once, but Qt clips painting to the event's area.
    shade.setFillRule(Qt::OddEvenFill);
    shade.addRect(dirty);
    shade.addRect(selectRect_);
    yUp.fillPath(shade, QColor(0, 0, 0, 128));
    if (selectRect_.isEmpty())
        return;

    painter.save();
    painter.setPen(QPen(selectedFrameColor_, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(YUpPainter::flipped(selectRect_, height()));
    painter.restore();

    QFont sizeFont;
    sizeFont.setPixelSize(17);
    const QString sizeText = QStringLiteral("%1 x %2")
                                 .arg(static_cast<int>(selectRect_.width()))
                                 .arg(static_cast<int>(selectRect_.height()));
    drawString(painter, sizeText, QPointF(selectRect_.x(), selectRect_.y() + selectRect_.height()), sizeFont, Qt::red);

    const QFont hintFont = helveticaBold(RegionPicker::hintFontSize(selectRect_.width()));
    const QFontMetricsF hintMetrics(hintFont);
    // Y grows upwards here, so +20 puts the Esc hint above the centre and -20 the start hint below
    // it. For a region from y 100 to 500 and text 20 high, the hints start at 310 and 270, leaving
    // a gap of 20 between them.
    for (const auto& [hint, offset] : {std::pair {escHint_, 20.0}, std::pair {startHint_, -20.0}}) {
        const QSizeF size = hintMetrics.size(Qt::TextSingleLine, hint);
        const QPointF at(selectRect_.x() + (selectRect_.width() - size.width()) / 2,
                         selectRect_.y() + (selectRect_.height() - size.height()) / 2 + offset);
        yUp.drawText(QRectF(at, size), hint, hintFont, Qt::red, QColor(),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine);
    }
}
