/*
 * Checks the settings through their getters and setters, the raw value that ends up in the store,
 * and the settings file under a locale with a decimal comma. A table gives each setting one row of
 * key, kind, getter and setter, with values reduced to QVariant, so one loop can take them through
 * the same steps: unset, write, look at the stored form, read back, remove. The kind decides what
 * value is written and how it must look in the store. TLConfig works on the standard UserDefaults
 * backend, so a test puts its own backend in place first.
 */
#include <TLConfig.h>
#include <UserDefaults.h>

#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <string>
#include <vector>

namespace {

class TLConfigTest : public ::testing::Test {
protected:
    // Each test gets a new, empty store, so nothing carries over from the one before. The pointer
    // is taken before the move, since the unique_ptr is empty afterwards.
    void SetUp() override
    {
        auto backend = std::make_unique<mv::MemoryDefaultsBackend>();
        backend_ = backend.get();
        mv::UserDefaults::setStandardBackend(std::move(backend));
    }

    QStringList storedKeys() const { return backend_->keys(); }
    std::optional<QVariant> stored(const QString& key) const { return backend_->value(key); }

private:
    // Owned by UserDefaults and not by the test. It is good for as long as this backend is the
    // standard one, so a test that installs another must not call storedKeys() or stored() after
    // that.
    mv::MemoryDefaultsBackend* backend_ = nullptr;
};

// The kinds follow the C++ types of the accessors. In the store they are fewer: Double and Float
// are both kept as double, Int (32 bits) and Integer (64 bits) both as a 64-bit number.
enum class Kind { Bool, Double, Float, Int, Integer, String, Colour };

// A colour whose components survive the trip through QColor's 16-bit channels exactly.
const QColor kSampleColour = QColor::fromRgbF(0.2f, 0.4f, 0.6f, 0.8f);
// Red, green, blue and alpha with six decimals each. The channels come out whole in 16 bits, as
// 65535 / 5 = 13107: 0.2 is 13107, 0.4 is 26214, 0.6 is 39321 and 0.8 is 52428.
const QString kSampleColourText = QStringLiteral("0.200000:0.400000:0.600000:0.800000");

// One setting as the table sees it: its raw key, its kind, and its getter and setter working
// on values of the kind (an invalid QVariant for no text or no colour).
struct Row {
    // Without the prefix: "applytoall" is found in the store as "timeline_applytoall".
    QString key;
    Kind kind;
    std::function<QVariant()> get;
    std::function<void(const QVariant&)> set;
};

// The overloads are picked by the getter's return type and bring it to the type that sampleOf()
// and unsetValueOf() use, so that two QVariants can be compared with ==. For that, float is
// widened to double and int32_t to qint64.
QVariant toVariant(bool v)
{
    return v;
}
QVariant toVariant(double v)
{
    return v;
}
QVariant toVariant(float v)
{
    return static_cast<double>(v);
}
QVariant toVariant(int32_t v)
{
    return QVariant::fromValue<qint64>(v);
}
// Named as qint64 because int64_t may be long on one platform and long long on another, which
// QVariant keeps as different types.
QVariant toVariant(int64_t v)
{
    return QVariant::fromValue<qint64>(v);
}
// An empty optional becomes an invalid QVariant, the mark for no value that the setters in row()
// turn back into an empty optional.
QVariant toVariant(const std::optional<QString>& v)
{
    return v ? QVariant(*v) : QVariant();
}
QVariant toVariant(const std::optional<QColor>& v)
{
    return v ? QVariant(*v) : QVariant();
}

// Value and Param are deduced from the two function pointers, so one template fits the whole
// table. Param may be a const reference, which decay_t strips before the type is compared.
template <typename Value, typename Param>
Row row(const char* key, Kind kind, Value (*getter)(), void (*setter)(Param))
{
    using Arg = std::decay_t<Param>;
    // Just the branch for this setter's type is compiled. After the two optional types and bool,
    // what is left is floating point or an integer, and the cast narrows the sample to the
    // setter's own width, which 2.5 and -7 survive unchanged.
    std::function<void(const QVariant&)> set = [setter](const QVariant& v) {
        if constexpr (std::is_same_v<Arg, std::optional<QString>>)
            setter(v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt);
        else if constexpr (std::is_same_v<Arg, std::optional<QColor>>)
            setter(v.isValid() ? std::optional<QColor>(v.value<QColor>()) : std::nullopt);
        else if constexpr (std::is_same_v<Arg, bool>)
            setter(v.toBool());
        else if constexpr (std::is_floating_point_v<Arg>)
            setter(static_cast<Arg>(v.toDouble()));
        else
            setter(static_cast<Arg>(v.toLongLong()));
    };
    return Row { QString::fromUtf8(key), kind, [getter] { return toVariant(getter()); }, set };
}

// What the test writes through each setter and expects stored and read back.
QVariant sampleOf(Kind kind)
{
    // No sample equals the unset value of its kind, so a setter that stored nothing would show up.
    // 18.25 and 2.5 are exact in binary, so they can be compared with ==, 2.5 even after passing
    // through a float.
    switch (kind) {
    case Kind::Bool:
        return true;
    case Kind::Double:
        return 18.25;
    case Kind::Float:
        return 2.5;
    case Kind::Int:
        return QVariant::fromValue<qint64>(-7);
    case Kind::Integer:
        return QVariant::fromValue<qint64>(44100);
    case Kind::String:
        return QStringLiteral("/home/me/Videos/Montavio/Download");
    case Kind::Colour:
        return kSampleColour;
    }
    return {};
}

QVariant unsetValueOf(Kind kind)
{
    // What a getter gives with no key stored: false, zero, or no value for text and colours, which
    // lets the caller tell an unset colour from a black one.
    switch (kind) {
    case Kind::Bool:
        return false;
    case Kind::Double:
    case Kind::Float:
        return 0.0;
    case Kind::Int:
    case Kind::Integer:
        return QVariant::fromValue<qint64>(0);
    case Kind::String:
    case Kind::Colour:
        return {};
    }
    return {};
}

// The stored form: numbers of the kind, the text itself, and colours as their text.
void expectStoredForm(Kind kind, const QVariant& stored)
{
    switch (kind) {
    case Kind::Bool:
        EXPECT_EQ(stored.typeId(), QMetaType::Bool);
        EXPECT_TRUE(stored.toBool());
        break;
    case Kind::Double:
    case Kind::Float:
        EXPECT_EQ(stored.typeId(), QMetaType::Double);
        EXPECT_EQ(stored.toDouble(), sampleOf(kind).toDouble());
        break;
    case Kind::Int:
    case Kind::Integer:
        EXPECT_EQ(stored.typeId(), QMetaType::LongLong);
        EXPECT_EQ(stored.toLongLong(), sampleOf(kind).toLongLong());
        break;
    case Kind::String:
        EXPECT_EQ(stored, sampleOf(kind));
        break;
    case Kind::Colour:
        EXPECT_EQ(stored, QVariant(kSampleColourText));
        break;
    }
}

// Every setting with its key as it is written in the user's settings file, after "timeline_".
std::vector<Row> allSettings()
{
    // The keys are part of the users' files, so their spelling must stay even where it differs
    // from the accessor: rulerLineColor() is kept under "rulerlineColor", applyEffectToAllObject()
    // under "applytoall". A new setting needs a row here and both counts of 78 in the next test
    // raised.
    return {
        row("applytoall", Kind::Bool, &TLConfig::applyEffectToAllObject, &TLConfig::setApplyEffectToAllObject),
        row("downloadFolderPath", Kind::String, &TLConfig::downloadFolderPath, &TLConfig::setDownloadFolderPath),
        row("pixelsPerSecond", Kind::Double, &TLConfig::pixelsPerSecond, &TLConfig::setPixelsPerSecond),
        row("imageAspect", Kind::Double, &TLConfig::imageAspect, &TLConfig::setImageAspect),
        row("showEffectTitle", Kind::Bool, &TLConfig::showEffectTitle, &TLConfig::setShowEffectTitle),
        row("showEffectForeground", Kind::Bool, &TLConfig::showEffectForeground, &TLConfig::setShowEffectForeground),
        row("showMovieEffect", Kind::Bool, &TLConfig::showMovieEffect, &TLConfig::setShowMovieEffect),
        row("showNoneEffect", Kind::Bool, &TLConfig::showNoneEffect, &TLConfig::setShowNoneEffect),
        row("showSubtitleForeground", Kind::Bool, &TLConfig::showSubtitleForeground,
            &TLConfig::setShowSubtitleForeground),
        row("showSettingForEffect", Kind::Bool, &TLConfig::showSettingForEffect, &TLConfig::setShowSettingForEffect),
        row("showSettingForImage", Kind::Bool, &TLConfig::showSettingForImage, &TLConfig::setShowSettingForImage),
        row("showSettingForMusic", Kind::Bool, &TLConfig::showSettingForMusic, &TLConfig::setShowSettingForMusic),
        row("showSettingForTitle", Kind::Bool, &TLConfig::showSettingForTitle, &TLConfig::setShowSettingForTitle),
        row("showKenburns", Kind::Bool, &TLConfig::showKenburns, &TLConfig::setShowKenburns),
        row("supportEffectOrderAdjustment", Kind::Bool, &TLConfig::supportEffectOrderAdjustment,
            &TLConfig::setSupportEffectOrderAdjustment),
        row("videoTrackIsTheSameWithEffectTrack", Kind::Bool, &TLConfig::videoTrackIsTheSameWithEffectTrack,
            &TLConfig::setVideoTrackIsTheSameWithEffectTrack),
        row("transitionConnectedToImage", Kind::Bool, &TLConfig::transitionConnectedToImage,
            &TLConfig::setTransitionConnectedToImage),
        row("supportThemes", Kind::Bool, &TLConfig::supportThemes, &TLConfig::setSupportThemes),
        row("drawForegroundFrame", Kind::Bool, &TLConfig::drawForegroundFrame, &TLConfig::setDrawForegroundFrame),
        row("effectForegroundOffsetX", Kind::Float, &TLConfig::effectForegroundOffsetX,
            &TLConfig::setEffectForegroundOffsetX),
        row("effectForegroundOffsetY", Kind::Float, &TLConfig::effectForegroundOffsetY,
            &TLConfig::setEffectForegroundOffsetY),
        row("mediaBackgroundShadowXOffset", Kind::Float, &TLConfig::mediaBackgroundShadowXOffset,
            &TLConfig::setMediaBackgroundShadowXOffset),
        row("mediaBackgroundShadowYOffset", Kind::Float, &TLConfig::mediaBackgroundShadowYOffset,
            &TLConfig::setMediaBackgroundShadowYOffset),
        row("imageBackgroundShadowXOffset", Kind::Float, &TLConfig::imageBackgroundShadowXOffset,
            &TLConfig::setImageBackgroundShadowXOffset),
        row("imageBackgroundShadowYOffset", Kind::Float, &TLConfig::imageBackgroundShadowYOffset,
            &TLConfig::setImageBackgroundShadowYOffset),
        row("musicBackgroundShadowXOffset", Kind::Float, &TLConfig::musicBackgroundShadowXOffset,
            &TLConfig::setMusicBackgroundShadowXOffset),
        row("musicBackgroundShadowYOffset", Kind::Float, &TLConfig::musicBackgroundShadowYOffset,
            &TLConfig::setMusicBackgroundShadowYOffset),
        row("subtitleBackgroundShadowXOffset", Kind::Float, &TLConfig::subtitleBackgroundShadowXOffset,
            &TLConfig::setSubtitleBackgroundShadowXOffset),
        row("subtitleBackgroundShadowYOffset", Kind::Float, &TLConfig::subtitleBackgroundShadowYOffset,
            &TLConfig::setSubtitleBackgroundShadowYOffset),
        row("effectBackgroundShadowXOffset", Kind::Float, &TLConfig::effectBackgroundShadowXOffset,
            &TLConfig::setEffectBackgroundShadowXOffset),
        row("effectBackgroundShadowYOffset", Kind::Float, &TLConfig::effectBackgroundShadowYOffset,
            &TLConfig::setEffectBackgroundShadowYOffset),
        row("imageForegroundOffsetX", Kind::Float, &TLConfig::imageForegroundOffsetX,
            &TLConfig::setImageForegroundOffsetX),
        row("imageForegroundOffsetY", Kind::Float, &TLConfig::imageForegroundOffsetY,
            &TLConfig::setImageForegroundOffsetY),
        row("imageDrawRoundedRect", Kind::Bool, &TLConfig::imageDrawRoundedRect, &TLConfig::setImageDrawRoundedRect),
        row("stretchImage", Kind::Bool, &TLConfig::stretchImage, &TLConfig::setStretchImage),
        row("imagePosition", Kind::Int, &TLConfig::imagePosition, &TLConfig::setImagePosition),
        row("effectPosition", Kind::Int, &TLConfig::effectPosition, &TLConfig::setEffectPosition),
        row("subtitleForegroundOffsetX", Kind::Float, &TLConfig::subtitleForegroundOffsetX,
            &TLConfig::setSubtitleForegroundOffsetX),
        row("subtitleForegroundOffsetY", Kind::Float, &TLConfig::subtitleForegroundOffsetY,
            &TLConfig::setSubtitleForegroundOffsetY),
        row("mediaTextOffsetY", Kind::Float, &TLConfig::mediaTextOffsetY, &TLConfig::setMediaTextOffsetY),
        row("mediaTextOffsetX", Kind::Float, &TLConfig::mediaTextOffsetX, &TLConfig::setMediaTextOffsetX),
        row("musicTextOffsetY", Kind::Float, &TLConfig::musicTextOffsetY, &TLConfig::setMusicTextOffsetY),
        row("subtitleTextOffsetY", Kind::Float, &TLConfig::subtitleTextOffsetY, &TLConfig::setSubtitleTextOffsetY),
        row("effectTextOffsetY", Kind::Float, &TLConfig::effectTextOffsetY, &TLConfig::setEffectTextOffsetY),
        row("useEffectForeground", Kind::Bool, &TLConfig::useEffectForeground, &TLConfig::setUseEffectForeground),
        row("useSubtitleForeground", Kind::Bool, &TLConfig::useSubtitleForeground, &TLConfig::setUseSubtitleForeground),
        row("textColor", Kind::Colour, &TLConfig::textColor, &TLConfig::setTextColor),
        row("effectTextColor", Kind::Colour, &TLConfig::effectTextColor, &TLConfig::setEffectTextColor),
        row("musicTextColor", Kind::Colour, &TLConfig::musicTextColor, &TLConfig::setMusicTextColor),
        row("soundTextColor", Kind::Colour, &TLConfig::soundTextColor, &TLConfig::setSoundTextColor),
        row("subtitleTextColor", Kind::Colour, &TLConfig::subtitleTextColor, &TLConfig::setSubtitleTextColor),
        row("subtitle2TextColor", Kind::Colour, &TLConfig::subtitle2TextColor, &TLConfig::setSubtitle2TextColor),
        row("selectedColor", Kind::Colour, &TLConfig::selectedColor, &TLConfig::setSelectedColor),
        row("sliderColor", Kind::Colour, &TLConfig::sliderColor, &TLConfig::setSliderColor),
        row("rulerlineColor", Kind::Colour, &TLConfig::rulerLineColor, &TLConfig::setRulerLineColor),
        row("rulertextColor", Kind::Colour, &TLConfig::rulerTextColor, &TLConfig::setRulerTextColor),
        row("rulerTextFontSize", Kind::Float, &TLConfig::rulerTextFontSize, &TLConfig::setRulerTextFontSize),
        row("foregroundFrameColor", Kind::Colour, &TLConfig::foregroundFrameColor, &TLConfig::setForegroundFrameColor),
        row("showSubtitleEffectName", Kind::Bool, &TLConfig::showSubtitleEffectName,
            &TLConfig::setShowSubtitleEffectName),
        row("showSubtitleSubContext", Kind::Bool, &TLConfig::showSubtitleSubContext,
            &TLConfig::setShowSubtitleSubContext),
        row("showMusicTime", Kind::Bool, &TLConfig::showMusicTime, &TLConfig::setShowMusicTime),
        row("showMusicForeground", Kind::Bool, &TLConfig::showMusicForeground, &TLConfig::setShowMusicForeground),
        row("musicForegroundOffsetX", Kind::Float, &TLConfig::musicForegroundOffsetX,
            &TLConfig::setMusicForegroundOffsetX),
        row("musicForegroundOffsetY", Kind::Float, &TLConfig::musicForegroundOffsetY,
            &TLConfig::setMusicForegroundOffsetY),
        row("useRuler", Kind::Bool, &TLConfig::useRuler, &TLConfig::setUseRuler),
        row("rulerUp", Kind::Bool, &TLConfig::rulerUp, &TLConfig::setRulerUp),
        row("usePopupMenu", Kind::Bool, &TLConfig::usePopupMenu, &TLConfig::setUsePopupMenu),
        row("singleQuartzSupportRightScale", Kind::Bool, &TLConfig::singleQuartzSupportRightScale,
            &TLConfig::setSingleQuartzSupportRightScale),
        row("showAudioWaveasForground", Kind::Bool, &TLConfig::showAudioWaveasForground,
            &TLConfig::setShowAudioWaveasForground),
        row("audioWaveSamples", Kind::Integer, &TLConfig::audioWaveSamples, &TLConfig::setAudioWaveSamples),
        row("audioWaveStyle", Kind::Integer, &TLConfig::audioWaveStyle, &TLConfig::setAudioWaveStyle),
        row("audioWaveMainColor", Kind::Colour, &TLConfig::audioWaveMainColor, &TLConfig::setAudioWaveMainColor),
        row("audioWaveSubColor", Kind::Colour, &TLConfig::audioWaveSubColor, &TLConfig::setAudioWaveSubColor),
        row("supportImageScale", Kind::Bool, &TLConfig::supportImageScale, &TLConfig::setSupportImageScale),
        row("timelineHeight", Kind::Float, &TLConfig::timelineHeight, &TLConfig::setTimelineHeight),
        row("useBoldFont", Kind::Bool, &TLConfig::useBoldFont, &TLConfig::setUseBoldFont),
        row("useRegularSizeFont", Kind::Bool, &TLConfig::useRegularSizeFont, &TLConfig::setUseRegularSizeFont),
        row("mouseSeekAble", Kind::Bool, &TLConfig::mouseSeekAble, &TLConfig::setMouseSeekAble),
    };
}

TEST_F(TLConfigTest, EverySettingUnderItsKeyAndKind)
{
    const std::vector<Row> rows = allSettings();
    ASSERT_EQ(rows.size(), 78u) << "the table lists every setting once";
    QStringList keys;
    for (const Row& r : rows)
        keys.append(r.key);
    // Two rows with the same key would shrink the list and fail the count below.
    keys.removeDuplicates();
    ASSERT_EQ(keys.size(), 78);

    for (const Row& r : rows) {
        SCOPED_TRACE(r.key.toStdString());
        // This local hides the member stored(), which is why the calls below go through this->.
        const QString stored = QStringLiteral("timeline_") + r.key;
        EXPECT_EQ(r.get(), unsetValueOf(r.kind)) << "no default of its own";

        r.set(sampleOf(r.kind));
        // The list must hold this one key and no other, which shows that the setter writes under
        // its own name. It also relies on the previous turn having removed its key at the end.
        EXPECT_EQ(storedKeys(), QStringList { stored });
        ASSERT_TRUE(this->stored(stored));
        expectStoredForm(r.kind, *this->stored(stored));
        EXPECT_EQ(r.get(), sampleOf(r.kind));
        EXPECT_EQ(TLConfig::prefsValueForKey(r.key), this->stored(stored));

        // Text and colour setters can be given no value, and that must remove the key. Bools and
        // numbers have no such value, so their key is removed with setPrefsValue().
        if (r.kind == Kind::String || r.kind == Kind::Colour) {
            r.set(QVariant());
            EXPECT_TRUE(storedKeys().isEmpty()) << "nothing removes the key";
        } else {
            TLConfig::setPrefsValue(std::nullopt, r.key);
            EXPECT_TRUE(storedKeys().isEmpty());
        }
    }
}

TEST_F(TLConfigTest, IntegersReadWhole64BitNumbersAndIntsTheir32Bits)
{
    // 2^40 + 5 has a bit above the lower 32: cut to 32 bits it would read as 5. The values are put
    // in with setPrefsValue(), so the getters are tested without their setters.
    const qint64 big = (qint64 { 1 } << 40) + 5;
    TLConfig::setPrefsValue(QVariant::fromValue(big), QStringLiteral("audioWaveSamples"));
    EXPECT_EQ(TLConfig::audioWaveSamples(), big);
    TLConfig::setPrefsValue(QVariant::fromValue<qint64>(-3), QStringLiteral("imagePosition"));
    EXPECT_EQ(TLConfig::imagePosition(), -3);
}

TEST_F(TLConfigTest, ColourTexts)
{
    TLConfig::setSelectedColor(QColor(Qt::red));
    EXPECT_EQ(TLConfig::prefsValueForKey(QStringLiteral("selectedColor")),
        QVariant(QStringLiteral("1.000000:0.000000:0.000000:1.000000")));
    EXPECT_EQ(TLConfig::selectedColor(), QColor(Qt::red));

    // Anything but four numeric parts is no colour, and the views keep their own.
    for (const char* text : { "1:0:0", "1:0:0:1:0", "", "red", "1:0:x:1" }) {
        SCOPED_TRACE(text);
        // Put in below the setter, which takes a colour and not a text. Among the samples are
        // three parts, five parts, and four parts of which one is no number.
        TLConfig::setPrefsValue(QVariant(QString::fromUtf8(text)), QStringLiteral("sliderColor"));
        EXPECT_FALSE(TLConfig::sliderColor());
    }

    // A colour that is no colour is not written: the key goes.
    TLConfig::setSelectedColor(QColor());
    // The key was there from the first step of this test, so its absence shows that it was removed
    // and not merely left unwritten.
    EXPECT_FALSE(TLConfig::prefsValueForKey(QStringLiteral("selectedColor")));
    // Other colour models are written by their RGB components.
    TLConfig::setTextColor(QColor::fromHsvF(0.0f, 1.0f, 1.0f));
    // Hue 0 at full saturation and value is pure red, so the text is the same as for Qt::red
    // above.
    EXPECT_EQ(TLConfig::prefsValueForKey(QStringLiteral("textColor")),
        QVariant(QStringLiteral("1.000000:0.000000:0.000000:1.000000")));
}

// Qt's and the C library's number formats with a decimal comma, while it lives.
class CommaLocale {
public:
    // setlocale() with a null pointer just asks for the current name. It is copied into a string
    // at once, because a later setlocale() may overwrite the buffer it returns.
    CommaLocale()
        : previousC_(std::setlocale(LC_ALL, nullptr))
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // If the locale is missing, setlocale() returns null and leaves the old one in force, so a
        // test has to ask installed() before its results mean anything.
        installed_ = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    }
    ~CommaLocale()
    {
        // Puts both locales back even when an assertion leaves the test early, so later tests do
        // not run with a decimal comma.
        QLocale::setDefault(previousQt_);
        std::setlocale(LC_ALL, previousC_.c_str());
    }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    bool installed() const { return installed_; }

private:
    // A default-made QLocale takes the current default, and members are initialised before the
    // constructor's body changes it.
    QLocale previousQt_;
    std::string previousC_;
    bool installed_ = false;
};

