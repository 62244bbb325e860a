#include "KDEffectFacts.h"

#include <QuartzManager.h>

int64_t KDCatalogueEffectFacts::imageCountByName(const QString& quartzName) const
{
    return QuartzManager::effectQuartzResourceManager()->imageCountByName(quartzName);
}

bool KDCatalogueEffectFacts::isMotionEffect(const QString& quartzName) const
{
    return QuartzManager::effectQuartzResourceManager()->isMotionEffect(quartzName);
}

QString KDCatalogueEffectFacts::quartzPathByName(const QString& quartzName) const
{
    return QuartzManager::effectQuartzResourceManager()->quartzPathByName(quartzName);
}

bool KDCatalogueEffectFacts::isKenburns(const QString& quartzName) const
{
    return quartzName == QuartzManager::kenburnsName();
}
