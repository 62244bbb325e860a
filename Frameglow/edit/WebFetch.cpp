/*
 * Downloads one web file to disk while blocking the caller: a local event loop runs until the
 * reply finishes, and the signal handlers write the data as it comes. The target name depends on
 * the address alone, so an earlier download is found before any network object is made. The
 * handlers share `failure` and `received`; the first reason stored in `failure` wins, and each
 * later step runs only while it is empty. The temporary file becomes the target at commit(), the
 * last of those steps.
 */
#include "WebFetch.h"

#include "ImportTyping.h"

#include <Log.h>

#include <QCryptographicHash>
#include <QDeadlineTimer>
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

namespace {

// What the network holds of an answer before it is written, and what one write takes.
constexpr qint64 kReadBufferBytes = 256 * 1024;

// The address without its query, fragment or user part, which may carry tokens.
std::string addressForLog(const QString& address)
{
    return QUrl(address).toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment).toStdString();
}

} // namespace

// The whole address is hashed, query included, while the suffix comes from its path alone. A path
// ending in Photo.JPG gives 64 hex digits and ".jpg".
QString webFileName(const QString& address)
{
    const QByteArray hash = QCryptographicHash::hash(address.toUtf8(), QCryptographicHash::Sha256).toHex();
    const QString suffix = QFileInfo(QUrl(address).path()).suffix().toLower();
    // The suffix comes from outside and ends up in a file name, so one to eight plain letters or
    // digits are accepted. "jpeg" passes; a longer suffix, or none, leaves the bare hash.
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
    // A file gets this name here through commit(), so one that exists is a complete download.
    if (QFileInfo(target).isFile())
        return target;

    // QSaveFile writes to a temporary file and discards it if destroyed without a commit, which
    // covers an early return.
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return mv::fail(file.errorString());

    // The whole download ends by this time, however steadily the server sends.
    const QDeadlineTimer deadline(limits.timeoutMs);
    // Declared before the reply so that it is destroyed after it.
    QNetworkAccessManager network;
    QNetworkRequest request{QUrl(address)};
    // A redirect from https down to http is refused.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    // This timeout is about a transfer that stalls; the deadline above bounds the total time.
    request.setTransferTimeout(limits.timeoutMs);
    std::unique_ptr<QNetworkReply> reply(network.get(request));
    // The network holds no more than this much that has not been written yet.
    reply->setReadBufferSize(kReadBufferBytes);

    QString failure;
    int64_t received = 0;
    QEventLoop loop;
    // abort() makes the reply finish with an error of its own, so the real reason has to be stored
    // first.
    auto stop = [&](const QString& why) {
        if (failure.isEmpty())
            failure = why;
        reply->abort();
    };
    // Answers true once the download has been ended. An empty `stopRequested` means that only the
    // deadline can end it here.
    const auto stopOrLate = [&] {
        if (stopRequested && stopRequested()) {
            stop(QStringLiteral("stopped"));
            return true;
        }
        if (deadline.hasExpired()) {
            stop(QStringLiteral("timed out"));
            return true;
        }
        return false;
    };
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &loop, [&] {
        const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
        // An answer without a length is not refused here; its bytes are counted as they arrive.
        if (announced.isValid() && announced.toLongLong() > limits.maxBytes)
            stop(QStringLiteral("larger than allowed"));
    });
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, [&] {
        while (failure.isEmpty() && reply->bytesAvailable() > 0) {
            if (stopOrLate())
                return;
            const QByteArray chunk = reply->read(kReadBufferBytes);
            received += chunk.size();
            // Checked before the write. With a limit of 1,000,000 bytes, three full chunks make
            // 786,432, and a fourth would make 1,048,576 and is not written.
            if (received > limits.maxBytes)
                return stop(QStringLiteral("larger than allowed"));
            if (file.write(chunk) != chunk.size())
                return stop(file.errorString());
        }
    });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A silent server triggers no readyRead, so the stop request and the deadline are also asked
    // every 50 ms.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, stopOrLate);
    poll.start(50);
    // A quit() sent before exec() is lost, so the loop must not be entered for a reply that has
    // already finished.
    if (!reply->isFinished())
        loop.exec();

    if (failure.isEmpty() && reply->error() != QNetworkReply::NoError)
        failure = reply->errorString();
    // Without an HTTP answer the attribute is invalid and reads as 0, which the range test below
    // refuses.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (failure.isEmpty() && (status < 200 || status > 299))
        failure = QStringLiteral("HTTP status %1").arg(status);
    if (failure.isEmpty() && received == 0)
        failure = QStringLiteral("empty answer");
    // commit() can still fail, for example when the last data cannot be flushed, and that counts
    // as a failed download.
    if (failure.isEmpty() && !file.commit())
        failure = file.errorString();
    if (!failure.isEmpty()) {
        file.cancelWriting();
        MV_LOG_WARN("Failed to download {}: {}", addressForLog(address), failure.toStdString());
        return mv::fail(failure);
    }
    return target;
}
