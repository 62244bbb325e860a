/*
 * Edits the begin and end rectangles of a Ken Burns move over a photo. Rectangles are worked out
 * on first use from the data source's positions, or from defaults, kept in view coordinates with y
 * pointing up, and turned back into positions on request. Mouse events select and drag them, while
 * the crop and fit switches decide which are shown. The photo's size is read at once and its
 * pixels arrive later from the loader's thread. Every reset empties the rectangles, so dragged
 * positions must be read before one happens.
 */
#include "KDKenBurnsView.h"

#include "KDKenBurnsButton.h"
#include "KenBurnsGeometry.h"
#include "KenBurnsPhotoLoader.h"

#include <KDSkin.h>
#include <Localization.h>
#include <ModelServices.h>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

using namespace KenBurnsGeometry;
using KenBurnsModes::Switch;
using KenBurnsModes::ViewState;

namespace {

// The easing pop-up's width where the view has room for it.
constexpr double kPopupWidth = 180;

float mainScreenRatio()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect frame = screen ? screen->geometry() : QRect();
    // Without a usable screen the ratio falls back to 16:9, which also avoids a division by zero.
    if (frame.width() <= 0 || frame.height() <= 0)
        return 16.0f / 9.0f;
    return static_cast<float>(frame.width()) / static_cast<float>(frame.height());
}

KDKenBurnsButton* makeButton(QWidget* parent, const char* normal, const char* pressed, const char* titleKey)
{
    // The parent widget owns the button, so nothing here deletes it. A null title key leaves the
    // picture without text.
    auto* button = new KDKenBurnsButton(
        KDSkin::imageNamed(QLatin1String(normal)), KDSkin::imageNamed(QLatin1String(pressed)), parent);
    if (titleKey)
        button->setText(mv::localizedString(QLatin1String(titleKey)));
    button->setTitleColor(Qt::white);
    return button;
}

Qt::CursorShape cursorForPosition(int position)
{
    switch (position) {
    case kGrabBottomLeft:
    case kGrabBottomRight:
    case kGrabTopLeft:
    case kGrabTopRight:
        return Qt::CrossCursor;
    case kGrabBottom:
    case kGrabTop:
        return Qt::SizeVerCursor;
    case kGrabLeft:
    case kGrabRight:
        return Qt::SizeHorCursor;
    case kGrabMove:
        return Qt::OpenHandCursor;
    default:
        return Qt::ArrowCursor;
    }
}

} // namespace

KDKenBurnsView::KDKenBurnsView(Services services, QWidget* parent, float imageRatio)
    : QWidget(parent)
    , services_(std::move(services))
    , imageRatio_(imageRatio > 0 ? imageRatio : mainScreenRatio())
{
    setFocusPolicy(Qt::StrongFocus);
    // Moves without a held button are delivered only with tracking on, and the cursor shape
    // depends on them.
    setMouseTracking(true);
    // Qt does not clear the background under this attribute, so paintEvent has to cover the whole
    // widget; its black fill does that.
    setAttribute(Qt::WA_OpaquePaintEvent);

    doneButton_ = makeButton(this, "KB_Done_Normal.png", "KB_Done_Click.png", "Lan_Done");
    connect(doneButton_, &QAbstractButton::clicked, this, [this] { doneClick(); });
    previewButton_ = makeButton(this, "KB_Play_Normal.png", "KB_Play_Click.png", nullptr);
    connect(previewButton_, &QAbstractButton::clicked, this, [this] { previewClick(); });
    fixButton_ = makeButton(this, "KB_Crop_Normal.png", "KB_Crop_Click.png", "Lan_Fix");
    fixButton_->setCheckable(true);
    connect(fixButton_, &QAbstractButton::clicked, this, [this] { fixClick(); });
    cropButton_ = makeButton(this, "KB_Crop_Normal.png", "KB_Crop_Click.png", "Lan_Crop");
    cropButton_->setCheckable(true);
    connect(cropButton_, &QAbstractButton::clicked, this, [this] { cropClick(); });
    // The third button's role is settled here for the view's lifetime: a checkable mode switch, or
    // a plain cancel button. applySwitch tells the two apart by isCheckable.
    if (kenburnsCropFit()) {
        kenburnsButton_ = makeButton(this, "KB_Crop_Normal.png", "KB_Crop_Click.png", "Lan_Kenburns");
        kenburnsButton_->setCheckable(true);
        connect(kenburnsButton_, &QAbstractButton::clicked, this, [this] { kenburnsClick(); });
    } else {
        kenburnsButton_ = makeButton(this, "KB_Crop_Normal.png", "KB_Crop_Click.png", "Lan_Cancel");
        connect(kenburnsButton_, &QAbstractButton::clicked, this, [this] { kenburnsCancelClick(); });
    }
    changeButton_ = makeButton(this, "KB_Replace_Normal.png", "KB_Replace_Click.png", nullptr);
    connect(changeButton_, &QAbstractButton::clicked, this, [this] { changeClick(); });
    loader_ = std::make_unique<KenBurnsPhotoLoader>(
        [this](uint64_t request, QImage picture) { photoLoaded(request, std::move(picture)); });
}

