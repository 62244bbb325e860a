#pragma once
// A patch that a library registers in the process (PatchRegistry) and that a composition's patch
// layer draws: for every frame it is executed at the composition's time with the values of the
// inputs bound to its ports, and its output picture is shown.

#include <QHash>
#include <QImage>
#include <QString>
#include <QVariant>

namespace mv {

class CompositionPatch {
public:
    CompositionPatch() = default;
    virtual ~CompositionPatch() = default;
    CompositionPatch(const CompositionPatch&) = delete;
    CompositionPatch& operator=(const CompositionPatch&) = delete;
    CompositionPatch(CompositionPatch&&) = delete;
    CompositionPatch& operator=(CompositionPatch&&) = delete;

    // Runs inside the process-wide renderer lock on the render thread. `ports` holds, per port
    // name, the bound input's value (null when the input holds none). Answers false on failure.
    virtual bool execute(double timeSeconds, const QHash<QString, QVariant>& ports) = 0;

    // The picture to show (kept from an earlier execution when the patch has nothing newer);
    // a null image shows nothing. An image whose cacheKey() is unchanged is not uploaded again.
    virtual QImage outputImage() const = 0;
};

} // namespace mv
