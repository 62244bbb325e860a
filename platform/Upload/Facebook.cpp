/*
 * Keeps one Facebook session: a browser sign-in yields the access token, and that token then goes
 * with Graph API requests and with the movie upload. The upload is a chain of callbacks: the start
 * answer gives a session and the first offsets, each transfer answer gives the next ones, and the
 * finish phase follows once they reach the movie's size. Only one upload request counts at a time,
 * the one in reply_; a finished handler for another reply returns at once. Disk reads are matched
 * against readGeneration_ in the same way, so a stopped upload leaves nothing behind that could
 * report.
 */
#include "Facebook.h"

#include "LoopbackSignIn.h"
#include "ServerAnswer.h"

#include <Log.h>

#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QHttpMultiPart>
#include <QNetworkReply>
#include <QUrlQuery>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

using namespace upload;

namespace {

const QString kService = QStringLiteral("Facebook");

// Graph API errors name a refused token with code 190.
bool tokenRefused(const QNetworkReply& reply, const QByteArray& body)
{
    if (httpStatus(reply) == 401)
        return true;
    const auto object = jsonObject(body);
    // A body that is not JSON or has no error object yields 0 here, so only an explicit 190 counts
    // as a refused token.
    return object && object.value().value(QStringLiteral("error")).toObject().value(QStringLiteral("code")).toInt() == 190;
}

// The refused token is tested first because signing in again is something the user can do about
// it; other failures get the general text of replyError().
QString answerError(const QNetworkReply& reply, const QByteArray& body)
{
    if (tokenRefused(reply, body))
        return QStringLiteral("Facebook refused the sign-in; please sign in again.");
    return replyError(reply, body, kService);
}

} // namespace

std::optional<QString> upload::FacebookEndpoints::insecureAddress() const
{
    // The four addresses are judged together, so one insecure address also blocks calls that do
    // not use it: sendRequest() needs only graphUrl but stays silent when graphVideoUrl is
    // insecure.
    return insecureServiceUrl(kService, {authorizationUrl, tokenUrl, graphUrl, graphVideoUrl});
}

// Handed to the delegate exactly as written, plus signs included, so a change of this text changes
// what the delegate receives.
const QString Facebook::kUserDenied = QStringLiteral("The+user+denied+your+request.");

Facebook::Facebook(QString applicationID, FacebookDelegate* delegate, FacebookEndpoints endpoints, QObject* parent)
    : QObject(parent)
    , applicationID_(std::move(applicationID))
    , delegate_(delegate)
    , endpoints_(std::move(endpoints))
{
    // One failure buys one repetition; a repeating timer would send the same phase again at every
    // interval.
    retryTimer_.setSingleShot(true);
}

Facebook::~Facebook()
{
    // Cleared before the abort below, which can emit signals at once, so that nothing run during
    // destruction calls the delegate.
    delegate_ = nullptr;
    dropReply();
}

// ---- sign-in ----------------------------------------------------------------------------------

void Facebook::login()
{
    const std::optional<QString> refused = applicationID_.isEmpty()
        ? std::optional<QString>(QStringLiteral("No Facebook application identifier is set."))
        : endpoints_.insecureAddress();
    if (refused) {
        // Reported later, as a sign-in in the browser would be.
        QMetaObject::invokeMethod(this, [this, error = *refused] { loginFinished(false, error); }, Qt::QueuedConnection);
        return;
    }
    SignInConfig config {endpoints_.authorizationUrl, endpoints_.tokenUrl, applicationID_, QString(), endpoints_.scope};
    config.transferTimeoutMs = endpoints_.transferTimeoutMs;
    config.signInTimeoutMs = endpoints_.loginTimeoutMs;
    // A sign-in still running is destroyed by this assignment; its destructor drops the callback
    // first, so the older attempt ends without a report.
    signIn_ = std::make_unique<LoopbackSignIn>(config, network_);
    if (browser_)
        signIn_->setBrowser(browser_);
    // The callback can run before start() returns, for example when no port can be opened, so
    // nothing after this call may rely on signIn_.
    signIn_->start([this](mv::Result<SignInTokens> result) {
        if (result) {
            accessToken_ = result.value().accessToken;
            loginFinished(true, QString());
            return;
        }
        // The sign-in's own refusal text is swapped for the one this class promises; other errors
        // pass through unchanged.
        loginFinished(false, result.error() == LoopbackSignIn::kRefusedByUser ? kUserDenied : result.error());
    });
}

