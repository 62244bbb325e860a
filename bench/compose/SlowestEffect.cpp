/*
 * Walks the skin's catalogue, draws each effect made only of shader layers for a short run of
 * frames, and keeps the name and mean frame time of the slowest. One renderer and one set of
 * sample photos serve all the effects. The first catalogue, renderer or drawing error ends the
 * search and is returned in the result's error text, so callers must look at that before the
 * figures.
 */
#include "SlowestEffect.h"

#include <Composition.h>
#include <SamplePhotos.h>
#include <SkinCatalogue.h>
#include <SkinRenderer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

constexpr int kWarmUpFrames = 2;
constexpr int kFrames = 12;
const QSize kFrameSize(1920, 1080);

// Effects whose layers are all shaders: the movie needs the player's patch and the watermark is
// no effect.
bool shaderOnly(const QString& path)
{
    const auto composition = mv::Composition::load(path);
    // A composition that does not load is passed over, not reported as an error.
    if (!composition)
        return false;
    for (const mv::CompositionLayer& layer : composition.value()->layers())
        if (layer.kind != mv::LayerKind::Shader)
            return false;
    return true;
}

} // namespace

SlowestEffect findSlowestEffect(const QString& bundleFolder)
{
    SlowestEffect slowest;
    const auto catalogue = SkinCatalogue::read(bundleFolder);
    if (!catalogue) {
        slowest.error = catalogue.error();
        return slowest;
    }
    auto renderer = SkinRenderer::create(catalogue.value());
    if (!renderer) {
        slowest.error = renderer.error();
        return slowest;
    }
    QList<QImage> photos;
    for (int i = 0; i < SamplePhotos::kCount; ++i)
        photos << SamplePhotos::photo(i, QSize(1800, 1200));
    for (const SkinEntry& entry : catalogue.value().entries()) {
        if (entry.kind != SkinEntry::Kind::Effect || !shaderOnly(catalogue.value().compositionPath(entry.name)))
            continue;
        QVariantHash inputs;
        for (int i = 0; i < entry.count; ++i)
            inputs.insert(QStringLiteral("Image%1").arg(i), photos[i % photos.size()]);
        std::chrono::steady_clock::duration spent {};
        // Frames -2 and -1 are drawn with Percent 0 and left out of the sum. Frames 0 to 11 go
        // from 0 to 1 in steps of 1/11, both ends included.
        for (int frame = -kWarmUpFrames; frame < kFrames; ++frame) {
            inputs.insert(QStringLiteral("Percent"), std::max(frame, 0) / double(kFrames - 1));
            const auto start = std::chrono::steady_clock::now();
            const auto drawn = renderer.value()->render(entry.name, kFrameSize, inputs);
            if (!drawn) {
                slowest.error = drawn.error();
                return slowest;
            }
            if (frame >= 0)
                spent += std::chrono::steady_clock::now() - start;
        }
        const double milliseconds = std::chrono::duration<double, std::milli>(spent).count() / kFrames;
        if (qEnvironmentVariableIsSet("MONTAVIO_BENCH_EACH"))
            std::fprintf(stderr, "%s: %.2f\n", qPrintable(entry.name), milliseconds);
        ++slowest.measured;
        // On a tie the effect met first stays.
        if (milliseconds > slowest.milliseconds) {
            slowest.milliseconds = milliseconds;
            slowest.name = entry.name;
        }
    }
    return slowest;
}
