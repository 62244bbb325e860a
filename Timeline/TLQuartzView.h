#pragma once
// The clip view of one effect object on the video lane (an effect, or a movie clip): the
// effect's skin by kind, its composition name as the text line, the setting button while
// selected, and the photo slot views of the photos it consumes. Neighbouring objects that share
// a photo share its slot view, which then spans both clips.
//
// It follows its model object: "images" (the photo list), "trackStart" and "duration" (its
// frame), "quartzName" and "needImageCount". Changes reported on another thread are made on the
// main thread while that thread waits.

#include "TLMediaView.h"

#include <IndexSet.h>

#include <QPointer>
#include <QToolButton>

#include <memory>
#include <vector>

class TLImageView;

class TLQuartzView : public TLMediaView {
public:
    TLQuartzView();
    ~TLQuartzView() override;

    QString quartzName() const { return quartzName_; }
    void setQuartzName(const QString& name) { quartzName_ = name; }
    // How many photos the effect consumes.
    int64_t maxImageViewCount() const { return maxImageViewCount_; }
    void setMaxImageViewCount(int64_t count) { maxImageViewCount_ = count; }
    mv::IndexSet& selectedIndexs() { return selectedIndexs_; }
    const mv::IndexSet& selectedIndexs() const { return selectedIndexs_; }

    bool isVideo() const { return quartzName_ == QLatin1String("Movie"); }
    bool isKenburns() const { return quartzName_ == QLatin1String("Ken Burns"); }
    bool isNone() const { return quartzName_ == QLatin1String("None"); }
    bool isMotion() const { return maxImageViewCount_ == 1 && !isVideo() && !isNone(); }

    // ---- photo slot views ----
    using ImageViewPtr = std::shared_ptr<TLImageView>;
    const std::vector<ImageViewPtr>& imageViews() const { return imageViews_; }
    bool isEmpty() const { return imageViews_.empty(); }
    int64_t imageViewCount() const { return static_cast<int64_t>(imageViews_.size()); }
    bool hasEnoughImageViews() const { return imageViewCount() == maxImageViewCount_; }
    ImageViewPtr firstImageView() const;
    ImageViewPtr lastImageView() const;
    ImageViewPtr imageViewAtIndex(int64_t offset) const;
    int64_t indexOfImageView(const TLImageView* view) const;
    void addImageView(ImageViewPtr view);
    void removeImageViewAtIndex(int64_t offset);
    void clearImageViews();
    // The first slot view gives way to `view`; the list must not be empty.
    void replaceFirstImageViewWithView(ImageViewPtr view);
    // The slot at the last offset gives way to `view`; the list must be full.
    void replaceLastImageViewWithView(ImageViewPtr view);
    // Inserts `view` at `offset` (at most the count). When the list was already full its last
    // view is taken out and returned; else nothing is returned.
    ImageViewPtr insertImageView(ImageViewPtr view, int64_t offset);

    // ---- geometry (root coordinates) ----
    // Where the slots lie: the strip under or over the effect band, or the whole frame.
    QRectF imageZoneRect() const;
    // Slot `offset`: the frame split in equal parts across the zone; a transition drawn joined
    // to its photos has slots of no width.
    QRectF imageRectAtIndex(int64_t offset) const;
    // The slot rectangle `offset`, widened over the neighbours that show it through the same
    // slot view.
    QRectF sharedImageRectAtIndex(int64_t offset) const;
    // Frames the slots from `offset` on.
    void resizeImageViewBeginFrom(int64_t offset);
    // Inserts the slot of photo `offset`: the neighbour's when it shows the same photo and the
    // model says it is shared (two one-photo objects never share), else a new one.
    ImageViewPtr insertImageViewAt(int64_t offset, int64_t quartzIndex);

    // ---- overrides ----
    QImage settingImage() const override;
    // In root coordinates: the top-left corner of the clip, 3 in and 7 down.
    QRectF settingButtonRect() override;
    QImage backgroundImage() override;
    QRectF backGroundRect() override;
    QRectF foregroundRect() override;
    QString subTitleString() const override { return quartzName_; }
    bool needShowForground() const override;
    // Whether the clip draws at all: a "Ken Burns", movie or "None" clip may be set to show
    // only its photo slots.
    bool drawsItself() const;
    void paint(YUpPainter& painter) override;
    void setIsSelected(bool selected) override;
    void observeValue(const QString& key, mv::Observable& object, const mv::Change& change) override;
    // The setting button's menu titles, empty before the first selection.
    QStringList settingMenuTitles() const;
    // Whether the setting button is shown.
    bool settingButtonVisible() const;
    // A title of the setting menu was chosen.
    void popupButtonClick(const QString& title);

private:
    QString quartzName_;
    int64_t maxImageViewCount_ = 0;
    std::vector<ImageViewPtr> imageViews_;
    mv::IndexSet selectedIndexs_;
    // Children of the root view: the root view may delete them first.
    QPointer<QToolButton> settingButton_;
    // The delegate's own setting control, asked for once and shown instead of the built-in one.
    QPointer<QWidget> customPopUpButton_;
    bool customPopUpAsked_ = false;

    TLQuartzView* neighbour(int64_t quartzIndex) const;
    void imagesChanged(const mv::Change& change, int64_t quartzIndex);
    void checkPrevQuartzView();
    void redraw();
    void showCustomPopUp(bool selected);
};
