/*
 * Shows one photo slot of a timeline track, with its background, its picture and a settings button
 * that appears on selection, and draws the outline used while scaling. Pictures are fetched when
 * first needed and then kept. The geometry builds up in steps: the background rectangle gives the
 * photo's, which gives the button's, all relative to the slot's frame with y pointing up, and they
 * are flipped just before Qt uses them. Clicks look up the slot's place through the track view and
 * are passed to the delegate by index and offset.
 */
#include "TLImageView.h"

#include "NSViewCategory.h"
#include "TLConfig.h"
#include "TLLaneRules.h"
#include "TLTimeLineView.h"
#include "TLTrackView.h"
#include "TimelineDataSource.h"
#include "TimelineDelegate.h"

#include <Localization.h>
#include <YUpPainter.h>

#include <QDebug>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include <cmath>

TLImageView::TLImageView() = default;

// The button sits in the timeline view and its menu's connection captures this object, so it must
// not outlive the slot. Deleting null is harmless when no button was made.
TLImageView::~TLImageView()
{
    delete settingButton_.data();
}

void TLImageView::replaceForgroundImage(const QString& path, const QImage& image)
{
    setForegroundImagePath(path);
    setForegroundImage(image);
}

bool TLImageView::isSameImageView(const TLImageView& other) const
{
    return &other == this && other.foregroundImagePath() == foregroundImagePath();
}

// The reference selects the cache for the current selection state, so the fetched image is stored
// in the member itself. A null answer leaves the cache empty and the source is asked again next
// time.
QImage TLImageView::backgroundImage()
{
    QImage& kept = isSelected() ? backgroundImageSelected_ : backgroundImageNormal_;
    if (kept.isNull()) {
        if (TimelineDataSource* source = dataSource())
            kept = isSelected() ? source->timelineSelectedImageBackground() : source->timelineNormalImageBackground();
    }
    return kept;
}

// Shifts by half the shadow offset: an offset of 6 moves the rectangle 3 to the right.
QRectF TLImageView::backGroundRect()
{
    return TLMediaView::backGroundRect().translated(TLConfig::imageBackgroundShadowXOffset() / 2.0, 0);
}

QRectF TLImageView::foregroundRect()
{
    QRectF r = backGroundRect();
    if (!isSelected()) {
        const double d = pointSize(backgroundImageSelected_).height() - pointSize(backgroundImageNormal_).height();
        r.setY(r.y() - d);
        r.setHeight(r.height() + d);
    }
    // Insets the photo on both sides and leaves room for the shadow. With r at (0, 0) sized 100 x
    // 50, ox 4, oy 3, sx 2 and sy 1, the result is at (4, 4) sized 90 x 44.
    const double ox = TLConfig::imageForegroundOffsetX();
    const double oy = TLConfig::imageForegroundOffsetY();
    const double sx = TLConfig::imageBackgroundShadowXOffset();
    const double sy = TLConfig::imageBackgroundShadowYOffset();
    return QRectF(r.x() + ox, r.y() + oy + sy, r.width() - 2.0 * ox - sx, r.height() - 2.0 * oy);
}

