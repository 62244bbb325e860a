#pragma once
// The timeline's appearance and behaviour settings: clip geometry offsets, colours, which
// decorations and buttons the clip views show, the ruler, the base zoom, the download folder and
// a few behaviour switches. Class operations only; every setting lives in the user defaults
// under "timeline_" followed by its key, read anew at each call. The store has no defaults of
// its own: a missing key reads NO, 0, nothing or no colour, and the views then keep their own.
// The application fills it from the skin at every start.
//
// Kinds as stored: booleans, doubles, single-precision numbers (stored as numbers), 32-bit
// integers, integers (taken as 32-bit, read as 64-bit), texts, and colours as the text
// "%f:%f:%f:%f" (red, green, blue, alpha, 0..1, always with a decimal point). A colour text
// without exactly four numeric parts reads as no colour. Setting nothing (or a colour that has
// no RGB form) removes the key.

#include <QColor>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <optional>

class TLConfig {
public:
    TLConfig() = delete;

    // The value stored under "timeline_" + key; nothing removes it.
    static void setPrefsValue(const std::optional<QVariant>& value, const QString& key);
    static std::optional<QVariant> prefsValueForKey(const QString& key);

    // Nothing for no colour or one without an RGB form.
    static std::optional<QString> rgbaStringFromColor(const std::optional<QColor>& colour);
    // Nothing unless the text has exactly four numeric parts.
    static std::optional<QColor> colorFromRGBAString(const QString& text);

