/*
 * Carries each timeline setting straight through to the prefixed defaults store and keeps no copy,
 * so a change is seen by the next read. The accessors are generated by one macro per stored kind,
 * and each table line joins a getter, a setter and a key. Texts and colours go through textFor and
 * setText, where nothing stands for a missing key; colours also pass through the two text
 * conversions on the way. The generic prefs pair bypasses the typed calls but builds its full key
 * with the same store, so both routes reach the same entries.
 */
#include "TLConfig.h"

#include <ColorText.h>
#include <UserDefaults.h>

namespace {

// The only place the prefix is written. It is part of every saved key, so changing it would cut
// the timeline off from the settings users already have.
mv::DefaultsStore store()
{
    return mv::DefaultsStore(QStringLiteral("timeline_"));
}

// Asking contains() first keeps two cases apart: a missing key gives nothing, while a key saved
// with an empty text still gives a text.
std::optional<QString> textFor(const QString& key)
{
    const auto s = store();
    if (!s.contains(key))
        return std::nullopt;
    return s.stringFor(key);
}

// Nothing has two causes here, a missing key or a text that does not parse. Callers cannot tell
// them apart and fall back in the same way for both.
std::optional<QColor> colourFor(const QString& key)
{
    const auto text = textFor(key);
    return text ? TLConfig::colorFromRGBAString(*text) : std::nullopt;
}

// Removes the key rather than storing an empty text, so that nothing written here is read back by
// textFor as nothing.
void setText(const QString& key, const std::optional<QString>& text)
{
    if (text)
        store().setString(key, *text);
    else
        store().remove(key);
}

} // namespace

// The key comes without its prefix. The value is stored unconverted, so a colour written this way
// must already be in the text form that colourFor parses.
void TLConfig::setPrefsValue(const std::optional<QVariant>& value, const QString& key)
{
    // An invalid QVariant counts as no value and clears the entry instead of being stored.
    if (!value || !value->isValid())
        store().remove(key);
    else
        mv::UserDefaults::standard().setObject(store().keyFor(key), *value);
}

// Hands back the raw stored object without converting it: a colour setting arrives as its text,
// not as a QColor.
std::optional<QVariant> TLConfig::prefsValueForKey(const QString& key)
{
    return mv::UserDefaults::standard().object(store().keyFor(key));
}

// The text always holds RGB parts, whatever model the colour was built in. For example QColor(255,
// 128, 0) has the parts 1, 0.501961, 0 and 1, the last being full opacity.
std::optional<QString> TLConfig::rgbaStringFromColor(const std::optional<QColor>& colour)
{
    // An invalid QColor has zero red, green and blue, so without this test it would be saved as
    // black instead of clearing the setting.
    if (!colour || !colour->isValid())
        return std::nullopt;
    const QColor rgb = colour->toRgb();
    return mv::unitColorText({rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF()});
}

// The inverse of rgbaStringFromColor. Six decimals are finer than the 16 bits QColor keeps per
// component, so an RGB colour with parts in 0..1 survives being saved and read back.
std::optional<QColor> TLConfig::colorFromRGBAString(const QString& text)
{
    const auto rgba = mv::parseUnitColorText(text);
    if (!rgba)
        return std::nullopt;
    return QColor::fromRgbF(static_cast<float>(rgba->red), static_cast<float>(rgba->green),
                            static_cast<float>(rgba->blue), static_cast<float>(rgba->alpha));
}

// Each setting: its getter, its setter and its key after "timeline_".
#define TL_BOOL(getter, setter, key)                                                               \
    bool TLConfig::getter() { return store().boolFor(QStringLiteral(key)); }                      \
    void TLConfig::setter(bool on) { store().setBool(QStringLiteral(key), on); }
// The value passes through unchanged. Since a key that was never set reads 0, code that divides by
// such a setting, the base zoom for instance, has to test it first.
#define TL_DOUBLE(getter, setter, key)                                                             \
    double TLConfig::getter() { return store().doubleFor(QStringLiteral(key)); }                  \
    void TLConfig::setter(double value) { store().setDouble(QStringLiteral(key), value); }
#define TL_FLOAT(getter, setter, key)                                                              \
    float TLConfig::getter() { return static_cast<float>(store().doubleFor(QStringLiteral(key))); } \
    void TLConfig::setter(float value) { store().setDouble(QStringLiteral(key), value); }
// The getter narrows the stored integer to 32 bits. The setter cannot exceed that range, but a
// larger number written through setPrefsValue would wrap: 4294967297 reads as 1.
#define TL_INT(getter, setter, key)                                                                \
    int32_t TLConfig::getter() { return static_cast<int32_t>(store().integerFor(QStringLiteral(key))); } \
    void TLConfig::setter(int32_t value) { store().setInteger(QStringLiteral(key), value); }
