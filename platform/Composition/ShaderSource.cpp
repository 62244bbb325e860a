#include "ShaderSource.h"

namespace mv {

namespace {

// The picture samplers of a layer: its image inputs, and for text and patch layers "Layer".
QStringList pictureNames(const Composition& composition, const CompositionLayer& layer)
{
    QStringList names;
    for (const CompositionInput& input : composition.inputs())
        if (input.type == InputType::Image)
            names << input.name;
    if (layer.kind != LayerKind::Shader)
        names << QStringLiteral("Layer");
    return names;
}

// The helpers of one picture sampler NAME. Texture rows are uploaded top row first, so the
// helpers turn the y-up position once here. The renderer sets, per frame, the map from a picture
// position to the texture position of the photo aspect-fit (mv_NAME_fit) and aspect-filled
// (mv_NAME_fill). The helpers without a position sample at this pixel through coordinates that the
// vertex program interpolates, which the software renderer runs fastest.
QString pictureHelpers(const QString& name)
{
    QString code = QStringLiteral(R"(uniform sampler2D NAME;
uniform vec4 mv_NAME_fit;
uniform vec4 mv_NAME_fill;
in vec4 mv_NAME_coord;
vec4 NAME_at(vec2 p)
{
    vec4 c = texture(NAME, vec2(p.x, 1.0 - p.y));
    return p == clamp(p, 0.0, 1.0) ? c : vec4(0.0);
}
vec4 NAME_at()
{
    return texture(NAME, mv_NAME_coord.zw);
}
vec4 NAME_fit(vec2 p)
{
    vec2 q = p * mv_NAME_fit.xy + mv_NAME_fit.zw;
    vec4 c = texture(NAME, q);
    return q == clamp(q, 0.0, 1.0) ? vec4(c.rgb, 1.0) : vec4(0.0, 0.0, 0.0, 1.0);
}
vec4 NAME_fit()
{
    vec2 q = mv_NAME_coord.xy;
    vec4 c = texture(NAME, q);
    return q == clamp(q, 0.0, 1.0) ? vec4(c.rgb, 1.0) : vec4(0.0, 0.0, 0.0, 1.0);
}
vec4 NAME_fill(vec2 p)
{
    return texture(NAME, p * mv_NAME_fill.xy + mv_NAME_fill.zw);
}
vec4 NAME_rect(vec2 p, vec4 rect)
{
    return NAME_at(rect.xy + p * rect.zw);
}
)");
    code.replace(QStringLiteral("NAME"), name);
    return code;
}

// The uniforms both programs of a layer may read: the time, the picture size, the progress,
// every declared input but images and strings, and each picture's size and presence.
QString valueUniforms(const Composition& composition, const CompositionLayer& layer)
{
    QString code = QStringLiteral("uniform float time;\nuniform vec2 resolution;\nuniform float progress;\n");
    for (const CompositionInput& input : composition.inputs()) {
        switch (input.type) {
        case InputType::Number:
            code += QStringLiteral("uniform float %1;\n").arg(input.name);
            break;
        case InputType::Boolean:
            code += QStringLiteral("uniform bool %1;\n").arg(input.name);
            break;
        case InputType::Color:
            code += QStringLiteral("uniform vec4 %1;\n").arg(input.name);
            break;
        case InputType::Image:
        case InputType::String:
            break;
        }
    }
    for (const QString& name : pictureNames(composition, layer))
        code += QStringLiteral("uniform vec2 %1_size;\nuniform bool %1_present;\n").arg(name);
    return code;
}

} // namespace

QString ShaderSource::vertexSource(const Composition& composition, const CompositionLayer& layer)
{
    // One triangle over the whole picture. The drawable keeps the picture's top row first, so the
    // picture's y-up position runs against the framebuffer's y. The layer's own corner program,
    // if any, runs last, once uv is set.
    QString code = QStringLiteral(R"(#version 330 core
out vec2 uv;
)");
    QString body;
    for (const QString& name : pictureNames(composition, layer)) {
        code += QStringLiteral("uniform vec4 mv_%1_fit;\nout vec4 mv_%1_coord;\n").arg(name);
        body += QStringLiteral("    mv_%1_coord = vec4(uv * mv_%1_fit.xy + mv_%1_fit.zw, uv.x, 1.0 - uv.y);\n").arg(name);
    }
    if (!layer.vertex.isEmpty()) {
        code += valueUniforms(composition, layer) + QStringLiteral("void vertex();\n");
        body += QStringLiteral("    vertex();\n");
    }
    code += QStringLiteral(R"(void main()
{
    vec2 corner = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    uv = vec2((corner.x + 1.0) * 0.5, (1.0 - corner.y) * 0.5);
    gl_Position = vec4(corner, 0.0, 1.0);
)");
    code += body + QStringLiteral("}\n");
    if (!layer.vertex.isEmpty())
        code += QStringLiteral("#line 1\n") + layer.vertex;
    return code;
}

QString ShaderSource::defaultFragment(LayerKind kind)
{
    if (kind == LayerKind::Patch)
        return QStringLiteral("void main() { fragColor = Layer_fit(); }\n");
    return QStringLiteral("void main() { fragColor = Layer_at(); }\n");
}

QString ShaderSource::fragmentSource(const Composition& composition, const CompositionLayer& layer)
{
    QString code = QStringLiteral(R"(#version 330 core
in vec2 uv;
out vec4 fragColor;
vec4 over(vec4 top, vec4 bottom)
{
    return top + bottom * (1.0 - top.a);
}
)") + valueUniforms(composition, layer);
    for (const QString& name : pictureNames(composition, layer))
        code += pictureHelpers(name);
    if (layer.kind != LayerKind::Shader)
        code += QStringLiteral("uniform vec4 Layer_bounds;\nuniform float Layer_scale;\n");
    code += QStringLiteral("#line 1\n");
    code += layer.fragment.isEmpty() ? defaultFragment(layer.kind) : layer.fragment;
    return code;
}

} // namespace mv
