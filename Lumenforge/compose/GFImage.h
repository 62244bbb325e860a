#pragma once
// The render side of one photo cell: prepares the photo for a composition (cropped and fitted to
// the picture for transitions and themes, at most twice the picture for a motion) and follows
// the cell's crop rectangle. A cell shared by two neighbouring effect objects is one GFImage that
// both composers hold; its delegate is the composer that reloads it when the crop changes.
//
// Rectangles are fractions of the photo's width and height, origin at its lower-left corner.

#include "GFObject.h"

#include <QRectF>
#include <QSize>
#include <memory>

class GFImage;
class GFPhotoReader;

// Told when a photo's crop rectangle changed (on the thread that changed the cell).
class GFImageDelegate {
public:
    virtual ~GFImageDelegate() = default;
    virtual void imageDidCroped(GFImage& image) = 0;
};

class GFImage final : public GFObject {
public:
    GFImage() = default;
    ~GFImage() override;

    QRectF cropRect() const;
    void setCropRect(const QRectF& rect);

    // The composer that consumes the photo; kept without ownership.
    std::shared_ptr<GFImageDelegate> delegate() const;
    void setDelegate(std::weak_ptr<GFImageDelegate> delegate);

    // The photo for a transition or theme: the crop stretched over exactly `size`, or without a
    // crop the photo fitted into `size` when it is wider. An empty picture of `size` when the
    // photo cannot be read.
    QImage updateCropImage(QSize size, const QRectF& cropRect) const;
    // The photo for a motion: fitted into twice `size` when wider, never cropped.
    QImage updateKenburnsImage(QSize size) const;

    // The photo fitted into `box`, keeping its shape.
    static QImage quartz2DResizeImage(const QImage& image, QSize box);
    // The same fitting by high-quality resampling; the image is left as it is unless both its
    // width and its height differ from the fitted size.
    static QImage resizeImage(const QImage& image, QSize box);
    // The fitted size of a picture in a box (single precision, as the drawing takes it).
    static QSizeF fittedSize(QSizeF picture, QSizeF box);
    // The picture with its pixels as bytes R, G, B, A: the order in which the composition
    // engine's textures keep them, so that handing a prepared photo to the driver is a copy.
    // The conversion happens here, on the thread that prepares the photo, not on the one that
    // draws. Formats of other layouts are left as they are.
    static QImage inTextureOrder(QImage picture);

    // The thumbnail cell of a movie clip.
    bool isVideo() const;

    void observeValue(const QString& key, mv::Observable& object, const mv::Change& change) override;

    // The share of a photo of `photo` pixels that a picture needs when it takes `crop` of it
    // (fractions; an empty crop takes the whole photo) at `picture` pixels: never above 1.
    static double scaleNeeded(QSize photo, const QRectF& crop, QSizeF picture);

    // The whole pixels of a photo of `photo` size (top row first) that hold `crop` (y-up
    // fractions), and the crop as fractions of that part; an empty part when the crop misses the
    // photo.
    struct CropPart {
        QRect pixels;
        QRectF crop;
    };
    static CropPart cropPart(QSize photo, const QRectF& crop);

private:
    // Whether `crop` of a picture of `source` pixels holds at least `size` pixels.
    static bool hasPixelsFor(QSizeF source, const QRectF& crop, QSize size);
    // `crop` of the photo (y-up fractions) stretched over exactly `size`.
    static QImage cropped(const QImage& photo, const QRectF& crop, QSize size);
    // The photo read at `scale` of its size or more; logged when it cannot be read.
    QImage readPhoto(const GFPhotoReader& reader, double scale, const QRect& part = {}) const;
    static QImage emptyImage(QSize size);

    mutable std::mutex mutex_;
    QRectF cropRect_;
    std::weak_ptr<GFImageDelegate> delegate_;
};

using GFImagePtr = std::shared_ptr<GFImage>;
