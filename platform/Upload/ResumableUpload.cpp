/*
 * Sends one file through a resumable session: openSession() gets the session's address, then
 * sendChunk(), putChunk() and handleTransferAnswer() go round in a loop until the server answers
 * 200 or 201. A network failure goes through interrupted() and its timer, a 401 through refused()
 * and a new token; once there is a session, both come back by askStatus(), so the server's own
 * count decides where sending goes on. open() must succeed before start(), because it sets the
 * size that all ranges are built from. Late results are told apart by reply_, readGeneration_,
 * paused_ and ended_, and each way to end sets ended_ first.
 */
#include "ResumableUpload.h"

#include "ServerAnswer.h"
#include "YouTubeService.h"

#include <Log.h>

#include <QJsonDocument>
#include <QFutureWatcher>
#include <QNetworkReply>
#include <QtConcurrent/QtConcurrentRun>
#include <QRegularExpression>
#include <QUrlQuery>

#include <algorithm>

namespace upload {

namespace {

const QString kService = QStringLiteral("YouTube");

// "bytes=0-N" of a 308 answer: the server holds the first N + 1 bytes. Nothing held without the
// header; an answer that is not of that form is not believed.
std::optional<qint64> heldBytes(const QNetworkReply& reply, qint64 total)
{
    if (!reply.hasRawHeader("Range"))
        return 0;
    static const QRegularExpression form(QStringLiteral("^bytes=0-(\\d{1,18})$"));
    const auto match = form.match(QString::fromLatin1(reply.rawHeader("Range")).trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    // The header names the last byte held, so "bytes=0-524287" means 524288 bytes, which is also
    // the offset of the next chunk. At most 18 digits are accepted, so neither the conversion nor
    // the + 1 can overflow.
    const qint64 held = match.captured(1).toLongLong() + 1;
    // A count equal to the total passes here; handleTransferAnswer() turns it down, since a 308
    // says that something is still wanted.
    if (held > total)
        return std::nullopt;
    return held;
}

bool validVideoIdentifier(const QString& identifier)
{
    static const QRegularExpression form(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
    return form.match(identifier).hasMatch();
}

} // namespace

ResumableUpload::ResumableUpload(YouTubeService& service, QJsonObject video, const QString& filePath, QString mimeType,
                                 QObject* parent)
    : QObject(parent)
    , service_(service)
    , video_(std::move(video))
    , file_(filePath)
    , mimeType_(std::move(mimeType))
{
    retryTimer_.setSingleShot(true);
    // A failure before the session was opened leaves location_ empty: there is nothing to ask
    // about, so the session is requested anew.
    connect(&retryTimer_, &QTimer::timeout, this, [this] {
        if (location_.isEmpty())
            openSession(false);
        else
            askStatus();
    });
}

ResumableUpload::~ResumableUpload()
{
    ended_ = true;
    dropReply();
}

bool ResumableUpload::open()
{
    if (!file_.open(QIODevice::ReadOnly))
        return false;
    // The size is taken once. Every Content-Range repeats it, and a file that shrinks later is
    // noticed by the short read in sendChunk().
    total_ = file_.size();
    return true;
}

void ResumableUpload::start()
{
    if (total_ <= 0) {
        finish(mv::fail(QStringLiteral("The movie file is empty.")));
        return;
    }
    openSession(false);
}

QNetworkReply* ResumableUpload::track(QNetworkReply* reply)
{
    // At most one request is followed at a time: an older one is aborted before the new one takes
    // its place in reply_.
    dropReply();
    reply_ = reply;
    limitAnswerSize(*reply);
    return reply;
}

void ResumableUpload::dropReply()
{
    // Forgotten before it is aborted, so that its end is not taken for an answer.
    if (QNetworkReply* reply = std::exchange(reply_, nullptr)) {
        reply->abort();
        reply->deleteLater();
    }
}

// `renewed` asks the service for a fresh token and is handed on to handleSessionAnswer(), which
// then takes a further 401 as final.
void ResumableUpload::openSession(bool renewed)
{
    service_.withAccessToken(renewed, [this, renewed](mv::Result<QString> token) {
        // The token may come after a pause or the end. Nothing is lost by dropping it, since
        // resume() asks for one again.
        if (ended_ || paused_)
            return;
        if (!token) {
            finish(mv::fail(token.error()));
            return;
        }
        accessToken_ = token.value();
        QUrl url = service_.endpoints().apiUrl;
        // The path is added to the one apiUrl already has, so a base address with a path of its
        // own keeps it.
        url.setPath(url.path() + QStringLiteral("/upload/youtube/v3/videos"));
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("uploadType"), QStringLiteral("resumable"));
        query.addQueryItem(QStringLiteral("part"), QStringLiteral("snippet,status"));
        url.setQuery(query);
        QNetworkRequest request = apiRequest(url, service_.endpoints().transferTimeoutMs, accessToken_);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json; charset=UTF-8"));
        request.setRawHeader("X-Upload-Content-Length", QByteArray::number(total_));
        request.setRawHeader("X-Upload-Content-Type", mimeType_.toUtf8());
        QNetworkReply* reply = track(service_.network().post(request, QJsonDocument(video_).toJson(QJsonDocument::Compact)));
        connect(reply, &QNetworkReply::finished, this, [this, reply, renewed] {
            if (reply != reply_)
                return;
            // reply_ is cleared before the answer is handled, because handling it may start the
            // next request, and track() would abort this reply. deleteLater() leaves it readable
            // until control is back in the event loop.
            reply_ = nullptr;
            reply->deleteLater();
            handleSessionAnswer(reply, renewed);
        });
    });
}

void ResumableUpload::handleSessionAnswer(QNetworkReply* reply, bool renewed)
{
    const QByteArray body = reply->readAll();
    const int status = httpStatus(*reply);
    if (status == 401 && !renewed) {
        openSession(true);
        return;
    }
    // The retry timer opens the session again, as there is no location_ yet.
    if (isNetworkFailure(*reply) || status >= 500) {
        interrupted(replyError(*reply, body, kService));
        return;
    }
    if (status != 200) {
        finish(mv::fail(replyError(*reply, body, kService)));
        return;
    }
    const QUrl location = QUrl(QString::fromUtf8(reply->rawHeader("Location")), QUrl::StrictMode);
    // Each later request to this address carries the access token, so an address elsewhere would
    // hand the token to another host. A missing Location header gives an invalid address and is
    // refused here too.
    if (!sameOrigin(location, service_.endpoints().apiUrl)) {
        MV_LOG_WARN("YouTube gave an upload address outside its own origin: {}", location.host().toStdString());
        finish(mv::fail(QStringLiteral("YouTube gave an upload address that is not its own.")));
        return;
    }
    location_ = location;
    // Failures while opening the session do not count against the transfer.
    failures_ = 0;
    sendChunk(0);
}

void ResumableUpload::sendChunk(qint64 offset)
{
    // The chunk is read on a worker: the main thread does not wait for the disk. The read holds
    // only its own copies, so it may end after this upload is gone; a result that arrives after
    // a pause, a cancel or a newer read is dropped.
    const qint64 length = std::min(service_.endpoints().chunkBytes, total_ - offset);
    const int generation = ++readGeneration_;
    auto* watcher = new QFutureWatcher<QByteArray>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation, offset, length] {
        watcher->deleteLater();
        if (generation != readGeneration_ || ended_ || paused_)
            return;
        const QByteArray chunk = watcher->result();
        // A failed open or seek gives an empty array and a shortened file gives too few bytes.
        // Both end the upload, as the range sent would no longer be the one planned.
        if (chunk.size() != length) {
            finish(mv::fail(QStringLiteral("The movie file cannot be read.")));
            return;
        }
        putChunk(offset, chunk);
    });
    watcher->setFuture(QtConcurrent::run([path = file_.fileName(), offset, length] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || !file.seek(offset))
            return QByteArray();
        return file.read(length);
    }));
}

