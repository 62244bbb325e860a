/*
 * Plays the server's side of token renewal, account queries and a resumable upload. Each request
 * is offered to `fault`, then answer() serves the token and revoke addresses without a bearer
 * token and asks for `validToken` on the rest. A POST opens an upload, which sets `total_` and
 * empties `stored`; the PUT requests after it add bytes or ask how many are held, and held() tells
 * them where to go on.
 */
#pragma once
// A small YouTube on the fake server: token renewal, the account's e-mail, two pages of
// categories and the resumable upload, which keeps the bytes it was sent. Tests change its
// answers through `fault` (asked before each request is served) and its fields.

#include "FakeHttpServer.h"

#include <YouTubeService.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <optional>

class FakeYouTube {
public:
    explicit FakeYouTube(FakeHttpServer& server)
        : server_(server)
    {
        // The handler keeps a pointer to this object, so the fake must not be moved or destroyed
        // while the server may still receive requests.
        server.handler = [this](const HttpRequest& request) { return answer(request); };
    }

    upload::YouTubeEndpoints endpoints() const
    {
        upload::YouTubeEndpoints endpoints;
        endpoints.authorizationUrl = server_.url(QStringLiteral("/auth"));
        endpoints.tokenUrl = server_.url(QStringLiteral("/token"));
        endpoints.revokeUrl = server_.url(QStringLiteral("/revoke"));
        endpoints.userInfoUrl = server_.url(QStringLiteral("/userinfo"));
        endpoints.apiUrl = server_.baseUrl();
        endpoints.clientId = QStringLiteral("client-1");
        endpoints.clientSecret = QStringLiteral("secret-1");
        endpoints.scope = QStringLiteral("youtube");
        endpoints.retryDelayMs = 10;
        endpoints.chunkBytes = 256 * 1024;
        return endpoints;
    }

    // Answers instead of the fake when it gives one.
    std::function<std::optional<HttpAnswer>(const HttpRequest&)> fault;
    // Called once the server holds this many bytes (tests cancel or pause there).
    std::function<void(qint64 held)> onStored;

    // Changes with each token request that succeeds: a refresh makes it "at-2", after which "at-1"
    // gets a 401, and a code exchange sets it back.
    QString validToken = QStringLiteral("at-1");
    // False refuses the refresh alone; exchanging an authorization code still works.
    bool refreshAllowed = true;
    QUrl location; // the upload address handed out; the fake's own by default
    QByteArray stored;
    QJsonObject metadata;
    QByteArray uploadType;
    // Counts the PUT requests that get past `fault` and the token check. A new upload does not set
    // it back to 0.
    int transfers = 0; // chunk and status requests

private:
    static bool isFrom(const HttpRequest& request, const char* method, const char* path)
    {
        // Only the path is compared, so the query, such as upload_id, makes no difference to which
        // answer is chosen.
        return request.method == method && request.url.path() == QLatin1String(path);
    }

    HttpAnswer held() const
    {
        HttpAnswer answer {308, {}, {}};
        // The end of the range is inclusive: 262144 bytes held give "bytes=0-262143". An empty
        // store cannot be written that way, so the header is left out.
        if (!stored.isEmpty())
            answer.headers.append({"Range", "bytes=0-" + QByteArray::number(stored.size() - 1)});
        return answer;
    }

    HttpAnswer answer(const HttpRequest& request)
    {
        if (fault)
            if (auto instead = fault(request))
                return *instead;
        if (isFrom(request, "POST", "/token")) {
            if (request.form(QStringLiteral("grant_type")) == QLatin1String("authorization_code")) {
                validToken = QStringLiteral("at-1");
                return HttpAnswer::json(200, R"({"access_token":"at-1","refresh_token":"rt-1","expires_in":3600})");
            }
            // Any grant type other than authorization_code is treated as a refresh.
            if (!refreshAllowed || request.form(QStringLiteral("refresh_token")) != QLatin1String("rt-1"))
                return HttpAnswer::json(400, R"({"error":"invalid_grant","error_description":"Token has been revoked."})");
            validToken = QStringLiteral("at-2");
            // No refresh token comes with this answer, so the client has to keep the one it has.
            return HttpAnswer::json(200, R"({"access_token":"at-2","expires_in":3600,"token_type":"Bearer"})");
        }
        if (isFrom(request, "POST", "/revoke"))
            return HttpAnswer::json(200, "{}");
        if (request.headers.value("authorization") != "Bearer " + validToken.toUtf8())
            return HttpAnswer::json(401, R"({"error":{"code":401,"message":"Invalid Credentials"}})");
        if (isFrom(request, "GET", "/userinfo"))
            return HttpAnswer::json(200, R"({"email":"maker@example.com"})");
        if (isFrom(request, "GET", "/youtube/v3/videoCategories")) {
            // The first page mixes a numeric id in among the string ids and points to a second
            // page. A request with any page token gets that last page.
            if (request.query(QStringLiteral("pageToken")).isEmpty())
                return HttpAnswer::json(200, R"({"items":[{"id":"1","snippet":{"title":"Film"}},
                    {"id":2,"snippet":{"title":"Number id"}},{"id":"2","snippet":{"title":"Autos"}}],"nextPageToken":"p2"})");
            return HttpAnswer::json(200, R"({"items":[{"id":"10","snippet":{"title":"Music"}}]})");
        }
        if (isFrom(request, "POST", "/upload/youtube/v3/videos")) {
            metadata = QJsonDocument::fromJson(request.body).object();
            uploadType = request.headers.value("x-upload-content-type");
            total_ = request.headers.value("x-upload-content-length").toLongLong();
            stored.clear();
            // An address set by the test is handed out unchanged; the fake's own gets an
            // upload_id.
            QUrl upload = location.isEmpty() ? server_.url(QStringLiteral("/upload/youtube/v3/videos")) : location;
            if (location.isEmpty())
                upload.setQuery(QStringLiteral("upload_id=u1"));
            return {200, {{"Location", upload.toEncoded()}}, {}};
        }
        if (isFrom(request, "PUT", "/upload/youtube/v3/videos")) {
            ++transfers;
            static const QRegularExpression chunk(QStringLiteral("^bytes (\\d+)-(\\d+)/(\\d+)$"));
            const auto match = chunk.match(QString::fromLatin1(request.headers.value("content-range")));
            // A chunk must start exactly where the store ends. One that comes twice or leaves a
            // gap is ignored, and the answer below gives the true position.
            if (match.hasMatch() && match.captured(1).toLongLong() == stored.size()) {
                stored += request.body;
                if (onStored)
                    onStored(stored.size());
            }
            // A missing or unreadable length header reads as 0, and the second condition keeps
            // such an upload from counting as complete while it is still empty.
            if (stored.size() == total_ && total_ > 0)
                return HttpAnswer::json(201, R"({"kind":"youtube#video","id":"Vid_123-x"})");
            return held();
        }
        return {404, {}, {}};
    }

    FakeHttpServer& server_;
    qint64 total_ = 0;
};
