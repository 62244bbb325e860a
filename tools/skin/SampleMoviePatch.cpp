/*
 * Hands the registry a factory that holds its own copy of the frame, so patches can be made after
 * the caller's image is gone.
 */
#include "SampleMoviePatch.h"

#include <PatchRegistry.h>

SampleMoviePatch::SampleMoviePatch(QImage frame)
    : frame_(std::move(frame))
{
}

void SampleMoviePatch::registerAsVideoRender(const QImage& frame)
{
    mv::PatchRegistry::shared().registerPatch(QStringLiteral("VideoRender"),
                                              [frame] { return std::make_unique<SampleMoviePatch>(frame); });
}

bool SampleMoviePatch::execute(double, const QHash<QString, QVariant>&)
{
    return true;
}