void ResumableUpload::putChunk(qint64 offset, const QByteArray& chunk)
{
    const qint64 length = chunk.size();
    QNetworkRequest request = apiRequest(location_, service_.endpoints().transferTimeoutMs, accessToken_);
    request.setHeader(QNetworkRequest::ContentTypeHeader, mimeType_);
    // Both ends of the range are inclusive: offset 10 and length 10 of 25 bytes give "bytes
    // 10-19/25".
    request.setRawHeader("Content-Range",
                         QStringLiteral("bytes %1-%2/%3").arg(offset).arg(offset + length - 1).arg(total_).toLatin1());
    QNetworkReply* reply = track(service_.network().put(request, chunk));
    connect(reply, &QNetworkReply::uploadProgress, this, [this, reply, offset](qint64 sent, qint64) {
        // Progress counts from the chunk's offset, so it can fall back when the server turns out
        // to hold less than was sent.
        if (reply == reply_ && progress)
            progress(std::min(total_, offset + sent), total_);
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        if (reply != reply_)
            return;
        reply_ = nullptr;
        reply->deleteLater();
        handleTransferAnswer(reply);
    });
}

void ResumableUpload::askStatus()
{
    QNetworkRequest request = apiRequest(location_, service_.endpoints().transferTimeoutMs, accessToken_);
    request.setRawHeader("Content-Range", QStringLiteral("bytes */%1").arg(total_).toLatin1());
    QNetworkReply* reply = track(service_.network().put(request, QByteArray()));
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        if (reply != reply_)
            return;
        reply_ = nullptr;
        reply->deleteLater();
        handleTransferAnswer(reply);
    });
}

