#pragma once
// What a video composer asks of the object that made it (the preview player view or the movie
// builder): its renderer, the picture size, catalogue facts, its neighbours on the video track,
// photos borrowed for template transitions and the media objects of new photo cells.

#include "GFObject.h"
#include "GFRenderer.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class GFVideoComposer;

class GFVideoComposerDataSource {
public:
    virtual ~GFVideoComposerDataSource() = default;

    // A new renderer of the composition bound to the context drawn into, or nothing.
    virtual GFRendererPtr rendererForComposer(const QString& quartzName) = 0;
    // The picture size photos are prepared for.
    virtual QSize composerPreviewSize() = 0;
    virtual bool composerIsKenburns(const QString& quartzName) = 0;
    virtual bool composerIsMotion(const QString& quartzName) = 0;
    virtual int64_t actualNeedImageCountOfTransition(const QString& quartzName) = 0;
    // Prepared photos of other composers for the extra inputs of a template transition;
    // nothing when the composer needs none or is not on the track.
    virtual std::optional<std::vector<QImage>> imagesForTemplateTransition(GFVideoComposer& composer) = 0;
    virtual std::shared_ptr<GFVideoComposer> previousVideoComposerForComposer(const GFVideoComposer& composer) = 0;
    virtual std::shared_ptr<GFVideoComposer> nextVideoComposerForComposer(const GFVideoComposer& composer) = 0;
    // The media object of a photo cell of the composer's model object (the neighbour's shared
    // object for a shared cell), or nothing. Asked only while the model is observed.
    virtual GFObjectPtr objectAtIndex(int64_t index, GFVideoComposer& videoComposer) = 0;
};
