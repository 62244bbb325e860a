/*
 * Lays out and paints one clip: the background skin sets the rectangles, and the icon and text are
 * placed inside them. Skins and icon are loaded when first needed and then kept in the view, so
 * calls that look like plain questions can fill these fields. Both skins must be present before a
 * rectangle is right, because the selected one may differ in height; backGroundRect sees to that.
 * Rectangles stay in the clip's own coordinates until a drawing method moves them to the root
 * view's.
 */
#include "TLMediaView.h"

#include "TLConfig.h"
#include "TLLaneRules.h"
#include "TLTimeLineView.h"
#include "TLTrackView.h"
#include "TimelineDataSource.h"
#include "TimelineDelegate.h"

#include <NSImageDraw.h>
#include <YUpPainter.h>

#include <QApplication>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

QRectF inRoot(const QRectF& own, const QRectF& frame)
{
    return own.translated(frame.x(), frame.y());
}

} // namespace

TLMediaView::TLMediaView() = default;

TLMediaView::~TLMediaView()
{
    // The observed object holds a plain pointer to this view, so the view has to leave it before
    // it goes. The object in turn must outlive the view or be replaced through setObservedObj
    // first.
    if (observedObj_)
        observedObj_->removeObserver(this);
}

TimelineDataSource* TLMediaView::dataSource() const
{
    return tlView_ ? tlView_->datasource() : nullptr;
}

TimelineDelegate* TLMediaView::delegate() const
{
    return tlView_ ? tlView_->delegate() : nullptr;
}

int64_t TLMediaView::indexAtTrackView() const
{
    return trackView_ ? trackView_->indexOfClipView(this) : mv::kNotFound;
}

double TLMediaView::trackStartTime() const
{
    return tlView_ ? tlView_->pixel2Time(static_cast<float>(frame_.x())) : 0.0;
}

double TLMediaView::duration() const
{
    return tlView_ ? tlView_->pixel2Time(static_cast<float>(frame_.width())) : 0.0;
}

void TLMediaView::setObservedObj(mv::Observable* item)
{
    // Setting the same item again must not register the view twice.
    if (item == observedObj_)
        return;
    if (observedObj_)
        observedObj_->removeObserver(this);
    observedObj_ = item;
    if (observedObj_)
        observedObj_->addObserver(this);
}

void TLMediaView::observeValue(const QString& key, mv::Observable& object, const mv::Change& change)
{
    (void)key;
    (void)object;
    (void)change;
}

void TLMediaView::setForegroundImagePath(const QString& path)
{
    // The same path keeps the loaded icon, so a file rewritten under its old name is not read
    // again.
    if (path != foregroundImagePath_)
        foregroundImage_ = QImage();
    foregroundImagePath_ = path;
}

bool TLMediaView::timesShown() const
{
    return enableShowTime() && TLLaneRules::showsTimes(frame_.width());
}

// ---- layers -------------------------------------------------------------------------------------

QImage TLMediaView::settingImage() const
{
    return QImage(QStringLiteral(":/Timeline/Setting_Normal.png"));
}

QRectF TLMediaView::settingButtonRect()
{
    const QRectF f = foregroundRect();
    const QSizeF image = pointSize(settingImage());
    // An image 16 wide needs a foreground of at least 36, otherwise the control gets no area at
    // all.
    const double w = image.width() + 20.0;
    if (w > f.width())
        return QRectF();
    return QRectF(f.x(), f.y() + (f.height() - image.height()) / 2.0, w, image.height());
}

QImage TLMediaView::keptBackground(bool selected)
{
    // The reference makes the answer land in the field of the asked state. A null answer leaves
    // the field empty, so the data source is asked again next time.
    QImage& kept = selected ? backgroundImageSelected_ : backgroundImageNormal_;
    if (kept.isNull()) {
        if (TimelineDataSource* source = dataSource())
            kept = selected ? source->timelineSelectedMediaBackground() : source->timelineNormalMediaBackground();
    }
    return kept;
}

QImage TLMediaView::keptLaneBackground(const LaneSkinQuestion& ask)
{
    QImage& kept = isSelected_ ? backgroundImageSelected_ : backgroundImageNormal_;
    if (kept.isNull()) {
        std::optional<QImage> asked;
        if (TimelineDataSource* source = dataSource())
            asked = ask(*source, laneIndex(), isSelected_);
        if (asked)
            kept = *asked;
    }
    // The fallback fills the same field with the media skin; once that is there, the lane's own
    // skin is no longer asked for.
    return kept.isNull() ? keptBackground(isSelected_) : kept;
}

int64_t TLMediaView::laneIndex() const
{
    return trackView_ ? trackView_->trackIndex() : 0;
}

QRectF TLMediaView::atSelectedHeight(const QRectF& rect) const
{
    if (isSelected_)
        return rect;
    // This reads the kept skins without loading them, so both must have been fetched before, as
    // backGroundRect does. With skins 46 and 40 high, y = 10 and height 40 become y = 4 and height
    // 46: the top stays at 50.
    const auto d = static_cast<float>(pointSize(backgroundImageSelected_).height()
                                      - pointSize(backgroundImageNormal_).height());
    return QRectF(rect.x(), rect.y() - d, rect.width(), rect.height() + d);
}

