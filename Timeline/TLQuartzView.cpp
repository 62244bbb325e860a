/*
 * Keeps an effect clip's photos in slot views, laid out in the clip's photo zone, and shows its
 * skin and setting control. A photo that ends one clip and begins the next can be one slot view
 * held by both through shared pointers; insertImageViewAt sets up that sharing and
 * sharedImageRectAtIndex recognises it by pointer equality. Model changes enter through
 * observeValue and reach the views on the main thread. Slots are inserted or removed first and
 * laid out afterwards, since a slot's rectangle depends on which views the neighbours hold.
 */
#include "TLQuartzView.h"

#include "NSViewCategory.h"
#include "TLConfig.h"
#include "TLImageView.h"
#include "TLLaneRules.h"
#include "TLTimeLineView.h"
#include "TLTrackView.h"
#include "TLVideoTrackView.h"
#include "TimelineDataSource.h"
#include "TimelineDelegate.h"

#include <Check.h>
#include <MainThread.h>
#include <YUpPainter.h>

#include <QMenu>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {

// This text is both the menu label and the key that popupButtonClick compares, so the two must
// stay the same; another label would make the click do nothing.
const QString kSetDuration = QStringLiteral("Set duration");

} // namespace

TLQuartzView::TLQuartzView()
{
    setShowSubTitle(TLConfig::showEffectTitle());
    setShowForegroundImage(TLConfig::showEffectForeground());
}

TLQuartzView::~TLQuartzView()
{
    // A button deleted earlier by its parent widget has left its QPointer null, and deleting null
    // does nothing.
    delete settingButton_.data();
    delete customPopUpButton_.data();
}

// ---- photo slot views -----------------------------------------------------------------------------

TLQuartzView::ImageViewPtr TLQuartzView::firstImageView() const
{
    return imageViews_.empty() ? nullptr : imageViews_.front();
}

TLQuartzView::ImageViewPtr TLQuartzView::lastImageView() const
{
    return imageViews_.empty() ? nullptr : imageViews_.back();
}

TLQuartzView::ImageViewPtr TLQuartzView::imageViewAtIndex(int64_t offset) const
{
    if (offset < 0 || offset >= imageViewCount())
        return nullptr;
    return imageViews_[static_cast<size_t>(offset)];
}

int64_t TLQuartzView::indexOfImageView(const TLImageView* view) const
{
    for (size_t i = 0; i < imageViews_.size(); ++i) {
        if (imageViews_[i].get() == view)
            return static_cast<int64_t>(i);
    }
    return mv::kNotFound;
}

void TLQuartzView::addImageView(ImageViewPtr view)
{
    if (!view)
        return;
    view->setTimelineView(tlView());
    imageViews_.push_back(std::move(view));
    if (tlView())
        tlView()->showSlider();
}

void TLQuartzView::removeImageViewAtIndex(int64_t offset)
{
    if (offset < 0 || offset >= imageViewCount())
        return;
    // Only this clip's hold on the view ends; a neighbour that shares it keeps it alive.
    imageViews_.erase(imageViews_.begin() + offset);
}

void TLQuartzView::clearImageViews()
{
    imageViews_.clear();
}

void TLQuartzView::replaceFirstImageViewWithView(ImageViewPtr view)
{
    MV_CHECK(!imageViews_.empty());
    imageViews_.front() = std::move(view);
}

void TLQuartzView::replaceLastImageViewWithView(ImageViewPtr view)
{
    MV_CHECK(imageViewCount() == maxImageViewCount_ && maxImageViewCount_ > 0);
    imageViews_[static_cast<size_t>(maxImageViewCount_ - 1)] = std::move(view);
}

// Keeps a full clip at its size: with a maximum of 2 and slots A, B, inserting C at 1 leaves A, C
// and returns B for the caller to place elsewhere. Inserted at 2, C itself comes back. Null means
// there was room.
TLQuartzView::ImageViewPtr TLQuartzView::insertImageView(ImageViewPtr view, int64_t offset)
{
    MV_CHECK(view && offset >= 0 && offset <= imageViewCount());
    const bool wasFull = imageViewCount() >= maxImageViewCount_;
    imageViews_.insert(imageViews_.begin() + offset, std::move(view));
    if (!wasFull)
        return nullptr;
    ImageViewPtr overflow = imageViews_.back();
    imageViews_.pop_back();
    return overflow;
}

