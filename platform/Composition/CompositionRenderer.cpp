/*
 * Draws a composition's layers, in order, into the drawable of an OpenGL context. Building links a
 * program for each layer and looks up its uniforms once; a frame then takes over changed inputs,
 * uploads changed pictures and draws the layers with those stored locations. Setters touch values_
 * and generations_ under inputMutex_, while drawing works from its own copies in frameValues_, so
 * a value set during a frame shows up in the next one. GL work needs the context to be current,
 * which the entry points ensure with a GLContext::Scope before calling the helpers.
 */
#include "CompositionRenderer.h"

#include "Check.h"
#include "CompositionPatch.h"
#include "Log.h"
#include "PatchRegistry.h"
#include "ShaderSource.h"
#include "TextPicture.h"

#include <QGuiApplication>

#include <epoxy/gl.h>

#include <algorithm>
#include <atomic>

// Uploading leans on the same byte order: GL_BGRA with GL_UNSIGNED_BYTE matches QImage's 32-bit
// ARGB pixels on little-endian machines alone.
static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "read-back hands over ARGB32 images as BGRA bytes");

namespace mv {

// What the renderer keeps per composition layer. The description points into the layers of
// composition_, so it stays valid as long as the renderer holds that immutable composition.
struct CompositionRenderer::Layer {
    const CompositionLayer* description = nullptr;
    std::shared_ptr<const GLProgram> program;
    // A location of -1 stands for a uniform the linked program does not use. OpenGL ignores
    // glUniform calls on -1, so drawing sets uniforms without testing for it.
    int timeLocation = -1;
    int resolutionLocation = -1;
    int progressLocation = -1;
    // Per input index: the value uniform (the sampler for an image), and an image's size and
    // presence uniforms.
    std::vector<int> valueLocations;
    // These lists run parallel to the composition's inputs; inputs that are not images hold -1, so
    // one index serves every list.
    std::vector<int> sizeLocations;
    std::vector<int> presentLocations;
    std::vector<int> fitLocations;
    std::vector<int> fillLocations;
    int pictureSizeLocation = -1;
    int picturePresentLocation = -1;
    int pictureFitLocation = -1;
    int pictureFillLocation = -1;
    int pictureBoundsLocation = -1;
    int pictureScaleLocation = -1;
    Texture picture; // a text or patch layer's own picture
    bool pictureShown = false;
    // The layout the text was last rasterised from. It is compared with the current one to decide
    // whether the picture can be kept.
    TextPicture::Layout lastText;
    QRectF bounds {0, 0, 1, 1}; // what the picture covers, y-up fractions of the frame
    double scale = 1.0;         // the share of its asked size a text was drawn at
    std::unique_ptr<CompositionPatch> patch;
};

namespace {

// The texture unit of a layer's own picture; image inputs take units 0 .. n - 1 below it.
constexpr int kLayerPictureUnit = 15;

// Answers -1 when the program has no active uniform of this name, which includes one that is
// declared but that the linker dropped as unused.
int location(unsigned program, const QString& name)
{
    return glGetUniformLocation(program, name.toLatin1().constData());
}

// Sets the uniforms of one picture sampler: its size, whether it holds a picture, and the maps from
// a y-up picture position to the texture position of the photo aspect-fit and aspect-filled.
void setPictureUniforms(QSize picture, QSize image, bool present, int sizeLocation, int presentLocation,
                        int fitLocation, int fillLocation)
{
    // An empty or invalid size counts as 1 x 1, which keeps the divisions below away from zero
    // when there is no image.
    const float imageWidth = float(std::max(image.width(), 1));
    const float imageHeight = float(std::max(image.height(), 1));
    glUniform2f(sizeLocation, imageWidth, imageHeight);
    glUniform1i(presentLocation, present);
    const float pictureAspect = float(picture.width()) / float(std::max(picture.height(), 1));
    const float imageAspect = imageWidth / imageHeight;
    // The same calculation serves both maps. Fit keeps the larger relative dimension at 1 and
    // shrinks the other; fill turns the choice round, so the other grows past the picture's edge
    // instead.
    for (const bool fill : {false, true}) {
        // The photo's extent in fractions of the picture.
        float sx = 1.0f;
        float sy = 1.0f;
        // For a 16:9 picture and a 4:3 image, fit gives sx = 1.333 / 1.778 = 0.75 and sy = 1,
        // leaving bars at the sides; fill gives sx = 1 and sy = 1.333, cutting off top and bottom.
        // With the fit map, p.x = 0.125 lands on texture x = 0 and p.x = 0.875 on 1.
        if ((imageAspect > pictureAspect) != fill)
            sy = pictureAspect / imageAspect;
        else
            sx = imageAspect / pictureAspect;
        // texture x = (p.x - 0.5) / sx + 0.5; texture y = 1 - ((p.y - 0.5) / sy + 0.5), rows top first.
        glUniform4f(fill ? fillLocation : fitLocation, 1.0f / sx, -1.0f / sy, 0.5f - 0.5f / sx, 0.5f + 0.5f / sy);
    }
}

// False for a plain QCoreApplication and also when there is no application at all, as qobject_cast
// passes a null pointer through.
bool hasGuiApplication()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

} // namespace

// Construction does no GL work and cannot fail; build() does the part that can. When it fails, the
// half-built renderer is destroyed on return, and its destructor frees what had been made so far.
Result<std::shared_ptr<CompositionRenderer>> CompositionRenderer::create(std::shared_ptr<const Composition> composition,
                                                                         std::shared_ptr<GLContext> context)
{
    MV_CHECK(composition && context);
    std::shared_ptr<CompositionRenderer> renderer(new CompositionRenderer(std::move(composition), std::move(context)));
    if (const QString error = renderer->build(); !error.isEmpty()) {
        MV_LOG_ERROR("Cannot create a renderer of {}: {}", renderer->composition_->name().toStdString(),
                     error.toStdString());
        return fail(QStringLiteral("Cannot create a renderer of %1: %2").arg(renderer->composition_->name(), error));
    }
    return renderer;
}

CompositionRenderer::CompositionRenderer(std::shared_ptr<const Composition> composition,
                                         std::shared_ptr<GLContext> context)
    : composition_(std::move(composition))
    , context_(std::move(context))
{
    const auto& inputs = composition_->inputs();
    for (size_t i = 0; i < inputs.size(); ++i) {
        index_.insert(inputs[i].name, int(i));
        values_.push_back(inputs[i].defaultValue);
    }
    // Starting the inputs at generation 1 and the frame's copies at 0 makes the first takeInputs()
    // pick up every input, so defaults reach the frame without a call to setValue().
    generations_.assign(inputs.size(), 1);
    frameValues_.assign(inputs.size(), QVariant());
    frameGenerations_.assign(inputs.size(), 0);
    imageTextures_.assign(inputs.size(), Texture());
}

// The members are still alive while the body runs, so release() can make context_ current.
CompositionRenderer::~CompositionRenderer()
{
    release();
}

// Answers an empty string on success, else the reason as the tail of create()'s message. A layer
// joins layers_ once it is fully set up; on an early return the unfinished one is destroyed before
// the scope ends, with the context still current.
QString CompositionRenderer::build()
{
    GLContext::Scope scope(*context_);
    if (!scope.ok())
        return QStringLiteral("its OpenGL context cannot be made current");
    QString error;

    // Bound in place of a picture that an input or a layer does not hold: one transparent pixel.
    QImage transparent(1, 1, QImage::Format_ARGB32_Premultiplied);
    transparent.fill(Qt::transparent);
    upload(emptyTexture_, transparent);

    const auto& inputs = composition_->inputs();
    const auto& descriptions = composition_->layers();
    for (size_t l = 0; l < descriptions.size(); ++l) {
        auto layer = std::make_unique<Layer>();
        layer->description = &descriptions[l];
        // The patch is looked up before the shaders are linked, so an unregistered name ends the
        // build without linking this layer's program.
        if (layer->description->kind == LayerKind::Patch) {
            layer->patch = PatchRegistry::shared().createPatch(layer->description->patchName);
            if (!layer->patch)
                return QStringLiteral("layer %1 uses the patch %2, which is not registered")
                    .arg(l)
                    .arg(layer->description->patchName);
        }
        auto linked = context_->program(ShaderSource::vertexSource(*composition_, *layer->description),
                                        ShaderSource::fragmentSource(*composition_, *layer->description));
        if (!linked)
            return QStringLiteral("layer %1 %2").arg(l).arg(linked.error());
        layer->program = std::move(linked).value();

        const unsigned program = layer->program->id();
        // glUniform calls act on the program in use, so it must be bound before the sampler units
        // are assigned below. The program keeps those units, which is why drawing does not set
        // them again.
        glUseProgram(program);
        layer->timeLocation = location(program, QStringLiteral("time"));
        layer->resolutionLocation = location(program, QStringLiteral("resolution"));
        layer->progressLocation = location(program, QStringLiteral("progress"));
        // Units are handed out to image inputs in input order: Image, Number, Image get 0, none
        // and 1. drawLayer() counts the same way when it binds the textures, so the two loops must
        // stay in step.
        int unit = 0;
        for (const CompositionInput& input : inputs) {
            layer->valueLocations.push_back(location(program, input.name));
            if (input.type == InputType::Image) {
                layer->sizeLocations.push_back(location(program, input.name + QStringLiteral("_size")));
                layer->presentLocations.push_back(location(program, input.name + QStringLiteral("_present")));
                layer->fitLocations.push_back(location(program, QStringLiteral("mv_%1_fit").arg(input.name)));
                layer->fillLocations.push_back(location(program, QStringLiteral("mv_%1_fill").arg(input.name)));
                glUniform1i(layer->valueLocations.back(), unit++);
            } else {
                layer->sizeLocations.push_back(-1);
                layer->presentLocations.push_back(-1);
                layer->fitLocations.push_back(-1);
                layer->fillLocations.push_back(-1);
            }
        }
        if (layer->description->kind != LayerKind::Shader) {
            glUniform1i(location(program, QStringLiteral("Layer")), kLayerPictureUnit);
            layer->pictureSizeLocation = location(program, QStringLiteral("Layer_size"));
            layer->picturePresentLocation = location(program, QStringLiteral("Layer_present"));
            layer->pictureFitLocation = location(program, QStringLiteral("mv_Layer_fit"));
            layer->pictureFillLocation = location(program, QStringLiteral("mv_Layer_fill"));
            layer->pictureBoundsLocation = location(program, QStringLiteral("Layer_bounds"));
            layer->pictureScaleLocation = location(program, QStringLiteral("Layer_scale"));
        }
        layers_.push_back(std::move(layer));
    }
    glUseProgram(0);
    // OpenGL holds an error until it is read, so one check after the loop covers the calls made
    // for all layers.
    if (const GLenum glError = glGetError(); glError != GL_NO_ERROR)
        return QStringLiteral("OpenGL error 0x%1 while preparing the programs").arg(glError, 0, 16);
    return {};
}

// Patches and programs are let go while the context is current, so that any GL objects they free
// belong to it. A second call finds empty lists and zero ids and deletes nothing.
void CompositionRenderer::release()
{
    GLContext::Scope scope(*context_);
    if (!scope.ok())
        return; // the context is gone with its objects
    for (auto& layer : layers_) {
        layer->patch.reset();
        drop(layer->picture);
        layer->program.reset();
    }
    layers_.clear();
    for (Texture& texture : imageTextures_)
        drop(texture);
    drop(emptyTexture_);
}

// A null value clears the input. An unknown key or a value that cannot be converted answers false
// and leaves the earlier value in place.
bool CompositionRenderer::setValue(const QVariant& value, const QString& forInputKey)
{
    const auto it = index_.constFind(forInputKey);
    if (it == index_.constEnd())
        return false;
    const int i = *it;
    QVariant converted;
    if (value.isValid() && !value.isNull()) {
        converted = Composition::convertValue(value, composition_->inputs()[size_t(i)].type);
        if (!converted.isValid())
            return false;
    }
    // Conversion is finished before the lock is taken, so a frame waits only for the store. The
    // value and its generation change together under the lock, so takeInputs() cannot see one
    // without the other.
    std::lock_guard lock(inputMutex_);
    values_[size_t(i)] = std::move(converted);
    ++generations_[size_t(i)];
    return true;
}

// Gives the value set last, in its converted form, even if no frame has used it yet. A null answer
// means either an unknown key or an input that holds nothing.
QVariant CompositionRenderer::valueForInputKey(const QString& key) const
{
    const auto it = index_.constFind(key);
    if (it == index_.constEnd())
        return {};
    std::lock_guard lock(inputMutex_);
    return values_[size_t(*it)];
}

void CompositionRenderer::takeInputs()
{
    std::vector<size_t> changedImages;
    {
        std::lock_guard lock(inputMutex_);
        for (size_t i = 0; i < values_.size(); ++i) {
            // Several changes between two frames cost one copy: if the generation went from 1 to
            // 4, the newest value is taken and the ones in between are never drawn.
            if (frameGenerations_[i] == generations_[i])
                continue;
            frameGenerations_[i] = generations_[i];
            frameValues_[i] = values_[i];
            if (composition_->inputs()[i].type == InputType::Image)
                changedImages.push_back(i);
        }
    }
    // Pictures are uploaded outside the input lock, so that setting inputs never waits for it.
    for (size_t i : changedImages) {
        // A cleared input yields a null image here. Dropping its texture makes drawLayer() bind
        // the empty one and report the picture as absent.
        const QImage image = frameValues_[i].value<QImage>();
        if (image.isNull())
            drop(imageTextures_[i]);
        else
            upload(imageTextures_[i], image);
    }
}

// Brings the texture up to date with the image, creating it if needed. The context must be
// current, and the image must not be null; callers check that first.
void CompositionRenderer::upload(Texture& texture, const QImage& source)
{
    // The key compared is that of the image as handed in, not of a scaled or converted copy, whose
    // key would be new each time and force an upload every frame.
    if (texture.id && texture.cacheKey == source.cacheKey())
        return;
    QImage image = source;
    const int maxSize = context_->maxTextureSize();
    // With a limit of 4096, an 8000 x 6000 image becomes 4096 x 3072. The size kept in the
    // texture, and so the one the shader is told, is the reduced size.
    if (image.width() > maxSize || image.height() > maxSize)
        image = image.scaled(maxSize, maxSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    GLenum format = GL_BGRA;
    GLenum type = GL_UNSIGNED_BYTE; // QImage's 32-bit pixels as bytes: B, G, R, A
    // The formats passed on as they are have colour that is opaque or already multiplied by alpha,
    // as the blending in drawLayer() expects. Anything else is converted to such a format first.
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32_Premultiplied:
        break;
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888_Premultiplied:
        format = GL_RGBA;
        type = GL_UNSIGNED_BYTE;
        break;
    default:
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        break;
    }
    if (!texture.id) {
        glGenTextures(1, &texture.id);
        glBindTexture(GL_TEXTURE_2D, texture.id);
        // The default minifying filter reads mipmaps, and none are uploaded; without this setting
        // the texture would be incomplete and could not be sampled.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // The helpers test for positions outside the picture themselves: a transparent border
        // would cost a third of the frame on the software renderer.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    } else {
        glBindTexture(GL_TEXTURE_2D, texture.id);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Row length counts pixels, not bytes: rows of 48 bytes are 12 pixels apart even if the image
    // is 10 wide. Without it, padded rows would come out slanted.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(image.bytesPerLine() / 4));
    // An image of unchanged size reuses the texture's storage; a different size allocates it anew.
    if (texture.size == image.size())
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image.width(), image.height(), format, type, image.constBits());
    else
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width(), image.height(), 0, format, type, image.constBits());
    // Back to the default, as this is context-wide state that would skew any later upload
    // expecting tightly packed rows.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    texture.size = image.size();
    texture.cacheKey = source.cacheKey();
}

