/*
 * Turns what the user typed, what a server answered and how far an upload has come into the texts,
 * JSON and addresses that the upload windows need. The functions share no state and can be called
 * in any order. stringByTrimSpace() prepares the typed texts for both services, and formatText()
 * fills the localized templates.
 */
#include "UploadRules.h"

#include "ExportTimeText.h"

#include <Localization.h>

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMimeDatabase>

#include <cmath>

namespace UploadRules {

QString stringByTrimSpace(const QString& text)
{
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && blank(text[start]))
        ++start;
    while (end > start && blank(text[end - 1]))
        --end;
    // For two spaces, "a b" and a tab, start stops at 2 and end at 5, so mid(2, 3) gives "a b". In
    // a text of blanks only, start reaches end and the result is empty.
    return text.mid(start, end - start);
}

// Copies the format from left to right and appends each value without scanning it again, so a
// percent sign inside a value stays as it is. "%@: %ld%%" with "A" and "7" gives "A: 7%". A
// placeholder with no value left becomes empty text, and a percent sign at the end or before an
// unknown letter is copied.
QString formatText(const QString& format, const QStringList& values)
{
    QString text;
    qsizetype next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format[i] != QLatin1Char('%') || i + 1 >= format.size()) {
            text += format[i];
            continue;
        }
        const QStringView rest = QStringView(format).mid(i + 1);
        if (rest.startsWith(QLatin1Char('%'))) {
            text += QLatin1Char('%');
            i += 1;
        } else if (rest.startsWith(QLatin1String("ld"))) {
            text += values.value(next++);
            // Skips the two letters only; the loop's own ++i steps over the percent sign.
            i += 2;
        } else if (rest.startsWith(QLatin1Char('@')) || rest.startsWith(QLatin1Char('d'))) {
            text += values.value(next++);
            i += 1;
        } else {
            text += format[i];
        }
    }
    return text;
}

QJsonObject videoResource(const QString& title, const QString& description, const QString& keywords, bool isPrivate,
                          const std::optional<QString>& categoryID)
{
    QJsonObject snippet {{QStringLiteral("title"), stringByTrimSpace(title)}};
    const QString trimmedDescription = stringByTrimSpace(description);
    if (!trimmedDescription.isEmpty())
        snippet.insert(QStringLiteral("description"), trimmedDescription);
    // Splitting an empty text would give a list with one empty tag, so empty keywords are tested
    // for first.
    const QString trimmedKeywords = stringByTrimSpace(keywords);
    if (!trimmedKeywords.isEmpty())
        snippet.insert(QStringLiteral("tags"), QJsonArray::fromStringList(trimmedKeywords.split(QLatin1Char(','))));
    if (categoryID)
        snippet.insert(QStringLiteral("categoryId"), *categoryID);
    return {{QStringLiteral("snippet"), snippet},
            {QStringLiteral("status"),
             QJsonObject {{QStringLiteral("privacyStatus"), isPrivate ? QStringLiteral("private") : QStringLiteral("public")}}}};
}

QString MIMETypeForFilename(const QString& fileName, const QString& defaultType)
{
    // MatchExtension goes by the name alone, so the file is not opened and need not exist. An
    // unknown extension yields the database's default type, which is replaced by the caller's.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault())
        return defaultType;
    return type.name();
}

QString uploadingText(int64_t percent)
{
    // The percent sign is passed as a second value, which formatText() does not take for a
    // placeholder.
    return formatText(mv::localizedString(QStringLiteral("Lan_Uploading_is_ProcessingStr")),
                      {QString::number(percent), QStringLiteral("%")});
}

// Assumes that the rest goes at the average speed so far: a fraction of 0.25 after 30 seconds
// leaves 0.75 * 30 / 0.25 = 90 seconds.
QString timeText(double fraction, double elapsedSeconds)
{
    // Before anything is sent the estimate has nothing to divide by: the remaining time reads 0.
    const double remaining = fraction > 0 ? (1 - fraction) * elapsedSeconds / fraction : 0;
    return ExportTimeText::timeNeed(elapsedSeconds, remaining);
}

QUrl watchAddress(const QString& videoIdentifier)
{
    QUrl address(QStringLiteral("https://www.youtube.com/watch"));
    // Encoding keeps the whole identifier inside the "v" value: an "&" becomes "%26" and does not
    // start another parameter.
    address.setQuery(QStringLiteral("v=") + QString::fromLatin1(QUrl::toPercentEncoding(videoIdentifier)));
    return address;
}

QString facebookUserName(const QString& meAnswer)
{
    // An answer that is not a JSON object gives an empty object here, so it ends in the same
    // fallback as a missing name or one that is not a string. Long names are cut to 200
    // characters.
    const QJsonValue name = QJsonDocument::fromJson(meAnswer.toUtf8()).object().value(QStringLiteral("name"));
    return name.isString() ? name.toString().left(200) : QStringLiteral("Unknow");
}

QVariantMap facebookUploadDictionary(const QString& title, const QString& description, const QString& moviePath,
                                     bool movieReadable)
{
    QVariantMap dictionary {{QStringLiteral("title"), stringByTrimSpace(title)},
                            {QStringLiteral("description"), stringByTrimSpace(description)},
                            {QStringLiteral("file"), QStringLiteral("video")}};
    // For "/tmp/a.mov" the key is "a.mov" and the value the full path.
    if (movieReadable)
        dictionary.insert(QFileInfo(moviePath).fileName(), moviePath);
    return dictionary;
}

} // namespace UploadRules