KDKenBurnsView::~KDKenBurnsView()
{
    // The loader's callback uses this view, so the loader goes first, while the other members
    // still exist.
    loader_.reset();
    // Undo actions hold a pointer to this view and have to leave the manager before the view is
    // gone.
    if (mv::UndoManager* manager = undoManager())
        manager->removeAllActionsWithTarget(this);
}

bool KDKenBurnsView::kenburnsCropFit() const
{
    return services_.kenburnsCropFit && services_.kenburnsCropFit();
}

mv::UndoManager* KDKenBurnsView::undoManager() const
{
    return services_.undoManager ? services_.undoManager() : nullptr;
}

// ---- photo and rectangles ----

void KDKenBurnsView::askForPhoto()
{
    if (photoAsked_)
        return;
    // Marked before the attempt, so a missing path or unreadable photo is not tried again at every
    // drawing; resetView allows the next attempt.
    photoAsked_ = true;
    const QString path = dataSource_ ? dataSource_->kenBurnsViewEditedImageFile() : QString();
    if (path.isEmpty())
        return;
    // The size is read before the pixels are loaded, which lets the rectangles be placed and
    // edited while the picture is still on its way.
    photoSize_ = ModelServices::photoSize(path);
    if (photoSize_.isEmpty())
        return;
    const QScreen* screen = QGuiApplication::primaryScreen();
    // The loader is given twice the screen's size as its largest size, or 3840 by 2160 when there
    // is no screen.
    const QSize largest = screen ? screen->size() * 2 : QSize(3840, 2160);
    loader_->load(path, largest, ++photoRequest_);
}

void KDKenBurnsView::photoLoaded(uint64_t request, QImage picture)
{
    // On the loader's thread: the main thread takes the picture when it comes to it.
    QMetaObject::invokeMethod(
        this,
        [this, request, picture = std::move(picture)] {
            // The counter is compared on the main thread, where it also changes. If request 1 is
            // under way when resetView raises the counter to 2, the next load is request 3 and the
            // picture of request 1 is dropped. Qt also discards the queued call if the view is
            // destroyed first.
            if (request != photoRequest_)
                return;
            image_ = picture;
            // The scaled copy belongs to the previous picture; paintEvent compares only sizes and
            // would go on showing it.
            shownPhoto_ = {};
            update();
        },
        Qt::QueuedConnection);
}

const QImage& KDKenBurnsView::image()
{
    askForPhoto();
    return image_;
}

QRectF KDKenBurnsView::imageDrawRect()
{
    askForPhoto();
    return KenBurnsGeometry::imageDrawRect(QSizeF(photoSize_), QSizeF(size()));
}

