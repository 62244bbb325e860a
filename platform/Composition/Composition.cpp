/*
 * Turns a property list into a Composition: its inputs, its layers and whether the frame is
 * cleared. load() and fromData() read the list and meet in fromRoot(), where a Parser writes
 * straight into the new object. Inputs are parsed before layers, because layers refer to inputs by
 * name. The first error found is logged and returned, and the half-filled object is thrown away.
 * convertValue() decides which values fit an input type; an invalid QVariant from it means a
 * refusal.
 */
#include "Composition.h"

#include "Log.h"
#include "PropertyList.h"

#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QSet>

namespace mv {

namespace {

// The limits are inclusive: 128 inputs pass, 129 are refused.
constexpr int kMaxInputs = 128;
constexpr int kMaxImageInputs = 12; // each takes a texture unit and interpolated coordinates
constexpr int kMaxLayers = 32;
// Counted in UTF-16 units over the text as written, white space included.
constexpr qsizetype kMaxProgramChars = 64 * 1024;
constexpr int kMaxNameChars = 64;

// Names that the shader preamble itself declares.
const QSet<QString>& reservedNames()
{
    // The match is exact in case, so "Time" is free while "time" is taken.
    static const QSet<QString> names = {QStringLiteral("time"),      QStringLiteral("resolution"),
                                        QStringLiteral("progress"),  QStringLiteral("uv"),
                                        QStringLiteral("fragColor"), QStringLiteral("Layer"),
                                        QStringLiteral("over"),      QStringLiteral("main")};
    return names;
}

// Besides names of the wrong form, this keeps out what GLSL reserves ("gl_", double underscores)
// and the prefixes "mv_" and "Layer_". "bg2" passes; "2bg", "_bg" and "a__b" do not.
bool isIdentifier(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
    return name.size() <= kMaxNameChars && pattern.match(name).hasMatch() && !name.contains(QStringLiteral("__"))
        && !name.startsWith(QStringLiteral("gl_")) && !name.startsWith(QStringLiteral("mv_"))
        && !name.startsWith(QStringLiteral("Layer_"));
}

std::optional<InputType> parseType(const QString& text)
{
    // Case does not matter here. A missing Type arrives as empty text and ends as nullopt.
    const QString type = text.toLower();
    if (type == QLatin1String("image"))
        return InputType::Image;
    if (type == QLatin1String("number"))
        return InputType::Number;
    if (type == QLatin1String("boolean"))
        return InputType::Boolean;
    if (type == QLatin1String("string"))
        return InputType::String;
    if (type == QLatin1String("color") || type == QLatin1String("colour"))
        return InputType::Color;
    return std::nullopt;
}

// Takes a QColor, a string QColor can read ("#ff8000", "red") or a list of three or four channels
// from 0 to 1. Anything else gives an invalid QColor, which the caller must test with isValid().
QColor parseColor(const QVariant& value)
{
    if (value.typeId() == QMetaType::QColor)
        return value.value<QColor>();
    if (value.typeId() == QMetaType::QString) {
        const QColor color = QColor::fromString(value.toString());
        return color;
    }
    if (value.typeId() == QMetaType::QVariantList) {
        const QVariantList parts = value.toList();
        if (parts.size() != 3 && parts.size() != 4)
            return {};
        // Alpha starts at 1, so a list of three is opaque: [1, 0.5, 0] is a full orange.
        float channel[4] = {0, 0, 0, 1};
        for (qsizetype i = 0; i < parts.size(); ++i) {
            bool ok = false;
            const double v = parts[i].toDouble(&ok);
            // Written as a negated range so that NaN, which fails every comparison, is refused as
            // well.
            if (!ok || !(v >= 0.0 && v <= 1.0))
                return {};
            channel[i] = float(v);
        }
        return QColor::fromRgbF(channel[0], channel[1], channel[2], channel[3]);
    }
    return {};
}

// A number, or a boolean read as 0 or 1.
bool isNumeric(const QVariant& value)
{
    return isPropertyListNumber(value) || value.typeId() == QMetaType::Bool;
}

// Reads one composition file; every refusal names what is wrong and where.
class Parser {
public:
    // Keeps references, so a parser must not outlive the three objects. The flag keeps its earlier
    // value when the file has no ClearFrame.
    Parser(std::vector<CompositionInput>& inputs, std::vector<CompositionLayer>& layers, bool& clears)
        : inputs_(inputs)
        , layers_(layers)
        , clears_(clears)
    {
    }

