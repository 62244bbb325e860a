#pragma once
// The model's preferences: how new photos, effects and titles are made. Class operations only;
// every value lives in the user defaults under "Data_" + its name and is read anew at each call.

#include <ColorText.h>

#include <QString>
#include <QVariant>

#include <cstdint>
#include <optional>

class JYConfig {
public:
    // The effect option read when nothing is stored: the largest signed machine integer.
    static constexpr uint64_t kEffectOptionNotSet = 9223372036854775807ULL;

    static void setPrefsValue(const std::optional<QVariant>& value, const QString& name);
    static std::optional<QVariant> prefsValueForKey(const QString& name);

    static uint64_t effectOption();
    static void setEffectOption(uint64_t option);
    static bool autoCrop();
    static void setAutoCrop(bool on);
    static bool useCustomFont();
    static void setUseCustomFont(bool on);
    // Default durations are positive seconds: a setter refuses anything else (answering false) and
    // a stored value that is not one reads as unset (0).
    static double titleDefaultDuration();
    static bool setTitleDefaultDuration(double seconds);
    static double imageDefaultDuration();
    static bool setImageDefaultDuration(double seconds);
    static double transitionDefaultDuration();
    static bool setTransitionDefaultDuration(double seconds);
    static std::optional<QString> defaultFontName();
    static void setDefaultFontName(const std::optional<QString>& name);
    static float defaultFontSize();
    static void setDefaultFontSize(float size);
    static mv::Rgba defaultFontColor();
    static void setDefaultFontColor(const mv::Rgba& colour);
    static bool autoCheckSrtSubtitleFile();
    static void setAutoCheckSrtSubtitleFile(bool on);
    static bool preferSrtSubtitleFile();
    static void setPreferSrtSubtitleFile(bool on);
    static bool existThemes();
    static void setExistThemes(bool on);

    static QString rgbaStringFromColor(const mv::Rgba& colour);
    static mv::Rgba colorFromRGBAString(const QString& text);
};

// What the effect option decides (values above 7, and the unset value, are in none of the sets).
namespace EffectOption {

enum class Motion { Random, KenBurns, None };
enum class Between { TransitionOrTheme, ThemeOnly, TransitionOnly, Nothing };

Motion motionFor(uint64_t option);
Between betweenFor(uint64_t option);
// Whether insertion, movie appends and moves make transitions.
bool makesTransitions(uint64_t option);

} // namespace EffectOption
