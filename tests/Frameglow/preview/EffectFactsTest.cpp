#include <KDEffectFacts.h>

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// The preview finds the composition of every name its tracks carry: effects, and the title
// templates of the title lanes.
TEST(CatalogueEffectFactsTest, EffectsAndTitleTemplatesFindTheirCompositions)
{
    const KDCatalogueEffectFacts facts;
    EXPECT_TRUE(QFileInfo(facts.quartzPathByName(QStringLiteral("Dissolve"))).isFile());
    EXPECT_TRUE(QFileInfo(facts.quartzPathByName(QStringLiteral("Centered Fade"))).isFile());
    EXPECT_TRUE(facts.quartzPathByName(QStringLiteral("No Such Effect")).isEmpty());
    EXPECT_EQ(facts.imageCountByName(QStringLiteral("Dissolve")), 2);
}

} // namespace