void Facebook::loginFinished(bool valid, const QString& error)
{
    if (signIn_) {
        signIn_->cancel();
        // This usually runs inside a callback of the very object being dropped. Destroying it here
        // would pull it from under its own finish(), so ownership is released and the event loop
        // deletes it later.
        signIn_.release()->deleteLater();
    }
    if (!valid)
        MV_LOG_WARN("Facebook sign-in failed: {}", error.toStdString());
    if (delegate_)
        delegate_->facebookDidLogined({{QStringLiteral("valid"), valid}, {QStringLiteral("error"), error}});
}

void Facebook::logout()
{
    if (signIn_) {
        signIn_->cancel();
        signIn_.release()->deleteLater();
    }
    // The program's access is withdrawn, not only forgotten here.
    if (!accessToken_.isEmpty() && !endpoints_.insecureAddress()) {
        QUrl url = endpoints_.graphUrl;
        url.setPath(url.path() + QStringLiteral("/me/permissions"));
        // The request is built while the token is still held, which is why the token is cleared
        // only afterwards. The delegate is told of the sign-out without waiting for the answer.
        sendWithoutWaiting(apiRequest(url, endpoints_.transferTimeoutMs, accessToken_), "DELETE", QByteArray(), kService);
    }
    accessToken_.clear();
    if (delegate_)
        delegate_->facebookDidLogouted({});
}

// ---- requests ---------------------------------------------------------------------------------

void Facebook::sendRequest(const QString& path)
{
    // Failures of a plain request reach only the log: the delegate hears of a request when its
    // answer has status 200, and otherwise gets no call.
    if (const auto insecure = endpoints_.insecureAddress()) {
        MV_LOG_WARN("Facebook request {} not sent: {}", path.toStdString(), insecure->toStdString());
        return;
    }
    QUrl url = endpoints_.graphUrl;
    url.setPath(url.path() + QLatin1Char('/') + path);
    if (path == QLatin1String("me"))
        url.setQuery(QStringLiteral("fields=id,name"));
    // This reply is not put in reply_, so several requests can run side by side and stopping an
    // upload does not abort them.
    QNetworkReply* reply = network_.get(apiRequest(url, endpoints_.transferTimeoutMs, accessToken_));
    limitAnswerSize(*reply);
    connect(reply, &QNetworkReply::finished, this, [this, reply, path] {
        reply->deleteLater();
        const QByteArray body = reply->readAll();
        if (httpStatus(*reply) != 200) {
            MV_LOG_WARN("Facebook request {} failed: {}", path.toStdString(), answerError(*reply, body).toStdString());
            return;
        }
        if (delegate_)
            delegate_->facebookDidCompleteRequest({{QStringLiteral("request"), path},
                                                   {QStringLiteral("result"), QString::fromUtf8(body)}});
    });
}

// ---- upload -----------------------------------------------------------------------------------