TLQuartzView* TLQuartzView::neighbour(int64_t quartzIndex) const
{
    if (!trackView() || quartzIndex < 0)
        return nullptr;
    // The cast gives null for a clip of another kind, and the test above does so for negative
    // indexes, so callers may pass q - 1 or q - 2 without checking.
    return dynamic_cast<TLQuartzView*>(trackView()->clipViewAtIndex(quartzIndex));
}

// ---- geometry -----------------------------------------------------------------------------------

QRectF TLQuartzView::imageZoneRect() const
{
    const QRectF f = frame();
    TimelineDataSource* source = dataSource();
    // The photo zone is what the effect lane leaves of the clip: 100 high with an effect lane of
    // 30 gives 70, at the clip's bottom or starting 30 above it. Without a data source the first
    // slot view's height serves, and without that the height stays 0.
    float h = 0.0f;
    if (source)
        h = static_cast<float>(f.height() - source->timelineFrameForEffectTrackView().height());
    else if (ImageViewPtr first = firstImageView())
        h = static_cast<float>(first->frame().height());
    const QRectF bottom(f.x(), f.y(), f.width(), h);
    const QRectF top(f.x(), f.y() + f.height() - h, f.width(), h);
    if (!TLConfig::videoTrackIsTheSameWithEffectTrack())
        return top;
    switch (TLConfig::imagePosition()) {
    case 3:
        return bottom;
    case 1:
        return top;
    default:
        return f;
    }
}

QRectF TLQuartzView::imageRectAtIndex(int64_t offset) const
{
    TimelineDataSource* source = dataSource();
    const bool connected = TLConfig::transitionConnectedToImage() && source
        && source->timelineImageForTransitionBackground().has_value();
    return TLLaneRules::imageRectAtIndex(frame(), imageZoneRect(), maxImageViewCount_, offset, connected);
}

// Gives the rectangle that a slot view covers across clip borders. Both holders of a shared view
// must reach the same answer, since either may set its frame. With the left clip's last slot 50
// wide at 150 and the right clip's first 40 wide at 200, both arrive at 150 with a width of 90.
QRectF TLQuartzView::sharedImageRectAtIndex(int64_t offset) const
{
    const int64_t q = indexAtTrackView();
    const QRectF own = imageRectAtIndex(offset);
    if (q == mv::kNotFound || imageViews_.empty())
        return own;
    const auto widened = [](QRectF r, double by) {
        r.setWidth(r.width() + by);
        return r;
    };
    // Whether two clips show their common photo through one slot view.
    const auto joined = [](const TLQuartzView* left, const TLQuartzView* right) {
        return left && right && left->lastImageView() && left->lastImageView() == right->firstImageView();
    };
    TLQuartzView* prev = neighbour(q - 1);
    TLQuartzView* next = neighbour(q + 1);
    const auto* self = this;
    const int64_t last = maxImageViewCount_ - 1;
    if (offset == 0) {
        TLQuartzView* prevTwo = neighbour(q - 2);
        // A one-slot clip between two others can have its only view shared on both sides, so the
        // view spans three clips: slots of 40, 30 and 50 make 120, starting where the first of
        // them does.
        if (joined(prevTwo, prev) && joined(prev, self) && prev->maxImageViewCount() == 1)
            return widened(prevTwo->imageRectAtIndex(prevTwo->maxImageViewCount() - 1),
                           prev->imageRectAtIndex(0).width() + own.width());
        if (joined(prev, self)) {
            QRectF r = widened(prev->imageRectAtIndex(prev->maxImageViewCount() - 1), own.width());
            if (maxImageViewCount_ == 1 && joined(self, next))
                r = widened(r, next->imageRectAtIndex(0).width());
            return r;
        }
    }
    // Not an else: in a one-slot clip offset 0 is also the last, and if nothing joins on the left,
    // the right side still has to be looked at.
    if (offset == last) {
        TLQuartzView* nextTwo = neighbour(q + 2);
        if (joined(self, next) && joined(next, nextTwo) && next->maxImageViewCount() == 1) {
            const double d = next->imageRectAtIndex(0).width() + own.width();
            return widened(nextTwo->imageRectAtIndex(0), d).translated(-d, 0);
        }
        if (joined(self, next))
            return widened(next->imageRectAtIndex(0), own.width()).translated(-own.width(), 0);
    }
    return own;
}

