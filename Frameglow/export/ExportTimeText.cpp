/*
 * Turns seconds into clock texts and puts two of them into a localized sentence. timeNeed() first
 * brings its doubles into the int32_t range through wholeSeconds(), then formats them with
 * timeToFormatString().
 */
#include "ExportTimeText.h"

#include <Localization.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Converting NaN or a value out of range to an integer is undefined, so unusable and negative
// times become 0 and huge ones the largest int32_t.
int32_t wholeSeconds(double seconds)
{
    if (!std::isfinite(seconds) || seconds <= 0)
        return 0;
    return seconds >= std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                          : static_cast<int32_t>(seconds);
}

} // namespace

QString ExportTimeText::timeToFormatString(int32_t seconds)
{
    seconds = std::max<int32_t>(0, seconds);
    const int32_t hours = seconds / 3600;
    // For 3725 seconds: 1 hour, 62 - 60 = 2 minutes and 5 seconds, shown as "1:02:05".
    const int32_t minutes = seconds / 60 - 60 * hours;
    const int32_t rest = seconds % 60;
    const auto twoDigits = [](int32_t value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    if (hours != 0)
        return QStringLiteral("%1:%2:%3").arg(hours).arg(twoDigits(minutes), twoDigits(rest));
    return QStringLiteral("%1:%2").arg(minutes).arg(twoDigits(rest));
}

QString ExportTimeText::timeNeed(double elapsedSeconds, double remainingSeconds)
{
    // Both placeholders are filled in one pass, so a time text never stands for a placeholder.
    const QString format = mv::localizedString(QStringLiteral("Lan_TimeNeed"));
    const QString values[] = {timeToFormatString(wholeSeconds(elapsedSeconds)),
                              timeToFormatString(wholeSeconds(remainingSeconds))};
    QString text;
    int next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        // The first "%@" takes the elapsed time and the second the remaining time; any further one
        // is copied as it stands. The extra step of `i` skips the "@".
        if (next < 2 && format.mid(i, 2) == QStringLiteral("%@")) {
            text += values[next++];
            ++i;
        } else {
            text += format[i];
        }
    }
    return text;
}
