#include "WebFetch.h"

#include "ImportTyping.h"

#include <Log.h>

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>

#include <memory>

QString webFileName(const QString& address)
{
    const QByteArray hash = QCryptographicHash::hash(address.toUtf8(), QCryptographicHash::Sha256).toHex();
    const QString suffix = QFileInfo(QUrl(address).path()).suffix().toLower();
    static const QRegularExpression plain(QStringLiteral("^[a-z0-9]{1,8}$"));
    if (plain.match(suffix).hasMatch())
        return QString::fromLatin1(hash) + QLatin1Char('.') + suffix;
    return QString::fromLatin1(hash);
}

mv::Result<QString> fetchWebFile(const QString& address, const QString& downloadFolder,
                                 const WebFetchLimits& limits, const std::function<bool()>& stopRequested)
{
    if (!isWebAddress(address))
        return mv::fail(QStringLiteral("not an http or https address"));
    if (downloadFolder.isEmpty() || !QDir().mkpath(downloadFolder))
        return mv::fail(QStringLiteral("no download folder"));
    const QString target = QDir(downloadFolder).filePath(webFileName(address));
    if (QFileInfo(target).isFile())
        return target;

    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return mv::fail(file.errorString());

    QNetworkAccessManager network;
    QNetworkRequest request{QUrl(address)};
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    request.setTransferTimeout(limits.timeoutMs);
    std::unique_ptr<QNetworkReply> reply(network.get(request));

    QString failure;
    QEventLoop loop;
    auto stop = [&](const QString& why) {
        if (failure.isEmpty())
            failure = why;
        reply->abort();
    };
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, [&] {
        const QByteArray chunk = reply->readAll();
        if (file.size() + chunk.size() > limits.maxBytes)
            return stop(QStringLiteral("larger than allowed"));
        if (file.write(chunk) != chunk.size())
            stop(file.errorString());
    });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] { stop(QStringLiteral("timed out")); });
    deadline.start(limits.timeoutMs);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (stopRequested && stopRequested())
            stop(QStringLiteral("stopped"));
    });
    poll.start(50);
    if (!reply->isFinished())
        loop.exec();

    if (failure.isEmpty() && reply->error() != QNetworkReply::NoError)
        failure = reply->errorString();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (failure.isEmpty() && (status < 200 || status > 299))
        failure = QStringLiteral("HTTP status %1").arg(status);
    if (failure.isEmpty() && file.size() == 0)
        failure = QStringLiteral("empty answer");
    if (failure.isEmpty() && !file.commit())
        failure = file.errorString();
    if (!failure.isEmpty()) {
        file.cancelWriting();
        MV_LOG_WARN("Failed to download {}: {}", address.toStdString(), failure.toStdString());
        return mv::fail(failure);
    }
    return target;
}
