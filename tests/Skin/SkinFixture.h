#pragma once
// The skin bundle the build rendered, one catalogue and one renderer shared by the tests, and
// picture comparisons.

#include <SkinCatalogue.h>
#include <SkinRenderer.h>

#include <QImage>
#include <QRect>

#include <vector>

class SkinFixture {
public:
    static QString bundleFolder();
    static const SkinCatalogue& catalogue();
    static SkinRenderer& renderer();
    // Lets go of the renderer and its OpenGL context before the application ends.
    static void release();

    static std::vector<const SkinEntry*> entries(const QString& category);
};

struct PictureDifference {
    double meanPerChannel = 0.0; // mean absolute difference of a channel, 0..255
    double shareAbove = 0.0;     // share of pixels with a channel differing by more than the tolerance
};
PictureDifference compare(const QImage& a, const QImage& b, int tolerance = 24);

// The box of the pixels that differ from `background` by more than `tolerance` in a channel.
QRect changedBox(const QImage& frame, const QImage& background, int tolerance = 40);
QColor pixel(const QImage& frame, int x, int y);
