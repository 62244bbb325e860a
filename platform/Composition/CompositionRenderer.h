#pragma once
// A renderer of one composition bound to one GLContext: it holds a value per declared input key,
// renders the composition for a time into the context's drawable, and reads the frame back.
// Inputs may be set from any thread while another renders: they are kept under the renderer's own
// lock and take effect at the next frame. Creation, rendering and read-back hold the process-wide
// RendererLock for contexts of render threads; a renderer itself renders on one thread at a time.

#include "Composition.h"
#include "GLContext.h"
#include "Result.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <mutex>
#include <vector>

namespace mv {

class CompositionPatch;

class CompositionRenderer {
public:
    static Result<std::shared_ptr<CompositionRenderer>> create(std::shared_ptr<const Composition> composition,
                                                               std::shared_ptr<GLContext> context);
    ~CompositionRenderer();
    CompositionRenderer(const CompositionRenderer&) = delete;
    CompositionRenderer& operator=(const CompositionRenderer&) = delete;
    CompositionRenderer(CompositionRenderer&&) = delete;
    CompositionRenderer& operator=(CompositionRenderer&&) = delete;

    const Composition& composition() const { return *composition_; }
    GLContext& context() const { return *context_; }

    QStringList inputKeys() const { return composition_->inputKeys(); }
    bool hasInputKey(const QString& key) const { return index_.contains(key); }

    // Sets the value of a declared input; a null value clears it. A key that the composition does
    // not declare, or a value that the input's type cannot hold, is ignored (answer false).
    bool setValue(const QVariant& value, const QString& forInputKey);
    void clearValue(const QString& forInputKey) { setValue(QVariant(), forInputKey); }
    // The value last set (or the default), or a null QVariant for a cleared or unknown input.
    QVariant valueForInputKey(const QString& key) const;

    // Draws the frame at `timeSeconds` into the context's drawable; false when nothing was drawn.
    bool renderAtTime(double timeSeconds);
    // Readies the frame at `timeSeconds` without drawing it: takes the inputs set so far (pictures
    // go to the driver) and draws once into the context's scratch target, so that the driver
    // prepares the programs and the patches run at that time. The drawable keeps its picture.
    bool prepareToRender(double timeSeconds = 0.0);
    // The drawable as it stands: BGRA bytes (QImage::Format_ARGB32_Premultiplied), top row first;
    // a null image on failure.
    QImage snapshotImage();

private:
    struct Texture {
        unsigned id = 0;
        QSize size;
        qint64 cacheKey = 0;
    };
    struct Layer;

    CompositionRenderer(std::shared_ptr<const Composition> composition, std::shared_ptr<GLContext> context);
    QString build();
    void release();
    void takeInputs();
    void upload(Texture& texture, const QImage& image);
    void drop(Texture& texture);
    void prepareLayerPicture(Layer& layer, double timeSeconds);
    void drawLayer(Layer& layer, double timeSeconds);
    // Every layer, into the drawable or into the context's scratch target.
    bool draw(double timeSeconds, bool intoScratch);

    std::shared_ptr<const Composition> composition_;
    std::shared_ptr<GLContext> context_;
    QHash<QString, int> index_;

    // Guarded by inputMutex_: what callers set, and a generation per input that grows per change.
    mutable std::mutex inputMutex_;
    std::vector<QVariant> values_;
    std::vector<quint64> generations_;

    // Touched only while rendering, inside the context's scope.
    std::vector<QVariant> frameValues_;
    std::vector<quint64> frameGenerations_;
    std::vector<Texture> imageTextures_; // per input index; unused for other types
    Texture emptyTexture_;
    std::vector<std::unique_ptr<Layer>> layers_;
};

} // namespace mv
