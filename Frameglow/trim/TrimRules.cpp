/*
 * Converts between seconds, handle fractions and marks, decides what a trim window selects and
 * saves, and computes its rectangles. The functions keep no state, so each result depends on the
 * arguments alone. A handle becomes a mark in markFromHandle, the separating and stepping
 * functions adjust marks, and movieTrimValues or secondsFromMark gives the seconds for the clip.
 * subtitleItems, subtitleSelection and subtitleChoice share one item order, streams first, then
 * none, then plug-in, and must be changed together.
 */
#include "TrimRules.h"

#include <cmath>
#include <cstdlib>

namespace trim {

int64_t markFromSeconds(double seconds)
{
    // The cast cuts towards zero: 1.9999999 seconds gives 1,999,999, not 2,000,000.
    return static_cast<int64_t>(seconds * static_cast<double>(kMicrosPerSecond));
}

double secondsFromMark(int64_t markUs)
{
    return static_cast<double>(markUs) / static_cast<double>(kMicrosPerSecond);
}

float handleFromSeconds(double seconds, double lengthSeconds)
{
    // A clip without length would divide by zero; its handle stays at the left end.
    if (lengthSeconds <= 0)
        return 0.0F;
    return static_cast<float>(seconds / lengthSeconds);
}

int64_t hundredthsOfFraction(float fraction, double lengthSeconds)
{
    return static_cast<int64_t>(lengthSeconds * static_cast<double>(fraction) * 100.0);
}

int64_t markFromHandle(float handle, int64_t lengthUs, bool playingMusic, int64_t frameTimeUs)
{
    const auto handleTime = static_cast<int64_t>(handle * static_cast<float>(lengthUs));
    if (playingMusic)
        return handleTime;
    // With the handle at 5,000,000, a frame at 5,400,000 is used as the mark, while one at
    // 6,500,000 is dropped for the handle's time. A gap of exactly one second still counts as
    // near.
    if (std::llabs(frameTimeUs - handleTime) > kFrameTrustUs)
        return handleTime;
    return frameTimeUs;
}

int64_t separatedStart(int64_t startUs, int64_t stopUs, double connectedSeconds)
{
    // Equal marks are left alone. Start 5 s, stop 4 s and 1 s connected give a start of 3 s.
    return startUs > stopUs ? stopUs - markFromSeconds(connectedSeconds) : startUs;
}

int64_t separatedStop(int64_t startUs, int64_t stopUs, double connectedSeconds)
{
    return stopUs < startUs ? startUs + markFromSeconds(connectedSeconds) : stopUs;
}

int64_t stepBack(int64_t markUs, bool playingMusic, bool isStartMark)
{
    const int64_t stepped = markUs - (playingMusic ? kMusicStepUs : kMovieStepUs);
    // A start mark at 400,000 less the movie step would be -600,000 and becomes 0; the stop mark
    // is not held at 0 here.
    return isStartMark && stepped < 0 ? 0 : stepped;
}

int64_t stepForwardMusic(int64_t markUs)
{
    return markUs + kMusicStepUs;
}

PlaySection playSection(bool sectionOn, float left, float right, int64_t lengthUs)
{
    if (!sectionOn)
        return {};
    const auto length = static_cast<double>(lengthUs);
    // The second value is a duration, not an end: handles 0.25 and 0.75 of 8,000,000 give start
    // 2,000,000 and duration 4,000,000.
    return {static_cast<int64_t>(static_cast<double>(left) * length),
            static_cast<int64_t>(static_cast<double>(right - left) * length)};
}

MovieTrimValues movieTrimValues(int64_t startUs, int64_t stopUs, double connectedSeconds)
{
    MovieTrimValues values;
    values.trimStart = secondsFromMark(startUs);
    values.trimStop = secondsFromMark(stopUs);
    // Marks at 2 s and 10 s with 2 s connected give 10 - 2 - 2 + 1 = 7; with 1 s connected the
    // full 8 s remain.
    values.duration = values.trimStop - values.trimStart - connectedSeconds + 1.0;
    return values;
}

bool needSaveAfterVolume(double volume, double clipVolume, bool needSave)
{
    // An earlier need to save is kept even when the volume returns to the clip's own.
    return volume != clipVolume ? true : needSave;
}

double toggledMuteVolume(double volume)
{
    return volume == 0.0 ? kUnchangedVolume : 0.0;
}

QStringList subtitleItems(const QStringList& subtitleNames)
{
    QStringList items = subtitleNames;
    items << kNoSubtitle << kPlugInSubtitles;
    return items;
}

std::optional<int> subtitleSelection(const QList<int>& streamIndexes, int64_t clipSubtitleIndex,
                                     const QString& clipPluginSubtitle)
{
    const auto count = static_cast<int>(streamIndexes.size());
    // A plug-in subtitle wins over any stream number the clip also carries.
    if (!clipPluginSubtitle.isEmpty())
        return count + 1;
    // Any negative number plays no subtitles (a clip that never chose keeps -2).
    if (clipSubtitleIndex < 0)
        return count;
    // The clip holds the file's stream number, the pop-up a position: with streams 2 and 5, stream
    // 5 is item 1.
    const auto found = streamIndexes.indexOf(static_cast<int>(clipSubtitleIndex));
    if (found < 0)
        return std::nullopt;
    return static_cast<int>(found);
}

QStringList soundItems(const QStringList& soundNames)
{
    return soundNames.isEmpty() ? QStringList {kNoSound} : soundNames;
}

std::optional<int> soundSelection(const QList<int>& streamIndexes, int64_t clipSoundIndex)
{
    // An empty stream list finds nothing, so the lone "No sound" item is not returned as a
    // selection.
    const auto found = streamIndexes.indexOf(static_cast<int>(clipSoundIndex));
    if (found < 0)
        return std::nullopt;
    return static_cast<int>(found);
}

SubtitleChoice subtitleChoice(int selectedItem, const QList<int>& streamIndexes)
{
    const auto count = static_cast<int>(streamIndexes.size());
    if (selectedItem >= 0 && selectedItem < count)
        return {SubtitleChoice::Kind::Stream, streamIndexes.at(selectedItem)};
    // With two streams, items 0 and 1 are streams, 2 is none and 3 is plug-in. Anything else, such
    // as -1 for no selection, also ends as none.
    if (selectedItem == count + 1)
        return {SubtitleChoice::Kind::PlugIn, -1};
    return {SubtitleChoice::Kind::None, -1};
}

bool needSaveAfterSubtitle(const SubtitleChoice& choice, int64_t clipSubtitleIndex,
                           const QString& clipPluginSubtitle, bool needSave)
{
    switch (choice.kind) {
    case SubtitleChoice::Kind::Stream:
        return choice.streamIndex != clipSubtitleIndex || !clipPluginSubtitle.isEmpty();
    case SubtitleChoice::Kind::None:
        // The clip already plays no subtitles, so this choice adds no change and the earlier state
        // stands.
        if (clipSubtitleIndex < 0 && clipPluginSubtitle.isEmpty())
            return needSave;
        return true;
    case SubtitleChoice::Kind::PlugIn:
        return needSave;
    }
    return needSave;
}

QRectF moviePlayerFrame(QSizeF size)
{
    // The player begins where the trim view ends, 40 + 40 = 80, so the two frames must change
    // together.
    return {1, 80, size.width() - 2, size.height() - 80};
}

QRectF movieTrimViewFrame(QSizeF size)
{
    return {0, 40, size.width() - 102, 40};
}

QRectF editionPlayerFrame(QSizeF size)
{
    // Here too the player sits directly on the trim view, 38 + 30 = 68.
    return {1, 68, size.width() - 2, size.height() - 68};
}

QRectF editionTrimViewFrame(QSizeF size)
{
    return {80, 38, size.width() - 160, 30};
}

QRect flipped(const QRectF& yUp, double height)
{
    // The top edge in y-down terms is the height less the rectangle's upper edge: in a height of
    // 480, y 38 and height 30 give 412.
    return QRectF(yUp.x(), height - yUp.y() - yUp.height(), yUp.width(), yUp.height()).toRect();
}

QPoint soundControlWindowOrigin(const QRect& buttonOnScreen, QSize popUpSize)
{
    // A pop-up wider than the button hangs over equally on both sides: widths 20 and 30 shift it
    // left by 5.
    return {buttonOnScreen.x() + (buttonOnScreen.width() - popUpSize.width()) / 2,
            buttonOnScreen.y() - popUpSize.height()};
}

} // namespace trim
