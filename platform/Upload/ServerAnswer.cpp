/*
 * Builds the clients' HTTP requests and judges what comes back. A client makes its request with
 * apiRequest(), ties limitAnswerSize() to the reply at once, and when it has finished looks at
 * httpStatus(), reads the body with jsonObject() and the field readers, or gets a text from
 * replyError(). The functions share one piece of state, the reply's "answerTooLarge" property,
 * which tells an oversized answer from a timeout. The address checks stand apart: apiRequest()
 * does not call them, so a client must do so before it sends a token.
 */
#include "ServerAnswer.h"

#include <Log.h>

#include <QCoreApplication>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace upload {

QNetworkRequest apiRequest(const QUrl& url, int transferTimeoutMs, const QString& accessToken)
{
    QNetworkRequest request(url);
    // A redirect comes back as a plain 3xx status and fails the callers' checks for success; the
    // token is not carried to the new address.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(transferTimeoutMs);
    if (!accessToken.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + accessToken.toUtf8());
    return request;
}

QByteArray formBody(const QList<std::pair<QString, QString>>& fields)
{
    QByteArray body;
    for (const auto& [name, value] : fields) {
        if (!body.isEmpty())
            body += '&';
        // Name and value are encoded apart from the separators, so a value "a&b=c" is sent as
        // "a%26b%3Dc" and cannot start a field of its own.
        body += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return body;
}

void limitAnswerSize(QNetworkReply& reply)
{
    QObject::connect(&reply, &QNetworkReply::downloadProgress, &reply, [&reply](qint64 received, qint64) {
        if (received > kMaxAnswerBytes) {
            // Marked before the abort, because abort() emits finished() at once and the handlers
            // read the mark. An answer of exactly kMaxAnswerBytes still passes.
            reply.setProperty("answerTooLarge", true);
            reply.abort();
        }
    });
}

void sendWithoutWaiting(const QNetworkRequest& request, const QByteArray& verb, const QByteArray& body,
                        const QString& service)
{
    // Goes with the application: made on the main thread the first time it is needed.
    static QNetworkAccessManager* const network = new QNetworkAccessManager(QCoreApplication::instance());
    QNetworkReply* reply = network->sendCustomRequest(request, verb, body);
    limitAnswerSize(*reply);
    // The reply is its own context and the service name is copied, so the handler needs nothing of
    // the client that asked.
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, service] {
        reply->deleteLater();
        const int status = httpStatus(*reply);
        if (status < 200 || status > 299)
            MV_LOG_WARN("{} did not withdraw the signed-out account's grant: {}", service.toStdString(),
                        replyError(*reply, reply->readAll(), service).toStdString());
    });
}

int httpStatus(const QNetworkReply& reply)
{
    // Without a status the attribute is an invalid QVariant, which converts to 0.
    return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

bool isNetworkFailure(const QNetworkReply& reply)
{
    // An oversized answer is left out, so callers do not retry what would most likely be too large
    // again.
    return httpStatus(reply) == 0 && !reply.property("answerTooLarge").toBool();
}

mv::Result<QJsonObject> jsonObject(const QByteArray& body)
{
    if (body.size() > kMaxAnswerBytes)
        return mv::fail(QStringLiteral("The server's answer is too large."));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // An array, a bare value and an empty body are refused like broken JSON.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return mv::fail(QStringLiteral("The server's answer cannot be read."));
    return document.object();
}

std::optional<QString> stringField(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    // An empty string is still a string and is returned; callers that need content test for it.
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

std::optional<qint64> integerField(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (value.isDouble()) {
        const double number = value.toDouble();
        // The limit lies just below 2^53 (about 9.007e15), up to which a double holds every whole
        // number exactly. It is tested before the cast, which is undefined for values outside
        // qint64. 3599.0 gives 3599, while 3599.5 gives nothing.
        if (number < 0 || number > 9.0e15 || number != static_cast<double>(static_cast<qint64>(number)))
            return std::nullopt;
        return static_cast<qint64>(number);
    }
    if (!value.isString())
        return std::nullopt;
    bool ok = false;
    const qint64 number = value.toString().toLongLong(&ok);
    // Trailing text such as "3600s" and numbers too large for qint64 clear `ok`.
    if (!ok || number < 0)
        return std::nullopt;
    return number;
}

QString replyError(const QNetworkReply& reply, const QByteArray& body, const QString& service)
{
    // Must come first: the abort for size also sets OperationCanceledError, which would be read as
    // a timeout below.
    if (reply.property("answerTooLarge").toBool())
        return QStringLiteral("%1 sent an answer that is too large.").arg(service);
    const int status = httpStatus(reply);
    // The clients abort only replies they no longer look at, or that grew too large: a
    // cancelled one that is looked at ran out of time.
    if (status == 0 && (reply.error() == QNetworkReply::OperationCanceledError || reply.error() == QNetworkReply::TimeoutError))
        return QStringLiteral("%1 did not answer in time.").arg(service);
    if (status == 0)
        return QStringLiteral("%1 cannot be reached: %2").arg(service, reply.errorString());
    QString message;
    if (const auto object = jsonObject(body)) {
        // {"error": {"message": "..."}} or {"error": "...", "error_description": "..."}
        const QJsonValue error = object.value().value(QStringLiteral("error"));
        // An error object without a message leaves the text empty, and the answer is then
        // described by its status alone.
        if (error.isObject())
            message = stringField(error.toObject(), QStringLiteral("message")).value_or(QString());
        else if (const auto description = stringField(object.value(), QStringLiteral("error_description")))
            message = *description;
        else if (error.isString())
            message = error.toString();
    }
    // The server's text ends up in front of the user and in the log, so its length is bounded.
    message = message.left(300);
    if (status == 401 || status == 403) {
        const QString refused = QStringLiteral("%1 refused the sign-in; please sign in again.").arg(service);
        return message.isEmpty() ? refused : QStringLiteral("%1 (%2)").arg(refused, message);
    }
    if (message.isEmpty())
        return QStringLiteral("%1 answered with error %2.").arg(service).arg(status);
    return QStringLiteral("%1 answered with error %2: %3").arg(service).arg(status).arg(message);
}

bool sameOrigin(const QUrl& url, const QUrl& origin)
{
    // A missing port stands for the scheme's default, so an https address without a port matches
    // the same host with :443, but not with :8443. Hosts must be equal; a subdomain does not
    // match.
    return url.isValid() && url.scheme() == origin.scheme() && url.host().compare(origin.host(), Qt::CaseInsensitive) == 0
        && url.port(url.scheme() == QLatin1String("https") ? 443 : 80)
        == origin.port(origin.scheme() == QLatin1String("https") ? 443 : 80);
}

bool isSecureServiceUrl(const QUrl& url)
{
    // An address with a user part is refused even on https.
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    if (url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress host(url.host());
    return !host.isNull() && host.isLoopback();
}

std::optional<QString> insecureServiceUrl(const QString& service, std::initializer_list<QUrl> urls)
{
    for (const QUrl& url : urls) {
        // An empty address counts as insecure, so callers leave out optional ones that are not
        // set.
        if (!isSecureServiceUrl(url))
            return QStringLiteral("The %1 address %2 is not an https address; nothing is sent there.")
                .arg(service, QString::fromStdString(addressForLog(url)));
    }
    return std::nullopt;
}

std::string addressForLog(const QUrl& url)
{
    return url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment).toStdString();
}

} // namespace upload
