#pragma once
// A photo cell: one photo file with its crop rectangle and its own Ken Burns start and end
// rectangles. Neighbouring effect objects share the cell at their common boundary.
//
// Rectangles are fractions of the photo's width and height with the origin at the photo's lower
// left corner; a rectangle whose width or height is 0 or less is empty (no crop, no path).
// Observed keys after the base's: "cropRect" (QRectF; the new value only).

#include "KDObject.h"

#include <QRectF>
#include <QSize>
#include <QString>

class KDImage final : public KDObject {
public:
    KDImage() = default;

    // A new cell for the photo, cropped to the screen's shape or shown whole as the model's
    // preferences say.
    static std::shared_ptr<KDImage> imageFromFile(const QString& path);

    // The largest rectangle of the screen's shape inside a picture of that size; a portrait
    // picture keeps four fifths of the spare height below it. Empty for a picture of no size.
    static QRectF defaultCropRect(QSize picture);
    // The same rectangle, centred.
    static QRectF defaultMotionPosition(QSize picture);

    QStringList observedKeys() const override;
    std::shared_ptr<KDObject> copy() const override;
    void copyFromSource(const KDObject& source) override;

    bool isCroped() const { return !cropRect().isEmpty(); }
    void setAutoCropRect();
    void fixImage();
    void useBeginPositionAsCropRect();
    void setCropRectWithNoObserver(const QRectF& rect) { writeSilently(cropRect_, rect); }

    QString path() const { return read(path_); }
    void setPath(const QString& path) { writeSilently(path_, path); }
    qint64 interpolation() const { return read(interpolation_); }
    void setInterpolation(qint64 value) { writeSilently(interpolation_, value); }
    double leftConnectedDuration() const { return read(leftConnectedDuration_); }
    void setLeftConnectedDuration(double seconds) { writeSilently(leftConnectedDuration_, seconds); }
    double rightConnectedDuration() const { return read(rightConnectedDuration_); }
    void setRightConnectedDuration(double seconds) { writeSilently(rightConnectedDuration_, seconds); }
    QRectF cropRect() const { return read(cropRect_); }
    void setCropRect(const QRectF& rect);
    QRectF beginPosition() const { return read(beginPosition_); }
    void setBeginPosition(const QRectF& rect) { writeSilently(beginPosition_, rect); }
    QRectF endPosition() const { return read(endPosition_); }
    void setEndPosition(const QRectF& rect) { writeSilently(endPosition_, rect); }

    // The photo's pixel size (from its file header).
    QSize pictureSize() const;

private:
    QString path_;
    qint64 interpolation_ = 0;
    double leftConnectedDuration_ = 0.0;
    double rightConnectedDuration_ = 0.0;
    QRectF cropRect_;
    QRectF beginPosition_;
    QRectF endPosition_;
};

using KDImagePtr = std::shared_ptr<KDImage>;
