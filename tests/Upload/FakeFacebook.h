/*
 * Answers the requests of a Facebook upload from memory, as the handler of a FakeHttpServer. Each
 * request goes to `fault` first and is then matched by its path; the token exchange is served to
 * anyone, while the rest must carry `validToken` as its bearer token. The upload phases share
 * `stored` and `size_`: start sets the size and empties the store, transfer appends to it, and
 * offsets() works out from both which bytes to ask for next. The finish request's fields are kept
 * for the test to look at.
 */
#pragma once
// A small Graph API on the fake server: the token exchange, "me" and the chunked video upload
// (start, transfer, finish), which keeps the bytes it was sent. Tests change its answers
// through `fault` and its fields.

#include "FakeHttpServer.h"

#include <Facebook.h>

#include <optional>

class FakeFacebook {
public:
    explicit FakeFacebook(FakeHttpServer& server)
        : server_(server)
    {
        // The handler holds a plain pointer to this object, so the fake must stay in place for as
        // long as the server may receive requests. It also replaces a handler set earlier.
        server.handler = [this](const HttpRequest& request) { return answer(request); };
    }

    upload::FacebookEndpoints endpoints() const
    {
        upload::FacebookEndpoints endpoints;
        endpoints.authorizationUrl = server_.url(QStringLiteral("/dialog/oauth"));
        endpoints.tokenUrl = server_.url(QStringLiteral("/oauth/access_token"));
        endpoints.graphUrl = server_.url(QStringLiteral("/graph"));
        endpoints.graphVideoUrl = server_.url(QStringLiteral("/video"));
        endpoints.scope = QStringLiteral("publish_video");
        endpoints.retryDelayMs = 10;
        endpoints.loginTimeoutMs = 10000;
        return endpoints;
    }

    // The fields of a request to the video address, from its form or multipart body.
    static QMap<QString, QByteArray> fields(const HttpRequest& request)
    {
        QMap<QString, QByteArray> found;
        const QByteArray type = request.headers.value("content-type");
        const qsizetype at = type.indexOf("boundary=");
        // Without a boundary the body is a plain form. A field is added when its name and '=' are
        // in the body, so an absent field stays out of the map instead of being there with an
        // empty value.
        if (at < 0) {
            for (const QString& name : {QStringLiteral("upload_phase"), QStringLiteral("upload_session_id"),
                                        QStringLiteral("file_size"), QStringLiteral("title"), QStringLiteral("description")})
                if (request.body.contains(name.toUtf8() + '='))
                    found.insert(name, request.form(name).toUtf8());
            return found;
        }
        // 9 is the length of "boundary=". All that follows is taken, so the boundary has to be the
        // last parameter of the content type.
        QByteArray boundary = type.mid(at + 9);
        if (boundary.startsWith('"'))
            boundary = boundary.mid(1, boundary.size() - 2);
        const QByteArray marker = "--" + boundary;
        // A part lies between one marker and the next. The closing marker has none after it, which
        // ends the loop.
        for (qsizetype from = request.body.indexOf(marker); from >= 0;) {
            const qsizetype next = request.body.indexOf(marker, from + marker.size());
            if (next < 0)
                break;
            const QByteArray part = request.body.mid(from + marker.size(), next - from - marker.size());
            // Moved on before the checks below, so that `continue` goes to the next part and does
            // not look at the same one for ever.
            from = next;
            const qsizetype headerEnd = part.indexOf("\r\n\r\n");
            const qsizetype nameAt = part.indexOf("name=\"");
            if (headerEnd < 0 || nameAt < 0 || nameAt > headerEnd)
                continue;
            // 6 is the length of `name="`. With nameAt at 0 in `name="title"` the closing quote is
            // at 11, so 11 - 6 - 0 = 5 characters are taken: title.
            const QByteArray name = part.mid(nameAt + 6, part.indexOf('"', nameAt + 6) - nameAt - 6);
            QByteArray body = part.mid(headerEnd + 4);
            // The line break ahead of a marker belongs to the marker. Just one is cut, so video
            // bytes that end in a line break of their own keep it.
            if (body.endsWith("\r\n"))
                body.chop(2);
            found.insert(QString::fromUtf8(name), body);
        }
        return found;
    }