void Facebook::uploadVideo(const QVariantMap& parameters)
{
    // A running upload is replaced silently; the delegate gets neither a finish nor a failure for
    // it.
    stopUpload();
    moviePath_.clear();
    movieSize_ = 0;
    // The path has no fixed key: a string under a key other than the three known ones is taken as
    // the path. {"clip.mov": "/tmp/clip.mov", "title": "Trip"} gives "/tmp/clip.mov". With several
    // such keys the last in key order wins.
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it) {
        if (it.key() != QLatin1String("title") && it.key() != QLatin1String("description")
            && it.key() != QLatin1String("file") && it.value().typeId() == QMetaType::QString)
            moviePath_ = it.value().toString();
    }
    const QFileInfo movie(moviePath_);
    // A missing, unreadable or empty file, or a directory, leaves the size at 0, which is refused
    // below before anything is sent.
    if (!moviePath_.isEmpty() && movie.isFile() && movie.isReadable())
        movieSize_ = movie.size();
    title_ = parameters.value(QStringLiteral("title")).toString();
    description_ = parameters.value(QStringLiteral("description")).toString();
    // Set before the checks because failUpload() reports only while an upload is running;
    // otherwise the queued refusal would be swallowed.
    uploading_ = true;
    failures_ = 0;
    // No real percentage equals -1, so the first report, 0 included, always counts as a change.
    lastPercent_ = -1;
    sessionID_.clear();
    startOffset_ = endOffset_ = 0;
    const std::optional<QString> refused = movieSize_ <= 0
        ? std::optional<QString>(QStringLiteral("There is no movie to upload."))
        : endpoints_.insecureAddress();
    if (refused) {
        // Reported later, as any other end of the upload.
        QMetaObject::invokeMethod(this, [this, error = *refused] { failUpload(error); }, Qt::QueuedConnection);
        return;
    }
    startUpload();
}

void Facebook::startUpload()
{
    postPhase(QStringLiteral("start"), [this](QNetworkReply* reply) {
        const QByteArray body = reply->readAll();
        if (httpStatus(*reply) != 200) {
            retryOrFail(answerError(*reply, body), [this] { startUpload(); });
            return;
        }
        const auto object = jsonObject(body);
        const auto session = object ? stringField(object.value(), QStringLiteral("upload_session_id")) : std::nullopt;
        // The id is repeated in every later phase, so an unusable one ends the upload at once,
        // without a retry.
        if (!session || session->isEmpty() || session->size() > 128) {
            failUpload(QStringLiteral("Facebook's answer to the upload cannot be read."));
            return;
        }
        sessionID_ = *session;
        // The start answer already holds the first range. Its start is normally 0, equal to
        // startOffset_, so counting it as a chunk's answer would record a failure for lack of
        // progress.
        offsetsAnswered(body, false);
    });
}

// Sends the start or finish form and hands over the reply whether it succeeded or not; the
// callback must check the status itself.
void Facebook::postPhase(const QString& phase, std::function<void(QNetworkReply*)> answered)
{
    QUrl url = endpoints_.graphVideoUrl;
    url.setPath(url.path() + QStringLiteral("/me/videos"));
    QUrlQuery form;
    form.addQueryItem(QStringLiteral("upload_phase"), phase);
    if (phase == QLatin1String("start")) {
        form.addQueryItem(QStringLiteral("file_size"), QString::number(movieSize_));
    } else {
        form.addQueryItem(QStringLiteral("upload_session_id"), sessionID_);
        // An empty field is sent as one ("description="), not as a bare name.
        form.addQueryItem(QStringLiteral("title"), title_.isNull() ? QString(QLatin1String("")) : title_);
        form.addQueryItem(QStringLiteral("description"), description_.isNull() ? QString(QLatin1String("")) : description_);
    }
    QNetworkRequest request = apiRequest(url, endpoints_.transferTimeoutMs, accessToken_);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    QNetworkReply* reply = track(network_.post(request, form.toString(QUrl::FullyEncoded).toUtf8()));
    connect(reply, &QNetworkReply::finished, this, [this, reply, answered = std::move(answered)] {
        if (reply != reply_)
            return;
        // Cleared before the callback runs, because the callback often sends the next request:
        // track() would otherwise abort the reply that is still being read. deleteLater() keeps
        // that reply alive until the callback is done.
        reply_ = nullptr;
        reply->deleteLater();
        answered(reply);
    });
}