QRectF KDKenBurnsView::beginRect()
{
    // An unset rectangle means "ask again": the data source's position comes first, then a default
    // with the view's aspect ratio. Once set, it is kept until a reset, so later changes in the
    // data source are not seen.
    if (!isSet(beginRect_)) {
        const QRectF image = imageDrawRect();
        const QRectF position = dataSource_ ? dataSource_->kenBurnsViewInitBeginPosition() : QRectF();
        beginRect_ = isSet(position) ? rectFromPosition(position, image) : defaultBeginRect(image, imageRatio_);
    }
    return beginRect_;
}

QRectF KDKenBurnsView::endRect()
{
    if (!isSet(endRect_)) {
        const QRectF position = dataSource_ ? dataSource_->kenBurnsViewInitEndPosition() : QRectF();
        // The default end is derived from the begin rectangle, so this call can set that one as
        // well.
        endRect_ = isSet(position) ? rectFromPosition(position, imageDrawRect())
                                   : defaultEndRect(beginRect(), QSizeF(size()));
    }
    return endRect_;
}

QRectF KDKenBurnsView::beginPosition()
{
    // Reads the field and not beginRect(), so the answer is empty until drawing, a press or
    // endRect() has worked the rectangle out.
    if (!isSet(beginRect_))
        return {};
    return positionFromRect(beginRect_, imageDrawRect());
}

QRectF KDKenBurnsView::endPosition()
{
    // Set first: an end rectangle never shown still answers where it would be.
    return positionFromRect(endRect(), imageDrawRect());
}

void KDKenBurnsView::registerRestore()
{
    // Both rectangles are captured by value, so this has to run before the change it is meant to
    // undo. Without an undo manager nothing is registered.
    if (mv::UndoManager* manager = undoManager())
        manager->registerUndo(this, [this, begin = beginRect_, end = endRect_] { restoreBeginRect(begin, end); });
}

void KDKenBurnsView::restoreBeginRect(const QRectF& begin, const QRectF& end)
{
    // Registering the current pair before overwriting it gives the restore its own reverse.
    registerRestore();
    beginRect_ = begin;
    endRect_ = end;
    update();
}

// ---- modes and buttons ----

ViewState KDKenBurnsView::viewState() const
{
    return KenBurnsModes::viewState(cropButton_->isChecked(), fixButton_->isChecked());
}

void KDKenBurnsView::updateButtonState()
{
    cropButton_->setHidden(false);
    fixButton_->setHidden(false);
    kenburnsButton_->setHidden(false);
}

void KDKenBurnsView::applySwitch(Switch which)
{
    const KenBurnsModes::SwitchEffect effect = KenBurnsModes::switchEffect(which, kenburnsCropFit(), supportKenburns_);
    // The rectangles have to be captured here, because resetView at the end empties them.
    if (effect.registersUndo)
        registerRestore();
    // The click has already flipped the pressed button, and these calls replace that with the
    // state the effect asks for. The handlers listen to clicked, which setChecked does not emit,
    // so they do not run again.
    cropButton_->setChecked(effect.cropOn);
    fixButton_->setChecked(effect.fitOn);
    if (kenburnsButton_->isCheckable())
        kenburnsButton_->setChecked(effect.kenburnsOn);
    // An effect without a value leaves the visibility as it is; only a given value shows or hides
    // the buttons.
    if (effect.fitAndCropShown) {
        fixButton_->setHidden(!*effect.fitAndCropShown);
        cropButton_->setHidden(!*effect.fitAndCropShown);
    }
    if (effect.kenburnsShown)
        kenburnsButton_->setHidden(!*effect.kenburnsShown);
    previewButton_->setHidden(!effect.previewShown);
    if (popup_)
        popup_->setHidden(!effect.previewShown);
    // The new mode starts afresh: photo and rectangles are asked for again at the next drawing.
    resetView();
}

void KDKenBurnsView::fixClick()
{
    applySwitch(Switch::Fit);
}

