/*
 * Reads and writes the codec settings straight through the user defaults, with no copy kept in
 * memory, so a getter asks the store afresh on each call. A getter and its setter must spell the
 * same key, and the getter supplies the default for a setting that was never stored. Numbers pass
 * through without range checks in either direction.
 */
#include "CodaraConfig.h"

#include <ColorText.h>
#include <UserDefaults.h>

namespace {

// Keys "Codara_<setting>" in the user defaults.
mv::DefaultsStore store()
{
    return mv::DefaultsStore(QStringLiteral("Codara_"));
}

// Shared by the fade-in and fade-out getters, so both start from the same length.
constexpr double kDefaultFadeSeconds = 3.0;
constexpr int kDefaultWaveSamples = 10;

} // namespace

bool CodaraConfig::fadeInOut()
{
    return store().boolFor(QStringLiteral("fadeInOut"), false);
}

void CodaraConfig::setFadeInOut(bool fade)
{
    store().setBool(QStringLiteral("fadeInOut"), fade);
}

double CodaraConfig::fadeInDuration()
{
    return store().doubleFor(QStringLiteral("fadeInDuration"), kDefaultFadeSeconds);
}

void CodaraConfig::setFadeInDuration(double seconds)
{
    store().setDouble(QStringLiteral("fadeInDuration"), seconds);
}

double CodaraConfig::fadeOutDuration()
{
    return store().doubleFor(QStringLiteral("fadeOutDuration"), kDefaultFadeSeconds);
}

void CodaraConfig::setFadeOutDuration(double seconds)
{
    store().setDouble(QStringLiteral("fadeOutDuration"), seconds);
}

QString CodaraConfig::subtitleFontName()
{
    return store().stringFor(QStringLiteral("subtitleFontName"), QStringLiteral("Helvetica"));
}

void CodaraConfig::setSubtitleFontName(const QString& name)
{
    store().setString(QStringLiteral("subtitleFontName"), name);
}

float CodaraConfig::subtitleFontSize()
{
    // The store holds the size as a double; narrowing on the way out matches the float that the
    // setter widened.
    return static_cast<float>(store().doubleFor(QStringLiteral("subtitleFontSize"), 35.0));
}

void CodaraConfig::setSubtitleFontSize(float size)
{
    store().setDouble(QStringLiteral("subtitleFontSize"), size);
}

QColor CodaraConfig::subtitleFontColor()
{
    // White is the fallback handed to the parser, for text that gives no colour.
    const mv::Rgba color
        = mv::parseUnitColorText(store().stringFor(QStringLiteral("subtitleFontColor")), mv::Rgba::white());
    return QColor::fromRgbF(static_cast<float>(color.red), static_cast<float>(color.green),
                            static_cast<float>(color.blue), static_cast<float>(color.alpha));
}

void CodaraConfig::setSubtitleFontColor(const QColor& color)
{
    // Converts first, because a QColor may be held as HSV or CMYK while the text carries red,
    // green, blue and alpha in units of 0..1.
    const QColor rgb = color.toRgb();
    store().setString(QStringLiteral("subtitleFontColor"),
                      mv::unitColorText({rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF()}));
}

int CodaraConfig::audioWaveSamples()
{
    return static_cast<int>(store().integerFor(QStringLiteral("audioWaveSamples"), kDefaultWaveSamples));
}

void CodaraConfig::setAudioWaveSamples(int samplesPerSecond)
{
    store().setInteger(QStringLiteral("audioWaveSamples"), samplesPerSecond);
}
