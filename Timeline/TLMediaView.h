#pragma once
// The base of every view that shows one item of a lane (an effect object, a photo slot, a sound
// clip, a title): a background skin, an optional foreground icon and one line of text with
// optional start and end times at its ends, plus the setting control shown while selected.
//
// A clip view is not a widget: the root timeline view holds it through its lane and paints it.
// Its frame is in root coordinates (y up); the rectangles it answers are in its own
// coordinates, (0, 0) at its bottom-left corner, unless said otherwise. It is used on the main
// thread; the model item it follows may report changes on other threads.

#include <Observable.h>

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class TLTimeLineView;
class TLTrackView;
class TimelineDataSource;
class TimelineDelegate;
class YUpPainter;

class TLMediaView : public mv::Observer {
public:
    TLMediaView();
    ~TLMediaView() override;
    TLMediaView(const TLMediaView&) = delete;
    TLMediaView& operator=(const TLMediaView&) = delete;

    // ---- where it lives ----
    QRectF frame() const { return frame_; }
    void setFrame(const QRectF& frame) { frame_ = frame; }
    QRectF bounds() const { return QRectF(0, 0, frame_.width(), frame_.height()); }
    TLTimeLineView* tlView() const { return tlView_; }
    void setTimelineView(TLTimeLineView* view) { tlView_ = view; }
    TLTrackView* trackView() const { return trackView_; }
    void setTrackView(TLTrackView* lane) { trackView_ = lane; }
    TimelineDataSource* dataSource() const;
    TimelineDelegate* delegate() const;
    // Its position in its lane; kNotFound when the lane does not hold it.
    int64_t indexAtTrackView() const;
    // The frame's x and width as times.
    double trackStartTime() const;
    double duration() const;

    // ---- the model item it follows (registered with it, left when replaced or destroyed) ----
    mv::Observable* observedObj() const { return observedObj_; }
    void setObservedObj(mv::Observable* item);
    void observeValue(const QString& key, mv::Observable& object, const mv::Change& change) override;

    // ---- state ----
    bool isSelected() const { return isSelected_; }
    virtual void setIsSelected(bool selected) { isSelected_ = selected; }
    bool isTemporary() const { return isTemporary_; }
    void setIsTemporary(bool temporary) { isTemporary_ = temporary; }
    bool showStartTime() const { return showStartTime_; }
    void setShowStartTime(bool show) { showStartTime_ = show; }
    bool showEndTime() const { return showEndTime_; }
    void setShowEndTime(bool show) { showEndTime_ = show; }
    bool showSubTitle() const { return showSubTitle_; }
    void setShowSubTitle(bool show) { showSubTitle_ = show; }
    bool showForegroundImage() const { return showForegroundImage_; }
    void setShowForegroundImage(bool show) { showForegroundImage_ = show; }
    QString foregroundImagePath() const { return foregroundImagePath_; }
    // A new path drops the icon loaded from the old one.
    void setForegroundImagePath(const QString& path);
    QImage foregroundImage() const { return foregroundImage_; }
    void setForegroundImage(const QImage& image) { foregroundImage_ = image; }

    // The text's colour; unset: the settings' text colour.
    std::optional<QColor> textColour() const { return textColour_; }
    void setTextColour(const std::optional<QColor>& colour) { textColour_ = colour; }

    virtual bool leftBoundScalable() const { return true; }
    virtual bool rightBoundScalable() const { return true; }

    // ---- layers ----
    virtual QImage settingImage() const;
    virtual QRectF settingButtonRect();
    virtual QImage backgroundImage();
    virtual QRectF backGroundRect();
    virtual QRectF foregroundRect();
    virtual QRectF titleRect();
    // The icon, loaded on first use and scaled down to the foreground rectangle's height.
    virtual QImage foregoundImage();
    virtual bool needShowForground() const { return showForegroundImage_; }
    bool enableShowTime() const { return showStartTime_ || showEndTime_; }
    // Whether the time texts are drawn: wanted, and the clip wider than 165.
    bool timesShown() const;
    virtual QString startTimeString() const { return {}; }
    virtual QString endTimeString() const { return {}; }
    virtual QString subTitleString() const { return {}; }

    // Background, foreground and text, in that order, at the frame.
    virtual void paint(YUpPainter& painter);

protected:
    // A picture file read no taller than `height` (never enlarged): a large photo is decoded at
    // the reduced size rather than whole, so a timeline of camera photos paints at once.
    static QImage readImageAtHeight(const QString& path, double height);
    virtual void drawBackground(YUpPainter& painter);
    virtual void drawForeground(YUpPainter& painter);
    virtual void drawSubTitle(YUpPainter& painter);
    // The state's kept skin, asked of the data source while it is missing.
    QImage keptBackground(bool selected);
    // The state's kept skin of a sound or title clip: asked of `ask` (data source, lane index,
    // selected) while it is missing; the media skin when that gives none.
    using LaneSkinQuestion = std::function<std::optional<QImage>(TimelineDataSource&, int64_t, bool)>;
    QImage keptLaneBackground(const LaneSkinQuestion& ask);
    // The index of the clip's lane among the lanes of its kind; 0 without a lane.
    int64_t laneIndex() const;
    // An unselected clip's rectangle at the selected skin's height: the top stays, it reaches
    // further down by the difference of the two skins' heights.
    QRectF atSelectedHeight(const QRectF& rect) const;
    // A sound or title clip's icon place in `rect`: an icon shorter than the rectangle gets a
    // strip of its height, centred, inset `ox` at each side; otherwise the rectangle inset by
    // (`ox`, `oy`), and an icon taller than that is scaled down to it once.
    QRectF fitForegroundIcon(const QRectF& rect, double ox, double oy);
    // The font of the clip texts: the size the settings ask for, bold on request.
    static QFont textFont(bool bold = false);
    QImage backgroundImageNormal_;
    QImage backgroundImageSelected_;

private:
    QRectF frame_;
    TLTimeLineView* tlView_ = nullptr;
    TLTrackView* trackView_ = nullptr;
    mv::Observable* observedObj_ = nullptr;
    bool isSelected_ = false;
    bool isTemporary_ = false;
    bool showStartTime_ = false;
    bool showEndTime_ = false;
    bool showSubTitle_ = false;
    bool showForegroundImage_ = true;
    QString foregroundImagePath_;
    QImage foregroundImage_;
    std::optional<QColor> textColour_;
};
