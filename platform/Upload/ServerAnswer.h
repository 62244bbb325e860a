#pragma once
// What the upload clients accept from a server: bounded answers within a time limit, JSON of
// the expected types, no redirects followed, service addresses on https only, upload addresses
// on the service's own origin, and error texts that say what went wrong in words a user can
// act on.

#include <Result.h>

#include <QJsonObject>
#include <QList>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

class QNetworkReply;

namespace upload {

// Larger answers are cut off: no answer of these services needs more.
inline constexpr qint64 kMaxAnswerBytes = 1 << 20;
// A request that moves no byte for this long is given up (and retried where the client retries).
inline constexpr int kTransferTimeoutMs = 60'000;

// A request as the clients send it: no redirect is followed, given up after `transferTimeoutMs`
// without a byte moving, with a bearer token when one is given.
QNetworkRequest apiRequest(const QUrl& url, int transferTimeoutMs, const QString& accessToken = QString());
// An application/x-www-form-urlencoded body: every character outside the unreserved set
// percent-encoded ("+" too, which a form would read as a space).
QByteArray formBody(const QList<std::pair<QString, QString>>& fields);
// Aborts the reply once its answer grows past kMaxAnswerBytes.
void limitAnswerSize(QNetworkReply& reply);

// Sends a request whose answer nobody waits for (a grant withdrawn at sign-out) on the main
// thread's own network access, which outlives the client that asked; a failure is only logged.
void sendWithoutWaiting(const QNetworkRequest& request, const QByteArray& verb, const QByteArray& body,
                        const QString& service);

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

// Whether a sign-in or a token may be sent to `url`: https, or plain http to this machine's own
// loopback address (a local test server).
bool isSecureServiceUrl(const QUrl& url);
// The first of `urls` that is not secure, with the reason for a person to read; nothing when all
// are.
std::optional<QString> insecureServiceUrl(const QString& service, std::initializer_list<QUrl> urls);

// An address as the log may show it: without its query, fragment and user part, which may carry
// tokens or personal details.
std::string addressForLog(const QUrl& url);

} // namespace upload
