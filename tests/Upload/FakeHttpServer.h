/*
 * Gathers the bytes of each connection until a request is complete, parses it and writes back what
 * `handler` returns. read() runs whenever a socket has data and keeps unfinished requests in
 * `buffers_`, one buffer for each socket; a finished one moves to `requests` before the handler
 * sees it. The work is done by signals on the event loop, so a test has to let events run while it
 * waits for an answer.
 */
#pragma once
// A local HTTP/1.1 server for the upload tests: each request (read whole, one per connection)
// is recorded and answered by the test's handler, which may also drop the connection without
// an answer or keep it open without ever answering. Nothing here reaches the real network.

#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <utility>

struct HttpRequest {
    QByteArray method;
    QUrl url; // path and query
    QMap<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;

    QString query(const QString& name) const { return QUrlQuery(url).queryItemValue(name, QUrl::FullyDecoded); }
    // The fields of a form body (application/x-www-form-urlencoded).
    QString form(const QString& name) const
    {
        // The plus signs become spaces before the percent codes are decoded: "a+b%2Bc" gives "a
        // b+c". In the other order the coded plus would be lost too.
        return QUrlQuery(QString::fromUtf8(body).replace(QLatin1Char('+'), QLatin1Char(' '))).queryItemValue(name, QUrl::FullyDecoded);
    }
};

struct HttpAnswer {
    int status = 200;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    bool drop = false;   // close the connection without answering
    bool silent = false; // keep the connection and never answer

    static HttpAnswer json(int status, const QByteArray& body) { return {status, {{"Content-Type", "application/json"}}, body}; }
    // The status of 0 is not sent, since read() handles `drop` and `silent` before it writes
    // anything.
    static HttpAnswer dropped() { return {0, {}, {}, true}; }
    static HttpAnswer never() { return {0, {}, {}, false, true}; }
};

class FakeHttpServer final : public QObject {
public:
    FakeHttpServer()
    {
        // Port 0 lets the system choose a free port, so several servers can run side by side.
        // baseUrl() asks for the port that was chosen.
        server_.listen(QHostAddress::LocalHost, 0);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QUrl baseUrl() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort())); }
    QUrl url(const QString& path) const
    {
        QUrl url = baseUrl();
        url.setPath(path);
        return url;
    }
    // The requests to `path`, in order.
    QList<HttpRequest> requestsTo(const QString& path) const
    {
        QList<HttpRequest> found;
        for (const HttpRequest& request : requests)
            if (request.url.path() == path)
                found.append(request);
        return found;
    }

    // Without a handler each request gets a 404. When it runs, `requests` already ends with the
    // request it is given.
    std::function<HttpAnswer(const HttpRequest&)> handler;
    QList<HttpRequest> requests;

private:
    void read(QTcpSocket* socket)
    {
        QByteArray& buffer = buffers_[socket];
        // A request may arrive in pieces, so the bytes are added up and parsed from the beginning
        // each time until all are there.
        buffer += socket->readAll();
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        HttpRequest request;
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        // value() gives an empty array for a missing word, so a malformed first line leads to an
        // empty method or address and not to a read out of range.
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.url = QUrl::fromEncoded(first.value(1));
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        const qsizetype length = request.headers.value("content-length", "0").toLongLong();
        // The 4 is the blank line after the headers. With headerEnd at 100 and a length of 20 the
        // request is complete at 124 bytes.
        if (buffer.size() < headerEnd + 4 + length)
            return;
        request.body = buffer.mid(headerEnd + 4, length);
        // This ends the life of what `buffer` refers to, so it must not be used below; the body
        // has been taken out by now.
        buffers_.remove(socket);
        requests.append(request);
        const HttpAnswer answer = handler ? handler(request) : HttpAnswer {404, {}, {}};
        if (answer.drop) {
            socket->abort();
            return;
        }
        if (answer.silent)
            return;
        QByteArray text = "HTTP/1.1 " + QByteArray::number(answer.status) + " Answer\r\n";
        for (const auto& [name, value] : answer.headers)
            text += name + ": " + value + "\r\n";
        text += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\nConnection: close\r\n\r\n" + answer.body;
        socket->write(text);
        // Closes only after the pending bytes are written, unlike abort() above, which throws them
        // away.
        socket->disconnectFromHost();
    }

    QTcpServer server_;
    QMap<QTcpSocket*, QByteArray> buffers_;
};