// The settings file as written and read again by a program running with a comma-decimal
// locale, both Qt's and the C library's.
TEST_F(TLConfigTest, SettingsFileUnderACommaDecimalLocale)
{
    const CommaLocale locale;
    ASSERT_TRUE(locale.installed()) << "the de_DE.UTF-8 locale must be installed";

    QTemporaryDir folder;
    const QString ini = folder.filePath(QStringLiteral("Montavio.conf"));
    mv::UserDefaults::setStandardBackend(std::make_unique<mv::SettingsDefaultsBackend>(ini));
    TLConfig::setRulerTextColor(kSampleColour);
    TLConfig::setPixelsPerSecond(18.5);
    TLConfig::setRulerTextFontSize(10.5f);
    EXPECT_EQ(TLConfig::prefsValueForKey(QStringLiteral("rulertextColor")), QVariant(kSampleColourText));
    // Writing may still be under way when the setters return, so the file has to be finished
    // before it is opened again below.
    mv::UserDefaults::standard().waitUntilWritten();

    // A second backend on the same file starts without the values set above, so what is read below
    // comes from the disk.
    mv::UserDefaults::setStandardBackend(std::make_unique<mv::SettingsDefaultsBackend>(ini));
    EXPECT_EQ(TLConfig::rulerTextColor(), kSampleColour);
    EXPECT_EQ(TLConfig::pixelsPerSecond(), 18.5);
    EXPECT_EQ(TLConfig::rulerTextFontSize(), 10.5f);
    EXPECT_EQ(TLConfig::colorFromRGBAString(QStringLiteral("0.5:0.25:0:1")), QColor::fromRgbF(0.5f, 0.25f, 0.0f, 1.0f));
}

} // namespace
