#pragma once
// What a title composer asks of its data source (a renderer of its title template) and what it
// tells its delegate (that the title changed, so that the frame shown can be drawn again).

#include "GFRenderer.h"

#include <QString>

class GFSubtitleComposer;

class GFSubtitleComposerDataSource {
public:
    virtual ~GFSubtitleComposerDataSource() = default;
    // A renderer of the title composition bound to the context drawn into, or nothing.
    virtual GFRendererPtr rendererForComposer(const QString& quartzName) = 0;
};

class GFSubtitleComposerDelegate {
public:
    virtual ~GFSubtitleComposerDelegate() = default;
    // A font, colour, size, position or line of the title changed (on the changing thread).
    virtual void composerDidChanged(GFSubtitleComposer& composer) = 0;
};