void TLQuartzView::resizeImageViewBeginFrom(int64_t offset)
{
    for (int64_t i = std::max<int64_t>(offset, 0); i < imageViewCount(); ++i)
        imageViews_[static_cast<size_t>(i)]->setFrame(sharedImageRectAtIndex(i));
}

TLQuartzView::ImageViewPtr TLQuartzView::insertImageViewAt(int64_t offset, int64_t quartzIndex)
{
    TimelineDataSource* source = dataSource();
    MV_CHECK(source);
    const QStringList paths = source->timelineImagesOfQuartzAtIndex(quartzIndex);
    // The data source must already list the new photo, since the path is read from it by offset.
    MV_CHECK(offset >= 0 && offset < paths.size());
    const QString path = paths[static_cast<int>(offset)];
    ImageViewPtr view;
    const auto sameAs = [&path](const ImageViewPtr& other) { return other && other->foregroundImagePath() == path; };
    if (offset == 0) {
        TLQuartzView* prev = neighbour(quartzIndex - 1);
        // The neighbour's view is taken over only if path and data source agree that the photo is
        // the same; two one-slot clips side by side keep separate views. A view taken over keeps
        // its frame until the slots are laid out again.
        if (prev && sameAs(prev->lastImageView()) && source->timelineHasSameImageWithPrevQuartzObjectAtIndex(quartzIndex)
            && !(prev->maxImageViewCount() == 1 && maxImageViewCount_ == 1))
            view = prev->lastImageView();
    } else if (offset == maxImageViewCount_ - 1) {
        // Reached only when offset is not 0, so a one-slot clip looks for a shared view in the
        // clip before it and not in the one after.
        TLQuartzView* next = neighbour(quartzIndex + 1);
        if (next && sameAs(next->firstImageView()) && source->timelineHasSameImageWithNextQuartzObjectAtIndex(quartzIndex)
            && !(next->maxImageViewCount() == 1 && maxImageViewCount_ == 1))
            view = next->firstImageView();
    }
    if (!view) {
        view = std::make_shared<TLImageView>();
        view->setTimelineView(tlView());
        view->setTrackView(trackView());
        view->setFrame(imageRectAtIndex(offset));
        view->setForegroundImagePath(path);
        // While photos move, the lane keeps their thumbnails: no need to load them again.
        if (const auto* lane = dynamic_cast<const TLVideoTrackView*>(trackView())) {
            if (const QHash<QString, QImage>* kept = lane->movingimagesDictionary()) {
                if (const auto it = kept->constFind(path); it != kept->cend())
                    view->setForegroundImage(*it);
            }
        }
        view->setIsLastImage(offset == maxImageViewCount_ - 1);
        if (TimelineDelegate* d = delegate())
            d->timelineImageViewDidCreated(view.get(), quartzIndex, offset);
    }
    // The list of paths can be ahead of the slots, and insert accepts no position beyond the end.
    MV_CHECK(offset <= imageViewCount());
    imageViews_.insert(imageViews_.begin() + offset, view);
    return view;
}

void TLQuartzView::checkPrevQuartzView()
{
    const int64_t q = indexAtTrackView();
    if (q == mv::kNotFound || q == 0)
        return;
    // Only the previous clip's last slot can be shared with this one, so laying out starts there.
    if (TLQuartzView* prev = neighbour(q - 1))
        prev->resizeImageViewBeginFrom(prev->maxImageViewCount() - 1);
}

// ---- skins and rectangles -------------------------------------------------------------------------

QImage TLQuartzView::settingImage() const
{
    if (TimelineDataSource* source = dataSource()) {
        if (std::optional<QImage> image = source->timelineImageForEffectSettingButton())
            return *image;
    }
    return TLMediaView::settingImage();
}

