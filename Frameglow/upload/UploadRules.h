#pragma once
// The upload windows' rules, without a window: trimming the texts the user typed, the YouTube
// video description sent with the movie, the Facebook upload dictionary, the MIME type of the
// movie file, the progress and time texts, the watch page and the name of the signed-in
// Facebook user.

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <optional>

namespace UploadRules {

// The text without spaces and tabs at both ends; line breaks stay.
QString stringByTrimSpace(const QString& text);
// `format` with its "%@", "%ld", "%d" filled from `values` in order and "%%" as "%".
QString formatText(const QString& format, const QStringList& values);

// The video resource of a YouTube upload: "status" with the privacy, "snippet" with the title,
// the description and the tags (each left out when empty) and the category (left out when there
// is none to choose).
QJsonObject videoResource(const QString& title, const QString& description, const QString& keywords, bool isPrivate,
                          const std::optional<QString>& categoryID);

// The MIME type that the desktop gives the name's extension, or `defaultType`.
QString MIMETypeForFilename(const QString& fileName, const QString& defaultType);

// "Lan_Uploading_is_ProcessingStr" with the whole percent and "%".
QString uploadingText(int64_t percent);
// The elapsed and remaining time after a fraction (0..1) of the upload took `elapsedSeconds`.
QString timeText(double fraction, double elapsedSeconds);

// The YouTube watch page of a video.
QUrl watchAddress(const QString& videoIdentifier);

// The "name" of the Graph API's "me" answer, "Unknow" when it has none.
QString facebookUserName(const QString& meAnswer);
// "title", "description", "file" = "video" and, when the movie can be read, its path under the
// file's name (the client reads it from the disk as it sends it).
QVariantMap facebookUploadDictionary(const QString& title, const QString& description, const QString& moviePath,
                                     bool movieReadable);

} // namespace UploadRules
