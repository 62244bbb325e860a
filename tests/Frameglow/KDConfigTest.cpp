/*
 * Checks how KDConfig stores and reads back settings, which keys it writes, and how colours and
 * rectangles change on their way through text and whole numbers. Setters are followed by a look at
 * the raw store through the fixture's written() and defaults(), so a key that is misspelt in both
 * setter and getter still fails.
 */
#include "SettingsFixture.h"

#include <ColorStrings.h>
#include <KDConfig.h>

namespace {

class KDConfigTest : public SettingsTest { };

TEST_F(KDConfigTest, UnsetSettingsReadAsNothing)
{
    EXPECT_FALSE(KDConfig::inited());
    EXPECT_FALSE(KDConfig::canShowFlowPlayAndFullButton());
    EXPECT_FALSE(KDConfig::exportDirectory());
    EXPECT_EQ(KDConfig::wjLuanchType(), 0);
    EXPECT_EQ(KDConfig::windowTitleColor(), QColor(Qt::white));
    EXPECT_EQ(KDConfig::rectFromEscFullBtn(), QRectF());
    // The getters above must supply their fallbacks without storing them, or a mere read would
    // make a setting look as if it had been chosen.
    EXPECT_TRUE(written().isEmpty());
}

TEST_F(KDConfigTest, SettingsLiveUnderTheApplicationPrefix)
{
    KDConfig::setInited(true);
    KDConfig::setExportDirectory(QStringLiteral("/movies/out"));
    KDConfig::showFlowPlayAndFullButton(true);
    KDConfig::setKenburnsCropFit(true);
    KDConfig::setLuanchType(3);
    KDConfig::setRXMediaResIsRight(true);
    KDConfig::setRXTimelineScalePreviewShow(true);
    KDConfig::setWindowTitleColor(QColor::fromRgbF(1, 0, 0, 1));
    // The lists are compared element by element, so the keys are expected in the order of the
    // setter calls.
    EXPECT_EQ(written(), (QStringList {"App_initApp", "App_ExportDirectory", "App_kShowFlowPlayAndFullButtonKey",
                                       "App_kenburnsCropFit", "App_wjLuanchTypeKey", "App_rxMediaResIsRightKey",
                                       "App_rxScalePreviewShowKey", "App_windowTitleColor"}));
    EXPECT_EQ(KDConfig::exportDirectory(), QStringLiteral("/movies/out"));
    EXPECT_EQ(defaults().stringForKey(QStringLiteral("App_windowTitleColor")),
              QStringLiteral("1.000000:0.000000:0.000000:1.000000"));

    // Passing no value removes the key instead of storing an empty text, so the directory counts
    // as unset again.
    KDConfig::setExportDirectory(std::nullopt);
    EXPECT_FALSE(defaults().contains(QStringLiteral("App_ExportDirectory")));
}

TEST_F(KDConfigTest, ColourTexts)
{
    // The unit column reads colour parts as 0 to 1 and the bytes column divides them by 255, while
    // alpha is taken as it stands in both. So 127.5 is clamped to 1 as a unit but becomes 0.5 as a
    // byte. A text without exactly four parts gives white, and a part that is no number, such as
    // x, counts as 0.
    const struct {
        const char* text;
        QColor unit;
        QColor bytes;
    } cases[] = {
        {"1:0:0:1", QColor::fromRgbF(1, 0, 0, 1), QColor::fromRgbF(1.0f / 255, 0, 0, 1)},
        {"0.5:0.5:0.5", Qt::white, Qt::white},
        {"0:0:0:0:0", Qt::white, Qt::white},
        {"", Qt::white, Qt::white},
        {"255:x:0:0.5", QColor::fromRgbF(1, 0, 0, 0.5f), QColor::fromRgbF(1, 0, 0, 0.5f)},
        {"0:127.5:255:1", QColor::fromRgbF(0, 1, 1, 1), QColor::fromRgbF(0, 0.5f, 1, 1)},
    };
    for (const auto& c : cases) {
        // The KDConfig function and the free function must agree on each text, malformed ones
        // included.
        EXPECT_EQ(KDConfig::colorFromRGBAString(QString::fromLatin1(c.text)), c.unit) << c.text;
        EXPECT_EQ(colorFromRGBAFloatString(QString::fromLatin1(c.text)), c.unit) << c.text;
        EXPECT_EQ(colorFromRGBAIntegerString(QString::fromLatin1(c.text)), c.bytes) << c.text;
    }
    EXPECT_EQ(rgbaFloatStringFromColor(Qt::white), QStringLiteral("1.000000:1.000000:1.000000:1.000000"));
    EXPECT_EQ(rgbaIntergerStringFromColor(QColor::fromRgbF(1, 0, 0, 0)),
              QStringLiteral("255.000000:0.000000:0.000000:0.000000"));
}

TEST_F(KDConfigTest, TheFloatingBarSitsCentredNearTheBottom)
{
    // The bar is 603 wide, so its left edge is (1440 - 603) / 2 = 418.5, with the half point kept.
    // A width of 0 gives -301.5: the result is not clamped to the screen.
    EXPECT_EQ(KDConfig::flowRectForScreenWidth(1440), QRectF(418.5, 59, 603, 59));
    EXPECT_EQ(KDConfig::flowRectForScreenWidth(0), QRectF(-301.5, 59, 603, 59));
    EXPECT_EQ(KDConfig::flowRect().size(), QSizeF(603, 59));
}

TEST_F(KDConfigTest, OverlayRectanglesAreKeptAsWholeNumbersUnderPlainKeys)
{
    // Fractions are cut towards zero: -2.7 becomes -2, where rounding down would give -3, and 10.9
    // becomes 10, not 11.
    KDConfig::setPlayPauseBtnRect(QRectF(1.5, -2.7, 10.9, 20.9));
    EXPECT_EQ(KDConfig::rectFromPlayPauseBtn(), QRectF(1, -2, 10, 20));
    EXPECT_EQ(written(), (QStringList {"kPlayPauseBtnRectXKey", "kPlayPauseBtnRectYKey", "kPlayPauseBtnRectWKey",
                                       "kPlayPauseBtnRectHKey"}));

    // Twelve different numbers are used so that a mix-up between rectangles or between their parts
    // would show.
    KDConfig::setProgressBarRect(QRectF(1, 2, 3, 4));
    KDConfig::setEscFullBtnRect(QRectF(5, 6, 7, 8));
    KDConfig::setVoiceLogoBtnRect(QRectF(9, 10, 11, 12));
    EXPECT_EQ(defaults().integerForKey(QStringLiteral("kProgressBarRectHKey")), 4);
    EXPECT_EQ(KDConfig::rectFromEscFullBtn(), QRectF(5, 6, 7, 8));
    EXPECT_EQ(defaults().integerForKey(QStringLiteral("kVoiceLogoBtnRectXKey")), 9);
}

} // namespace