    // Returns the error text, empty on success; the other parse methods and binding() follow the
    // same rule.
    QString parse(const QVariant& root)
    {
        if (root.typeId() != QMetaType::QVariantMap)
            return QStringLiteral("the file is not a dictionary");
        const QVariantMap map = root.toMap();
        if (map.contains(QStringLiteral("ClearFrame"))) {
            const QVariant clear = map.value(QStringLiteral("ClearFrame"));
            if (clear.typeId() != QMetaType::Bool)
                return QStringLiteral("ClearFrame must be a boolean");
            clears_ = clear.toBool();
        }
        // This must come first: binding() and the ports look names up in inputs_.
        if (QString error = parseInputs(map.value(QStringLiteral("Inputs"))); !error.isEmpty())
            return error;
        return parseLayers(map.value(QStringLiteral("Layers")));
    }

private:
    QString parseInputs(const QVariant& value)
    {
        // Leaving Inputs out is allowed, unlike Layers; a value of another type is not.
        if (!value.isValid())
            return {};
        if (value.typeId() != QMetaType::QVariantList)
            return QStringLiteral("Inputs must be an array");
        const QVariantList list = value.toList();
        if (list.size() > kMaxInputs)
            return QStringLiteral("more than %1 inputs").arg(kMaxInputs);
        // Holds the names taken so far, including those derived for images. An image "bg" also
        // takes "bg_size", "bg_fit" and the rest, so a number called "bg_size" is refused
        // whichever of the two comes first.
        QSet<QString> generatedNames;
        int imageCount = 0;
        for (qsizetype i = 0; i < list.size(); ++i) {
            const QString where = QStringLiteral("input %1").arg(i);
            if (list[i].typeId() != QMetaType::QVariantMap)
                return where + QStringLiteral(" is not a dictionary");
            const QVariantMap entry = list[i].toMap();
            CompositionInput input;
            input.name = entry.value(QStringLiteral("Name")).toString();
            if (!isIdentifier(input.name) || reservedNames().contains(input.name))
                return where + QStringLiteral(" has no usable Name (a letter, then letters, digits or _)");
            const auto type = parseType(entry.value(QStringLiteral("Type")).toString());
            if (!type)
                return QStringLiteral("input %1 has an unknown Type").arg(input.name);
            input.type = *type;
            QStringList names = {input.name};
            if (input.type == InputType::Image) {
                // Counted before the test, so the twelfth image passes and the thirteenth is
                // refused.
                if (++imageCount > kMaxImageInputs)
                    return QStringLiteral("more than %1 image inputs").arg(kMaxImageInputs);
                names << input.name + QStringLiteral("_size") << input.name + QStringLiteral("_present")
                      << input.name + QStringLiteral("_at") << input.name + QStringLiteral("_fit")
                      << input.name + QStringLiteral("_fill") << input.name + QStringLiteral("_rect");
            }
            for (const QString& name : names) {
                if (generatedNames.contains(name))
                    return QStringLiteral("input %1 clashes with another input's name").arg(input.name);
                generatedNames.insert(name);
            }
            if (entry.contains(QStringLiteral("Default"))) {
                if (input.type == InputType::Image)
                    return QStringLiteral("image input %1 cannot have a Default").arg(input.name);
                const QVariant raw = entry.value(QStringLiteral("Default"));
                // Stricter than convertValue(), which would turn true into 1 for a number and 1
                // into true for a boolean. A colour may come in several forms, so there
                // convertValue() alone decides.
                const bool typeFits = (input.type == InputType::Number && isNumeric(raw) && raw.typeId() != QMetaType::Bool)
                    || (input.type == InputType::Boolean && raw.typeId() == QMetaType::Bool)
                    || (input.type == InputType::String && raw.typeId() == QMetaType::QString)
                    || input.type == InputType::Color;
                input.defaultValue = typeFits ? Composition::convertValue(raw, input.type) : QVariant();
                if (!input.defaultValue.isValid())
                    return QStringLiteral("input %1 has a Default of the wrong type").arg(input.name);
            }
            inputs_.push_back(std::move(input));
        }
        return {};
    }

    // The pointer goes into inputs_, which no longer grows once the layers are parsed. Names match
    // exactly, case included.
    const CompositionInput* find(const QString& name) const
    {
        for (const CompositionInput& input : inputs_)
            if (input.name == name)
                return &input;
        return nullptr;
    }

    // An optional binding of a layer to an input of the given type.
    QString binding(const QVariantMap& entry, const QString& key, InputType type, const QString& where, QString& target,
                    bool required = false)
    {
        // An absent optional key is no error and leaves `target` as it was.
        if (!entry.contains(key))
            return required ? where + QStringLiteral(" needs %1").arg(key) : QString();
        const QString name = entry.value(key).toString();
        const CompositionInput* input = find(name);
        if (!input)
            return where + QStringLiteral(": %1 names no declared input").arg(key);
        if (input->type != type)
            return where + QStringLiteral(": %1 names input %2 of another type").arg(key, name);
        target = name;
        return {};
    }