    // Key "applytoall": a dropped effect goes to every object.
    static bool applyEffectToAllObject();
    static void setApplyEffectToAllObject(bool on);
    static std::optional<QString> downloadFolderPath();
    static void setDownloadFolderPath(const std::optional<QString>& text);
    // The base zoom: pixels per second at the standard zoom.
    static double pixelsPerSecond();
    static void setPixelsPerSecond(double value);
    static double imageAspect();
    static void setImageAspect(double value);
    static bool showEffectTitle();
    static void setShowEffectTitle(bool on);
    static bool showEffectForeground();
    static void setShowEffectForeground(bool on);
    static bool showMovieEffect();
    static void setShowMovieEffect(bool on);
    static bool showNoneEffect();
    static void setShowNoneEffect(bool on);
    static bool showSubtitleForeground();
    static void setShowSubtitleForeground(bool on);
    static bool showSettingForEffect();
    static void setShowSettingForEffect(bool on);
    static bool showSettingForImage();
    static void setShowSettingForImage(bool on);
    static bool showSettingForMusic();
    static void setShowSettingForMusic(bool on);
    static bool showSettingForTitle();
    static void setShowSettingForTitle(bool on);
    static bool showKenburns();
    static void setShowKenburns(bool on);
    static bool supportEffectOrderAdjustment();
    static void setSupportEffectOrderAdjustment(bool on);
    static bool videoTrackIsTheSameWithEffectTrack();
    static void setVideoTrackIsTheSameWithEffectTrack(bool on);
    static bool transitionConnectedToImage();
    static void setTransitionConnectedToImage(bool on);
    static bool supportThemes();
    static void setSupportThemes(bool on);
    static bool drawForegroundFrame();
    static void setDrawForegroundFrame(bool on);
    static float effectForegroundOffsetX();
    static void setEffectForegroundOffsetX(float value);
    static float effectForegroundOffsetY();
    static void setEffectForegroundOffsetY(float value);
    static float mediaBackgroundShadowXOffset();
    static void setMediaBackgroundShadowXOffset(float value);
    static float mediaBackgroundShadowYOffset();
    static void setMediaBackgroundShadowYOffset(float value);
    static float imageBackgroundShadowXOffset();
    static void setImageBackgroundShadowXOffset(float value);
    static float imageBackgroundShadowYOffset();
    static void setImageBackgroundShadowYOffset(float value);
    static float musicBackgroundShadowXOffset();
    static void setMusicBackgroundShadowXOffset(float value);
    static float musicBackgroundShadowYOffset();
    static void setMusicBackgroundShadowYOffset(float value);
    static float subtitleBackgroundShadowXOffset();
    static void setSubtitleBackgroundShadowXOffset(float value);
    static float subtitleBackgroundShadowYOffset();
    static void setSubtitleBackgroundShadowYOffset(float value);
    static float effectBackgroundShadowXOffset();
    static void setEffectBackgroundShadowXOffset(float value);
    static float effectBackgroundShadowYOffset();
    static void setEffectBackgroundShadowYOffset(float value);
    static float imageForegroundOffsetX();
    static void setImageForegroundOffsetX(float value);
    static float imageForegroundOffsetY();
    static void setImageForegroundOffsetY(float value);
    static bool imageDrawRoundedRect();
    static void setImageDrawRoundedRect(bool on);
    static bool stretchImage();
    static void setStretchImage(bool on);
    // Placement codes of the photo slots and of the effect area in an effect object.
    static int32_t imagePosition();
    static void setImagePosition(int32_t value);
    static int32_t effectPosition();
    static void setEffectPosition(int32_t value);
    static float subtitleForegroundOffsetX();
    static void setSubtitleForegroundOffsetX(float value);
    static float subtitleForegroundOffsetY();
    static void setSubtitleForegroundOffsetY(float value);
    static float mediaTextOffsetY();
    static void setMediaTextOffsetY(float value);
    static float mediaTextOffsetX();
    static void setMediaTextOffsetX(float value);
    static float musicTextOffsetY();
    static void setMusicTextOffsetY(float value);
    static float subtitleTextOffsetY();
    static void setSubtitleTextOffsetY(float value);
    static float effectTextOffsetY();
    static void setEffectTextOffsetY(float value);
    static bool useEffectForeground();
    static void setUseEffectForeground(bool on);
    static bool useSubtitleForeground();
    static void setUseSubtitleForeground(bool on);
    static std::optional<QColor> textColor();
    static void setTextColor(const std::optional<QColor>& colour);
    static std::optional<QColor> effectTextColor();
    static void setEffectTextColor(const std::optional<QColor>& colour);
    static std::optional<QColor> musicTextColor();
    static void setMusicTextColor(const std::optional<QColor>& colour);
    static std::optional<QColor> soundTextColor();
    static void setSoundTextColor(const std::optional<QColor>& colour);
    static std::optional<QColor> subtitleTextColor();
    static void setSubtitleTextColor(const std::optional<QColor>& colour);
    static std::optional<QColor> subtitle2TextColor();
    static void setSubtitle2TextColor(const std::optional<QColor>& colour);
    static std::optional<QColor> selectedColor();
    static void setSelectedColor(const std::optional<QColor>& colour);
    static std::optional<QColor> sliderColor();
    static void setSliderColor(const std::optional<QColor>& colour);
    // Keys "rulerlineColor" and "rulertextColor".
    static std::optional<QColor> rulerLineColor();
    static void setRulerLineColor(const std::optional<QColor>& colour);
    static std::optional<QColor> rulerTextColor();
    static void setRulerTextColor(const std::optional<QColor>& colour);
    static float rulerTextFontSize();
    static void setRulerTextFontSize(float value);
    static std::optional<QColor> foregroundFrameColor();
    static void setForegroundFrameColor(const std::optional<QColor>& colour);
    static bool showSubtitleEffectName();
    static void setShowSubtitleEffectName(bool on);
    static bool showSubtitleSubContext();
    static void setShowSubtitleSubContext(bool on);
    static bool showMusicTime();
    static void setShowMusicTime(bool on);
    static bool showMusicForeground();
    static void setShowMusicForeground(bool on);
    static float musicForegroundOffsetX();
    static void setMusicForegroundOffsetX(float value);
    static float musicForegroundOffsetY();
    static void setMusicForegroundOffsetY(float value);
    static bool useRuler();
    static void setUseRuler(bool on);
    static bool rulerUp();
    static void setRulerUp(bool on);
    static bool usePopupMenu();
    static void setUsePopupMenu(bool on);
    static bool singleQuartzSupportRightScale();
    static void setSingleQuartzSupportRightScale(bool on);
    static bool showAudioWaveasForground();
    static void setShowAudioWaveasForground(bool on);
    // Waveform samples per second of sound, and the drawing style (0 outline, else bars).
    static int64_t audioWaveSamples();
    static void setAudioWaveSamples(int32_t value);
    static int64_t audioWaveStyle();
    static void setAudioWaveStyle(int32_t value);
    static std::optional<QColor> audioWaveMainColor();
    static void setAudioWaveMainColor(const std::optional<QColor>& colour);
    static std::optional<QColor> audioWaveSubColor();
    static void setAudioWaveSubColor(const std::optional<QColor>& colour);
    static bool supportImageScale();
    static void setSupportImageScale(bool on);
    // Kept for the stored files; nothing reads it.
    static float timelineHeight();
    static void setTimelineHeight(float value);
    static bool useBoldFont();
    static void setUseBoldFont(bool on);
    static bool useRegularSizeFont();
    static void setUseRegularSizeFont(bool on);
    static bool mouseSeekAble();
    static void setMouseSeekAble(bool on);
};
