/*
 * Keeps one account's authorization, in memory and as a keychain item, and makes the requests that
 * need it. withAccessToken() is the gate for the category list and for uploads: it checks the
 * addresses, hands out the token at hand or renews it first. It does not read the keychain, so a
 * stored sign-in counts only after loadAuthorization() has reported. Results come through
 * callbacks, which may run before the call returns, for instance when a token is still good or an
 * address is refused.
 */
#include "YouTubeService.h"

#include "ServerAnswer.h"

#include <Log.h>
#include <SecretStore.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>
#include <QUrlQuery>

namespace upload {

namespace {

const QString kService = QStringLiteral("YouTube");
constexpr int kMaxCategoryPages = 20;
// Tries for one page, the first included.
constexpr int kMaxAttempts = 3;

bool shouldRetry(const QNetworkReply& reply)
{
    // Refusals in the 4xx range and oversized answers are final; only a missing answer or a server
    // error is worth another try.
    return isNetworkFailure(reply) || httpStatus(reply) >= 500;
}

} // namespace

std::optional<QString> YouTubeEndpoints::insecureAddress() const
{
    // Without a revoke address nothing is withdrawn at sign-out. It is left out of the check, as
    // an empty address would count as insecure and block every request.
    if (revokeUrl.isEmpty())
        return insecureServiceUrl(kService, {authorizationUrl, tokenUrl, userInfoUrl, apiUrl});
    return insecureServiceUrl(kService, {authorizationUrl, tokenUrl, revokeUrl, userInfoUrl, apiUrl});
}

// Reading, writing and removing all go by this name; under another one, sign-ins already stored
// would not be found.
const QString YouTubeService::kKeychainItemName = QStringLiteral("Montavio: YouTube");

QByteArray YouTubeAuthorization::toSecret() const
{
    QJsonObject object {{QStringLiteral("access_token"), accessToken},
                        {QStringLiteral("refresh_token"), refreshToken},
                        {QStringLiteral("email"), email}};
    // An unknown expiry is left out rather than written as a number, so it is unknown again after
    // reading and the token is not taken for expired.
    if (expiry.isValid())
        object.insert(QStringLiteral("expiry"), expiry.toSecsSinceEpoch());
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<YouTubeAuthorization> YouTubeAuthorization::fromSecret(const QByteArray& secret)
{
    const auto object = jsonObject(secret);
    if (!object)
        return std::nullopt;
    YouTubeAuthorization authorization;
    // Missing or mistyped fields become empty instead of failing the whole secret; canAuthorize()
    // decides whether enough is left.
    authorization.accessToken = stringField(object.value(), QStringLiteral("access_token")).value_or(QString());
    authorization.refreshToken = stringField(object.value(), QStringLiteral("refresh_token")).value_or(QString());
    authorization.email = stringField(object.value(), QStringLiteral("email")).value_or(QString());
    if (const auto expiry = integerField(object.value(), QStringLiteral("expiry")))
        authorization.expiry = QDateTime::fromSecsSinceEpoch(*expiry, Qt::UTC);
    if (!authorization.canAuthorize())
        return std::nullopt;
    return authorization;
}

YouTubeService::YouTubeService(YouTubeEndpoints endpoints, SecretStore& secrets, QObject* parent)
    : QObject(parent)
    , endpoints_(std::move(endpoints))
    , secrets_(secrets)
{
}

void YouTubeService::loadAuthorization(std::function<void()> done)
{
    if (loaded_) {
        done();
        return;
    }
    // The service may be destroyed while the keychain is read. Then nothing is touched and `done`
    // is not called.
    QPointer<YouTubeService> self(this);
    secrets_.readSecret(kKeychainItemName, [self, done = std::move(done)](std::optional<QByteArray> secret) {
        if (!self)
            return;
        self->loaded_ = true;
        // A sign-in that was stored while the read was under way is newer and is not overwritten.
        if (secret && !self->authorization_.canAuthorize()) {
            if (auto stored = YouTubeAuthorization::fromSecret(*secret))
                self->authorization_ = std::move(*stored);
        }
        done();
    });
}

void YouTubeService::storeAuthorization(YouTubeAuthorization authorization, std::function<void(bool kept)> done)
{
    // The memory copy is set first, so the sign-in works for this run even when the keychain does
    // not keep it; `done` learns which it was.
    authorization_ = std::move(authorization);
    loaded_ = true;
    secrets_.writeSecret(kKeychainItemName, authorization_.toSecret(), std::move(done));
}

void YouTubeService::removeAuthorization(std::function<void()> done)
{
    // The refresh token stands for the whole grant; withdrawing it ends the access token too.
    const QString token = authorization_.refreshToken.isEmpty() ? authorization_.accessToken : authorization_.refreshToken;
    // The withdrawal is skipped when there is no token or no revoke address, or when any address
    // is insecure. Forgetting the sign-in locally goes ahead either way.
    if (!token.isEmpty() && !endpoints_.revokeUrl.isEmpty() && !endpoints_.insecureAddress()) {
        QNetworkRequest request = apiRequest(endpoints_.revokeUrl, endpoints_.transferTimeoutMs);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
        // The removal does not wait for the server's answer, and the request goes on even if this
        // service is destroyed meanwhile.
        sendWithoutWaiting(request, "POST", formBody({{QStringLiteral("token"), token}}), kService);
    }
    authorization_ = {};
    loaded_ = true;
    secrets_.removeSecret(kKeychainItemName, std::move(done));
}

void YouTubeService::withAccessToken(bool renew, std::function<void(mv::Result<QString>)> done)
{
    if (const auto insecure = endpoints_.insecureAddress()) {
        done(mv::fail(*insecure));
        return;
    }
    // A token with a minute or less to live counts as expired, so that it does not run out on the
    // way: one that ends at 12:00:00 is renewed from 11:59:00 on. Without a known expiry it is
    // used until the server refuses it and the caller asks with `renew`.
    const bool expired = authorization_.expiry.isValid()
        && authorization_.expiry <= QDateTime::currentDateTimeUtc().addSecs(60);
    if (!renew && !expired && !authorization_.accessToken.isEmpty()) {
        done(authorization_.accessToken);
        return;
    }
    // Without a refresh token there is nothing to renew with, even if an access token is still at
    // hand.
    if (authorization_.refreshToken.isEmpty()) {
        done(mv::fail(QStringLiteral("YouTube refused the sign-in; please sign in again.")));
        return;
    }
    QList<std::pair<QString, QString>> form {{QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
                                             {QStringLiteral("refresh_token"), authorization_.refreshToken},
                                             {QStringLiteral("client_id"), endpoints_.clientId}};
    // Public clients have no secret, and the field is then left out rather than sent empty.
    if (!endpoints_.clientSecret.isEmpty())
        form.append({QStringLiteral("client_secret"), endpoints_.clientSecret});
    QNetworkRequest request = apiRequest(endpoints_.tokenUrl, endpoints_.transferTimeoutMs);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    QNetworkReply* reply = network_.post(request, formBody(form));
    limitAnswerSize(*reply);
    connect(reply, &QNetworkReply::finished, this, [this, reply, done = std::move(done)] {
        reply->deleteLater();
        const QByteArray body = reply->readAll();
        const int status = httpStatus(*reply);
        if (status == 400 || status == 401) {
            // The refresh token was revoked or has run out.
            MV_LOG_WARN("YouTube refused to renew the sign-in: {}", replyError(*reply, body, kService).toStdString());
            done(mv::fail(QStringLiteral("YouTube refused the sign-in; please sign in again.")));
            return;
        }
        // Other failures, such as a 503 or no answer, leave the authorization as it was, so a
        // later call can try again.
        if (status != 200) {
            done(mv::fail(replyError(*reply, body, kService)));
            return;
        }
        // Nothing in authorization_ changes until the access token has passed its checks; an
        // unusable answer leaves the old sign-in whole.
        const auto tokens = [&]() -> mv::Result<QString> {
            const auto object = jsonObject(body);
            if (!object)
                return mv::fail(object.error());
            const auto access = stringField(object.value(), QStringLiteral("access_token"));
            if (!access || access->isEmpty() || access->size() > 4096)
                return mv::fail(QStringLiteral("YouTube sent no usable access token."));
            authorization_.accessToken = *access;
            // A server may leave the refresh token out when it stays the same; the old one is then
            // kept.
            if (const auto refresh = stringField(object.value(), QStringLiteral("refresh_token")); refresh && !refresh->isEmpty())
                authorization_.refreshToken = refresh->left(4096);
            const auto lifetime = integerField(object.value(), QStringLiteral("expires_in"));
            // A lifetime of 3600 gives an expiry one hour from now. The cap of a year keeps an
            // absurd number from pushing the date out of range.
            authorization_.expiry = lifetime ? QDateTime::currentDateTimeUtc().addSecs(std::min<qint64>(*lifetime, 365LL * 24 * 3600))
                                             : QDateTime();
            return *access;
        }();
        if (!tokens) {
            done(tokens);
            return;
        }
        // Stored at once, since the server may have replaced the refresh token and the next start
        // would otherwise read the old one. A failed write is passed over: the token in memory
        // still serves this run.
        secrets_.writeSecret(kKeychainItemName, authorization_.toSecret(), [](bool) { });
        done(tokens);
    });
}

// Takes the token as an argument instead of using withAccessToken(), so it can ask about a sign-in
// that is not stored yet. A 401 is therefore reported, not answered with a renewal.
void YouTubeService::fetchUserEmail(const QString& accessToken, std::function<void(mv::Result<QString>)> done)
{
    if (const auto insecure = endpoints_.insecureAddress()) {
        done(mv::fail(*insecure));
        return;
    }
    QNetworkReply* reply = network_.get(apiRequest(endpoints_.userInfoUrl, endpoints_.transferTimeoutMs, accessToken));
    limitAnswerSize(*reply);
    connect(reply, &QNetworkReply::finished, this, [reply, done = std::move(done)] {
        reply->deleteLater();
        const QByteArray body = reply->readAll();
        if (httpStatus(*reply) != 200) {
            done(mv::fail(replyError(*reply, body, kService)));
            return;
        }
        const auto object = jsonObject(body);
        if (!object) {
            done(mv::fail(object.error()));
            return;
        }
        const auto email = stringField(object.value(), QStringLiteral("email"));
        // An address longer than 320 characters is treated like a missing one.
        if (!email || email->size() > 320) {
            done(mv::fail(QStringLiteral("YouTube sent no e-mail address for the account.")));
            return;
        }
        done(*email);
    });
}

void YouTubeService::fetchVideoCategories(const QString& regionCode,
                                          std::function<void(mv::Result<std::vector<VideoCategory>>)> done)
{
    fetchCategoryPage(regionCode, QString(), {}, 1, 1, false, std::move(done));
}

// Fetches one page and calls itself for a renewed token, another try or the next page. `found` and
// `done` are moved along from call to call, which is why the lambdas are mutable; after each such
// move the handler must return at once.
void YouTubeService::fetchCategoryPage(const QString& regionCode, const QString& pageToken, std::vector<VideoCategory> found,
                                       int page, int attempt, bool renewed,
                                       std::function<void(mv::Result<std::vector<VideoCategory>>)> done)
{
    withAccessToken(renewed, [this, regionCode, pageToken, found = std::move(found), page, attempt, renewed,
                              done = std::move(done)](mv::Result<QString> token) mutable {
        if (!token) {
            done(mv::fail(token.error()));
            return;
        }
        QUrl url = endpoints_.apiUrl;
        url.setPath(url.path() + QStringLiteral("/youtube/v3/videoCategories"));
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("part"), QStringLiteral("snippet,id"));
        query.addQueryItem(QStringLiteral("regionCode"), regionCode);
        if (!pageToken.isEmpty())
            query.addQueryItem(QStringLiteral("pageToken"), pageToken);
        url.setQuery(query);
        QNetworkReply* reply = network_.get(apiRequest(url, endpoints_.transferTimeoutMs, token.value()));
        limitAnswerSize(*reply);
        connect(reply, &QNetworkReply::finished, this, [this, reply, regionCode, pageToken, found = std::move(found), page, attempt, renewed,
                                                        done = std::move(done)]() mutable {
            reply->deleteLater();
            const QByteArray body = reply->readAll();
            const int status = httpStatus(*reply);
            if (status == 401 && !renewed) {
                // The same page is asked for again with a fresh token, and the try is not counted.
                // `renewed` then stays set for the pages that follow, so a second 401 ends the
                // listing.
                fetchCategoryPage(regionCode, pageToken, std::move(found), page, attempt, true, std::move(done));
                return;
            }
            if (shouldRetry(*reply) && attempt < kMaxAttempts) {
                // The wait is the same each time. With kMaxAttempts at 3, tries 1 and 2 lead here
                // and a failure of the third is reported below.
                QTimer::singleShot(endpoints_.retryDelayMs, this, [this, regionCode, pageToken, found = std::move(found), page, attempt,
                                                                   renewed, done = std::move(done)]() mutable {
                    fetchCategoryPage(regionCode, pageToken, std::move(found), page, attempt + 1, renewed, std::move(done));
                });
                return;
            }
            if (status != 200) {
                done(mv::fail(replyError(*reply, body, kService)));
                return;
            }
            const auto object = jsonObject(body);
            if (!object) {
                done(mv::fail(object.error()));
                return;
            }
            // A missing or mistyped "items" gives an empty array, so the page adds nothing but is
            // no error.
            for (const QJsonValue& item : object.value().value(QStringLiteral("items")).toArray()) {
                const QJsonObject category = item.toObject();
                const auto identifier = stringField(category, QStringLiteral("id"));
                const auto title = stringField(category.value(QStringLiteral("snippet")).toObject(), QStringLiteral("title"));
                // An incomplete entry is skipped and the rest of the list is kept.
                if (!identifier || identifier->isEmpty() || !title)
                    continue;
                found.push_back({identifier->left(64), title->left(200)});
            }
            const auto next = stringField(object.value(), QStringLiteral("nextPageToken"));
            // A server that pages forever is stopped after a few pages.
            if (next && !next->isEmpty() && page < kMaxCategoryPages) {
                // The next page starts with a full set of tries. When the page limit is reached
                // instead, the categories found so far are reported as a success.
                fetchCategoryPage(regionCode, *next, std::move(found), page + 1, 1, renewed, std::move(done));
                return;
            }
            done(std::move(found));
        });
    });
}

mv::Result<ResumableUpload*> YouTubeService::insertVideo(const QJsonObject& video, const QString& filePath,
                                                         const QString& mimeType)
{
    // The upload is a child of the service and goes with it at the latest. It normally deletes
    // itself when it finishes or is cancelled, so the caller does not own the pointer and must
    // drop it then.
    auto* upload = new ResumableUpload(*this, video, filePath, mimeType, this);
    if (!upload->open()) {
        // Deleted directly, as no request, read or timer has been started yet.
        delete upload;
        return mv::fail(QStringLiteral("The movie file cannot be read."));
    }
    upload->start();
    return upload;
}

} // namespace upload
