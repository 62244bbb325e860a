/*
 * Answers the preview's questions about a composition name by passing them on to the shared
 * catalogue managers; nothing is stored here, so each call looks the name up afresh.
 */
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
    // Titles are drawn by the title templates' compositions, which the title catalogue holds.
    const QString path = QuartzManager::effectQuartzResourceManager()->quartzPathByName(quartzName);
    // The effect catalogue comes first: a name that both catalogues know gets the effect's path.
    return path.isEmpty() ? QuartzManager::subtitleQuartzResourceManager()->quartzPathByName(quartzName) : path;
}

bool KDCatalogueEffectFacts::isKenburns(const QString& quartzName) const
{
    return quartzName == QuartzManager::kenburnsName();
}
