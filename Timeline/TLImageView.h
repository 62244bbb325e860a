#pragma once
// The view of one photo slot of an effect object on the video lane: a photo, a movie clip's
// thumbnail cell ("_movie_flag_" in its path) or a blank cell ("Blank.png"). It draws the
// photo's thumbnail (tiled across the slot when stretched), shows its editing button while
// selected, and routes clicks: a single click to the controller and the root view, a double
// click to the movie trim editor or the photo editor.
//
// TLPromptView is the rounded outline the video lane shows round a clip while one of its ends
// is dragged.

#include "TLMediaView.h"

#include <QColor>

#include <QPointer>
#include <QToolButton>

#include <memory>

class QMenu;

class TLImageView : public TLMediaView {
public:
    TLImageView();
    ~TLImageView() override;

    bool isLastImage() const { return isLastImage_; }
    void setIsLastImage(bool last) { isLastImage_ = last; }
    bool isMovieThumbnail() const { return foregroundImagePath().contains(QLatin1String("_movie_flag_")); }
    bool isBlank() const { return foregroundImagePath().contains(QLatin1String("Blank.png")); }

    void replaceForgroundImage(const QString& path, const QImage& image);
    bool isSameImageView(const TLImageView& other) const;

    bool leftBoundScalable() const override { return false; }
    QImage backgroundImage() override;
    QRectF backGroundRect() override;
    QRectF foregroundRect() override;
    // The thumbnail: loaded on first use at the picture's height, kept; a file that does not
    // load is tried again at the next drawing.
    QImage foregoundImage() override;
    QImage settingImage() const override;
    // Left of the picture; the zero rectangle when the picture is narrower than the image + 20.
    QRectF settingButtonRect() override;
    void setIsSelected(bool selected) override;
    bool settingButtonVisible() const;
    // "Crop/Ken Burns" for a photo, "Movie trim" for a movie's thumbnail (localised).
    QString menuTitle() const;
    // The context menu; none when pop-up menus are off.
    std::unique_ptr<QMenu> menuForEvent() const;

    // A press on the slot (root coordinates) with its click count.
    void mouseDown(QPointF point, int clickCount);
    // Opens the photo editor for this slot.
    void settingButtonClick();

    // Any change of the photo cell only tells the controller the timeline changed.
    void observeValue(const QString& key, mv::Observable& object, const mv::Change& change) override;

protected:
    void drawForeground(YUpPainter& painter) override;

private:
    bool isLastImage_ = false;
    // A child of the root view: the root view may delete it first.
    QPointer<QToolButton> settingButton_;

    // The effect object and photo offset this slot shows; kNotFound each when unknown.
    std::pair<int64_t, int64_t> location() const;
};

class TLPromptView {
public:
    TLPromptView();
    QRectF frame() const { return frame_; }
    void setFrame(const QRectF& frame) { frame_ = frame; }
    QColor color() const { return color_; }
    void setColor(const QColor& color) { color_ = color; }
    // The stroked outline: the frame 2 in at the sides and 4 at top and bottom.
    QRectF outlineRect() const;
    void paint(YUpPainter& painter) const;

private:
    QRectF frame_;
    QColor color_;
};