QRectF TLQuartzView::settingButtonRect()
{
    const QRectF f = frame();
    // The custom pop-up's size, else the built-in pop-up's picture: a button made to the size
    // of an empty rectangle would never show, and its Set duration with it.
    const QSizeF p = customPopUpButton_ ? QSizeF(customPopUpButton_->size()) : pointSize(settingImage());
    // The place is 3 in from the left and 7 below the top, in the root's coordinates: a frame at y
    // 20, 80 high, with a button 16 high gives 77.
    return QRectF(f.x() + 3, f.y() + f.height() - p.height() - 7, p.width(), p.height());
}

QImage TLQuartzView::backgroundImage()
{
    TimelineDataSource* source = dataSource();
    const bool selected = isSelected();
    // A reference, so that a new answer below also becomes the fallback for a later call without
    // one.
    QImage& kept = selected ? backgroundImageSelected_ : backgroundImageNormal_;
    if (!source)
        return kept;
    std::optional<QImage> answer;
    // Without themes each clip takes the transition skin, whatever its slot count. With themes, 1
    // slot means a movie or motion skin, 2 a transition skin, and other counts the themes skin.
    const int64_t count = TLConfig::supportThemes() ? maxImageViewCount_ : 2;
    if (count == 2)
        answer = selected ? source->timelineImageForSelectedTransitionBackground()
                          : source->timelineImageForTransitionBackground();
    else if (count == 1 && isVideo())
        answer = selected ? source->timelineImageForSelectedMovieBackground() : source->timelineImageForMovieBackground();
    else if (count == 1)
        answer = selected ? source->timelineImageForSelectedMotionBackground()
                          : source->timelineImageForMotionBackground();
    else
        answer = selected ? source->timelineImageForSelectedThemesBackground()
                          : source->timelineImageForThemesBackground();
    if (answer)
        kept = *answer;
    else if (!TLConfig::supportThemes())
        return keptBackground(selected);
    return kept;
}

QRectF TLQuartzView::backGroundRect()
{
    TimelineDataSource* source = dataSource();
    if (!source)
        return TLMediaView::backGroundRect();
    const QRectF e = source->timelineFrameForEffectTrackView();
    const QSizeF image = pointSize(backgroundImage());
    const QRectF b = bounds();
    QRectF r = b;
    if (TLConfig::videoTrackIsTheSameWithEffectTrack()) {
        switch (TLConfig::effectPosition()) {
        case 3:
            r.moveTop(b.y());
            break;
        case 1:
            // With bounds 100 high and a skin of 24, this place starts at 72, which leaves 4 free
            // above the skin; the centred one starts at 38.
            r.moveTop(b.y() + b.height() - image.height() - 4);
            break;
        default:
            r.moveTop(b.y() + (b.height() - image.height()) / 2.0);
            break;
        }
    } else {
        r.moveTop(b.y() + (e.height() - image.height()) / 2.0);
    }
    r.setHeight(image.height());
    if (TLConfig::transitionConnectedToImage() && maxImageViewCount_ == 2) {
        const double width = std::min(image.width(), b.width());
        // setX moves only the left edge and so changes the width, which is why setWidth has to
        // follow. A skin 60 wide in a clip of 200 gets x 70.
        r.setX(b.x() + (b.width() - width) / 2.0);
        r.setWidth(width);
        // The skin moves from the effect strip to the middle of the photo zone: with 100 in all,
        // 30 for effects and a skin of 20, it starts at 55 when the photos are on top and at 25
        // when they are below.
        if (TLConfig::imagePosition() == 1)
            r.moveTop(b.y() + e.height() + (b.height() - e.height() - image.height()) / 2.0);
        else if (TLConfig::imagePosition() == 3)
            r.moveTop(b.y() + (b.height() - e.height() - image.height()) / 2.0);
    } else {
        r.setX(std::floor(r.x()));
        r.setWidth(std::floor(r.width()));
    }
    return r;
}

