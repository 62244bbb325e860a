#pragma once
// What the upload clients accept from a server: bounded answers, JSON of the expected types,
// no redirects followed, upload addresses on the service's own origin, and error texts that
// say what went wrong in words a user can act on.

#include <Result.h>

#include <QJsonObject>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>

#include <optional>

class QNetworkReply;

namespace upload {

// Larger answers are cut off: no answer of these services needs more.
inline constexpr qint64 kMaxAnswerBytes = 1 << 20;

// A request as the clients send it: no redirect is followed, a bearer token when one is given.
QNetworkRequest apiRequest(const QUrl& url, const QString& accessToken = QString());
// Aborts the reply once its answer grows past kMaxAnswerBytes.
void limitAnswerSize(QNetworkReply& reply);

// The HTTP status of a finished reply; 0 when no answer arrived.
int httpStatus(const QNetworkReply& reply);
bool isNetworkFailure(const QNetworkReply& reply);

// The answer's body as a JSON object, or what is wrong with it.
mv::Result<QJsonObject> jsonObject(const QByteArray& body);
// A string field; nothing when it is missing or not a string.
std::optional<QString> stringField(const QJsonObject& object, const QString& key);
// A whole number sent as a number or as a decimal text; nothing otherwise.
std::optional<qint64> integerField(const QJsonObject& object, const QString& key);

// The error of a finished reply that did not succeed, for a person to read. 401 and 403 name a
// refused sign-in; the server's own message is added when it sent one as text.
QString replyError(const QNetworkReply& reply, const QByteArray& body, const QString& service);

// Whether `url` is on the same scheme, host and port as `origin`.
bool sameOrigin(const QUrl& url, const QUrl& origin);

} // namespace upload