    // An empty optional lets the request go on to the normal answer. A fault's answer leaves the
    // upload state as it was.
    std::function<std::optional<HttpAnswer>(const HttpRequest&)> fault;
    // Runs after a chunk is added and before its answer is sent; `held` is the total so far, not
    // the size of the chunk.
    std::function<void(qint64 held)> onStored;

    // A null string leaves the name out of the "me" answer altogether.
    QString name = QStringLiteral("Ada Lovelace");
    qint64 chunkBytes = 100 * 1024;
    QByteArray stored;
    QMap<QString, QByteArray> finished; // the finish request's fields
    // The token exchange hands out "fb-1" whatever is set here, so another value makes requests
    // with that token fail with code 190.
    QString validToken = QStringLiteral("fb-1");

private:
    QByteArray offsets() const
    {
        const qint64 start = stored.size();
        // For a file of 250000 bytes the ranges are 0 to 102400, 102400 to 204800 and 204800 to
        // 250000. After that start and end are both 250000, which says that nothing more is
        // wanted.
        const qint64 end = std::min(size_, start + chunkBytes);
        return R"({"start_offset":")" + QByteArray::number(start) + R"(","end_offset":")" + QByteArray::number(end) + "\"}";
    }

    HttpAnswer answer(const HttpRequest& request)
    {
        if (fault)
            if (auto instead = fault(request))
                return *instead;
        const QString path = request.url.path();
        if (path == QLatin1String("/oauth/access_token"))
            return HttpAnswer::json(200, R"({"access_token":"fb-1","token_type":"bearer","expires_in":5000})");
        if (request.headers.value("authorization") != "Bearer " + validToken.toUtf8())
            return HttpAnswer::json(400, R"({"error":{"message":"Error validating access token","type":"OAuthException","code":190}})");
        if (path == QLatin1String("/graph/me/permissions") && request.method == "DELETE")
            return HttpAnswer::json(200, R"({"success":true})");
        if (path == QLatin1String("/graph/me"))
            return HttpAnswer::json(200, name.isNull() ? QByteArray(R"({"id":"7"})")
                                                       : R"({"id":"7","name":")" + name.toUtf8() + "\"}");
        if (path != QLatin1String("/video/me/videos"))
            return {404, {}, {}};
        const auto sent = fields(request);
        const QByteArray phase = sent.value(QStringLiteral("upload_phase"));
        if (phase == "start") {
            size_ = sent.value(QStringLiteral("file_size")).toLongLong();
            stored.clear();
            // mid(1) drops the opening brace of offsets(), so its two fields carry on the object
            // begun here.
            return HttpAnswer::json(200, R"({"upload_session_id":"s1","video_id":"v1",)" + offsets().mid(1));
        }
        if (phase == "transfer") {
            if (sent.value(QStringLiteral("upload_session_id")) != "s1")
                return HttpAnswer::json(400, R"({"error":{"message":"Unknown session","code":100}})");
            // A chunk that does not start where the store ends is left out, and the answer still
            // names the offset wanted. A chunk sent twice is therefore stored once.
            if (sent.value(QStringLiteral("start_offset")).toLongLong() == stored.size()) {
                stored += sent.value(QStringLiteral("video_file_chunk"));
                if (onStored)
                    onStored(stored.size());
            }
            return HttpAnswer::json(200, offsets());
        }
        if (phase == "finish") {
            // Success is answered however many bytes have come; whether the video is whole shows
            // in `stored`.
            finished = sent;
            return HttpAnswer::json(200, R"({"success":true})");
        }
        return HttpAnswer::json(400, R"({"error":{"message":"Unknown phase"}})");
    }

    FakeHttpServer& server_;
    qint64 size_ = 0;
};