QRectF TLMediaView::fitForegroundIcon(const QRectF& rect, double ox, double oy)
{
    const auto ih = static_cast<float>(pointSize(foregroundImage_).height());
    if (rect.height() > ih)
        return QRectF(rect.x() + ox, rect.y() + (rect.height() - ih) / 2.0, rect.width() - 2.0 * ox, ih);
    const QRectF inset(rect.x() + ox, rect.y() + oy, rect.width() - 2.0 * ox, rect.height() - 2.0 * oy);
    // The target height is in pixels, hence the device pixel ratio. The scaled copy replaces the
    // kept icon, so later calls find it small enough, but the larger picture is gone.
    if (inset.height() > 0.0 && pointSize(foregroundImage_).height() > inset.height())
        foregroundImage_ = foregroundImage_.scaledToHeight(
            static_cast<int>(inset.height() * foregroundImage_.devicePixelRatio()), Qt::SmoothTransformation);
    return inset;
}

QFont TLMediaView::textFont(bool bold)
{
    QFont font = QApplication::font();
    font.setPointSizeF(TLConfig::useRegularSizeFont() ? 13.0 : 11.0);
    font.setBold(bold);
    return font;
}

QImage TLMediaView::backgroundImage()
{
    return keptBackground(isSelected_);
}

QRectF TLMediaView::backGroundRect()
{
    // backgroundImage answers for the current state only, so the flag is switched briefly to fetch
    // each missing skin and then put back. It is written directly because setIsSelected is virtual
    // and an override may do more than set it.
    const bool selected = isSelected_;
    if (backgroundImageNormal_.isNull()) {
        isSelected_ = false;
        backgroundImage();
    }
    if (backgroundImageSelected_.isNull()) {
        isSelected_ = true;
        backgroundImage();
    }
    isSelected_ = selected;
    const QRectF b = bounds();
    const double h = pointSize(backgroundImageNormal_).height();
    // The normal skin is centred in the frame: 40 high in a frame of 60 gives y = 10. A selected
    // skin of 46 then reaches down to y = 4 with the same top, so selecting a clip extends it only
    // downwards.
    QRectF r(std::floor(b.x()), b.y() + (b.height() - h) / 2.0, std::floor(b.width()), h);
    if (isSelected_) {
        const auto d = static_cast<float>(pointSize(backgroundImageSelected_).height() - h);
        r.setY(r.y() - d);
        r.setHeight(h + d);
    }
    r.translate(TLConfig::mediaBackgroundShadowXOffset(), TLConfig::mediaBackgroundShadowYOffset());
    return r;
}

QRectF TLMediaView::foregroundRect()
{
    // In a very narrow clip the insets can make the width negative; drawForeground skips such a
    // rectangle.
    const QRectF r = backGroundRect();
    const double ox = TLConfig::effectForegroundOffsetX();
    const double oy = TLConfig::effectForegroundOffsetY();
    return QRectF(r.x() + ox, r.y() + oy, r.width() - 2.0 * ox, r.height() - 2.0 * oy);
}

QRectF TLMediaView::titleRect()
{
    QRectF r = backGroundRect();
    if (!isSelected_) {
        const double h = pointSize(backgroundImageNormal_).height();
        const auto d = static_cast<float>(pointSize(backgroundImageSelected_).height() - h);
        r.setY(r.y() - d);
        r.setHeight(r.height() + d);
    }
    const auto ch = static_cast<float>(QFontMetricsF(textFont()).height());
    r = QRectF(r.x(), r.y() + (r.height() - ch) / 2.0 + TLConfig::mediaTextOffsetY(), r.width(), ch);
    // Takes the icon as loaded so far and does not load it; paint draws the foreground first,
    // which gives foregoundImage the chance to do so.
    const QImage icon = foregroundImage_;
    if (showForegroundImage_ && !icon.isNull()) {
        const QSizeF size = pointSize(icon);
        // The icon's width at the foreground's height: 80 by 40 in a height of 30 gives 60.
        const double s = size.width() * foregroundRect().height() / size.height();
        r.setX(r.x() + s);
        r.setWidth(r.width() - s);
    }
    return r;
}

QImage TLMediaView::readImageAtHeight(const QString& path, double height)
{
    QImageReader reader(path);
    const QSize size = reader.size();
    // The scaled size has to be set before read. A 4000 by 3000 photo for a height of 60.5 is read
    // at 80 by 60. When the reader can't tell the size, or the height is below 1, the picture is
    // read whole.
    if (size.isValid() && size.height() > 0 && height >= 1.0 && size.height() > height) {
        const int width = std::max(1, static_cast<int>(std::floor(size.width() * height / size.height())));
        reader.setScaledSize(QSize(width, static_cast<int>(std::floor(height))));
    }
    return reader.read();
}

