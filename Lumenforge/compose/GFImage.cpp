/*
 * Prepares the pixels of one photo file for a composition and follows the crop of its cell. A
 * cropped picture is taken from the cheapest source that has enough pixels: the motion picture,
 * then a recently kept whole photo, then the file itself. Photos read from the file are put in
 * texture byte order before they are returned. The mutex guards only the stored crop and the
 * delegate; the preparing methods get their crop as an argument and do not read the stored one.
 */
#include "GFImage.h"

#include "GFPhotoReader.h"
#include "GFRecentPicture.h"

#include <Log.h>
#include <QPainter>
#include <cmath>

GFImage::~GFImage()
{
    // No crop change may reach the object while its own members go away.
    if (const auto object = observedObj())
        object->removeObserver(this);
}

QRectF GFImage::cropRect() const
{
    std::lock_guard lock(mutex_);
    return cropRect_;
}

void GFImage::setCropRect(const QRectF& rect)
{
    std::lock_guard lock(mutex_);
    cropRect_ = rect;
}

std::shared_ptr<GFImageDelegate> GFImage::delegate() const
{
    std::lock_guard lock(mutex_);
    // The caller gets a shared pointer that keeps the delegate alive while it is used, or null
    // when it is gone.
    return delegate_.lock();
}

void GFImage::setDelegate(std::weak_ptr<GFImageDelegate> delegate)
{
    std::lock_guard lock(mutex_);
    delegate_ = std::move(delegate);
}

bool GFImage::isVideo() const
{
    return path().contains(QLatin1String("_movie_flag_"));
}

QImage GFImage::readPhoto(const GFPhotoReader& reader, double scale, const QRect& part) const
{
    // A null picture means failure; a picture that comes with an error text is damaged but still
    // used.
    QImage photo = reader.read(scale, part);
    if (photo.isNull())
        MV_LOG_WARN("Cannot read the photo {}: {}", path().toStdString(), reader.errorString().toStdString());
    else if (!reader.errorString().isEmpty())
        MV_LOG_WARN("The photo {} is damaged: {}", path().toStdString(), reader.errorString().toStdString());
    return photo;
}

GFImage::CropPart GFImage::cropPart(QSize photo, const QRectF& crop)
{
    const double w0 = photo.width();
    const double h0 = photo.height();
    // Turns y-up fractions into rows counted from the top. In a photo of 10 x 8 the crop (0.25,
    // 0.25, 0.5, 0.5) becomes x 2.5, y 2, width 5, height 4.
    const QRectF source(crop.x() * w0, h0 - (crop.y() + crop.height()) * h0, crop.width() * w0, crop.height() * h0);
    // Rounded outwards so that partly covered edge pixels are read too, then clipped to the photo.
    // The example gives x 2, y 2, 6 x 4 pixels.
    const QRect pixels = source.toAlignedRect() & QRect(QPoint(0, 0), photo);
    if (pixels.isEmpty())
        return {};
    const double w = pixels.width();
    const double h = pixels.height();
    // The crop is measured again inside the part, y-up from its lower edge: x 0.5 / 6, y 0, width
    // 5 / 6, height 1 in the example. Where the crop sticks out of the photo, these fractions
    // leave the range 0 to 1.
    return { pixels,
        QRectF((source.x() - pixels.x()) / w, (pixels.y() + h - (source.y() + source.height())) / h, source.width() / w,
            source.height() / h) };
}

double GFImage::scaleNeeded(QSize photo, const QRectF& crop, QSizeF picture)
{
    if (photo.isEmpty() || picture.isEmpty())
        return 1.0;
    const bool whole = crop.width() <= 0.0 || crop.height() <= 0.0;
    const double width = photo.width() * (whole ? 1.0 : crop.width());
    const double height = photo.height() * (whole ? 1.0 : crop.height());
    // The larger ratio wins so that neither side falls short. Half of each side of a 4000 x 3000
    // photo is 2000 x 1500; a 1000 x 1000 picture needs max(0.5, 0.667), so 0.667.
    return std::min(1.0, std::max(picture.width() / width, picture.height() / height));
}