    QString parseLayers(const QVariant& value)
    {
        if (value.typeId() != QMetaType::QVariantList || value.toList().isEmpty())
            return QStringLiteral("Layers must be a non-empty array");
        const QVariantList list = value.toList();
        if (list.size() > kMaxLayers)
            return QStringLiteral("more than %1 layers").arg(kMaxLayers);
        for (qsizetype i = 0; i < list.size(); ++i) {
            const QString where = QStringLiteral("layer %1").arg(i);
            if (list[i].typeId() != QMetaType::QVariantMap)
                return where + QStringLiteral(" is not a dictionary");
            const QVariantMap entry = list[i].toMap();
            CompositionLayer layer;
            // Type and Blend are read in any case. A key that the code does not read for this kind
            // of layer is passed over without an error.
            const QString kind = entry.value(QStringLiteral("Type")).toString().toLower();
            if (kind == QLatin1String("shader"))
                layer.kind = LayerKind::Shader;
            else if (kind == QLatin1String("text"))
                layer.kind = LayerKind::Text;
            else if (kind == QLatin1String("patch"))
                layer.kind = LayerKind::Patch;
            else
                return where + QStringLiteral(" has an unknown Type");

            const QString blend = entry.value(QStringLiteral("Blend"), QStringLiteral("over")).toString().toLower();
            if (blend == QLatin1String("over"))
                layer.blend = LayerBlend::Over;
            else if (blend == QLatin1String("replace"))
                layer.blend = LayerBlend::Replace;
            else if (blend == QLatin1String("add"))
                layer.blend = LayerBlend::Add;
            else
                return where + QStringLiteral(" has an unknown Blend");

            // Pairs each key with the member it fills, so both programs pass the same tests. They
            // are read for every kind of layer, though only a shader layer must have a Fragment.
            for (const auto& [key, target] : {std::pair {QStringLiteral("Fragment"), &layer.fragment},
                                              std::pair {QStringLiteral("Vertex"), &layer.vertex}}) {
                if (!entry.contains(key))
                    continue;
                const QVariant program = entry.value(key);
                // A key with only white space is an error, not an absent program.
                if (program.typeId() != QMetaType::QString || program.toString().trimmed().isEmpty())
                    return where + QStringLiteral(": %1 must be GLSL text").arg(key);
                if (program.toString().size() > kMaxProgramChars)
                    return where + QStringLiteral(": %1 is too long").arg(key);
                *target = program.toString();
            }
            if (layer.fragment.isEmpty() && layer.kind == LayerKind::Shader)
                return where + QStringLiteral(" needs a Fragment");

            if (layer.kind == LayerKind::Text) {
                // The list is built in full before the loop starts, so the six bindings all run,
                // in the order written; the first error in that order is returned. Only Text is
                // required.
                for (QString error : {binding(entry, QStringLiteral("Text"), InputType::String, where, layer.textInput, true),
                                      binding(entry, QStringLiteral("Font"), InputType::String, where, layer.fontInput),
                                      binding(entry, QStringLiteral("Size"), InputType::Number, where, layer.sizeInput),
                                      binding(entry, QStringLiteral("Color"), InputType::Color, where, layer.colorInput),
                                      binding(entry, QStringLiteral("X"), InputType::Number, where, layer.xInput),
                                      binding(entry, QStringLiteral("Y"), InputType::Number, where, layer.yInput)}) {
                    if (!error.isEmpty())
                        return error;
                }
                if (entry.contains(QStringLiteral("SizeScale"))) {
                    const QVariant scale = entry.value(QStringLiteral("SizeScale"));
                    // The range is open at both ends, and the negated tests turn NaN away. A
                    // boolean counts as a number: true is a scale of 1, false is 0 and refused.
                    if (!isNumeric(scale) || !(scale.toDouble() > 0.0) || !(scale.toDouble() < 1e6))
                        return where + QStringLiteral(": SizeScale must be a positive number");
                    layer.sizeScale = scale.toDouble();
                }
                if (entry.contains(QStringLiteral("TitleSafe"))) {
                    const QVariant safe = entry.value(QStringLiteral("TitleSafe"));
                    if (safe.typeId() != QMetaType::Bool)
                        return where + QStringLiteral(": TitleSafe must be a boolean");
                    layer.titleSafe = safe.toBool();
                }
                if (entry.contains(QStringLiteral("MaxWidth"))) {
                    const QVariant widest = entry.value(QStringLiteral("MaxWidth"));
                    if (!isNumeric(widest) || !(widest.toDouble() > 0.0) || !(widest.toDouble() < 1e6))
                        return where + QStringLiteral(": MaxWidth must be a positive number");
                    layer.maxWidth = widest.toDouble();
                }
            }
            if (layer.kind == LayerKind::Patch) {
                // Only the presence of a name is checked; whether such a patch exists is not
                // decided here.
                layer.patchName = entry.value(QStringLiteral("Patch")).toString();
                if (layer.patchName.isEmpty())
                    return where + QStringLiteral(" needs a Patch name");
                // Ports may be left out: an invalid QVariant gives an empty map and no bindings.
                const QVariant ports = entry.value(QStringLiteral("Ports"));
                if (ports.isValid() && ports.typeId() != QMetaType::QVariantMap)
                    return where + QStringLiteral(": Ports must be a dictionary");
                const QVariantMap portMap = ports.toMap();
                for (auto it = portMap.begin(); it != portMap.end(); ++it) {
                    // Unlike binding(), this accepts an input of any type; no type is compared.
                    if (!find(it.value().toString()))
                        return where + QStringLiteral(": port %1 names no declared input").arg(it.key());
                    layer.portBindings.insert(it.key(), it.value().toString());
                }
            }
            layers_.push_back(std::move(layer));
        }
        return {};
    }

