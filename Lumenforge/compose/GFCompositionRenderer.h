#pragma once
// The engine's composition renderer as a composer's renderer.

#include "GFRenderer.h"

#include <CompositionRenderer.h>
#include <Result.h>

class GFCompositionRenderer final : public GFRenderer {
public:
    explicit GFCompositionRenderer(std::shared_ptr<mv::CompositionRenderer> renderer);

    // A renderer of `composition` drawing into `context` (creation holds the process-wide lock).
    static mv::Result<std::shared_ptr<GFCompositionRenderer>> create(
        std::shared_ptr<const mv::Composition> composition, std::shared_ptr<mv::GLContext> context);

    mv::CompositionRenderer& engineRenderer() const { return *renderer_; }

    bool hasInputKey(const QString& key) const override;
    bool setValue(const QVariant& value, const QString& forInputKey) override;
    QVariant valueForInputKey(const QString& key) const override;
    bool renderAtTime(double timeSeconds) override;
    bool prepareToRender(double timeSeconds) override;
    QImage snapshotImage() override;

private:
    std::shared_ptr<mv::CompositionRenderer> renderer_;
};
