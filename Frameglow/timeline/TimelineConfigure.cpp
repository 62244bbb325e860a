/*
 * Loads the skin's property list and spreads its values over the global timeline settings.
 * loadTimelinePropertyList() finds and reads the list, and apply() does the writing, mostly by
 * walking tables that pair a key with a setter. Lane heights are the exception: they are returned
 * to the caller and not stored in TLConfig. An absent key usually resets its setting to zero or
 * false, while the optional colours and the pixels per second keep what they had.
 */
#include "TimelineConfigure.h"

#include "ColorStrings.h"

#include <CodaraConfig.h>
#include <Log.h>
#include <PropertyList.h>
#include <ResourceBundle.h>
#include <TLConfig.h>

namespace {

using BoolSetter = void (*)(bool);
using FloatSetter = void (*)(float);
using ColourSetter = void (*)(const std::optional<QColor>&);

// Reads typed values by key. It only refers to the map, so the map must outlive it. An absent key
// gives an invalid variant, which converts to 0, false or an empty string, so the readers cannot
// tell absent from zero; has() can. Text converts too: "20" reads as 20, and "0" or "false" as
// false.
struct Reader {
    const QVariantMap& list;

    float number(const char* key) const { return list.value(QLatin1String(key)).toFloat(); }
    bool flag(const char* key) const { return list.value(QLatin1String(key)).toBool(); }
    int32_t integer(const char* key) const { return list.value(QLatin1String(key)).toInt(); }
    QColor colour(const char* key) const
    {
        // An absent key hands the parser an empty string.
        return colorFromRGBAIntegerString(list.value(QLatin1String(key)).toString());
    }
    bool has(const char* key) const { return list.contains(QLatin1String(key)); }
};

// One table row: the key in the list and the static setter that takes its value. Plain function
// pointers let the tables be compile-time constants, and a new setting of the same type needs just
// one more row in the right table.
struct ColourKey {
    const char* key;
    ColourSetter set;
};
struct FloatKey {
    const char* key;
    FloatSetter set;
};
struct BoolKey {
    const char* key;
    BoolSetter set;
};

// Written on every load, whether or not the list names them, unlike the optional colours below.
constexpr ColourKey kColours[] = {
    { "selectedColor", TLConfig::setSelectedColor },
    { "sliderColor", TLConfig::setSliderColor },
    { "textColor", TLConfig::setTextColor },
};
// Written only when the list names them.
constexpr ColourKey kOptionalColours[] = {
    { "effectTextColor", TLConfig::setEffectTextColor },
    { "musicTextColor", TLConfig::setMusicTextColor },
    { "soundTextColor", TLConfig::setSoundTextColor },
    { "subtitleTextColor", TLConfig::setSubtitleTextColor },
    { "subtitle2TextColor", TLConfig::setSubtitle2TextColor },
};
// These are also written without a check for the key.
constexpr ColourKey kRulerColours[] = {
    { "rulerLineColor", TLConfig::setRulerLineColor },
    { "rulerTextColor", TLConfig::setRulerTextColor },
    { "foregroundFrameColor", TLConfig::setForegroundFrameColor },
};
// A switch the list leaves out is turned off, so a skin has to name each one it wants on.
constexpr BoolKey kRulerSwitches[] = {
    { "useRuler", TLConfig::setUseRuler },
    { "rulerUp", TLConfig::setRulerUp },
    { "usePopupMenu", TLConfig::setUsePopupMenu },
    { "showSettingForImage", TLConfig::setShowSettingForImage },
    { "showSettingForMusic", TLConfig::setShowSettingForMusic },
    { "showSettingForTitle", TLConfig::setShowSettingForTitle },
    { "showSettingForEffect", TLConfig::setShowSettingForEffect },
    { "applyEffectToAllObject", TLConfig::setApplyEffectToAllObject },
};
// An offset left out becomes 0, which also clears a value set by an earlier load.
constexpr FloatKey kOffsets[] = {
    { "effectTextOffsetY", TLConfig::setEffectTextOffsetY },
    { "mediaTextOffsetY", TLConfig::setMediaTextOffsetY },
    { "mediaTextOffsetX", TLConfig::setMediaTextOffsetX },
    { "musicTextOffsetY", TLConfig::setMusicTextOffsetY },
    { "subtitleTextOffsetY", TLConfig::setSubtitleTextOffsetY },
    { "effectForegroundOffsetX", TLConfig::setEffectForegroundOffsetX },
    { "effectForegroundOffsetY", TLConfig::setEffectForegroundOffsetY },
    { "imageForegroundOffsetX", TLConfig::setImageForegroundOffsetX },
    { "imageForegroundOffsetY", TLConfig::setImageForegroundOffsetY },
    { "imageBackgroundShadowXOffset", TLConfig::setImageBackgroundShadowXOffset },
    { "imageBackgroundShadowYOffset", TLConfig::setImageBackgroundShadowYOffset },
    { "subtitleBackgroundShadowXOffset", TLConfig::setSubtitleBackgroundShadowXOffset },
    { "subtitleBackgroundShadowYOffset", TLConfig::setSubtitleBackgroundShadowYOffset },
    { "mediaBackgroundShadowXOffset", TLConfig::setMediaBackgroundShadowXOffset },
    { "mediaBackgroundShadowYOffset", TLConfig::setMediaBackgroundShadowYOffset },
    { "musicBackgroundShadowXOffset", TLConfig::setMusicBackgroundShadowXOffset },
    { "musicBackgroundShadowYOffset", TLConfig::setMusicBackgroundShadowYOffset },
    { "effectBackgroundShadowXOffset", TLConfig::setEffectBackgroundShadowXOffset },
    { "effectBackgroundShadowYOffset", TLConfig::setEffectBackgroundShadowYOffset },
    { "musicForegroundOffsetX", TLConfig::setMusicForegroundOffsetX },
    { "musicForegroundOffsetY", TLConfig::setMusicForegroundOffsetY },
    { "subtitleForegroundOffsetX", TLConfig::setSubtitleForegroundOffsetX },
    { "subtitleForegroundOffsetY", TLConfig::setSubtitleForegroundOffsetY },
};
// Same rule as the ruler switches: absent means off, even if the setting was on before the load.
constexpr BoolKey kSwitches[] = {
    { "stretchImage", TLConfig::setStretchImage },
    { "supportImageScale", TLConfig::setSupportImageScale },
    { "imageDrawRoundedRect", TLConfig::setImageDrawRoundedRect },
    { "showMusicTime", TLConfig::setShowMusicTime },
    { "useEffectForeground", TLConfig::setUseEffectForeground },
    { "useSubtitleForeground", TLConfig::setUseSubtitleForeground },
    { "showEffectForeground", TLConfig::setShowEffectForeground },
    { "showSubtitleForeground", TLConfig::setShowSubtitleForeground },
    { "showMusicForeground", TLConfig::setShowMusicForeground },
    { "showNoneEffect", TLConfig::setShowNoneEffect },
    { "showMovieEffect", TLConfig::setShowMovieEffect },
    { "showKenburns", TLConfig::setShowKenburns },
    { "showEffectTitle", TLConfig::setShowEffectTitle },
    { "showSubtitleEffectName", TLConfig::setShowSubtitleEffectName },
    { "showSubtitleSubContext", TLConfig::setShowSubtitleSubContext },
    { "supportEffectOrderAdjustment", TLConfig::setSupportEffectOrderAdjustment },
    { "videoTrackIsTheSameWithEffectTrack", TLConfig::setVideoTrackIsTheSameWithEffectTrack },
    { "supportThemes", TLConfig::setSupportThemes },
    { "transitionConnectedToImage", TLConfig::setTransitionConnectedToImage },
    { "singleQuartzSupportRightScale", TLConfig::setSingleQuartzSupportRightScale },
    { "showAudioWaveasForground", TLConfig::setShowAudioWaveasForground },
};
// Kept apart from the other switches and applied last in apply().
constexpr BoolKey kFontSwitches[] = {
    { "useBoldFont", TLConfig::setUseBoldFont },
    { "useRegularSizeFont", TLConfig::setUseRegularSizeFont },
    { "mouseSeekAble", TLConfig::setMouseSeekAble },
};

} // namespace

