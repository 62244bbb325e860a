#pragma once
// A composition as read from its file (<name>.qtz, an XML property list described in README.md):
// the inputs it declares, with types and defaults, and the layers that draw a frame. Loading
// validates the whole file and refuses a broken one with a message; it never runs anything.
// A loaded composition is immutable and shared by the renderers made from it.

#include "Result.h"

#include <QColor>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

namespace mv {

enum class InputType { Image, Number, Boolean, String, Color };

struct CompositionInput {
    QString name;
    InputType type = InputType::Number;
    QVariant defaultValue; // of the type's value class; null when the file gives none
};

enum class LayerKind { Shader, Text, Patch };
enum class LayerBlend { Replace, Over, Add };

struct CompositionLayer {
    LayerKind kind = LayerKind::Shader;
    LayerBlend blend = LayerBlend::Over;
    QString fragment; // the effect's GLSL body; for text and patch layers a default is supplied
    QString vertex; // optional GLSL run at the picture's corners, whose outputs the fragment body reads

    // Text layers: the inputs that give the text, font family, size, colour and centre.
    QString textInput;
    QString fontInput;
    QString sizeInput;
    double sizeScale = 1.0; // pixel size = size input x sizeScale x picture height
    QString colorInput;
    QString xInput;
    QString yInput;
    bool titleSafe = false; // kept inside the title-safe area, shrunk to fit
    double maxWidth = 0.0;  // with titleSafe: the widest the text may be, x picture height (0: no limit)

    // Patch layers: the registered patch and the inputs bound to its ports (port -> input).
    QString patchName;
    QHash<QString, QString> portBindings;
};

class Composition {
public:
    static Result<std::shared_ptr<const Composition>> load(const QString& path);
    static Result<std::shared_ptr<const Composition>> fromData(const QByteArray& data, const QString& name);

    const QString& name() const { return name_; }
    bool clearsFrame() const { return clearsFrame_; }
    const std::vector<CompositionInput>& inputs() const { return inputs_; }
    const std::vector<CompositionLayer>& layers() const { return layers_; }
    QStringList inputKeys() const;
    const CompositionInput* input(const QString& key) const;

    // A value as the input of `type` holds it, or a null QVariant when it cannot be one.
    static QVariant convertValue(const QVariant& value, InputType type);

private:
    Composition() = default;
    static Result<std::shared_ptr<const Composition>> fromRoot(const QVariant& root, const QString& name,
                                                               const QString& where);

    QString name_;
    bool clearsFrame_ = true;
    std::vector<CompositionInput> inputs_;
    std::vector<CompositionLayer> layers_;
};

} // namespace mv
