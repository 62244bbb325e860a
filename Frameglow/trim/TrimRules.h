#pragma once
// The rules of the movie and music trim editors, without a display: marks from handles, the
// crossing of marks, stepping, the commit's values, the stream pop-ups' items and choices, the
// volume and the layout of the editor's window. Marks and player times are microseconds of the
// file; handle positions fractions 0..1 of the clip; label values hundredths of a second.

#include <QList>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace trim {

inline constexpr int64_t kMicrosPerSecond = 1'000'000;
// A frame time further than this from its handle's time is not trusted.
inline constexpr int64_t kFrameTrustUs = 1'000'000;
// Step of the marks: a second for a movie, a tenth of a second for sound.
inline constexpr int64_t kMovieStepUs = 1'000'000;
inline constexpr int64_t kMusicStepUs = 100'000;
// Stop-mark re-reads after a handle release before the marks are forced apart.
inline constexpr int kStopRereads = 10;
inline constexpr double kUnchangedVolume = 256.0;

// Seconds as a mark, truncated.
int64_t markFromSeconds(double seconds);
double secondsFromMark(int64_t markUs);
// Seconds as a handle position of a clip of `lengthSeconds`.
float handleFromSeconds(double seconds, double lengthSeconds);
// A fraction of a clip of `lengthSeconds` as hundredths of a second, truncated.
int64_t hundredthsOfFraction(float fraction, double lengthSeconds);

// The mark a handle at `handle` stands for: for sound, the handle's time; for a movie the time of
// the frame shown, unless it lies more than a second from the handle's time.
int64_t markFromHandle(float handle, int64_t lengthUs, bool playingMusic, int64_t frameTimeUs);

// A start mark after the stop mark goes back to stop - connected duration.
int64_t separatedStart(int64_t startUs, int64_t stopUs, double connectedSeconds);
// A stop mark before the start mark goes forward to start + connected duration.
int64_t separatedStop(int64_t startUs, int64_t stopUs, double connectedSeconds);

// A mark stepped back; the start mark stops at 0.
int64_t stepBack(int64_t markUs, bool playingMusic, bool isStartMark);
// A sound mark stepped forward (a movie shows its next frame instead).
int64_t stepForwardMusic(int64_t markUs);

// The section play covers: the handles times the file length; none (-1, -1) when off.
struct PlaySection {
    int64_t startUs = -1;
    int64_t durationUs = -1;
    bool operator==(const PlaySection&) const = default;
};
PlaySection playSection(bool sectionOn, float left, float right, int64_t lengthUs);

// What a commit writes into a movie clip.
struct MovieTrimValues {
    double trimStart = 0;
    double trimStop = 0;
    double duration = 0;
};
// The clip's duration is the marked span minus the neighbours' shares (connected - 1).
MovieTrimValues movieTrimValues(int64_t startUs, int64_t stopUs, double connectedSeconds);

// needSave after a volume is chosen: set when it differs from the clip's, else unchanged.
bool needSaveAfterVolume(double volume, double clipVolume, bool needSave);
// The edition's mute button: silent from any volume, back to unchanged from silence.
double toggledMuteVolume(double volume);

// ---- the stream pop-ups ----
inline const QString kNoSubtitle = QStringLiteral("No subtitle");
inline const QString kPlugInSubtitles = QStringLiteral("Plug-in subtitles");
inline const QString kNoSound = QStringLiteral("No sound");

// The subtitle pop-up: the file's subtitle names, then "No subtitle", then "Plug-in subtitles".
QStringList subtitleItems(const QStringList& subtitleNames);
// The item a clip opens with: "No subtitle" for any negative stream number; nothing when its
// stream is not among the file's.
std::optional<int> subtitleSelection(const QList<int>& streamIndexes, int64_t clipSubtitleIndex,
                                     const QString& clipPluginSubtitle);
// The sound pop-up's items ("No sound" alone when the file has none) and selection.
QStringList soundItems(const QStringList& soundNames);
std::optional<int> soundSelection(const QList<int>& streamIndexes, int64_t clipSoundIndex);

// What the selected subtitle item writes into a clip.
struct SubtitleChoice {
    enum class Kind { Stream, None, PlugIn } kind = Kind::None;
    int64_t streamIndex = -1;
};
SubtitleChoice subtitleChoice(int selectedItem, const QList<int>& streamIndexes);
// needSave after a subtitle item is chosen (the plug-in item is decided by its open panel).
bool needSaveAfterSubtitle(const SubtitleChoice& choice, int64_t clipSubtitleIndex,
                           const QString& clipPluginSubtitle, bool needSave);

// ---- the window ----
// Frames in the window's content of `size`, y-up as the editor lays them out.
QRectF moviePlayerFrame(QSizeF size);
QRectF movieTrimViewFrame(QSizeF size);
QRectF editionPlayerFrame(QSizeF size);
QRectF editionTrimViewFrame(QSizeF size);
// A y-up rectangle of a content of `height` in the widget's y-down coordinates.
QRect flipped(const QRectF& yUp, double height);
// The volume pop-up centred over the button, its bottom edge at the button's top; screen
// coordinates, y down.
QPoint soundControlWindowOrigin(const QRect& buttonOnScreen, QSize popUpSize);

} // namespace trim