// Resetting the whole record also forgets the cache key and size, so the next upload starts from a
// new texture even for the same image. The context must be current.
void CompositionRenderer::drop(Texture& texture)
{
    if (texture.id)
        glDeleteTextures(1, &texture.id);
    texture = Texture();
}

// Produces the picture of a text or patch layer for this frame and notes in pictureShown whether
// there is one. Runs after takeInputs(), as it reads frameValues_.
void CompositionRenderer::prepareLayerPicture(Layer& layer, double timeSeconds)
{
    const CompositionLayer& description = *layer.description;
    // An unbound input reads as null. A key that is not empty must name an input, because
    // index_.value() answers 0, the first input, for one it does not know.
    auto value = [this](const QString& key) -> QVariant {
        if (key.isEmpty())
            return {};
        return frameValues_[size_t(index_.value(key))];
    };
    if (description.kind == LayerKind::Patch) {
        QHash<QString, QVariant> ports;
        for (auto it = description.portBindings.constBegin(); it != description.portBindings.constEnd(); ++it)
            ports.insert(it.key(), value(it.value()));
        // A failed execution does not hide the layer: the output is still asked for, so a picture
        // the patch kept from earlier stays on screen.
        if (!layer.patch->execute(timeSeconds, ports))
            MV_LOG_DEBUG("Patch {} of {} failed at {}", description.patchName.toStdString(),
                         composition_->name().toStdString(), timeSeconds);
        const QImage image = layer.patch->outputImage();
        // A null image hides the layer but keeps the texture, so if the same image returns later
        // it is shown without another upload.
        layer.pictureShown = !image.isNull();
        if (layer.pictureShown)
            upload(layer.picture, image);
        return;
    }
    // A text layer: rasterised again only when what it shows changed.
    TextPicture::Layout layout;
    // The drawable's size is part of the layout, so resizing the drawable also has the text
    // rasterised again.
    layout.pictureSize = context_->drawableSize();
    layout.text = value(description.textInput).toString();
    layout.fontFamily = value(description.fontInput).toString();
    // The defaults apply both when no input is bound and when the bound one holds nothing. At a
    // size of 0.05, a scale of 1 and a picture 1080 high, the text is 54 pixels in size.
    layout.size = value(description.sizeInput).isValid() ? value(description.sizeInput).toDouble() : 0.05;
    layout.sizeScale = description.sizeScale;
    const QVariant color = value(description.colorInput);
    layout.color = color.isValid() ? color.value<QColor>() : QColor(Qt::white);
    layout.x = value(description.xInput).isValid() ? value(description.xInput).toDouble() : 0.5;
    layout.y = value(description.yInput).isValid() ? value(description.yInput).toDouble() : 0.5;
    layout.titleSafe = description.titleSafe;
    layout.maxWidth = description.maxWidth;
    // Without a texture the layout is rendered even if unchanged. Once there is one, an unchanged
    // layout keeps pictureShown too, so a text that was emptied stays hidden.
    if (layer.picture.id && layout == layer.lastText)
        return;
    // Stored before the text may be cleared below, so the next frame compares against the text
    // that was asked for.
    layer.lastText = layout;
    // Shared by all renderers in the process, so the warning is logged once rather than for every
    // frame or layer.
    static std::atomic<bool> warned {false};
    if (!hasGuiApplication()) {
        if (!warned.exchange(true))
            MV_LOG_WARN("Text layers need a QGuiApplication; {} draws its text empty", composition_->name().toStdString());
        layout.text.clear();
    }
    // Also fills in the area the text covers and the scale it was drawn at, which drawLayer()
    // passes to the shader.
    const QImage picture = TextPicture::render(layout, &layer.bounds, &layer.scale);
    layer.pictureShown = !picture.isNull();
    if (layer.pictureShown)
        upload(layer.picture, picture);
}