void KDKenBurnsView::cropClick()
{
    applySwitch(Switch::Crop);
}

void KDKenBurnsView::kenburnsClick()
{
    applySwitch(Switch::Kenburns);
}

void KDKenBurnsView::doneClick()
{
    if (delegate_)
        delegate_->kenBurnsDone();
}

void KDKenBurnsView::previewClick()
{
    if (delegate_)
        delegate_->kenBurnsPreview();
}

void KDKenBurnsView::kenburnsCancelClick()
{
    if (delegate_)
        delegate_->kenBurnsCancel();
}

void KDKenBurnsView::changeClick()
{
    registerRestore();
    // The selection flags stay with their roles. If begin was selected at A and end stood at B,
    // begin is now at B and still selected, so the change button has to move there.
    std::swap(beginRect_, endRect_);
    updateChangeButtonPosition();
    update();
}

void KDKenBurnsView::resetView()
{
    image_ = {};
    shownPhoto_ = {};
    photoSize_ = {};
    photoAsked_ = false;
    ++photoRequest_; // a photo still on its way is not taken
    resetRects();
}

void KDKenBurnsView::resetRects()
{
    beginRect_ = {};
    endRect_ = {};
    selectedPosition_ = kGrabNone;
    beginRectSelected_ = false;
    endRectSelected_ = false;
    isDragging_ = false;
    trackPoint_ = {};
    // An empty geometry takes the change button off the view without hiding it;
    // updateChangeButtonPosition gives it an area again.
    changeButton_->setGeometry(0, 0, 0, 0);
    update();
}

// Places the buttons, and the pop-up if there is one, for the view's current size. The layout is
// computed from the image sizes with y pointing up, so each frame passes through widgetRect. The
// answer is true in every case.
bool KDKenBurnsView::inLiveResize()
{
    const KenBurnsModes::ButtonSizes sizes { QSizeF(doneButton_->imageSize()), QSizeF(previewButton_->imageSize()),
        QSizeF(fixButton_->imageSize()), QSizeF(cropButton_->imageSize()), QSizeF(kenburnsButton_->imageSize()) };
    const QSizeF popupSize = popup_ ? QSizeF(kPopupWidth, popup_->sizeHint().height()) : QSizeF();
    const KenBurnsModes::FittedFrames frames
        = KenBurnsModes::fittedButtonLayout(QRectF(0, 0, width(), height()), sizes, kenburnsCropFit(), popupSize);
    doneButton_->setGeometry(widgetRect(frames.buttons.done));
    previewButton_->setGeometry(widgetRect(frames.buttons.preview));
    fixButton_->setGeometry(widgetRect(frames.buttons.fit));
    cropButton_->setGeometry(widgetRect(frames.buttons.crop));
    kenburnsButton_->setGeometry(widgetRect(frames.buttons.kenburns));
    if (popup_)
        popup_->setGeometry(widgetRect(frames.popup));
    return true;
}

void KDKenBurnsView::setPopup(QWidget* popup)
{
    popup_ = popup;
    // Lays out at once, so the pop-up has its place before the next resize. Its geometry is
    // relative to its parent, and since it is not reparented here it should already be a child of
    // this view.
    inLiveResize();
}

void KDKenBurnsView::updateChangeButtonPosition()
{
    QRectF frame;
    // The button belongs to the selected rectangle and appears only where both are shown.
    // Otherwise the frame stays empty and the button gets no area.
    if (viewState() == KenBurnsModes::kKenburns) {
        if (beginRectSelected_)
            frame = KenBurnsModes::changeButtonFrame(beginRect_, QSizeF(changeButton_->imageSize()));
        else if (endRectSelected_)
            frame = KenBurnsModes::changeButtonFrame(endRect_, QSizeF(changeButton_->imageSize()));
    }
    changeButton_->setGeometry(frame.isEmpty() ? QRect() : widgetRect(frame));
}