QRectF TLQuartzView::foregroundRect()
{
    QRectF r = TLMediaView::foregroundRect();
    r.setWidth(r.width() - TLConfig::effectBackgroundShadowXOffset());
    r.translate(0, TLConfig::effectBackgroundShadowYOffset());
    return r;
}

bool TLQuartzView::needShowForground() const
{
    if (TLConfig::showSettingForEffect())
        return showForegroundImage() && !isSelected();
    return showForegroundImage();
}

bool TLQuartzView::drawsItself() const
{
    // The kinds are tested in this order, and the first that fits decides; a clip of none of these
    // kinds is drawn whatever the settings.
    if (isKenburns())
        return TLConfig::showKenburns();
    if (isVideo())
        return TLConfig::showMovieEffect();
    if (isNone())
        return TLConfig::showNoneEffect();
    return true;
}

void TLQuartzView::paint(YUpPainter& painter)
{
    if (drawsItself())
        TLMediaView::paint(painter);
}

// ---- the setting button -----------------------------------------------------------------------------

void TLQuartzView::setIsSelected(bool selected)
{
    TLMediaView::setIsSelected(selected);
    TimelineDelegate* d = delegate();
    if (d && d->timelineRespondsTo(TLDelegateRequest::EffectPopupMenuButton)) {
        if (!customPopUpAsked_) {
            customPopUpAsked_ = true;
            // A movie asks with 0 in place of its slot count. The delegate is asked just once, so
            // a later change of the count brings no other pop-up.
            customPopUpButton_ = d->timelineEffectPopupMenuButton(isVideo() ? 0 : maxImageViewCount_);
            if (customPopUpButton_) {
                customPopUpButton_->setParent(tlView());
                customPopUpButton_->hide();
            }
        }
        showCustomPopUp(selected);
        return;
    }
    if (!settingButton_) {
        settingButton_ = NSViewCategory::createPopupButtonWithImage(
            settingImage(), settingButtonRect(), {}, tlView(), nullptr).release();
        settingButton_->hide();
        QObject::connect(settingButton_->menu(), &QMenu::triggered,
                         [this](QAction* action) { popupButtonClick(action->text()); });
    }
    if (!TLConfig::showSettingForEffect() || isVideo())
        return;
    if (!selected) {
        settingButton_->hide();
        return;
    }
    TimelineDataSource* source = dataSource();
    if (source && source->timelineIsRunning())
        return;
    QMenu* menu = settingButton_->menu();
    const QList<QAction*> items = menu->actions();
    const bool hasItem = std::any_of(items.begin(), items.end(), [](QAction* a) { return a->text() == kSetDuration; });
    if (!hasItem)
        menu->addAction(kSetDuration);
    if (tlView()) {
        const QRectF r = settingButtonRect();
        settingButton_->setGeometry(YUpPainter::flipped(r, tlView()->height()).toRect());
        settingButton_->setIconSize(settingButton_->size());
        settingButton_->show();
        tlView()->showSlider();
    }
}

void TLQuartzView::showCustomPopUp(bool selected)
{
    if (!customPopUpButton_ || !TLConfig::showSettingForEffect())
        return;
    if (!selected || !tlView()) {
        customPopUpButton_->hide();
        return;
    }
    const QRectF r = settingButtonRect();
    customPopUpButton_->setGeometry(YUpPainter::flipped(r, tlView()->height()).toRect());
    if (frame().width() > r.width()) {
        customPopUpButton_->show();
        tlView()->showSlider();
    }
}

QStringList TLQuartzView::settingMenuTitles() const
{
    QStringList titles;
    if (settingButton_) {
        for (QAction* action : settingButton_->menu()->actions())
            titles << action->text();
    }
    return titles;
}

bool TLQuartzView::settingButtonVisible() const
{
    // isVisibleTo asks whether the button is hidden within its parent, so the answer does not
    // depend on the window being on screen.
    if (customPopUpButton_)
        return customPopUpButton_->isVisibleTo(customPopUpButton_->parentWidget());
    return settingButton_ && settingButton_->isVisibleTo(settingButton_->parentWidget());
}

void TLQuartzView::popupButtonClick(const QString& title)
{
    if (title != kSetDuration || !tlView())
        return;
    if (TimelineDelegate* d = delegate())
        d->timelineSettingDurationForQuartzViewAtIndex(indexAtTrackView());
}