void ResumableUpload::handleTransferAnswer(QNetworkReply* reply)
{
    const QByteArray body = reply->readAll();
    const int status = httpStatus(*reply);
    if (status == 200 || status == 201) {
        const auto object = jsonObject(body);
        const auto identifier = object ? stringField(object.value(), QStringLiteral("id")) : std::nullopt;
        if (!identifier || !validVideoIdentifier(*identifier)) {
            finish(mv::fail(QStringLiteral("YouTube took the movie but sent no usable video identifier.")));
            return;
        }
        if (progress)
            progress(total_, total_);
        finish(*identifier);
        return;
    }
    if (status == 308) {
        const auto held = heldBytes(*reply, total_);
        // With everything held there would be no next chunk to send, so such a 308 is treated as
        // unreadable.
        if (!held || *held == total_) {
            finish(mv::fail(QStringLiteral("YouTube's answer about the uploaded part cannot be read.")));
            return;
        }
        // A server that keeps answering without taking more would be sent the same part for ever.
        if (*held > acknowledged_) {
            // Only new bytes clear the counters. An answer to askStatus() that shows no gain
            // counts as a stall too, and with kMaxRetries at 3 the fourth in a row ends the
            // upload.
            failures_ = 0;
            stalls_ = 0;
        } else if (++stalls_ > kMaxRetries) {
            finish(mv::fail(QStringLiteral("YouTube does not take the rest of the movie.")));
            return;
        }
        // The server's count is followed even when it is lower than before; sending goes on from
        // there.
        acknowledged_ = *held;
        if (!paused_)
            sendChunk(*held);
        return;
    }
    if (status == 401) {
        refused(replyError(*reply, body, kService));
        return;
    }
    if (status == 404 || status == 410) {
        finish(mv::fail(QStringLiteral("The upload session has expired; please publish again.")));
        return;
    }
    if (isNetworkFailure(*reply) || status >= 500) {
        interrupted(replyError(*reply, body, kService));
        return;
    }
    // What is left, such as a 400 or a redirect, would not change by trying again.
    finish(mv::fail(replyError(*reply, body, kService)));
}

void ResumableUpload::refused(const QString& error)
{
    // One renewal of the token; a second refusal ends the upload.
    if (renewedForTransfer_) {
        finish(mv::fail(error));
        return;
    }
    renewedForTransfer_ = true;
    service_.withAccessToken(true, [this](mv::Result<QString> token) {
        if (ended_ || paused_)
            return;
        if (!token) {
            finish(mv::fail(token.error()));
            return;
        }
        accessToken_ = token.value();
        // The refused request may have left the server with any part of the chunk, so it is asked
        // before more is sent.
        askStatus();
    });
}

void ResumableUpload::interrupted(const QString& error)
{
    if (++failures_ > kMaxRetries) {
        finish(mv::fail(error));
        return;
    }
    MV_LOG_INFO("the YouTube upload was interrupted ({}); it goes on after a pause", error.toStdString());
    // The wait doubles with each failure in a row: one, two, then four times retryDelayMs. The
    // fourth failure ends the upload.
    retryTimer_.start(service_.endpoints().retryDelayMs * (1 << (failures_ - 1)));
}

void ResumableUpload::pause()
{
    if (ended_ || paused_)
        return;
    paused_ = true;
    // A read still running is made stale. Without this, a quick resume() would clear paused_ and
    // the old chunk would be sent alongside the status question.
    ++readGeneration_;
    retryTimer_.stop();
    dropReply();
}

void ResumableUpload::resume()
{
    if (ended_ || !paused_)
        return;
    paused_ = false;
    if (location_.isEmpty())
        openSession(false);
    else
        askStatus();
}

void ResumableUpload::cancel()
{
    if (ended_)
        return;
    // With ended_ set, a later finish() returns at once, which is what keeps `finished` from being
    // called.
    ended_ = true;
    retryTimer_.stop();
    dropReply();
    deleteLater();
}

void ResumableUpload::finish(mv::Result<QString> result)
{
    if (ended_)
        return;
    ended_ = true;
    retryTimer_.stop();
    dropReply();
    if (!result)
        MV_LOG_WARN("the YouTube upload failed: {}", result.error().toStdString());
    // The callback is moved into a local, so it outlives whatever happens to this object while it
    // runs. The object itself goes once control returns to the event loop, so pointers to it must
    // not be kept after that.
    auto done = std::move(finished);
    deleteLater();
    if (done)
        done(std::move(result));
}

} // namespace upload
