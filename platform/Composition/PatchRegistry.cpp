/*
 * Maps names to factories under one mutex; a factory runs only after the mutex is released.
 */
#include "PatchRegistry.h"

namespace mv {

PatchRegistry& PatchRegistry::shared()
{
    static PatchRegistry registry;
    return registry;
}

void PatchRegistry::registerPatch(const QString& name, Factory factory)
{
    std::lock_guard lock(mutex_);
    factories_.insert(name, std::move(factory));
}

bool PatchRegistry::containsPatch(const QString& name) const
{
    std::lock_guard lock(mutex_);
    return factories_.contains(name);
}

std::unique_ptr<CompositionPatch> PatchRegistry::createPatch(const QString& name) const
{
    Factory factory;
    {
        std::lock_guard lock(mutex_);
        auto it = factories_.constFind(name);
        // A name registered with an empty function counts as unknown, since calling it would
        // throw.
        if (it == factories_.constEnd() || !*it)
            return nullptr;
        // Copied out so that a factory may itself use the registry without deadlock.
        factory = *it;
    }
    return factory();
}

} // namespace mv