QRect KDKenBurnsView::widgetRect(const QRectF& upRect) const
{
    // Flips from y up to Qt's y down, where the top edge counts: in a view 100 high, a rectangle
    // at y 10 with height 20 lands at 70. The result is rounded to whole pixels.
    return QRectF(upRect.x(), height() - upRect.y() - upRect.height(), upRect.width(), upRect.height()).toRect();
}

QPointF KDKenBurnsView::upPoint(QPointF widgetPoint) const
{
    return { widgetPoint.x(), height() - widgetPoint.y() };
}

// ---- events ----

void KDKenBurnsView::resizeEvent(QResizeEvent*)
{
    // The rectangles live in view coordinates: a new size takes them again from the model. The
    // photo stays: it is decoded for the screen, and drawn scaled to the view.
    inLiveResize();
    // The buttons are laid out before this, since emptying the rectangles also takes the change
    // button away.
    resetRects();
}

void KDKenBurnsView::updateSelectedState(QPointF point, bool press)
{
    const bool crop = viewState() == KenBurnsModes::kCrop;
    // The accessors are used on purpose: they fill in both rectangles, so mousePressEvent can read
    // the fields directly after this call.
    const bool inBegin = nearRect(point, beginRect());
    // Crop mode shows no end rectangle: a press where only that one lies selects nothing.
    const bool inEnd = nearRect(point, endRect()) && (!crop || inBegin);
    const Selection selection
        = updatedSelection({ beginRectSelected_, endRectSelected_ }, inBegin, inEnd, press, crop, isDragging_);
    beginRectSelected_ = selection.begin;
    endRectSelected_ = selection.end;
}

void KDKenBurnsView::mousePressEvent(QMouseEvent* event)
{
    // One registration at the press covers the whole drag; the moves that follow register nothing,
    // so a single undo returns to the state before it.
    registerRestore();
    if (viewState() == KenBurnsModes::kFit)
        return;
    trackPoint_ = upPoint(event->position());
    updateSelectedState(trackPoint_, true);
    // The part grabbed is fixed at the press and kept for the whole drag, even when the pointer
    // later leaves that edge or corner. Begin is asked first, here and in mouseMoved.
    if (beginRectSelected_)
        selectedPosition_ = grabPosition(trackPoint_, beginRect_);
    else if (endRectSelected_)
        selectedPosition_ = grabPosition(trackPoint_, endRect_);
    else
        selectedPosition_ = kGrabNone;
    update();
}

void KDKenBurnsView::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF point = upPoint(event->position());
    // With tracking on, hovering arrives here too and must only change the cursor, not drag.
    if (event->buttons() == Qt::NoButton) {
        mouseMoved(point);
        return;
    }
    if (viewState() == KenBurnsModes::kFit)
        return;
    isDragging_ = true;
    if (selectedPosition_ != kGrabNone) {
        const QRectF image = imageDrawRect();
        // Each step is described by the previous and the current pointer position. A pointer going
        // from x 40 over 46 to 50 passes 40 and 46, then 46 and 50.
        if (beginRectSelected_)
            beginRect_ = dragged(beginRect_, selectedPosition_, point, trackPoint_, image, imageRatio_);
        if (endRectSelected_)
            endRect_ = dragged(endRect_, selectedPosition_, point, trackPoint_, image, imageRatio_);
        update();
    }
    updateChangeButtonPosition();
    // Moved on only after the drag has used the old point, and also when nothing is grabbed.
    trackPoint_ = point;
}

void KDKenBurnsView::mouseReleaseEvent(QMouseEvent* event)
{
    if (viewState() == KenBurnsModes::kFit)
        return;
    updateSelectedState(upPoint(event->position()), false);
    updateChangeButtonPosition();
    update();
    // Cleared last, because updateSelectedState passes the flag on and has to know that this
    // release ends a drag.
    isDragging_ = false;
}