QImage GFImage::emptyImage(QSize size)
{
    // At least one pixel, since a QImage without width or height would be null.
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage GFImage::updateCropImage(QSize size, const QRectF& crop) const
{
    if (size.isEmpty())
        return emptyImage(size);
    // Read no larger than the picture needs: the crop at `size`, or the photo fitted into it.
    const GFPhotoReader reader(path());
    const QSize full = reader.size();
    const bool whole = crop.width() == 0.0 || crop.height() == 0.0;
    // Without a crop only a photo wider than the picture is fitted; the others are kept whole.
    const bool fit = whole && full.width() > size.width();
    // A photo wide enough for a fitted motion picture is taken from that picture whenever it holds
    // the pixels this one needs: the motion beside this transition prepares the same picture, and
    // decoding the photo costs far more than fitting or cropping it. An unreadable photo gives the
    // empty picture of `size` there already.
    if (full.width() > 2 * size.width() && (fit || hasPixelsFor(fittedSize(full, size * 2), crop, size))) {
        // For a 6000 x 4000 photo and a 1000 x 500 picture the motion picture is 1500 x 1000. A
        // crop of 0.8 x 0.6 finds 1200 x 600 pixels there, which is enough; one of 0.5 x 0.5 finds
        // only 750 across and goes on below.
        const QImage motion = updateKenburnsImage(size);
        // A fitted photo fills one side of twice the size, so a match here marks the empty picture
        // of an unreadable photo.
        if (motion.size() == size)
            return motion;
        return inTextureOrder(whole ? quartz2DResizeImage(motion, size) : cropped(motion, crop, size));
    }
    // A narrower photo's motion picture is the whole photo: when a loaded motion (or the one this
    // effect replaces) holds it, it is the very picture the file would give.
    if (const auto stamp = GFRecentPicture::stampOf(path()); stamp && !full.isEmpty()) {
        const QImage kept = GFRecentPicture::shared().find(path(), *stamp, size);
        // A kept picture that was scaled down differs from the full size and is passed over. A
        // missing one is 0 x 0 and cannot match, as the full size is not empty here.
        if (kept.size() == full) {
            if (whole)
                return fit ? inTextureOrder(quartz2DResizeImage(kept, size)) : kept;
            return inTextureOrder(cropped(kept, crop, size));
        }
    }
    const double scale = whole ? (fit ? scaleNeeded(full, {}, fittedSize(full, size)) : 1.0)
                               : scaleNeeded(full, crop, size);
    // A crop reads only the part of the photo it shows.
    const CropPart part = whole ? CropPart {} : cropPart(full, crop);
    const QImage photo = readPhoto(reader, scale, part.pixels);
    if (photo.isNull())
        return emptyImage(size);
    if (whole)
        return inTextureOrder(fit ? quartz2DResizeImage(photo, size) : photo);
    // An empty part means the whole photo was read, so the crop still counts from the whole;
    // otherwise it must be the one measured inside the part.
    return inTextureOrder(cropped(photo, part.pixels.isEmpty() ? crop : part.crop, size));
}

bool GFImage::hasPixelsFor(QSizeF source, const QRectF& crop, QSize size)
{
    // Rounded down because the fitted picture is cut to whole pixels as well.
    return crop.width() * std::floor(source.width()) >= size.width()
        && crop.height() * std::floor(source.height()) >= size.height();
}

QImage GFImage::cropped(const QImage& photo, const QRectF& crop, QSize size)
{
    // The crop is y-up in the photo; the picture's rows run top down.
    const double w0 = photo.width();
    const double h0 = photo.height();
    const QRectF source(crop.x() * w0, h0 - (crop.y() + crop.height()) * h0, crop.width() * w0, crop.height() * h0);
    QImage picture(size, QImage::Format_RGBA8888_Premultiplied);
    // Whatever part of the crop lies outside the photo stays transparent.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, size.width(), size.height()), photo, source);
    painter.end();
    return picture;
}

QImage GFImage::updateKenburnsImage(QSize size) const
{
    const QString file = path();
    // Taken before the photo is read, so the picture is kept under the stamp the file had before
    // decoding. Without a stamp nothing is looked up or kept.
    const auto stamp = GFRecentPicture::stampOf(file);
    if (stamp) {
        if (QImage kept = GFRecentPicture::shared().find(file, *stamp, size); !kept.isNull())
            return kept;
    }
    const GFPhotoReader reader(file);
    const QSize full = reader.size();
    // Only the width decides: for a picture 1000 wide, a photo of 2000 stays whole and one of 2001
    // is fitted, however tall it is.
    const bool fit = full.width() > 2 * size.width();
    const QImage photo = readPhoto(reader, fit ? scaleNeeded(full, {}, fittedSize(full, size * 2)) : 1.0);
    // Returned before the keeping below, so a failed read is tried again at the next call.
    if (photo.isNull())
        return emptyImage(size);
    QImage prepared = inTextureOrder(fit ? quartz2DResizeImage(photo, size * 2) : photo);
    if (stamp)
        GFRecentPicture::shared().keep(file, *stamp, size, prepared);
    return prepared;
}

QImage GFImage::inTextureOrder(QImage picture)
{
    // These formats store a pixel as one 32-bit word, whose byte order depends on the machine.
    // Straight alpha is premultiplied on the way.
    switch (picture.format()) {
    case QImage::Format_RGB32:
        picture.convertTo(QImage::Format_RGBX8888);
        break;
    case QImage::Format_ARGB32_Premultiplied:
        picture.convertTo(QImage::Format_RGBA8888_Premultiplied);
        break;
    case QImage::Format_ARGB32:
        picture.convertTo(QImage::Format_RGBA8888_Premultiplied);
        break;
    default:
        break;
    }
    return picture;
}

QSizeF GFImage::fittedSize(QSizeF picture, QSizeF box)
{
    if (picture.width() <= 0 || picture.height() <= 0)
        return {};
    const auto w0 = static_cast<float>(picture.width());
    const auto h0 = static_cast<float>(picture.height());
    const auto boxW = static_cast<float>(box.width());
    const auto boxH = static_cast<float>(box.height());
    // Fills the box's width first and falls back to its height: 400 x 300 in 200 x 100 would be
    // 150 high, so it becomes 133.3 x 100. Smaller pictures are enlarged.
    float h = boxW * h0 / w0;
    float w = boxW;
    if (h > boxH) {
        h = boxH;
        w = boxH * w0 / h0;
    }
    return { w, h };
}

QImage GFImage::quartz2DResizeImage(const QImage& image, QSize box)
{
    const QSizeF fittedF = fittedSize(image.size(), box);
    const QSize target(static_cast<int>(fittedF.width()), static_cast<int>(fittedF.height()));
    // A very flat picture can lose a side to the rounding, as 1000 x 2 in 100 x 100 does with a
    // height of 0.2; it is returned unfitted.
    if (image.isNull() || target.isEmpty())
        return image;
    QImage fitted(target, QImage::Format_RGBA8888_Premultiplied);
    fitted.fill(Qt::transparent);
    QPainter painter(&fitted);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(target)), image);
    painter.end();
    return fitted;
}

QImage GFImage::resizeImage(const QImage& image, QSize box)
{
    const QSizeF fitted = fittedSize(image.size(), box);
    const QSize target(static_cast<int>(fitted.width()), static_cast<int>(fitted.height()));
    if (image.isNull() || target.isEmpty() || image.width() == target.width() || image.height() == target.height())
        return image;
    // Premultiplied before resampling, so that the colour of transparent pixels does not bleed
    // into their neighbours.
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied)
        .scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void GFImage::observeValue(const QString& key, mv::Observable&, const mv::Change& change)
{
    if (key != QLatin1String("cropRect"))
        return;
    // A value of another type gives null and so an empty crop, which stands for the whole photo.
    const auto* rect = std::any_cast<QRectF>(&change.newValue);
    setCropRect(rect ? *rect : QRectF());
    // Called after the new crop is stored and with the mutex free, so the delegate can ask for
    // cropRect without a deadlock.
    if (const auto receiver = delegate())
        receiver->imageDidCroped(*this);
}