// The layer's own picture is prepared first, since uploading binds textures and a patch runs code
// of its own; blending, program and texture units are set afterwards for the draw call.
void CompositionRenderer::drawLayer(Layer& layer, double timeSeconds)
{
    const CompositionLayer& description = *layer.description;
    if (description.kind != LayerKind::Shader)
        prepareLayerPicture(layer, timeSeconds);

    // Colours are premultiplied, so Over adds the source unscaled: a source of 0.5 with alpha 0.5
    // over 0.2 gives 0.5 + 0.2 x 0.5 = 0.6. Add gives 0.7, and Replace writes 0.5.
    switch (description.blend) {
    case LayerBlend::Replace:
        glDisable(GL_BLEND);
        break;
    case LayerBlend::Over:
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case LayerBlend::Add:
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        break;
    }
    glUseProgram(layer.program->id());
    const QSize size = context_->drawableSize();
    glUniform1f(layer.timeLocation, float(timeSeconds));
    glUniform2f(layer.resolutionLocation, float(size.width()), float(size.height()));
    // An input named Percent drives the progress uniform and is read as a fraction: 0.4 passes
    // unchanged, while 40 is clamped to 1. Without such an input, or with an empty one, progress
    // is 0.
    const auto percent = index_.constFind(QStringLiteral("Percent"));
    float progress = 0.0f;
    if (percent != index_.constEnd())
        progress = std::clamp(float(frameValues_[size_t(*percent)].toDouble()), 0.0f, 1.0f);
    glUniform1f(layer.progressLocation, progress);

    const auto& inputs = composition_->inputs();
    int unit = 0;
    for (size_t i = 0; i < inputs.size(); ++i) {
        const int where = layer.valueLocations[i];
        const QVariant& value = frameValues_[i];
        switch (inputs[i].type) {
        case InputType::Image: {
            const Texture& texture = imageTextures_[i];
            glActiveTexture(GL_TEXTURE0 + unit++);
            // Each unit gets a texture even when the input is empty, so the sampler never reads
            // one left over from another layer.
            glBindTexture(GL_TEXTURE_2D, texture.id ? texture.id : emptyTexture_.id);
            setPictureUniforms(size, texture.size, texture.id != 0, layer.sizeLocations[i], layer.presentLocations[i],
                               layer.fitLocations[i], layer.fillLocations[i]);
            break;
        }
        case InputType::Number:
            // A null value converts to 0 here and to false for a boolean, so a cleared input also
            // overwrites what the program held from an earlier draw.
            glUniform1f(where, float(value.toDouble()));
            break;
        case InputType::Boolean:
            glUniform1i(where, value.toBool());
            break;
        case InputType::Color: {
            // A cleared colour becomes transparent black.
            const QColor color = value.isValid() ? value.value<QColor>() : QColor(0, 0, 0, 0);
            glUniform4f(where, color.redF(), color.greenF(), color.blueF(), color.alphaF());
            break;
        }
        // GLSL has no strings; a text or patch layer reads them in prepareLayerPicture() instead.
        case InputType::String:
            break;
        }
    }
    if (description.kind != LayerKind::Shader) {
        glActiveTexture(GL_TEXTURE0 + kLayerPictureUnit);
        // The texture may still hold an older picture while the layer shows nothing, so both
        // conditions are needed.
        const bool shown = layer.pictureShown && layer.picture.id != 0;
        glBindTexture(GL_TEXTURE_2D, shown ? layer.picture.id : emptyTexture_.id);
        setPictureUniforms(size, layer.picture.size, shown, layer.pictureSizeLocation, layer.picturePresentLocation,
                           layer.pictureFitLocation, layer.pictureFillLocation);
        glUniform4f(layer.pictureBoundsLocation, float(layer.bounds.x()), float(layer.bounds.y()),
                    float(layer.bounds.width()), float(layer.bounds.height()));
        glUniform1f(layer.pictureScaleLocation, float(layer.scale));
    }
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

// Draws one frame, into the scratch target or the drawable. Answers false when the context cannot
// be made current, when there are no layers or when OpenGL reports an error; in the last case some
// layers may already have been drawn.
bool CompositionRenderer::draw(double timeSeconds, bool intoScratch)
{
    GLContext::Scope scope(*context_);
    if (!scope.ok() || layers_.empty())
        return false;
    // Empties errors left by earlier GL calls, so the check at the end speaks for this frame
    // alone.
    while (glGetError() != GL_NO_ERROR) {
    }
    takeInputs();
    if (intoScratch) {
        context_->bindScratch();
    } else {
        context_->bindDrawable();
        // A first layer that replaces covers every pixel, so clearing before it would be wasted.
        const bool firstReplaces = layers_.front()->description->blend == LayerBlend::Replace;
        // When the composition does not clear, its layers are drawn onto whatever the drawable
        // already holds.
        if (composition_->clearsFrame() && !firstReplaces) {
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
        }
    }
    for (auto& layer : layers_)
        drawLayer(*layer, timeSeconds);
    glDisable(GL_BLEND);
    glUseProgram(0);
    // Drawing leaves a higher unit active. Going back to unit 0 makes later texture binds, such as
    // those in upload(), start from the default state.
    glActiveTexture(GL_TEXTURE0);
    if (intoScratch) {
        context_->bindDrawable();
        // The driver does its work now rather than at the next frame.
        glFlush();
    }
    if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
        MV_LOG_ERROR("Rendering {} at {} s failed (OpenGL error 0x{:x})", composition_->name().toStdString(),
                     timeSeconds, error);
        return false;
    }
    return true;
}

bool CompositionRenderer::renderAtTime(double timeSeconds)
{
    return draw(timeSeconds, false);
}

// Goes through a whole frame off screen, so uploads, text rasterising and patch execution happen
// ahead of time. A following renderAtTime() finds unchanged inputs already taken and their
// textures in place.
bool CompositionRenderer::prepareToRender(double timeSeconds)
{
    return draw(timeSeconds, true);
}

// Reads back what the drawable holds now and draws nothing itself, so a frame must have been
// rendered first.
QImage CompositionRenderer::snapshotImage()
{
    GLContext::Scope scope(*context_);
    if (!scope.ok())
        return {};
    QImage image(context_->drawableSize(), QImage::Format_ARGB32_Premultiplied);
    // The image is null when the drawable's size is empty or memory runs out; testing that first
    // keeps the read-back from being given a null buffer.
    if (image.isNull() || !context_->readDrawable(image.bits(), image.bytesPerLine()))
        return {};
    return image;
}

} // namespace mv
