#pragma once
// The GLSL that the renderer compiles for a layer: one vertex program that covers the picture,
// and per layer the standard preamble (uniforms for the time, the picture size and every
// declared input, and the image helpers) followed by the layer's own fragment program.

#include "Composition.h"

#include <QString>

namespace mv {

class ShaderSource {
public:
    static QString vertexSource(const Composition& composition, const CompositionLayer& layer);
    static QString fragmentSource(const Composition& composition, const CompositionLayer& layer);
    // The program that text and patch layers use when the file gives none.
    static QString defaultFragment(LayerKind kind);
};

} // namespace mv
