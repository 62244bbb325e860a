#include "ShaderSource.h"

namespace mv {

namespace {

// The helpers of one picture sampler NAME (a photo input, or a layer's own picture "Layer").
// Texture rows are uploaded top row first, so the helpers turn the y-up position once here.
QString imageHelpers(const QString& name)
{
    QString code = QStringLiteral(R"(uniform sampler2D NAME;
uniform vec2 NAME_size;
uniform bool NAME_present;
vec4 NAME_at(vec2 p)
{
    if (!NAME_present || p.x < 0.0 || p.y < 0.0 || p.x > 1.0 || p.y > 1.0)
        return vec4(0.0);
    return texture(NAME, vec2(p.x, 1.0 - p.y));
}
vec2 mv_NAME_scale(bool fill)
{
    float pictureAspect = resolution.x / resolution.y;
    float imageAspect = NAME_size.x / max(NAME_size.y, 1.0);
    bool wider = imageAspect > pictureAspect;
    if (wider != fill)
        return vec2(1.0, pictureAspect / imageAspect);
    return vec2(imageAspect / pictureAspect, 1.0);
}
vec4 NAME_fit(vec2 p)
{
    vec2 q = (p - 0.5) / mv_NAME_scale(false) + 0.5;
    if (q.x < 0.0 || q.y < 0.0 || q.x > 1.0 || q.y > 1.0)
        return vec4(0.0, 0.0, 0.0, 1.0);
    return NAME_at(q);
}
vec4 NAME_fill(vec2 p)
{
    return NAME_at((p - 0.5) / mv_NAME_scale(true) + 0.5);
}
vec4 NAME_rect(vec2 p, vec4 rect)
{
    return NAME_at(rect.xy + p * rect.zw);
}
)");
    code.replace(QStringLiteral("NAME"), name);
    return code;
}

} // namespace

QString ShaderSource::vertexSource()
{
    // One triangle over the whole picture. The drawable keeps the picture's top row first, so the
    // picture's y-up position runs against the framebuffer's y.
    return QStringLiteral(R"(#version 330 core
out vec2 uv;
void main()
{
    vec2 corner = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    uv = vec2((corner.x + 1.0) * 0.5, (1.0 - corner.y) * 0.5);
    gl_Position = vec4(corner, 0.0, 1.0);
}
)");
}

QString ShaderSource::defaultFragment(LayerKind kind)
{
    if (kind == LayerKind::Patch)
        return QStringLiteral("void main() { fragColor = Layer_fit(uv); }\n");
    return QStringLiteral("void main() { fragColor = Layer_at(uv); }\n");
}

QString ShaderSource::fragmentSource(const Composition& composition, const CompositionLayer& layer)
{
    QString code = QStringLiteral(R"(#version 330 core
in vec2 uv;
out vec4 fragColor;
uniform float time;
uniform vec2 resolution;
uniform float progress;
vec4 over(vec4 top, vec4 bottom)
{
    return top + bottom * (1.0 - top.a);
}
)");
    for (const CompositionInput& input : composition.inputs()) {
        switch (input.type) {
        case InputType::Image:
            code += imageHelpers(input.name);
            break;
        case InputType::Number:
            code += QStringLiteral("uniform float %1;\n").arg(input.name);
            break;
        case InputType::Boolean:
            code += QStringLiteral("uniform bool %1;\n").arg(input.name);
            break;
        case InputType::Color:
            code += QStringLiteral("uniform vec4 %1;\n").arg(input.name);
            break;
        case InputType::String:
            break;
        }
    }
    if (layer.kind != LayerKind::Shader)
        code += imageHelpers(QStringLiteral("Layer"));
    code += QStringLiteral("#line 1\n");
    code += layer.fragment.isEmpty() ? defaultFragment(layer.kind) : layer.fragment;
    return code;
}

} // namespace mv