// While a photo is still being read the thumbnail is null, nothing is kept, and a later draw asks
// again. Once kept, the picture is not rescaled here if the slot's height changes.
QImage TLImageView::foregoundImage()
{
    if (foregroundImage().isNull()) {
        const QRectF r = foregroundRect();
        // In a timeline the photo is read off the main thread; a slot drawn on its own reads it at once.
        const QImage image = tlView() ? tlView()->photoThumbnail(foregroundImagePath(), r.height())
                                      : readImageAtHeight(foregroundImagePath(), r.height());
        // Fits the height and keeps the proportions: 400 x 300 at a height of 45.5 becomes 60 x
        // 45. The height test and the minimum width of 1 prevent scaling to an empty image.
        if (!image.isNull() && image.height() > 0 && r.height() >= 1.0) {
            const int width = static_cast<int>(std::floor(image.width() * r.height() / image.height()));
            setForegroundImage(image.scaled(std::max(width, 1), static_cast<int>(std::floor(r.height())),
                                            Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        }
    }
    return foregroundImage();
}

// Only a missing answer falls back to the base picture; an image that is supplied but null is used
// as it is.
QImage TLImageView::settingImage() const
{
    if (TimelineDataSource* source = dataSource()) {
        if (std::optional<QImage> image = source->timelineImageForImageSettingButton())
            return *image;
    }
    return TLMediaView::settingImage();
}

// Gives an empty rectangle when the button would be wider than the photo. A 16-wide picture needs
// 36, so it fits a photo of 36 but not one of 35.
QRectF TLImageView::settingButtonRect()
{
    const QRectF r = foregroundRect();
    const QSizeF image = pointSize(settingImage());
    if (image.width() + 20.0 > r.width())
        return QRectF();
    return QRectF(r.x() - 8.0, r.y(), image.width() + 20.0, image.height());
}

QString TLImageView::menuTitle() const
{
    if (isMovieThumbnail())
        return mv::localizedString(QStringLiteral("Lan_Movie_Trim"));
    return QStringLiteral("%1/%2").arg(mv::localizedString(QStringLiteral("Lan_Crop")),
                                       mv::localizedString(QStringLiteral("Lan_Kenburns")));
}

// The base call comes first because the button's geometry depends on isSelected(). The button is
// made on the first call, whichever state is being set.
void TLImageView::setIsSelected(bool selected)
{
    TLMediaView::setIsSelected(selected);
    if (!settingButton_) {
        settingButton_ = NSViewCategory::createPopupButtonWithImage(settingImage(), settingButtonRect(), {},
                                                                    tlView(), nullptr)
                             .release();
        settingButton_->hide();
        // Connected to the menu rather than to an action, so it keeps working after the menu is
        // cleared and refilled below.
        QObject::connect(settingButton_->menu(), &QMenu::triggered, [this](QAction*) { settingButtonClick(); });
    }
    if (!TLConfig::showSettingForImage())
        return;
    if (!selected) {
        settingButton_->hide();
        return;
    }
    TimelineDataSource* source = dataSource();
    if (source && source->timelineIsRunning())
        return;
    QMenu* menu = settingButton_->menu();
    // Rebuilt at each selection because the title depends on whether the slot shows a movie or a
    // photo.
    menu->clear();
    menu->addAction(menuTitle());
    if (tlView()) {
        // Moves the rectangle from the slot to the timeline view, then flips it, since widgets
        // measure y from the top.
        const QRectF r = settingButtonRect().translated(frame().x(), frame().y());
        settingButton_->setGeometry(YUpPainter::flipped(r, tlView()->height()).toRect());
        settingButton_->show();
    }
}

// Asks relative to the parent, so the answer holds even while the timeline itself is not on
// screen.
bool TLImageView::settingButtonVisible() const
{
    return settingButton_ && settingButton_->isVisibleTo(settingButton_->parentWidget());
}

// The caller owns the menu; null means popup menus are switched off. The action captures this
// slot, which must still exist when the action is chosen.
std::unique_ptr<QMenu> TLImageView::menuForEvent() const
{
    if (!TLConfig::usePopupMenu())
        return nullptr;
    auto menu = std::make_unique<QMenu>();
    QAction* item = menu->addAction(menuTitle());
    auto* self = const_cast<TLImageView*>(this);
    QObject::connect(item, &QAction::triggered, [self] { self->settingButtonClick(); });
    return menu;
}

// Without a track view both numbers are kNotFound, and settingButtonClick passes them to the
// delegate unchanged.
std::pair<int64_t, int64_t> TLImageView::location() const
{
    return trackView() ? trackView()->locateImageView(this) : std::pair<int64_t, int64_t> { mv::kNotFound, mv::kNotFound };
}

void TLImageView::settingButtonClick()
{
    const auto [index, offset] = location();
    if (TimelineDelegate* d = delegate())
        d->timelineEditImageAtIndex(index, offset);
}

// Any scrolling stops even while the timeline is running, but the click then goes no further. A
// single click tells the delegate first and the timeline second, and the timeline is told even
// without a delegate. A double click opens the movie editor with the index the data source fills
// in, or else the photo editor.
void TLImageView::mouseDown(QPointF point, int clickCount)
{
    if (!tlView() || !tlView()->enabled())
        return;
    tlView()->stopScroller();
    const auto [index, offset] = location();
    TimelineDataSource* source = dataSource();
    if (source && source->timelineIsRunning())
        return;
    qDebug().noquote() << QStringLiteral("clickCount %1").arg(clickCount);
    TimelineDelegate* d = delegate();
    if (clickCount < 2) {
        if (d)
            d->timelineImageClickAtQuartzIndex(index, offset);
        if (trackView())
            tlView()->subViewDidClick(trackView(), index, offset, point);
        return;
    }
    if (!d || !source)
        return;
    int64_t movie = mv::kNotFound;
    if (source->timelineIsVideoAtIndex(index, offset, &movie))
        d->timelineEditMovieAtIndex(movie);
    else
        settingButtonClick();
}

// Whichever property of the model changed, the delegate gets the same general notice.
void TLImageView::observeValue(const QString& key, mv::Observable& object, const mv::Change& change)
{
    (void)key;
    (void)object;
    (void)change;
    if (TimelineDelegate* d = delegate())
        d->timelineViewDidChanged();
}

// In stretch mode the photo is repeated along the slot instead of being drawn once by the base
// class.
void TLImageView::drawForeground(YUpPainter& painter)
{
    if (!TLConfig::stretchImage()) {
        TLMediaView::drawForeground(painter);
        return;
    }
    if (!showForegroundImage())
        return;
    const QImage thumb = foregoundImage();
    if (thumb.isNull())
        return;
    const QRectF r = foregroundRect().translated(frame().x(), frame().y());
    QPainter& p = painter.painter();
    p.save();
    if (TLConfig::imageDrawRoundedRect()) {
        QPainterPath clip;
        clip.addRoundedRect(YUpPainter::flipped(r, painter.height()), 3, 3);
        p.setClipPath(clip);
    }
    // Source and target have the same size, so the tiles are copied without scaling.
    for (const TLLaneRules::Tile& tile : TLLaneRules::thumbnailTiles(r.x(), r.width(), thumb.width())) {
        const QRectF target(tile.x, r.y(), tile.width, thumb.height());
        p.drawImage(YUpPainter::flipped(target, painter.height()), thumb,
                    QRectF(tile.sourceX, 0, tile.width, thumb.height()));
    }
    // Restoring drops the rounded clip before the frame is drawn, so its line is not cut off.
    p.restore();
    if (TLConfig::drawForegroundFrame()) {
        p.save();
        p.setPen(QPen(TLConfig::foregroundFrameColor().value_or(Qt::black), 1.0));
        p.setBrush(Qt::NoBrush);
        // Uses the thumbnail's height, which is rounded down, so that the frame meets the tiles
        // and not the slightly taller rectangle.
        p.drawRoundedRect(YUpPainter::flipped(QRectF(r.x(), r.y(), r.width(), thumb.height()), painter.height()), 1, 1);
        p.restore();
    }
}

// ---- the scaling outline --------------------------------------------------------------------------

TLPromptView::TLPromptView()
    : color_(TLConfig::selectedColor().value_or(QColor(0xe0, 0x8a, 0x2e)))
{
}

// Takes 2 off each side and 4 off top and bottom: a 100 x 50 frame gives 96 x 42. The pen is 3
// wide and reaches 1.5 beyond this line, so the stroke stays inside the frame.
QRectF TLPromptView::outlineRect() const
{
    return QRectF(frame_.x() + 2, frame_.y() + 4, frame_.width() - 4, frame_.height() - 8);
}

void TLPromptView::paint(YUpPainter& painter) const
{
    QPainter& p = painter.painter();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color_, 3.0));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(YUpPainter::flipped(outlineRect(), painter.height()), 3, 3);
    p.restore();
}
