#pragma once
// Joins between neighbouring effects of a slideshow, prepared as the program's composers prepare
// them: a motion takes the whole photo with its framing rectangles ("Ken Burns" the screen-shaped
// crop and its zoom, the other motions the centred screen-shaped rectangle, both narrowed to the
// picture's shape), and the transition or theme beside it takes that photo cut to the motion's
// framing, so that both meet on the same picture. Photos of the shapes a slideshow meets are
// written to a private folder once, since the composers read photos from files, and each prepared
// picture is kept.

#include "SkinCatalogue.h"
#include "SkinRenderer.h"

#include <Result.h>

#include <QHash>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QTemporaryDir>

#include <vector>

// One effect of a slideshow: its photos (indexes into SkinBoundaries::kShapes) and the motions
// that share its first and last photo (empty: none).
struct SkinStretch {
    QString name;
    std::vector<int> photos;
    QString before;
    QString after;
};

class SkinBoundaries {
public:
    struct Shape {
        const char* name;
        QSize size;
    };
    static constexpr Shape kShapes[] = {{"4:3", {1600, 1200}}, {"3:4", {900, 1200}},  {"3:1", {2400, 800}},
                                        {"16:9", {1920, 1080}}, {"1:1", {1000, 1000}}, {"small", {240, 180}},
                                        {"3:2", {1500, 1000}},  {"2:3", {800, 1200}}};
    static constexpr int kShapeCount = int(std::size(kShapes));

    SkinBoundaries(const SkinCatalogue& catalogue, SkinRenderer& renderer, QSize picture);

    // The effect at `percent`.
    mv::Result<QImage> render(const SkinStretch& stretch, double percent);

    // The start and end framing of a motion over a photo of `photo` pixels, as the composer
    // hands them to the composition.
    QRectF beginPosition(const QString& motion, QSize photo) const;
    QRectF endPosition(const QString& motion, QSize photo) const;

    bool isMotion(const QString& name) const;
    QSize pictureSize() const { return picture_; }

private:
    QString photoPath(int shape);
    QRectF fixed(const QRectF& rect, QSize photo) const;

    const SkinCatalogue& catalogue_;
    SkinRenderer& renderer_;
    QSize picture_;
    QTemporaryDir folder_;
    std::vector<QString> written_;
    QHash<QString, QImage> prepared_; // by shape and framing
};