TimelineLaneHeights TimelineConfigure::loadTimelinePropertyList()
{
    // Stays empty when the bundle or the file is not found or the file cannot be read. Only the
    // failed read is logged.
    QVariantMap list;
    if (const auto bundle = ResourceBundle::bundleWithIdentifier(QStringLiteral("com.skin"))) {
        const QString path = bundle->pathForResource(QStringLiteral("TimelineConfigure"), QStringLiteral("plist"));
        if (!path.isEmpty()) {
            const auto read = mv::readPropertyListFile(path);
            // A list whose root is not a dictionary turns into an empty map here, with no warning.
            if (read)
                list = read.value().toMap();
            else
                MV_LOG_WARN("The timeline's skin list cannot be read: {}", read.error().toStdString());
        }
    }
    // Runs with an empty list too, so a failed load still resets the settings and gives lane
    // heights of 0.
    return apply(list);
}

TimelineLaneHeights TimelineConfigure::apply(const QVariantMap& list)
{
    // Example: a list holding only rulerHeight 20 and useRuler true gives a ruler height of 20 and
    // 0 for the other lanes, turns the ruler on and the remaining switches off, and leaves the
    // pixels per second alone.
    const Reader read { list };
    TimelineLaneHeights heights;
    heights.ruler = read.number("rulerHeight");
    heights.video = read.number("videoTrackHeight");
    heights.effect = read.number("effectTrackHeight");
    heights.audio = read.number("audioTrackHeight");
    heights.title = read.number("titleTrackHeight");

    // The one number with a guard: absent, zero, negative or unreadable values leave the current
    // scale in place, so the timeline does not end up with a scale of 0.
    if (const double pixelsPerSecond = list.value(QStringLiteral("pixelsPerSecond")).toDouble(); pixelsPerSecond > 0)
        TLConfig::setPixelsPerSecond(pixelsPerSecond);
    for (const ColourKey& entry : kColours)
        entry.set(read.colour(entry.key));
    // The check for the key separates a colour left out, which keeps its current value, from one
    // that is given.
    for (const ColourKey& entry : kOptionalColours)
        if (read.has(entry.key))
            entry.set(read.colour(entry.key));
    for (const ColourKey& entry : kRulerColours)
        entry.set(read.colour(entry.key));
    TLConfig::setDrawForegroundFrame(read.flag("drawForegroundFrame"));
    TLConfig::setRulerTextFontSize(read.number("rulerTextFontSize"));
    for (const BoolKey& entry : kRulerSwitches)
        entry.set(read.flag(entry.key));
    for (const FloatKey& entry : kOffsets)
        entry.set(read.number(entry.key));
    // Whole numbers, with 0 when the list has no such key.
    TLConfig::setImagePosition(read.integer("imagePosition"));
    TLConfig::setEffectPosition(read.integer("effectPosition"));
    for (const BoolKey& entry : kSwitches)
        entry.set(read.flag(entry.key));
    // Read once and given to both TLConfig and CodaraConfig, so the two hold the same sample
    // count. A change to one call needs the same change to the other.
    const int32_t samples = read.integer("audioWaveSamples");
    TLConfig::setAudioWaveSamples(samples);
    TLConfig::setAudioWaveStyle(read.integer("audioWaveStyle"));
    CodaraConfig::setAudioWaveSamples(samples);
    TLConfig::setAudioWaveMainColor(read.colour("audioWaveMainColor"));
    TLConfig::setAudioWaveSubColor(read.colour("audioWaveSubColor"));
    for (const BoolKey& entry : kFontSwitches)
        entry.set(read.flag(entry.key));
    // The caller has to use these heights itself, since nothing above stored them.
    return heights;
}
