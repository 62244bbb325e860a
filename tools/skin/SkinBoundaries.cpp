/*
 * Turns a stretch into the inputs of a composition and has the renderer draw it. render gets a
 * file for each photo it uses from photoPath, prepares the picture through GFImage and adds it to
 * the inputs. The framing at a join comes from beginPosition and endPosition for the motion and
 * its neighbour alike, which is what makes the two sides match. Files and prepared pictures are
 * kept for the life of the object, whose picture size stays fixed.
 */
#include "SkinBoundaries.h"

#include "SamplePhotos.h"

#include <GFImage.h>
#include <GFVideoComposer.h>
#include <KDImage.h>
#include <KDQuartzObject.h>

#include <QFileInfo>

SkinBoundaries::SkinBoundaries(const SkinCatalogue& catalogue, SkinRenderer& renderer, QSize picture)
    : catalogue_(catalogue)
    , renderer_(renderer)
    , picture_(picture)
    , written_(kShapeCount)
{
}

// A name missing from the catalogue gives false. "None" and "Movie" are excluded by name, whatever
// their photo count.
bool SkinBoundaries::isMotion(const QString& name) const
{
    const SkinEntry* entry = catalogue_.find(name);
    return entry && entry->kind == SkinEntry::Kind::Effect && entry->count == 1 && name != QLatin1String("None")
        && name != QLatin1String("Movie");
}

QRectF SkinBoundaries::fixed(const QRectF& rect, QSize photo) const
{
    return GFVideoComposer::fixMotionRect(rect, QSizeF(photo), QSizeF(picture_));
}

QRectF SkinBoundaries::beginPosition(const QString& motion, QSize photo) const
{
    if (motion == QLatin1String("Ken Burns"))
        return fixed(KDImage::defaultCropRect(photo), photo);
    return fixed(KDImage::defaultMotionPosition(photo), photo);
}

// "Ken Burns" ends on a rectangle derived from the crop it began with; other motions return the
// same rectangle as beginPosition.
QRectF SkinBoundaries::endPosition(const QString& motion, QSize photo) const
{
    if (motion == QLatin1String("Ken Burns"))
        return fixed(KDQuartzObject::zoomBeginPositionAccordingImage(photo, KDImage::defaultCropRect(photo)), photo);
    return fixed(KDImage::defaultMotionPosition(photo), photo);
}

// Writes the photo on first use and returns an empty path on failure, leaving the slot empty so
// that a later call tries again. The shape must be an index into kShapes, as it is not checked
// here.
QString SkinBoundaries::photoPath(int shape)
{
    QString& path = written_[size_t(shape)];
    if (path.isEmpty() && folder_.isValid()) {
        const QString file = folder_.filePath(QStringLiteral("shape%1.jpg").arg(shape));
        if (SamplePhotos::photo(shape, kShapes[shape].size).save(file, "JPG", 92))
            path = file;
    }
    return path;
}

mv::Result<QImage> SkinBoundaries::render(const SkinStretch& stretch, double percent)
{
    const int count = int(stretch.photos.size());
    QVariantHash inputs {{QStringLiteral("Percent"), percent}};
    for (int i = 0; i < count; ++i) {
        const int shape = stretch.photos[size_t(i)];
        const QString path = photoPath(shape);
        if (path.isEmpty())
            return mv::fail(QStringLiteral("cannot write the %1 sample photo").arg(QLatin1String(kShapes[shape].name)));
        GFImage photo;
        photo.setPath(path);
        const QSize size = kShapes[shape].size;
        if (isMotion(stretch.name)) {
            // The key holds no motion name because the whole photo is the same for every motion;
            // just the rectangles differ.
            const QString key = QStringLiteral("%1 whole").arg(shape);
            if (!prepared_.contains(key))
                prepared_.insert(key, photo.updateKenburnsImage(picture_));
            inputs.insert(QStringLiteral("Image0"), prepared_.value(key));
            const QRectF begin = beginPosition(stretch.name, size);
            const QRectF end = endPosition(stretch.name, size);
            const std::pair<const char*, double> rectangles[] = {
                {"Begin_X", begin.x()}, {"Begin_Y", begin.y()}, {"Begin_W", begin.width()}, {"Begin_H", begin.height()},
                {"End_X", end.x()},     {"End_Y", end.y()},     {"End_W", end.width()},     {"End_H", end.height()}};
            // Rounds each coordinate to single precision before it is stored as a double.
            for (const auto& [key, value] : rectangles)
                inputs.insert(QString::fromLatin1(key), double(float(value)));
            // A motion shows one photo, so further ones in the stretch are ignored.
            break;
        }
        // A boundary photo shared with a motion takes the motion's framing; the others their own
        // crop, which is none here: the photo as it is, fitted when wider than the picture.
        QRectF crop;
        // Of three photos, Image0 takes the end framing of the motion before, Image2 the start
        // framing of the motion after, and Image1 keeps the empty crop. The i > 0 test keeps a
        // lone photo from taking the framing of the motion after.
        if (i == 0 && isMotion(stretch.before))
            crop = endPosition(stretch.before, size);
        else if (i == count - 1 && i > 0 && isMotion(stretch.after))
            crop = beginPosition(stretch.after, size);
        const QString key = QStringLiteral("%1 %2 %3 %4 %5")
                                .arg(shape)
                                .arg(crop.x())
                                .arg(crop.y())
                                .arg(crop.width())
                                .arg(crop.height());
        if (!prepared_.contains(key))
            prepared_.insert(key, photo.updateCropImage(picture_, crop));
        inputs.insert(QStringLiteral("Image%1").arg(i), prepared_.value(key));
    }
    return renderer_.render(stretch.name, picture_, inputs);
}
