#include "ServerAnswer.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QNetworkReply>

namespace upload {

QNetworkRequest apiRequest(const QUrl& url, const QString& accessToken)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (!accessToken.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + accessToken.toUtf8());
    return request;
}

void limitAnswerSize(QNetworkReply& reply)
{
    QObject::connect(&reply, &QNetworkReply::downloadProgress, &reply, [&reply](qint64 received, qint64) {
        if (received > kMaxAnswerBytes) {
            reply.setProperty("answerTooLarge", true);
            reply.abort();
        }
    });
}

int httpStatus(const QNetworkReply& reply)
{
    return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

bool isNetworkFailure(const QNetworkReply& reply)
{
    return httpStatus(reply) == 0 && !reply.property("answerTooLarge").toBool();
}

mv::Result<QJsonObject> jsonObject(const QByteArray& body)
{
    if (body.size() > kMaxAnswerBytes)
        return mv::fail(QStringLiteral("The server's answer is too large."));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return mv::fail(QStringLiteral("The server's answer cannot be read."));
    return document.object();
}

std::optional<QString> stringField(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

std::optional<qint64> integerField(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (value.isDouble()) {
        const double number = value.toDouble();
        if (number < 0 || number > 9.0e15 || number != static_cast<double>(static_cast<qint64>(number)))
            return std::nullopt;
        return static_cast<qint64>(number);
    }
    if (!value.isString())
        return std::nullopt;
    bool ok = false;
    const qint64 number = value.toString().toLongLong(&ok);
    if (!ok || number < 0)
        return std::nullopt;
    return number;
}

QString replyError(const QNetworkReply& reply, const QByteArray& body, const QString& service)
{
    if (reply.property("answerTooLarge").toBool())
        return QStringLiteral("%1 sent an answer that is too large.").arg(service);
    const int status = httpStatus(reply);
    if (status == 0)
        return QStringLiteral("%1 cannot be reached: %2").arg(service, reply.errorString());
    QString message;
    if (const auto object = jsonObject(body)) {
        // {"error": {"message": "..."}} or {"error": "...", "error_description": "..."}
        const QJsonValue error = object.value().value(QStringLiteral("error"));
        if (error.isObject())
            message = stringField(error.toObject(), QStringLiteral("message")).value_or(QString());
        else if (const auto description = stringField(object.value(), QStringLiteral("error_description")))
            message = *description;
        else if (error.isString())
            message = error.toString();
    }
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
    return url.isValid() && url.scheme() == origin.scheme() && url.host().compare(origin.host(), Qt::CaseInsensitive) == 0
        && url.port(url.scheme() == QLatin1String("https") ? 443 : 80)
        == origin.port(origin.scheme() == QLatin1String("https") ? 443 : 80);
}

} // namespace upload