// ---- following the model object ---------------------------------------------------------------------

void TLQuartzView::observeValue(const QString& key, mv::Observable& object, const mv::Change& change)
{
    (void)object;
    // The delegate is told about every observed key, before the change is applied here and even if
    // nothing below handles it.
    if (TimelineDelegate* d = delegate())
        d->timelineViewDidChanged();
    const int64_t q = indexAtTrackView();
    if (key == QLatin1String("images")) {
        if (q == mv::kNotFound)
            return;
        // imagesChanged takes just the first index for these two kinds, so a change that carried
        // more would lose the rest. A removal may carry several.
        if (change.kind == mv::ChangeKind::Insertion || change.kind == mv::ChangeKind::Replacement)
            MV_CHECK(change.indexes.size() == 1);
        // The change is captured by reference, so the call has to finish before this method
        // returns.
        mv::runOnMainThread([this, &change, q] { imagesChanged(change, q); }, true);
    } else if (key == QLatin1String("trackStart") || key == QLatin1String("duration")) {
        TimelineDataSource* source = dataSource();
        if (!source || !tlView() || q == mv::kNotFound)
            return;
        // Place and length are read from the data source and not from the change, so one path
        // serves both keys.
        const TLTimeRange t = source->timelineQuartzObjectTrackStart(q);
        const float x = tlView()->time2Pixel(t.start);
        const float w = tlView()->time2Pixel(t.duration);
        mv::runOnMainThread(
            [this, x, w] {
                setFrame(QRectF(x, frame().y(), w, frame().height()));
                resizeImageViewBeginFrom(0);
                // The lane finds the clip at its new time too.
                if (TLTrackView* lane = trackView()) {
                    if (const int64_t index = lane->indexOfClipView(this); index != mv::kNotFound)
                        lane->refreshSubviewAtIndex(index);
                }
                tlView()->updateTimelineViewFrame();
            },
            true);
    } else if (key == QLatin1String("quartzName")) {
        if (const std::optional<QString> name = mv::newValueOf<QString>(change))
            mv::runOnMainThread([this, n = *name] {
                setQuartzName(n);
                redraw();
            }, true);
    } else if (key == QLatin1String("needImageCount")) {
        if (const std::optional<qint64> count = mv::newValueOf<qint64>(change))
            mv::runOnMainThread([this, c = *count] {
                setMaxImageViewCount(c);
                redraw();
            }, true);
    }
}

void TLQuartzView::redraw()
{
    if (tlView())
        tlView()->update();
}

void TLQuartzView::imagesChanged(const mv::Change& change, int64_t quartzIndex)
{
    switch (change.kind) {
    case mv::ChangeKind::Insertion: {
        const int64_t offset = change.indexes.front();
        insertImageViewAt(offset, quartzIndex);
        if (tlView())
            tlView()->showSlider();
        resizeImageViewBeginFrom(offset);
        break;
    }
    case mv::ChangeKind::Removal:
        // Backwards, so that each removal leaves the lower indexes valid: taking 1 and 2 out of A,
        // B, C leaves A, while forwards 2 would be past the end after the first step and C would
        // stay. The indexes have to be ascending, as the layout then starts at the first of them.
        for (auto it = change.indexes.rbegin(); it != change.indexes.rend(); ++it)
            removeImageViewAtIndex(*it);
        if (!change.indexes.empty())
            resizeImageViewBeginFrom(change.indexes.front());
        // If the first slot was shared, the previous clip's last view still spans the old width
        // and has to shrink to its own part.
        checkPrevQuartzView();
        break;
    case mv::ChangeKind::Replacement: {
        const int64_t offset = change.indexes.front();
        removeImageViewAtIndex(offset);
        insertImageViewAt(offset, quartzIndex);
        if (tlView())
            tlView()->showSlider();
        resizeImageViewBeginFrom(offset);
        checkPrevQuartzView();
        break;
    }
    // A whole new list does not touch the slot views here.
    case mv::ChangeKind::Setting:
        break;
    }
}