QImage TLMediaView::foregoundImage()
{
    if (foregroundImage_.isNull() && !foregroundImagePath_.isEmpty() && QFileInfo::exists(foregroundImagePath_)) {
        const double height = foregroundRect().height();
        QImage image = readImageAtHeight(foregroundImagePath_, height);
        // Catches pictures that were read whole because their size was not known beforehand.
        if (!image.isNull() && height > 0.0 && image.height() > height)
            image = image.scaledToHeight(static_cast<int>(height), Qt::SmoothTransformation);
        // A failed read stores a null image, so the next call tries again. A loaded icon keeps the
        // height of this first load, even if the foreground later grows with the selection.
        foregroundImage_ = image;
    }
    return foregroundImage_;
}

// ---- drawing ------------------------------------------------------------------------------------

void TLMediaView::paint(YUpPainter& painter)
{
    // Later layers cover earlier ones, and the text's place depends on the icon that the
    // foreground step loads.
    drawBackground(painter);
    drawForeground(painter);
    drawSubTitle(painter);
}

void TLMediaView::drawBackground(YUpPainter& painter)
{
    const QImage image = backgroundImage();
    if (!image.isNull())
        NSImageDraw::drawConstHeightAtFrame(painter, image, inRoot(backGroundRect(), frame_));
}

void TLMediaView::drawForeground(YUpPainter& painter)
{
    if (!needShowForground())
        return;
    const QImage icon = foregoundImage();
    if (icon.isNull())
        return;
    const QRectF r = foregroundRect();
    if (r.width() < 2.0)
        return;
    QRectF source(0, 0, icon.width(), icon.height());
    // An icon too wide is cut to its middle, not squeezed: 100 wide in a place of 60 is drawn from
    // 20 to 80. A narrower one starts at the left edge.
    if (icon.width() > r.width())
        source = QRectF((icon.width() - r.width()) / 2.0, 0, r.width(), icon.height());
    const QRectF target = inRoot(QRectF(std::floor(r.x()), std::floor(r.y()), source.width(), source.height()), frame_);
    // The clip's rectangles have y up, so the target is flipped by the painter's height before it
    // goes to QPainter.
    painter.painter().drawImage(YUpPainter::flipped(target, painter.height()), icon, source);
    if (TLConfig::drawForegroundFrame()) {
        QPainterPath path;
        path.addRoundedRect(inRoot(QRectF(r.x(), r.y(), source.width(), source.height()), frame_), 1, 1);
        QPainter& p = painter.painter();
        // Saving keeps the frame's pen and brush from carrying over into later drawing.
        p.save();
        p.setPen(QPen(TLConfig::foregroundFrameColor().value_or(Qt::black), 1.0));
        p.setBrush(Qt::NoBrush);
        p.drawRect(YUpPainter::flipped(path.boundingRect(), painter.height()));
        p.restore();
    }
}

void TLMediaView::drawSubTitle(YUpPainter& painter)
{
    const QFont font = textFont();
    // The clip's own colour comes first, then the settings' colour, then white.
    const QColor colour = textColour_ ? *textColour_ : TLConfig::textColor().value_or(Qt::white);
    const QFontMetricsF metrics(font);
    const int centred = Qt::AlignHCenter | Qt::AlignVCenter;
    if (timesShown()) {
        const QRectF r = inRoot(titleRect(), frame_);
        // The widest time text shown, so that the centred text keeps clear of both ends.
        double timeWidth = 0.0;
        if (showStartTime_) {
            const QString text = startTimeString();
            const double w = metrics.horizontalAdvance(text);
            painter.drawText(QRectF(r.x(), r.y(), w, r.height()), text, font, colour, QColor(), centred);
            timeWidth = w;
        }
        if (showEndTime_) {
            const QString text = endTimeString();
            const double w = metrics.horizontalAdvance(text);
            painter.drawText(QRectF(r.x() + r.width() - w, r.y(), w, r.height()), text, font, colour, QColor(),
                             centred);
            timeWidth = std::max(timeWidth, w);
        }
        if (showSubTitle_) {
            const double gap = metrics.horizontalAdvance(QLatin1Char(' '));
            // The text is centred over the whole rectangle, so the wider time is reserved on both
            // sides: width 300, times of 40 and 50 and a gap of 4 leave 192. The floor of 0 covers
            // times that take up all the room.
            const double room = std::max(0.0, r.width() - 2.0 * (timeWidth + gap));
            painter.drawText(r, metrics.elidedText(subTitleString(), Qt::ElideRight, room), font, colour, QColor(),
                             centred);
        }
        return;
    }
    // Without times the text may use the full width before it is shortened.
    if (showSubTitle_) {
        const QRectF r = inRoot(titleRect(), frame_);
        painter.drawText(r, metrics.elidedText(subTitleString(), Qt::ElideRight, r.width()), font, colour, QColor(),
                         centred);
    }
}
