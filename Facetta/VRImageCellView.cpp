/*
 * Draws one selectable cell and passes its clicks to a delegate. The title and the settings button
 * are child widgets placed by layoutForSize, while the icon and the selection fill are painted
 * directly in paintEvent. Frames are worked out y-up and flipped just before use, so layout and
 * painting depend on the current height. A press only reports the cell, its index and its key: the
 * highlight changes when the owner calls selectView or unSelectView, which also show and hide the
 * button.
 */
#include "VRImageCellView.h"

#include "VRLabel.h"
#include "YUpPainter.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

QRect inParent(const QRectF& yUp, double parentHeight)
{
    return YUpPainter::flipped(yUp, parentHeight).toRect();
}

} // namespace

VRImageCellView::VRImageCellView(QWidget* parent)
    : VRView(parent)
    , imageTitle_(new VRLabel(this))
    , settingBtn_(new VRButton(this))
{
    // The children are set up before layoutForSize, which moves them both. settingImage_ is still
    // null at that point, so the button starts with its 20 × 20 frame.
    QFont font = imageTitle_->textFont();
    font.setPointSizeF(10);
    imageTitle_->setTextFont(font);
    imageTitle_->setTextColor(Qt::black);
    imageTitle_->setTextAlignment(VRLabel::kAlignCenter);
    imageTitle_->setTextTitle(QStringLiteral("title"));
    // Clicks on the title select the cell.
    imageTitle_->setAttribute(Qt::WA_TransparentForMouseEvents);
    settingBtn_->setTextTitle(QStringLiteral("#"));
    settingBtn_->setTextNormalColor(Qt::black);
    settingBtn_->setTextPressColor(Qt::black);
    settingBtn_->setBShadowText(false);
    settingBtn_->setDelegate(this);
    settingBtn_->hide();
    layoutForSize();
}

QRectF VRImageCellView::iconFrame(QSizeF cellSize)
{
    // A cell 100 wide puts the icon at x = 13, leaving 13 on both sides; in a cell narrower than
    // 74, x turns negative and the icon overhangs equally left and right.
    return {(cellSize.width() - 74) / 2, 25, 74, 74};
}

void VRImageCellView::layoutForSize()
{
    const double w = width();
    const double h = height();
    imageTitle_->setGeometry(inParent(QRectF(0, 0, w, 15), h));
    // In y-up terms h minus the button's height is the top edge, so the button sits top right:
    // flush without an image, 5 in from both edges with one. For a 16 × 16 image in a 100 × 120
    // cell the y-up origin is (79, 99), which flips to a top of 5.
    if (settingImage_.isNull()) {
        settingBtn_->setGeometry(inParent(QRectF(w - 20, h - 20, 20, 20), h));
    } else {
        const QSizeF size = pointSize(settingImage_);
        settingBtn_->setGeometry(
            inParent(QRectF(w - size.width() - 5, h - size.height() - 5, size.width(), size.height()), h));
    }
}

void VRImageCellView::setTextLabelTitle(const QString& title)
{
    imageTitle_->setTextTitle(title);
    update();
}

void VRImageCellView::setTextKey(const QString& key)
{
    imageTitle_->setTextKey(key);
}

QString VRImageCellView::textKey() const
{
    return imageTitle_->textKey();
}

QString VRImageCellView::cellTitle() const
{
    return imageTitle_->textTitle();
}

void VRImageCellView::setCellBackGroundImage(const QImage& image)
{
    cellBackGroundImage_ = image;
    update();
}

void VRImageCellView::setSettingImage(const QImage& image)
{
    // The image is stored before layoutForSize runs, because the button's frame is derived from
    // its size. The text is cleared so that "#" is not drawn along with the image.
    settingImage_ = image;
    settingBtn_->setNormalImage(image);
    settingBtn_->setPressImage(image);
    settingBtn_->setTextTitle({});
    layoutForSize();
    update();
}

void VRImageCellView::selectView()
{
    bSelected_ = true;
    settingBtn_->show();
    update();
}

void VRImageCellView::unSelectView()
{
    bSelected_ = false;
    settingBtn_->hide();
    update();
}

void VRImageCellView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    drawBackground(painter, event->rect());
    if (bSelected_) {
        // A textured brush repeats the image at its own size instead of stretching it, so a skin
        // smaller than the cell is tiled.
        if (cellBackGroundImage_.isNull())
            painter.fillRect(rect(), Qt::red);
        else
            painter.fillRect(rect(), QBrush(cellBackGroundImage_));
    }
    if (image_.isNull())
        return;
    // Centred, scaled down to fit when larger than its frame.
    const QRectF frame = YUpPainter::flipped(iconFrame(size()), height());
    // A 148 × 100 image exceeds the 74 × 74 frame and shrinks to 74 × 50, leaving 12 above and
    // below; a 32 × 32 image keeps its size.
    QSizeF shown = pointSize(image_);
    if (shown.width() > frame.width() || shown.height() > frame.height())
        shown.scale(frame.size(), Qt::KeepAspectRatio);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(frame.center() - QPointF(shown.width() / 2, shown.height() / 2), shown), image_);
}

void VRImageCellView::mousePressEvent(QMouseEvent* event)
{
    // The base handler marks the press as ignored, so accept() has to come after it; otherwise the
    // press would travel on to the parent widget.
    QWidget::mousePressEvent(event);
    event->accept();
    if (imageCellViewDelegate_)
        imageCellViewDelegate_->selectImageCellView(this, cellIndex_, textKey());
}

void VRImageCellView::buttonUp(VRButton*)
{
    if (imageCellViewDelegate_)
        imageCellViewDelegate_->showMediaInfoWin(this, cellIndex_, textKey());
}
