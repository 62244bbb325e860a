#pragma once
// The in-process registry of composition patches: a library registers a patch by name, and a
// renderer makes one instance per patch layer from it. Nothing is ever loaded from a plug-in
// folder.

#include "CompositionPatch.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>

namespace mv {

class PatchRegistry {
public:
    using Factory = std::function<std::unique_ptr<CompositionPatch>()>;

    static PatchRegistry& shared();

    // Registers (or replaces) the patch of that name.
    void registerPatch(const QString& name, Factory factory);
    bool containsPatch(const QString& name) const;
    // A new instance, or nothing for a name that is not registered.
    std::unique_ptr<CompositionPatch> createPatch(const QString& name) const;

private:
    PatchRegistry() = default;
    mutable std::mutex mutex_;
    QHash<QString, Factory> factories_;
};

} // namespace mv