void Facebook::sendChunk()
{
    // The chunk is read on a worker: the main thread does not wait for the disk. A read that
    // ends after a stop or a newer read is dropped.
    const qint64 start = startOffset_;
    // The server's range may be larger than one chunk. With the default limit of 4194304 bytes and
    // a range from 0 to 10485760, the first 4194304 bytes go out and the next answer says where to
    // continue. The range is never empty here, since offsetsAnswered() sends an empty one to
    // finishUpload() or refuses it.
    const qint64 length = std::min(endOffset_ - startOffset_, endpoints_.chunkBytes);
    const int generation = ++readGeneration_;
    auto* watcher = new QFutureWatcher<QByteArray>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation, start, length] {
        watcher->deleteLater();
        if (generation != readGeneration_ || !uploading_)
            return;
        const QByteArray chunk = watcher->result();
        // A failed open or seek gives an empty array and a file that has shrunk gives a short one;
        // both differ from the length, which is at least 1.
        if (chunk.size() != length) {
            failUpload(QStringLiteral("The movie file cannot be read."));
            return;
        }
        postChunk(start, chunk);
    });
    // The worker gets copies of the path and the range and touches no member, so the client may
    // start another upload or be destroyed while the read goes on.
    watcher->setFuture(QtConcurrent::run([path = moviePath_, start, length] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || !file.seek(start))
            return QByteArray();
        return file.read(length);
    }));
}

void Facebook::postChunk(qint64 start, const QByteArray& chunkData)
{
    const qint64 length = chunkData.size();
    QUrl url = endpoints_.graphVideoUrl;
    url.setPath(url.path() + QStringLiteral("/me/videos"));
    auto* parts = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    const auto field = [parts](const QString& name, const QByteArray& value) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"%1\"").arg(name));
        part.setBody(value);
        parts->append(part);
    };
    field(QStringLiteral("upload_phase"), "transfer");
    field(QStringLiteral("upload_session_id"), sessionID_.toUtf8());
    field(QStringLiteral("start_offset"), QByteArray::number(start));
    QHttpPart chunk;
    chunk.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
    chunk.setHeader(QNetworkRequest::ContentDispositionHeader,
                    QStringLiteral("form-data; name=\"video_file_chunk\"; filename=\"chunk\""));
    chunk.setBody(chunkData);
    parts->append(chunk);
    QNetworkReply* reply = track(network_.post(apiRequest(url, endpoints_.transferTimeoutMs, accessToken_), parts));
    // The multipart body is read while the request is being sent, so it must live as long as the
    // reply; as its child it is freed with it.
    parts->setParent(reply);
    const qint64 body = reply->request().header(QNetworkRequest::ContentLengthHeader).toLongLong();
    // With start 3000, a chunk of 1000 bytes in a body of 1250 and 500 bytes sent, the share is
    // 500 * 1000 / 1250 = 400 and the position reported is 3400. A total of 0 or less gives no
    // share and is skipped.
    connect(reply, &QNetworkReply::uploadProgress, this, [this, reply, start, length, body](qint64 sent, qint64 total) {
        if (reply != reply_ || total <= 0)
            return;
        // The chunk is most of the body; its share of what is sent is near enough.
        reportPercent(start + std::min(length, sent * length / std::max<qint64>(total, body)));
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        if (reply != reply_)
            return;
        reply_ = nullptr;
        reply->deleteLater();
        const QByteArray answer = reply->readAll();
        if (httpStatus(*reply) != 200) {
            // startOffset_ has not moved, so the repetition reads the same bytes from the disk
            // again; no chunk is held in memory during the pause.
            retryOrFail(answerError(*reply, answer), [this] { sendChunk(); });
            return;
        }
        offsetsAnswered(answer, true);
    });
}

void Facebook::offsetsAnswered(const QByteArray& body, bool afterChunk)
{
    // The part of the movie the server wants next: [start, end), or start = end = size when it
    // has all of it.
    const auto object = jsonObject(body);
    const auto start = object ? integerField(object.value(), QStringLiteral("start_offset")) : std::nullopt;
    const auto end = object ? integerField(object.value(), QStringLiteral("end_offset")) : std::nullopt;
    const qint64 size = movieSize_;
    // For a movie of 1000 bytes, 0 to 400 asks for more and 1000 to 1000 means done. 400 to 400
    // asks for nothing though bytes are missing, 600 to 400 runs backwards and 900 to 1100 passes
    // the end, so these are refused.
    if (!start || !end || *start > *end || *end > size || (*start == *end && *start != size)) {
        failUpload(QStringLiteral("Facebook's answer about the uploaded part cannot be read."));
        return;
    }
    // An offset that stays put or goes back shares the failure count with failed requests, but is
    // sent again without a pause. Progress sets the count back to 0.
    if (afterChunk) {
        // A server that never takes more ends the upload as a failure would.
        if (*start > startOffset_)
            failures_ = 0;
        else if (++failures_ > kMaxRetries) {
            failUpload(QStringLiteral("Facebook does not take the rest of the movie."));
            return;
        }
    }
    // The server's offsets decide, not the number of bytes sent: if it took only part of a chunk,
    // the next one begins where it stopped.
    startOffset_ = *start;
    endOffset_ = *end;
    reportPercent(startOffset_);
    if (startOffset_ == size)
        finishUpload();
    else
        sendChunk();
}

