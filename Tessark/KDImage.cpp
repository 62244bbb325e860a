/*
 * Builds photo cells and works out their screen-shaped crop rectangles. Pixel sizes come from
 * ModelServices, the fitting is done in pixels, and the result is stored as fractions of the
 * picture. A new cell gets the default crop or an empty rectangle, depending on the autoCrop
 * preference. An empty rectangle serves throughout as "not set", and the choice between crop and
 * begin position rests on it.
 */
#include "KDImage.h"

#include "JYConfig.h"
#include "ModelServices.h"

#include <any>
#include <cmath>

namespace {

// The screen-shaped rectangle in pixels (single precision, as the rectangles were always made).
struct ScreenShape {
    float width = 0;
    float height = 0;
};

ScreenShape screenShapeIn(float w, float h)
{
    const auto aspect = static_cast<float>(ModelServices::screenAspect());
    // Tries the full width first and falls back to the full height when that is too tall. For a
    // screen aspect of 2, a 4000 by 1000 picture would need a height of 2000, so it yields 2000 by
    // 1000.
    float cw = w;
    float ch = cw / aspect;
    if (ch > h) {
        ch = h;
        cw = aspect * ch;
    }
    return {cw, ch};
}

bool usable(QSize picture)
{
    return picture.width() > 0 && picture.height() > 0;
}

} // namespace

std::shared_ptr<KDImage> KDImage::imageFromFile(const QString& path)
{
    auto cell = std::make_shared<KDImage>();
    cell->setPath(path);
    if (JYConfig::autoCrop())
        cell->setAutoCropRect();
    else
        cell->fixImage();
    return cell;
}

namespace {

// The screen-shaped rectangle centred across; a portrait crop keeps four fifths of the spare
// height below it, everything else is centred.
QRectF screenShapedRect(QSize picture, bool lowerForPortrait)
{
    // Guards the divisions below; the empty rectangle returned then means no crop.
    if (!usable(picture))
        return {};
    const auto w = static_cast<float>(picture.width());
    const auto h = static_cast<float>(picture.height());
    const ScreenShape shape = screenShapeIn(w, h);
    const float x = (w - shape.width) * 0.5f;
    // For a 1000 by 2000 picture and an aspect of 2 the shape is 1000 by 500. The spare height is
    // 1500, so y is 1200 / 2000 = 0.6 for the crop and 750 / 2000 = 0.375 when centred.
    const float y = lowerForPortrait && h > w ? (h - shape.height) * 4.0f / 5.0f : (h - shape.height) * 0.5f;
    return QRectF(x / w, y / h, shape.width / w, shape.height / h);
}

} // namespace

QRectF KDImage::defaultCropRect(QSize picture)
{
    return screenShapedRect(picture, true);
}

QRectF KDImage::defaultMotionPosition(QSize picture)
{
    return screenShapedRect(picture, false);
}

QStringList KDImage::observedKeys() const
{
    return KDObject::observedKeys() + QStringList {QStringLiteral("cropRect")};
}

std::shared_ptr<KDObject> KDImage::copy() const
{
    auto cell = std::make_shared<KDImage>();
    copyBaseInto(*cell);
    cell->writeSilently(cell->path_, path());
    cell->writeSilently(cell->cropRect_, cropRect());
    cell->writeSilently(cell->beginPosition_, beginPosition());
    cell->writeSilently(cell->endPosition_, endPosition());
    cell->writeSilently(cell->interpolation_, interpolation());
    cell->writeSilently(cell->leftConnectedDuration_, leftConnectedDuration());
    cell->writeSilently(cell->rightConnectedDuration_, rightConnectedDuration());
    return cell;
}

void KDImage::copyFromSource(const KDObject& source)
{
    KDObject::copyFromSource(source);
    const auto* cell = dynamic_cast<const KDImage*>(&source);
    if (!cell)
        return;
    setPath(cell->path());
    setCropRect(cell->cropRect());
    setBeginPosition(cell->beginPosition());
    setEndPosition(cell->endPosition());
    setInterpolation(cell->interpolation());
    setLeftConnectedDuration(cell->leftConnectedDuration());
    setRightConnectedDuration(cell->rightConnectedDuration());
}

void KDImage::setCropRect(const QRectF& rect)
{
    // Bypasses write(), so the change is reported even when the rectangle is the same, and at once
    // even inside an edit scope.
    writeSilently(cropRect_, rect);
    mv::Change change;
    change.newValue = rect;
    notify(QStringLiteral("cropRect"), change);
}

QSize KDImage::pictureSize() const
{
    return ModelServices::photoSize(path());
}

void KDImage::setAutoCropRect()
{
    // An existing crop or begin position wins over the default and is left untouched.
    if (!cropRect().isEmpty() || !beginPosition().isEmpty())
        return;
    setCropRect(defaultCropRect(pictureSize()));
}

void KDImage::fixImage()
{
    setCropRect(QRectF());
}

void KDImage::useBeginPositionAsCropRect()
{
    if (!beginPosition().isEmpty())
        setCropRect(beginPosition());
    else if (cropRect().isEmpty())
        setAutoCropRect();
}
