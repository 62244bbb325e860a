#pragma once
// Renders the skin's compositions off screen for the skin tools and tests: one OpenGL context,
// one renderer per composition (kept), and frames read back as pictures. Title templates and the
// watermark are drawn over a photo shown by "None", as the program draws them over the picture.

#include "SkinCatalogue.h"

#include <CompositionRenderer.h>
#include <GLContext.h>
#include <Result.h>

#include <QHash>
#include <QImage>
#include <QVariantHash>

#include <memory>

class SkinRenderer {
public:
    static mv::Result<std::unique_ptr<SkinRenderer>> create(const SkinCatalogue& catalogue);

    // The composition `name` at `size` with these inputs; when `under` is given, that composition
    // is drawn first with `underInputs` (the picture a title or watermark is drawn over).
    mv::Result<QImage> render(const QString& name, QSize size, const QVariantHash& inputs, const QString& under = {},
                              const QVariantHash& underInputs = {});

    // The entry at `percent` with the sample photos (from `firstPhoto` on) and sample texts.
    mv::Result<QImage> renderSample(const SkinEntry& entry, QSize size, double percent, int firstPhoto = 0);

    // Sample photo `index` at `size`, drawn once and kept.
    QImage samplePhoto(int index, QSize size);

private:
    SkinRenderer(const SkinCatalogue& catalogue, std::shared_ptr<mv::GLContext> context);
    mv::Result<std::shared_ptr<mv::CompositionRenderer>> rendererFor(const QString& name);

    const SkinCatalogue& catalogue_;
    std::shared_ptr<mv::GLContext> context_;
    QHash<QString, std::shared_ptr<mv::CompositionRenderer>> renderers_;
    QHash<QString, QImage> photos_;
};
