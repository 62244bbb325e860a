/*
 * Reads and writes the program's preferences as typed values and turns the effect option number
 * into rules for motions and transitions. The accessors share one key scheme through `store()`, so
 * the generic and the typed ones meet on the same entries. Durations are checked both on writing
 * and on reading, and colours are kept as text. The functions in `EffectOption` keep no state and
 * depend only on the number passed in.
 */
#include "JYConfig.h"

#include "TimeRules.h"

#include <UserDefaults.h>

namespace {

mv::DefaultsStore store()
{
    return mv::DefaultsStore(QStringLiteral("Data_"));
}

// Tests whether an option belongs to a set held as a bit mask: 0x18 has bits 3 and 4, so options 3
// and 4 belong. The limit of 7 comes first because shifting a 64-bit value by 64 or more is
// undefined, and the option can be any number.
bool bitOf(uint64_t mask, uint64_t option)
{
    return option <= 7 && ((mask >> option) & 1U) != 0;
}

} // namespace

void JYConfig::setPrefsValue(const std::optional<QVariant>& value, const QString& name)
{
    auto s = store();
    // An absent or invalid value removes the entry, so that it later reads as not set.
    if (!value || !value->isValid())
        mv::UserDefaults::standard().remove(s.keyFor(name));
    else
        mv::UserDefaults::standard().setObject(s.keyFor(name), *value);
}

std::optional<QVariant> JYConfig::prefsValueForKey(const QString& name)
{
    return mv::UserDefaults::standard().object(store().keyFor(name));
}

uint64_t JYConfig::effectOption()
{
    const auto s = store();
    // A stored 0 is a real choice, so a missing entry must be told apart from it by its presence
    // and not by its value.
    if (!s.contains(QStringLiteral("effectOption")))
        return kEffectOptionNotSet;
    return static_cast<uint64_t>(s.integerFor(QStringLiteral("effectOption")));
}

void JYConfig::setEffectOption(uint64_t option)
{
    store().setInteger(QStringLiteral("effectOption"), static_cast<qint64>(option));
}

bool JYConfig::autoCrop() { return store().boolFor(QStringLiteral("autoCrop")); }
void JYConfig::setAutoCrop(bool on) { store().setBool(QStringLiteral("autoCrop"), on); }
bool JYConfig::useCustomFont() { return store().boolFor(QStringLiteral("useCustomFont")); }
void JYConfig::setUseCustomFont(bool on) { store().setBool(QStringLiteral("useCustomFont"), on); }
namespace {

// A default duration is a positive number of seconds; anything else stored reads as unset.
double defaultDuration(const QString& name)
{
    const double seconds = store().doubleFor(name);
    // Checked again on reading, because `setPrefsValue` can store anything under the same name.
    // Callers must take 0.0 as no default.
    return TimeRules::isPositiveLength(seconds) ? seconds : 0.0;
}

bool setDefaultDuration(const QString& name, double seconds)
{
    // A refused length leaves the earlier setting in place, and the caller learns of it from the
    // result.
    if (!TimeRules::isPositiveLength(seconds))
        return false;
    store().setDouble(name, seconds);
    return true;
}

} // namespace

double JYConfig::titleDefaultDuration() { return defaultDuration(QStringLiteral("titleDefaultDuration")); }
bool JYConfig::setTitleDefaultDuration(double s)
{
    return setDefaultDuration(QStringLiteral("titleDefaultDuration"), s);
}
double JYConfig::imageDefaultDuration() { return defaultDuration(QStringLiteral("imageDefaultDuration")); }
bool JYConfig::setImageDefaultDuration(double s)
{
    return setDefaultDuration(QStringLiteral("imageDefaultDuration"), s);
}
double JYConfig::transitionDefaultDuration() { return defaultDuration(QStringLiteral("transitionDefaultDuration")); }
bool JYConfig::setTransitionDefaultDuration(double s)
{
    return setDefaultDuration(QStringLiteral("transitionDefaultDuration"), s);
}

std::optional<QString> JYConfig::defaultFontName()
{
    const auto s = store();
    // A missing entry gives no name at all, which differs from a stored empty name.
    if (!s.contains(QStringLiteral("defaultFontName")))
        return std::nullopt;
    return s.stringFor(QStringLiteral("defaultFontName"));
}

void JYConfig::setDefaultFontName(const std::optional<QString>& name)
{
    // Passing no name deletes the entry, so `defaultFontName` then finds nothing.
    setPrefsValue(name ? std::optional<QVariant>(*name) : std::nullopt, QStringLiteral("defaultFontName"));
}

float JYConfig::defaultFontSize() { return static_cast<float>(store().doubleFor(QStringLiteral("defaultFontSize"))); }
void JYConfig::setDefaultFontSize(float size) { store().setDouble(QStringLiteral("defaultFontSize"), size); }

mv::Rgba JYConfig::defaultFontColor()
{
    return colorFromRGBAString(store().stringFor(QStringLiteral("defaultFontColor")));
}

void JYConfig::setDefaultFontColor(const mv::Rgba& colour)
{
    store().setString(QStringLiteral("defaultFontColor"), rgbaStringFromColor(colour));
}

bool JYConfig::autoCheckSrtSubtitleFile() { return store().boolFor(QStringLiteral("autoCheckSrtSubtitleFile")); }
void JYConfig::setAutoCheckSrtSubtitleFile(bool on) { store().setBool(QStringLiteral("autoCheckSrtSubtitleFile"), on); }
bool JYConfig::preferSrtSubtitleFile() { return store().boolFor(QStringLiteral("preferSrtSubtitleFile")); }
void JYConfig::setPreferSrtSubtitleFile(bool on) { store().setBool(QStringLiteral("preferSrtSubtitleFile"), on); }
bool JYConfig::existThemes() { return store().boolFor(QStringLiteral("existThemes")); }
void JYConfig::setExistThemes(bool on) { store().setBool(QStringLiteral("existThemes"), on); }

QString JYConfig::rgbaStringFromColor(const mv::Rgba& colour)
{
    return mv::unitColorText(colour);
}

mv::Rgba JYConfig::colorFromRGBAString(const QString& text)
{
    // White is the colour handed to the parser to fall back on.
    return mv::parseUnitColorText(text, mv::Rgba::white());
}

namespace EffectOption {

Motion motionFor(uint64_t option)
{
    if (option == 0)
        return Motion::Random;
    // 0xAA has bits 1, 3, 5 and 7, so odd options up to 7 give KenBurns. Options 2, 4, 6 and those
    // above 7 give None.
    return bitOf(0xAA, option) ? Motion::KenBurns : Motion::None;
}

Between betweenFor(uint64_t option)
{
    // 0x07 covers options 0 to 2 and 0x18 covers 3 and 4; 5 and 6 follow by name. Option 7 and
    // anything larger end at Nothing.
    if (bitOf(0x07, option))
        return Between::TransitionOrTheme;
    if (bitOf(0x18, option))
        return Between::ThemeOnly;
    if (option == 5 || option == 6)
        return Between::TransitionOnly;
    return Between::Nothing;
}

bool makesTransitions(uint64_t option)
{
    // 0x67 has bits 0, 1, 2, 5 and 6, the same options for which `betweenFor` allows a transition.
    // The two must be changed together.
    return option <= 6 && bitOf(0x67, option);
}

} // namespace EffectOption
