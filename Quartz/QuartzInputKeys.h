/*
 * Compile-time constants for fixed input names, and two helpers that build the numbered ones at
 * run time. The quoted text is what a composition sees: a constant can be renamed freely, but its
 * text has to match the input's name exactly, including case.
 */
#pragma once
// The composition input keys: the names under which every part of the program sets the inputs
// of a composition. Defined once here; the render library uses this same header.

#include <QLatin1String>
#include <QString>

inline constexpr QLatin1String InputParamPercent("Percent");
// A printf-style pattern rather than a finished key; inputImageKey(2) builds the matching
// "Image2".
inline constexpr QLatin1String InputParamImageFormat("Image%d");
inline constexpr QLatin1String InputParamAutoRendering("AutoRendering");
inline constexpr QLatin1String InputParamRepeat("Repeat");
inline constexpr QLatin1String InputParamDuration("Duration");
// Also a pattern, filled in as by inputImageDurationKey: slot 2 gives "ImageDur2". The plain
// "Duration" above is a separate input without a slot.
inline constexpr QLatin1String InputParamImageDuration("ImageDur%d");
// A different key from "Percent". InputParamMotionPercent repeats this text in its own constant,
// so changing one does not change the other.
inline constexpr QLatin1String InputParamTitlePercent("percentDone");
inline constexpr QLatin1String InputParamTitleSourceImage("frameImage");
inline constexpr QLatin1String InputParamTitleText1("Title_1");
inline constexpr QLatin1String InputParamTitleText2("Title_2");
// The digits here are part of fixed names and start at 1, unlike the photo slots, which start at
// 0.
inline constexpr QLatin1String InputParamTitleBackground1("Map_BulletinBoard_Credits1");
inline constexpr QLatin1String InputParamTitleBackground2("Map_BulletinBoard_Credits2");
inline constexpr QLatin1String InputParamTitleBackground3("Map_BulletinBoard_Credits3");
inline constexpr QLatin1String InputParamTitleBackground("Map_BulletinBoard_MainTitle");
inline constexpr QLatin1String InputParamXPosition("XPosition");
inline constexpr QLatin1String InputParamYPosition("YPosition");
inline constexpr QLatin1String InputParamTitleFontName("FontName");
inline constexpr QLatin1String InputParamTitleFontSize("FontSize");
inline constexpr QLatin1String InputParamTitleFontColor("FontColor");
// Has no number, so it never equals a key made by inputImageKey.
inline constexpr QLatin1String InputParamTitleSourceImage2("Image");
inline constexpr QLatin1String InputParamTitleSourceImage3("textImage");
inline constexpr QLatin1String InputParamTitleTime("time");
inline constexpr QLatin1String InputParamTitleDate("date");
inline constexpr QLatin1String InputParamTitleIsTitle("isTitle");
// The same text as inputImageKey(0): setting either one sets the same input.
inline constexpr QLatin1String InputParamMotionImage("Image0");
inline constexpr QLatin1String InputParamMotionOpacity("Opacity");
inline constexpr QLatin1String InputParamMotionPercent("percentDone");
inline constexpr QLatin1String InputParamMovieLocation("Movie_Location");
inline constexpr QLatin1String InputParamMovieIsPlaying("Playing");
inline constexpr QLatin1String InputParamMovieSubtitleIndex("SubtitleIndex");
inline constexpr QLatin1String InputParamMoviePluginSubtitle("PluginSubtitle");
inline constexpr QLatin1String InputParamMovieRotation("Rotation");
inline constexpr QLatin1String InputParamBeginX("Begin_X");
inline constexpr QLatin1String InputParamBeginY("Begin_Y");
inline constexpr QLatin1String InputParamBeginW("Begin_W");
inline constexpr QLatin1String InputParamBeginH("Begin_H");
inline constexpr QLatin1String InputParamEndX("End_X");
inline constexpr QLatin1String InputParamEndY("End_Y");
inline constexpr QLatin1String InputParamEndW("End_W");
inline constexpr QLatin1String InputParamEndH("End_H");
inline constexpr QLatin1String InputParamInterpolation("Interpolation");

// The photo input of slot n, counted from 0: "Image0", "Image1", ...
inline QString inputImageKey(int slot)
{
    // Spelled apart from InputParamImageFormat, so the two must be changed together. The number is
    // plain decimal without padding: slot 10 gives "Image10".
    return QStringLiteral("Image") + QString::number(slot);
}

// The per-slot duration input "ImageDur<n>".
inline QString inputImageDurationKey(int slot)
{
    return QStringLiteral("ImageDur") + QString::number(slot);
}
