/*
 * Hands each renderer call on to one engine renderer and returns its answer unchanged. The create
 * function makes the engine renderer first and wraps it only when that succeeded, passing the
 * engine's error on otherwise.
 */
#include "GFCompositionRenderer.h"

#include <Check.h>

GFCompositionRenderer::GFCompositionRenderer(std::shared_ptr<mv::CompositionRenderer> renderer)
    : renderer_(std::move(renderer))
{
    // Checked once here, because the methods below use the pointer without testing it.
    MV_CHECK(renderer_ != nullptr);
}

mv::Result<std::shared_ptr<GFCompositionRenderer>> GFCompositionRenderer::create(
    std::shared_ptr<const mv::Composition> composition, std::shared_ptr<mv::GLContext> context)
{
    auto made = mv::CompositionRenderer::create(std::move(composition), std::move(context));
    // The value may be taken only past this test; a failed creation holds an error instead.
    if (!made)
        return mv::fail(made.error());
    return std::make_shared<GFCompositionRenderer>(std::move(made).value());
}

bool GFCompositionRenderer::hasInputKey(const QString& key) const
{
    return renderer_->hasInputKey(key);
}

bool GFCompositionRenderer::setValue(const QVariant& value, const QString& forInputKey)
{
    return renderer_->setValue(value, forInputKey);
}

QVariant GFCompositionRenderer::valueForInputKey(const QString& key) const
{
    return renderer_->valueForInputKey(key);
}

bool GFCompositionRenderer::renderAtTime(double timeSeconds)
{
    return renderer_->renderAtTime(timeSeconds);
}

bool GFCompositionRenderer::prepareToRender(double timeSeconds)
{
    return renderer_->prepareToRender(timeSeconds);
}

QImage GFCompositionRenderer::snapshotImage()
{
    return renderer_->snapshotImage();
}