// The division cuts off: 1500000 of 4000000 bytes gives 37. The figure can fall when a chunk is
// sent again from its start, and 100 can come before the finish phase has succeeded.
void Facebook::reportPercent(qint64 sent)
{
    const int percent = movieSize_ <= 0 ? 0 : static_cast<int>(sent * 100 / movieSize_);
    if (percent == lastPercent_)
        return;
    lastPercent_ = percent;
    if (delegate_)
        delegate_->facebookUploading(percent);
}

void Facebook::retryOrFail(const QString& error, std::function<void()> again)
{
    if (++failures_ > kMaxRetries) {
        failUpload(error);
        return;
    }
    MV_LOG_INFO("the Facebook upload was interrupted ({}); it goes on after a pause", error.toStdString());
    // The timer keeps its earlier connections, so without this each old step would fire along with
    // the new one and send its request again.
    retryTimer_.disconnect();
    connect(&retryTimer_, &QTimer::timeout, this, std::move(again));
    // The pause doubles with each failure in a row: by default 1000, 2000 and 4000 ms, and the
    // fourth failure ends the upload instead.
    retryTimer_.start(endpoints_.retryDelayMs * (1 << (failures_ - 1)));
}

void Facebook::finishUpload()
{
    postPhase(QStringLiteral("finish"), [this](QNetworkReply* reply) {
        const QByteArray body = reply->readAll();
        if (httpStatus(*reply) != 200) {
            retryOrFail(answerError(*reply, body), [this] { finishUpload(); });
            return;
        }
        const auto object = jsonObject(body);
        // Status 200 alone is not acceptance; a missing or false "success" ends the upload without
        // another try.
        if (!object || !object.value().value(QStringLiteral("success")).toBool()) {
            failUpload(QStringLiteral("Facebook did not accept the uploaded movie."));
            return;
        }
        // The state is closed before the delegate is called, so the delegate may start a new
        // upload from its callback without having it torn down afterwards.
        endUpload();
        if (delegate_)
            delegate_->facebookUploadFinised(QVariant());
    });
}

void Facebook::failUpload(const QString& error)
{
    // Lets one upload fail once at most, and keeps a queued refusal quiet when the upload was
    // stopped meanwhile.
    if (!uploading_)
        return;
    MV_LOG_WARN("the Facebook upload failed: {}", error.toStdString());
    endUpload();
    if (delegate_)
        delegate_->facebookUploadFailed(error);
}

void Facebook::endUpload()
{
    uploading_ = false;
    retryTimer_.stop();
    // A file read cannot be aborted, so its result is made stale instead.
    ++readGeneration_;
    dropReply();
}

// Stopping makes no call to the delegate; whoever stops the upload has to update its own view.
void Facebook::stopUpload()
{
    if (uploading_)
        endUpload();
}

// Makes a new reply the one that counts and aborts the one before it, so two upload requests never
// compete over the offsets.
QNetworkReply* Facebook::track(QNetworkReply* reply)
{
    dropReply();
    reply_ = reply;
    limitAnswerSize(*reply);
    return reply;
}

void Facebook::dropReply()
{
    // The pointer is cleared before the abort because abort() emits finished at once: the handler
    // then sees a foreign reply and returns, rather than taking the abort for a failure and arming
    // a retry.
    if (QNetworkReply* reply = std::exchange(reply_, nullptr)) {
        reply->abort();
        reply->deleteLater();
    }
}
