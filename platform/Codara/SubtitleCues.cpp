/*
 * Turns SubRip text and ASS event lines into plain text cues and answers which text is due at a
 * given time. fromSubRip() decodes the bytes, cuts them into lines and passes each usable cue to
 * add(), which keeps the list sorted by start. textAt() relies on that order to stop early.
 */
#include "SubtitleCues.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>

namespace codara {

namespace {

// "hh:mm:ss,mmm" (a dot is accepted for the comma); -1 when it does not parse.
int64_t parseSubRipTime(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d+):(\\d{1,2}):(\\d{1,2})[,.](\\d{1,3})\\s*$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return -1;
    // The digits are a decimal fraction, so they are padded on the right: "0:01:02.5" gives "500"
    // ms, in all 62500000 microseconds.
    QString millis = match.captured(4);
    while (millis.size() < 3)
        millis.append(QLatin1Char('0'));
    const int64_t seconds
        = match.captured(1).toLongLong() * 3600 + match.captured(2).toLongLong() * 60 + match.captured(3).toLongLong();
    return seconds * 1000000 + millis.toLongLong() * 1000;
}

QString decodeText(const QByteArray& data)
{
    // One bad sequence anywhere sends the whole file through Latin-1, where every byte is a
    // character.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(data);
    if (utf8.hasError()) // older subtitle files are often Latin-1
        text = QString::fromLatin1(data);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

QString stripMarkup(QString text)
{
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    static const QRegularExpression overrides(QStringLiteral("\\{[^}]*\\}"));
    text.remove(tags);
    text.remove(overrides);
    return text.trimmed();
}

} // namespace

SubtitleCues SubtitleCues::fromSubRip(const QByteArray& data)
{
    SubtitleCues cues;
    QString text = decodeText(data);
    // Pairs go first: turning lone CRs before them would make two breaks of each CRLF and leave
    // the cue bodies empty.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const qsizetype arrow = lines[i].indexOf(QStringLiteral("-->"));
        if (arrow < 0)
            continue;
        const int64_t start = parseSubRipTime(lines[i].left(arrow));
        // Position hints may follow the end time ("00:00:02,000 X1:...").
        const QString rest = lines[i].mid(arrow + 3).trimmed();
        const int64_t end = parseSubRipTime(rest.section(QLatin1Char(' '), 0, 0));
        QStringList body;
        // The body is consumed even when the times are bad, so its lines are not searched for an
        // arrow; i stops on the blank line.
        for (++i; i < lines.size() && !lines[i].trimmed().isEmpty(); ++i)
            body.append(lines[i]);
        if (start < 0 || end <= start)
            continue;
        const QString plain = stripMarkup(body.join(QLatin1Char('\n')));
        if (!plain.isEmpty())
            cues.add({start, end, plain});
    }
    return cues;
}

QString SubtitleCues::plainTextOfAssEvent(const QString& event)
{
    // The text is everything after the eighth comma; it may itself hold commas.
    qsizetype position = 0;
    for (int commas = 0; commas < 8; ++commas) {
        position = event.indexOf(QLatin1Char(','), position);
        // With fewer than eight commas the whole line is taken as text.
        if (position < 0)
            return stripMarkup(event);
        ++position;
    }
    QString text = event.mid(position);
    text.replace(QStringLiteral("\\N"), QStringLiteral("\n"));
    text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    text.replace(QStringLiteral("\\h"), QStringLiteral(" "));
    return stripMarkup(text);
}

void SubtitleCues::add(SubtitleCue cue)
{
    // upper_bound puts a cue behind those with the same start, so equal starts keep their order of
    // arrival.
    const auto place = std::upper_bound(cues_.begin(), cues_.end(), cue.startUs,
                                        [](int64_t start, const SubtitleCue& other) { return start < other.startUs; });
    // A stream read again after a seek hands the same cue twice.
    for (auto it = place; it != cues_.begin();) {
        --it;
        // Only start and text decide; a repeat with another end is dropped too.
        if (it->startUs != cue.startUs)
            break;
        if (it->text == cue.text)
            return;
    }
    cues_.insert(place, std::move(cue));
}

QString SubtitleCues::textAt(int64_t timeUs) const
{
    QStringList shown;
    // Starts are inclusive and ends exclusive. Ends are not sorted, so the scan must begin at the
    // first cue.
    for (const SubtitleCue& cue : cues_) {
        if (cue.startUs > timeUs)
            break;
        if (timeUs < cue.endUs)
            shown.append(cue.text);
    }
    return shown.join(QLatin1Char('\n'));
}

} // namespace codara
