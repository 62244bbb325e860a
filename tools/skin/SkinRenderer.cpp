/*
 * Draws a composition into an off-screen OpenGL drawable and reads the frame back as a QImage.
 * Sample rendering only picks the inputs, and the composition to draw underneath, from the entry's
 * kind and name; the general render call then does the drawing. Composition renderers and sample
 * photos are made on first use and kept as long as this object, and the renderers share its one
 * context. Inputs are not reset between calls, so a caller should pass each value its frame
 * depends on.
 */
#include "SkinRenderer.h"

#include "SamplePhotos.h"

#include <Composition.h>
#include <RendererLock.h>

#include <mutex>

namespace {
// The size of the photos given to compositions, whatever the output size, so thumbnails and icons
// share the same kept photos.
const QSize kPhotoSize(1280, 720);
}

// The catalogue is held by reference and has to outlive this object.
SkinRenderer::SkinRenderer(const SkinCatalogue& catalogue, std::shared_ptr<mv::GLContext> context)
    : catalogue_(catalogue)
    , context_(std::move(context))
{
}

mv::Result<std::unique_ptr<SkinRenderer>> SkinRenderer::create(const SkinCatalogue& catalogue)
{
    // Only a starting size; each render sets the drawable to the size it was asked for.
    auto context = mv::GLContext::create(QSize(320, 180));
    if (!context)
        return mv::fail(context.error());
    return std::unique_ptr<SkinRenderer>(new SkinRenderer(catalogue, context.value()));
}

// Returns the kept renderer for the name, or loads the composition and makes one. Only a success
// is stored, so a name that failed is tried again on the next call.
mv::Result<std::shared_ptr<mv::CompositionRenderer>> SkinRenderer::rendererFor(const QString& name)
{
    if (const auto it = renderers_.constFind(name); it != renderers_.constEnd())
        return it.value();
    const auto composition = mv::Composition::load(catalogue_.compositionPath(name));
    if (!composition)
        return mv::fail(composition.error());
    auto renderer = mv::CompositionRenderer::create(composition.value(), context_);
    if (!renderer)
        return mv::fail(renderer.error());
    renderers_.insert(name, renderer.value());
    return renderer.value();
}

mv::Result<QImage> SkinRenderer::render(const QString& name, QSize size, const QVariantHash& inputs, const QString& under,
                                        const QVariantHash& underInputs)
{
    // Both renderers are obtained before the context is made current below, so a composition that
    // can't be loaded ends the call before anything is drawn.
    std::shared_ptr<mv::CompositionRenderer> base;
    if (!under.isEmpty()) {
        auto made = rendererFor(under);
        if (!made)
            return mv::fail(made.error());
        base = made.value();
    }
    auto made = rendererFor(name);
    if (!made)
        return mv::fail(made.error());
    const auto renderer = made.value();

    // The lock is taken before the scope, so the scope ends first and the work with the current
    // context stays inside the lock.
    std::lock_guard lock(mv::RendererLock::shared());
    mv::GLContext::Scope scope(*context_);
    if (!scope.ok() || !context_->setDrawableSize(size))
        return mv::fail(QStringLiteral("no drawable of %1 x %2").arg(size.width()).arg(size.height()));
    // The lower composition has to be drawn first, as the main one goes over it in the same
    // drawable.
    if (base) {
        for (auto it = underInputs.constBegin(); it != underInputs.constEnd(); ++it)
            base->setValue(it.value(), it.key());
        if (!base->renderAtTime(0))
            return mv::fail(QStringLiteral("%1 did not render").arg(under));
    }
    for (auto it = inputs.constBegin(); it != inputs.constEnd(); ++it)
        renderer->setValue(it.value(), it.key());
    if (!renderer->renderAtTime(0))
        return mv::fail(QStringLiteral("%1 did not render").arg(name));
    // The frame is read back while the context is still current and the lock held, before another
    // render can replace it.
    QImage frame = renderer->snapshotImage();
    if (frame.isNull())
        return mv::fail(QStringLiteral("%1 could not be read back").arg(name));
    return frame;
}

mv::Result<QImage> SkinRenderer::renderSample(const SkinEntry& entry, QSize size, double percent, int firstPhoto)
{
    // Progress is passed as an input; the composition's own time stays 0 in render.
    QVariantHash inputs {{QStringLiteral("Percent"), percent}};
    if (entry.kind == SkinEntry::Kind::Title) {
        inputs.insert(QStringLiteral("Title_1"), QStringLiteral("Montavio"));
        inputs.insert(QStringLiteral("Title_2"), QStringLiteral("Photos and music"));
        const QVariantHash photo {{QStringLiteral("Image0"), samplePhoto(firstPhoto, kPhotoSize)}};
        return render(entry.name, size, inputs, QStringLiteral("None"), photo);
    }
    if (entry.name == QLatin1String("Banner")) {
        inputs.insert(QStringLiteral("Text"), QStringLiteral("Montavio"));
        const QVariantHash photo {{QStringLiteral("Image0"), samplePhoto(firstPhoto, kPhotoSize)}};
        return render(entry.name, size, inputs, QStringLiteral("None"), photo);
    }
    if (entry.name == QLatin1String("Ken Burns")) {
        // From the whole width of the photo to a closer look at its right side, both of the
        // picture's shape.
        const double photoAspect = double(kPhotoSize.width()) / kPhotoSize.height();
        // The height of the view as a fraction of the photo, for a view of full width with the
        // picture's shape. At 240 x 135 it is 1, the whole photo; at 200 x 100 it is 16/9 x 0.5,
        // about 0.89, and Begin_Y centres it at about 0.06. The end rectangle scales both sides by
        // 0.55, which keeps that shape.
        const double height = photoAspect * size.height() / size.width();
        const QList<std::pair<QString, double>> rectangles {
            {QStringLiteral("Begin_X"), 0.0}, {QStringLiteral("Begin_Y"), (1.0 - height) / 2}, {QStringLiteral("Begin_W"), 1.0},
            {QStringLiteral("Begin_H"), height}, {QStringLiteral("End_X"), 0.38}, {QStringLiteral("End_Y"), 0.3},
            {QStringLiteral("End_W"), 0.55}, {QStringLiteral("End_H"), height * 0.55}, {QStringLiteral("Interpolation"), 6.0}};
        for (const auto& [key, value] : rectangles)
            inputs.insert(key, value);
    }
    if (entry.name == QLatin1String("Movie"))
        inputs.insert(QStringLiteral("Movie_Location"), QStringLiteral("sample.mov"));
    // With a count of 2 and firstPhoto 3, Image0 gets photo 3 and Image1 photo 4. "Ken Burns" and
    // "Movie" entries come through here as well, after their extra inputs.
    for (int i = 0; i < entry.count; ++i)
        inputs.insert(QStringLiteral("Image%1").arg(i), samplePhoto(firstPhoto + i, kPhotoSize));
    return render(entry.name, size, inputs);
}

QImage SkinRenderer::samplePhoto(int index, QSize size)
{
    // The size is part of the key, as in "2/1280x720", so one photo at two sizes is kept twice.
    const QString key = QStringLiteral("%1/%2x%3").arg(index).arg(size.width()).arg(size.height());
    auto it = photos_.find(key);
    if (it == photos_.end())
        it = photos_.insert(key, SamplePhotos::photo(index, size));
    return it.value();
}