// Only the setter is limited to 32 bits, as its argument is narrowed at the call. The getter
// returns the full stored width, so 4294967297 written through setPrefsValue reads back whole
// here.
#define TL_INTEGER(getter, setter, key)                                                            \
    int64_t TLConfig::getter() { return store().integerFor(QStringLiteral(key)); }                \
    void TLConfig::setter(int32_t value) { store().setInteger(QStringLiteral(key), value); }
// Unlike the numeric kinds, this one lets a caller see whether the setting exists at all.
#define TL_STRING(getter, setter, key)                                                             \
    std::optional<QString> TLConfig::getter() { return textFor(QStringLiteral(key)); }            \
    void TLConfig::setter(const std::optional<QString>& text) { setText(QStringLiteral(key), text); }
// Saving takes two steps, colour to text and then text to store. An invalid colour becomes nothing
// in the first, and the second then removes the key, so the next read gives no colour.
#define TL_COLOUR(getter, setter, key)                                                             \
    std::optional<QColor> TLConfig::getter() { return colourFor(QStringLiteral(key)); }           \
    void TLConfig::setter(const std::optional<QColor>& colour)                                     \
    {                                                                                              \
        setText(QStringLiteral(key), rgbaStringFromColor(colour));                                 \
    }

// To add a setting, declare its pair in TLConfig and add a line whose macro matches the declared
// types; a mismatch does not compile. The order of lines has no effect. The key is what is saved,
// so a method can be renamed freely while a changed key loses the stored value. Some keys differ
// from their getter, such as "applytoall" and "rulerlineColor", and must stay as spelled.
TL_BOOL(applyEffectToAllObject, setApplyEffectToAllObject, "applytoall")
TL_STRING(downloadFolderPath, setDownloadFolderPath, "downloadFolderPath")
TL_DOUBLE(pixelsPerSecond, setPixelsPerSecond, "pixelsPerSecond")
TL_DOUBLE(imageAspect, setImageAspect, "imageAspect")
TL_BOOL(showEffectTitle, setShowEffectTitle, "showEffectTitle")
TL_BOOL(showEffectForeground, setShowEffectForeground, "showEffectForeground")
TL_BOOL(showMovieEffect, setShowMovieEffect, "showMovieEffect")
TL_BOOL(showNoneEffect, setShowNoneEffect, "showNoneEffect")
TL_BOOL(showSubtitleForeground, setShowSubtitleForeground, "showSubtitleForeground")
TL_BOOL(showSettingForEffect, setShowSettingForEffect, "showSettingForEffect")
TL_BOOL(showSettingForImage, setShowSettingForImage, "showSettingForImage")
TL_BOOL(showSettingForMusic, setShowSettingForMusic, "showSettingForMusic")
TL_BOOL(showSettingForTitle, setShowSettingForTitle, "showSettingForTitle")
TL_BOOL(showKenburns, setShowKenburns, "showKenburns")
TL_BOOL(supportEffectOrderAdjustment, setSupportEffectOrderAdjustment, "supportEffectOrderAdjustment")
TL_BOOL(videoTrackIsTheSameWithEffectTrack, setVideoTrackIsTheSameWithEffectTrack, "videoTrackIsTheSameWithEffectTrack")
TL_BOOL(transitionConnectedToImage, setTransitionConnectedToImage, "transitionConnectedToImage")
TL_BOOL(supportThemes, setSupportThemes, "supportThemes")
TL_BOOL(drawForegroundFrame, setDrawForegroundFrame, "drawForegroundFrame")
TL_FLOAT(effectForegroundOffsetX, setEffectForegroundOffsetX, "effectForegroundOffsetX")
TL_FLOAT(effectForegroundOffsetY, setEffectForegroundOffsetY, "effectForegroundOffsetY")
TL_FLOAT(mediaBackgroundShadowXOffset, setMediaBackgroundShadowXOffset, "mediaBackgroundShadowXOffset")
TL_FLOAT(mediaBackgroundShadowYOffset, setMediaBackgroundShadowYOffset, "mediaBackgroundShadowYOffset")
TL_FLOAT(imageBackgroundShadowXOffset, setImageBackgroundShadowXOffset, "imageBackgroundShadowXOffset")
TL_FLOAT(imageBackgroundShadowYOffset, setImageBackgroundShadowYOffset, "imageBackgroundShadowYOffset")
TL_FLOAT(musicBackgroundShadowXOffset, setMusicBackgroundShadowXOffset, "musicBackgroundShadowXOffset")
TL_FLOAT(musicBackgroundShadowYOffset, setMusicBackgroundShadowYOffset, "musicBackgroundShadowYOffset")
TL_FLOAT(subtitleBackgroundShadowXOffset, setSubtitleBackgroundShadowXOffset, "subtitleBackgroundShadowXOffset")
TL_FLOAT(subtitleBackgroundShadowYOffset, setSubtitleBackgroundShadowYOffset, "subtitleBackgroundShadowYOffset")
TL_FLOAT(effectBackgroundShadowXOffset, setEffectBackgroundShadowXOffset, "effectBackgroundShadowXOffset")
TL_FLOAT(effectBackgroundShadowYOffset, setEffectBackgroundShadowYOffset, "effectBackgroundShadowYOffset")
TL_FLOAT(imageForegroundOffsetX, setImageForegroundOffsetX, "imageForegroundOffsetX")
TL_FLOAT(imageForegroundOffsetY, setImageForegroundOffsetY, "imageForegroundOffsetY")
TL_BOOL(imageDrawRoundedRect, setImageDrawRoundedRect, "imageDrawRoundedRect")
TL_BOOL(stretchImage, setStretchImage, "stretchImage")
TL_INT(imagePosition, setImagePosition, "imagePosition")
TL_INT(effectPosition, setEffectPosition, "effectPosition")
TL_FLOAT(subtitleForegroundOffsetX, setSubtitleForegroundOffsetX, "subtitleForegroundOffsetX")
TL_FLOAT(subtitleForegroundOffsetY, setSubtitleForegroundOffsetY, "subtitleForegroundOffsetY")
TL_FLOAT(mediaTextOffsetY, setMediaTextOffsetY, "mediaTextOffsetY")
TL_FLOAT(mediaTextOffsetX, setMediaTextOffsetX, "mediaTextOffsetX")
TL_FLOAT(musicTextOffsetY, setMusicTextOffsetY, "musicTextOffsetY")
TL_FLOAT(subtitleTextOffsetY, setSubtitleTextOffsetY, "subtitleTextOffsetY")
TL_FLOAT(effectTextOffsetY, setEffectTextOffsetY, "effectTextOffsetY")
TL_BOOL(useEffectForeground, setUseEffectForeground, "useEffectForeground")
TL_BOOL(useSubtitleForeground, setUseSubtitleForeground, "useSubtitleForeground")
TL_COLOUR(textColor, setTextColor, "textColor")
TL_COLOUR(effectTextColor, setEffectTextColor, "effectTextColor")
TL_COLOUR(musicTextColor, setMusicTextColor, "musicTextColor")
TL_COLOUR(soundTextColor, setSoundTextColor, "soundTextColor")
TL_COLOUR(subtitleTextColor, setSubtitleTextColor, "subtitleTextColor")
TL_COLOUR(subtitle2TextColor, setSubtitle2TextColor, "subtitle2TextColor")
TL_COLOUR(selectedColor, setSelectedColor, "selectedColor")
TL_COLOUR(sliderColor, setSliderColor, "sliderColor")
TL_COLOUR(rulerLineColor, setRulerLineColor, "rulerlineColor")
TL_COLOUR(rulerTextColor, setRulerTextColor, "rulertextColor")
TL_FLOAT(rulerTextFontSize, setRulerTextFontSize, "rulerTextFontSize")
TL_COLOUR(foregroundFrameColor, setForegroundFrameColor, "foregroundFrameColor")
TL_BOOL(showSubtitleEffectName, setShowSubtitleEffectName, "showSubtitleEffectName")
TL_BOOL(showSubtitleSubContext, setShowSubtitleSubContext, "showSubtitleSubContext")
TL_BOOL(showMusicTime, setShowMusicTime, "showMusicTime")
TL_BOOL(showMusicForeground, setShowMusicForeground, "showMusicForeground")
TL_FLOAT(musicForegroundOffsetX, setMusicForegroundOffsetX, "musicForegroundOffsetX")
TL_FLOAT(musicForegroundOffsetY, setMusicForegroundOffsetY, "musicForegroundOffsetY")
TL_BOOL(useRuler, setUseRuler, "useRuler")
TL_BOOL(rulerUp, setRulerUp, "rulerUp")
TL_BOOL(usePopupMenu, setUsePopupMenu, "usePopupMenu")
TL_BOOL(singleQuartzSupportRightScale, setSingleQuartzSupportRightScale, "singleQuartzSupportRightScale")
TL_BOOL(showAudioWaveasForground, setShowAudioWaveasForground, "showAudioWaveasForground")
TL_INTEGER(audioWaveSamples, setAudioWaveSamples, "audioWaveSamples")
TL_INTEGER(audioWaveStyle, setAudioWaveStyle, "audioWaveStyle")
TL_COLOUR(audioWaveMainColor, setAudioWaveMainColor, "audioWaveMainColor")
TL_COLOUR(audioWaveSubColor, setAudioWaveSubColor, "audioWaveSubColor")
TL_BOOL(supportImageScale, setSupportImageScale, "supportImageScale")
TL_FLOAT(timelineHeight, setTimelineHeight, "timelineHeight")
TL_BOOL(useBoldFont, setUseBoldFont, "useBoldFont")
TL_BOOL(useRegularSizeFont, setUseRegularSizeFont, "useRegularSizeFont")
TL_BOOL(mouseSeekAble, setMouseSeekAble, "mouseSeekAble")

#undef TL_BOOL
#undef TL_DOUBLE
#undef TL_FLOAT
#undef TL_INT
#undef TL_INTEGER
#undef TL_STRING
#undef TL_COLOUR
