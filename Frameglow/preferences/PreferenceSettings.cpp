/*
 * Carries preference values between the stores (JYConfig, CodaraConfig and the user defaults) and
 * one PreferenceValues struct, with read and write as the two directions. The small converters
 * between them map stored options to list rows and back, and tolerate stored values that have no
 * row or tab. The text functions build the font labels, with sizes cut to whole points.
 */
#include "PreferenceSettings.h"

#include <CodaraConfig.h>
#include <JYConfig.h>
#include <Localization.h>
#include <OVQMediaType.h>
#include <UserDefaults.h>
#include <cmath>
#include <limits>

namespace PreferenceSettings {

namespace {

    constexpr int kEffectRows = 8;

    // Cuts towards zero, so 12.9 gives 12. Infinite, NaN or huge sizes give 0, since converting
    // them to int would be undefined.
    int truncatedPoints(double points)
    {
        if (!std::isfinite(points) || std::fabs(points) >= std::numeric_limits<int>::max())
            return 0;
        return static_cast<int>(std::trunc(points));
    }

} // namespace

// The order is the tab order: HBPreferencesWindowController uses a button's tag as an index into
// this list.
QStringList tabIdentifiers()
{
    return { kOVQMediaTypeImage, kOVQMediaTypeMovie, kOVQMediaTypeAudio, kOVQMediaTypeEffect, kOVQMediaTypeSubtitle };
}

// Options count from 1 and rows from 0: option 8 is row 7, while 0 and 9 have no row and give -1.
int effectRowForOption(uint64_t option)
{
    return option >= 1 && option <= kEffectRows ? static_cast<int>(option) - 1 : -1;
}

// The inverse of effectRowForOption; a row without an option, such as -1, gives nothing, so
// write() can skip it.
std::optional<uint64_t> effectOptionForRow(int row)
{
    if (row < 0 || row >= kEffectRows)
        return std::nullopt;
    return static_cast<uint64_t>(row) + 1;
}

int imageOptionRowFor(bool autoCrop)
{
    return autoCrop ? 1 : 0;
}

// Any row but 0 means cropping, not just the 1 that imageOptionRowFor returns.
bool autoCropForRow(int row)
{
    return row != 0;
}

// A missing or unknown identifier falls back to the image tab, so the result is always one of
// tabIdentifiers().
QString tabForStoredIdentifier(const std::optional<QString>& stored)
{
    if (stored && tabIdentifiers().contains(*stored))
        return *stored;
    return kOVQMediaTypeImage;
}

QString loadedFontNameText(const QString& name)
{
    // Both texts are put in by one call, so a "%1" inside the translated word is not taken for a
    // placeholder.
    return QStringLiteral("%1: %2").arg(mv::localizedString(QStringLiteral("Lan_Family")), name);
}

QString loadedFontSizeText(double points)
{
    return QStringLiteral("%1: %2").arg(mv::localizedString(QStringLiteral("Lan_Size"))).arg(truncatedPoints(points));
}

// Unlike the loaded texts, these two labels are fixed English and are not looked up in the
// translations.
QString chosenFontNameText(const QString& name)
{
    return QStringLiteral("Font Name: %1").arg(name);
}

QString chosenFontSizeText(double points)
{
    return QStringLiteral("Font Size: %1").arg(truncatedPoints(points));
}

QColor toColor(const mv::Rgba& colour)
{
    return QColor::fromRgbF(static_cast<float>(colour.red), static_cast<float>(colour.green),
        static_cast<float>(colour.blue), static_cast<float>(colour.alpha));
}

// QColor holds RGB channels with 16 bits each, so a colour that went through toColor may come back
// slightly different.
mv::Rgba toRgba(const QColor& colour)
{
    return { colour.redF(), colour.greenF(), colour.blueF(), colour.alphaF() };
}

PreferenceValues read()
{
    PreferenceValues values;
    values.imageDuration = JYConfig::imageDefaultDuration();
    values.transDuration = JYConfig::transitionDefaultDuration();
    values.titleDuration = JYConfig::titleDefaultDuration();
    values.fadeOutDuration = CodaraConfig::fadeOutDuration();
    values.fadeInDuration = CodaraConfig::fadeInDuration();
    values.fadeInOut = CodaraConfig::fadeInOut();
    // May be -1 when the stored option has no row. write() then leaves that option as it is, so
    // reading and writing back does not lose it.
    values.effectRow = effectRowForOption(JYConfig::effectOption());
    values.imageOptionRow = imageOptionRowFor(JYConfig::autoCrop());
    // A font name that was never set becomes an empty string, and write() passes that string on
    // like any other name.
    values.effectFontName = JYConfig::defaultFontName().value_or(QString());
    values.effectFontSize = JYConfig::defaultFontSize();
    values.titleColor = JYConfig::defaultFontColor();
    values.useCustomFont = JYConfig::useCustomFont();
    values.preferSrt = JYConfig::preferSrtSubtitleFile();
    values.autoCheckSrt = JYConfig::autoCheckSrtSubtitleFile();
    values.movieFontName = CodaraConfig::subtitleFontName();
    values.movieFontSize = CodaraConfig::subtitleFontSize();
    values.movieColor = CodaraConfig::subtitleFontColor();
    const std::optional<QVariant> stored = mv::UserDefaults::standard().object(QLatin1String(kSelectMediaKey));
    // Only a value of string type is considered; anything else counts as not stored and selects
    // the image tab.
    values.selectedTab = tabForStoredIdentifier(
        stored && stored->typeId() == QMetaType::QString ? std::optional<QString>(stored->toString()) : std::nullopt);
    return values;
}

// Hands over the whole struct, changed or not, so callers should start from read() and alter what
// they need. A default-constructed struct would overwrite the other settings.
void write(const PreferenceValues& values)
{
    CodaraConfig::setFadeInOut(values.fadeInOut);
    CodaraConfig::setFadeInDuration(values.fadeInDuration);
    CodaraConfig::setFadeOutDuration(values.fadeOutDuration);
    // The model refuses a duration that is not positive and keeps the one it has.
    JYConfig::setImageDefaultDuration(values.imageDuration);
    JYConfig::setTransitionDefaultDuration(values.transDuration);
    JYConfig::setTitleDefaultDuration(values.titleDuration);
    if (const std::optional<uint64_t> option = effectOptionForRow(values.effectRow))
        JYConfig::setEffectOption(*option);
    JYConfig::setAutoCrop(autoCropForRow(values.imageOptionRow));
    // The struct's size is narrowed to float here, so fractions a float cannot hold are rounded.
    JYConfig::setDefaultFontSize(static_cast<float>(values.effectFontSize));
    JYConfig::setDefaultFontName(values.effectFontName);
    JYConfig::setDefaultFontColor(values.titleColor);
    JYConfig::setUseCustomFont(values.useCustomFont);
    CodaraConfig::setSubtitleFontColor(values.movieColor);
    CodaraConfig::setSubtitleFontName(values.movieFontName);
    CodaraConfig::setSubtitleFontSize(static_cast<float>(values.movieFontSize));
    JYConfig::setAutoCheckSrtSubtitleFile(values.autoCheckSrt);
    JYConfig::setPreferSrtSubtitleFile(values.preferSrt);
    // Stored without a check; an unknown identifier is caught on the next read() by
    // tabForStoredIdentifier.
    mv::UserDefaults::standard().setString(QLatin1String(kSelectMediaKey), values.selectedTab);
}

} // namespace PreferenceSettings