    std::vector<CompositionInput>& inputs_;
    std::vector<CompositionLayer>& layers_;
    bool& clears_;
};

} // namespace

Result<std::shared_ptr<const Composition>> Composition::load(const QString& path)
{
    Result<QVariant> root = readPropertyListFile(path);
    if (!root) {
        MV_LOG_ERROR("Cannot load composition {}: {}", path.toStdString(), root.error().toStdString());
        return fail(QStringLiteral("Cannot load composition %1: %2").arg(path, root.error()));
    }
    // The name is the file name without its last suffix, "title.v2.plist" giving "title.v2"; the
    // path appears in the messages.
    return fromRoot(root.value(), QFileInfo(path).completeBaseName(), path);
}

Result<std::shared_ptr<const Composition>> Composition::fromData(const QByteArray& data, const QString& name)
{
    Result<QVariant> root = readPropertyList(data);
    if (!root) {
        MV_LOG_ERROR("Cannot load composition {}: {}", name.toStdString(), root.error().toStdString());
        return fail(QStringLiteral("Cannot load composition %1: %2").arg(name, root.error()));
    }
    // Data has no path, so the name serves in the messages too.
    return fromRoot(root.value(), name, name);
}

Result<std::shared_ptr<const Composition>> Composition::fromRoot(const QVariant& root, const QString& name,
                                                                  const QString& where)
{
    // Mutable while the parser fills it; callers receive a pointer to const, so it can be shared
    // without being changed through it.
    auto composition = std::shared_ptr<Composition>(new Composition);
    composition->name_ = name;
    Parser parser(composition->inputs_, composition->layers_, composition->clearsFrame_);
    if (const QString error = parser.parse(root); !error.isEmpty()) {
        MV_LOG_ERROR("Composition {} is broken: {}", where.toStdString(), error.toStdString());
        return fail(QStringLiteral("Composition %1 is broken: %2").arg(where, error));
    }
    return std::shared_ptr<const Composition>(std::move(composition));
}

QStringList Composition::inputKeys() const
{
    // Keys come in the order of the file.
    QStringList keys;
    for (const CompositionInput& input : inputs_)
        keys << input.name;
    return keys;
}

// The pointer belongs to the composition and is good only as long as that lives; null when no
// input has this exact name.
const CompositionInput* Composition::input(const QString& key) const
{
    for (const CompositionInput& input : inputs_)
        if (input.name == key)
            return &input;
    return nullptr;
}

// The result has one form for each type: QImage, double, bool, QString or QColor. A number is not
// turned into text for a string input.
QVariant Composition::convertValue(const QVariant& value, InputType type)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (type) {
    case InputType::Image:
        // A null QImage holds no pixels and is refused like a value of another type.
        if (value.typeId() == QMetaType::QImage && !value.value<QImage>().isNull())
            return value;
        return {};
    case InputType::Number:
        // Here true becomes 1.0 and false 0.0.
        if (isNumeric(value))
            return value.toDouble();
        return {};
    case InputType::Boolean:
        // A number is accepted as well: 0 is false, 1 is true.
        if (isNumeric(value))
            return value.toBool();
        return {};
    case InputType::String:
        if (value.typeId() == QMetaType::QString)
            return value;
        return {};
    case InputType::Color: {
        // A string such as "#ff8000" or a channel list leaves here as a QColor, so users of the
        // value need not parse it again.
        const QColor color = parseColor(value);
        return color.isValid() ? QVariant(color) : QVariant();
    }
    }
    return {};
}

} // namespace mv