void KDKenBurnsView::mouseMoved(QPointF point)
{
    if (viewState() == KenBurnsModes::kFit)
        return;
    int position = kGrabNone;
    // Only a selected rectangle shows grab cursors; with none selected the position stays
    // kGrabNone and the arrow is used.
    if (beginRectSelected_)
        position = grabPosition(point, beginRect_);
    else if (endRectSelected_)
        position = grabPosition(point, endRect_);
    setCursor(cursorForPosition(position));
}

// ---- drawing ----

void KDKenBurnsView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Painted from back to front: black, photo, begin rectangle, end rectangle, arrow. Until the
    // picture arrives the rectangles stand on black, already in their final places.
    painter.fillRect(rect(), Qt::black);
    const QRectF image = imageDrawRect();
    if (image.isEmpty())
        return;
    if (!image_.isNull()) {
        // Scaled once for the view's size, not at every drawing of a drag.
        const QRect target = widgetRect(image);
        // The cached copy is renewed only when the target size differs, or after it was emptied
        // together with the picture.
        if (shownPhoto_.size() != target.size())
            shownPhoto_ = image_.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        painter.drawImage(target.topLeft(), shownPhoto_);
    }
    const ViewState state = viewState();
    // Fit shows the photo alone, crop adds the begin rectangle, and only the Ken Burns state adds
    // the end rectangle and the arrow.
    if (state == KenBurnsModes::kFit)
        return;
    drawRect(painter, beginRect(), Qt::red, beginRectSelected_);
    if (state == KenBurnsModes::kKenburns) {
        drawRect(painter, endRect(), Qt::green, endRectSelected_);
        drawArrow(painter);
    }
}

void KDKenBurnsView::drawRect(QPainter& painter, const QRectF& rect, const QColor& colour, bool selected)
{
    const QRectF r = KenBurnsModes::flooredRect(rect);
    const auto down = [this](QPointF p) { return QPointF(p.x(), height() - p.y()); };
    const auto downRect
        = [this](const QRectF& up) { return QRectF(up.x(), height() - up.y() - up.height(), up.width(), up.height()); };
    if (selected) {
        QPainterPath outside;
        // With the odd-even rule the area inside both rectangles counts as outside the path, so
        // the photo is dimmed around the selection and stays bright within it.
        outside.setFillRule(Qt::OddEvenFill);
        outside.addRect(downRect(imageDrawRect()));
        outside.addRect(downRect(r));
        painter.fillPath(outside, QColor(0, 0, 0, 64));
        const auto brackets = KenBurnsModes::pointsFromRect(r, kHandle);
        // The corner brackets are drawn twice, black at width 3 and then in colour at width 2,
        // which leaves a dark rim that keeps them visible on a photo of similar colour.
        for (const auto& [colourOf, width] : { std::pair { QColor(Qt::black), 3.0 }, std::pair { colour, 2.0 } }) {
            painter.setPen(QPen(colourOf, width));
            for (const auto& bracket : brackets) {
                const QPointF points[3] = { down(bracket[0]), down(bracket[1]), down(bracket[2]) };
                painter.drawPolyline(points, 3);
            }
        }
    }
    // A pen of width 0 is cosmetic in Qt: it stays one pixel wide under any scaling.
    painter.setPen(QPen(colour, 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(downRect(r));
}

void KDKenBurnsView::drawArrow(QPainter& painter)
{
    // The accessors make sure both rectangles are set. The head is computed with y up like the
    // rectangles, and each point is flipped only when drawn.
    const QPointF begin = centerOfRect(beginRect());
    const QPointF end = centerOfRect(endRect());
    const auto head = KenBurnsModes::arrowPoints(begin, end);
    const auto down = [this](QPointF p) { return QPointF(p.x(), height() - p.y()); };
    QPainterPath path;
    path.moveTo(down(head[0]));
    path.lineTo(down(head[1]));
    path.lineTo(down(head[2]));
    path.closeSubpath();
    painter.fillPath(path, Qt::yellow);
    painter.setPen(QPen(Qt::yellow, 2));
    painter.drawLine(down(begin), down(end));
}
