// Web addresses in drops: fetched from a tiny server of the test's own into a file named after
// the address, reused when it is there, and refused (leaving nothing behind) when the answer is
// an error, too large, endless or too slow, when it is stopped, or when the address is not
// http(s).
#include "ImportFixture.h"

#include <ImportTyping.h>
#include <WebFetch.h>

#include <QDir>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QTest>

namespace {

// Answers every request with `status` and `body`, after `delayMs`; or, when `endless`, with a
// stream that never ends (announcing `announcedLength` when it is set).
class TinyServer {
public:
    // Serves from the event loop of the thread that made it, so a test has to keep that loop
    // running while another thread downloads.
    TinyServer()
    {
        // Without a port given, the system picks a free one; address() asks the server which.
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            QTcpSocket* socket = server_.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                // A request can arrive in pieces, so it is gathered until the blank line that ends
                // its header. The buffer is shared by the connections, so requests must come one
                // at a time.
                request_ += socket->readAll();
                if (!request_.contains("\r\n\r\n"))
                    return;
                request_.clear();
                ++requests;
                if (endless) {
                    stream(socket);
                    return;
                }
                // With the socket as context, a late answer is dropped if the socket is destroyed
                // first. Status and body are read when the timer fires, not when the request came
                // in.
                QTimer::singleShot(delayMs, socket, [this, socket] {
                    socket->write("HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(body.size())
                                  + "\r\nConnection: close\r\n\r\n" + body);
                    socket->disconnectFromHost();
                });
            });
        });
    }
    QString address(const QString& path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
    }

    QByteArray status = "200 OK";
    QByteArray body;
    int delayMs = 0;
    int requests = 0;
    bool endless = false;
    QByteArray announcedLength;
    // Counts what was handed to the socket, which may be more than the other end has received.
    std::atomic<qint64> streamed {0};

private:
    void stream(QTcpSocket* socket)
    {
        QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\n";
        // Without this header the client cannot know the size beforehand and has to count what
        // arrives.
        if (!announcedLength.isEmpty())
            head += "Content-Length: " + announcedLength + "\r\n";
        socket->write(head + "Connection: close\r\n\r\n");
        // A child of the socket, so it ends with it.
        auto* pump = new QTimer(socket);
        QObject::connect(pump, &QTimer::timeout, socket, [this, socket] {
            // Only as fast as the other end takes it.
            if (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < (1 << 20)) {
                // One piece a tick and none while 1 MiB is waiting, so the unsent part stays below
                // 1 MiB plus 64 KiB.
                socket->write(QByteArray(64 * 1024, 'x'));
                streamed += 64 * 1024;
            }
        });
        // While streaming, delayMs is the time between pieces; 0 sends one whenever the event loop
        // is free.
        pump->start(delayMs);
    }

    QTcpServer server_;
    QByteArray request_;
};

class WebFetchTest : public ImportTest {
protected:
    // Fetches on a worker, as the import does, while the main thread serves.
    mv::Result<QString> fetch(const QString& address, WebFetchLimits limits = {})
    {
        std::atomic<bool> done {false};
        mv::Result<QString> result = mv::fail(QString());
        std::thread worker([&] {
            result = fetchWebFile(address, downloads(), limits, [] { return false; });
            done = true;
        });
        // qWait() runs the event loop that the server answers from. Joining the worker at once
        // would leave both sides waiting for each other.
        while (!done)
            QTest::qWait(5);
        worker.join();
        return result;
    }
    QString downloads() const { return folder() + "/downloads"; }
    // Hidden files are listed too, so a partial download under a dot name would also be noticed.
    QStringList downloaded() const { return QDir(downloads()).entryList(QDir::Files | QDir::Hidden); }

    TinyServer server_;
};

} // namespace

TEST_F(WebFetchTest, AFileIsStoredUnderAHashOfItsAddressAndReusedAfterwards)
{
    QFile png(photo("pic.png"));
    png.open(QIODevice::ReadOnly);
    server_.body = png.readAll();
    // The query follows the extension, yet the stored name must still end in .png.
    const QString address = server_.address("/photos/pic.png?size=big");

    const mv::Result<QString> first = fetch(address);
    ASSERT_TRUE(first.ok()) << first.error().toStdString();
    EXPECT_EQ(QFileInfo(first.value()).fileName(), webFileName(address));
    EXPECT_TRUE(QFileInfo(first.value()).fileName().endsWith(".png"));
    EXPECT_EQ(typeForVideoLane(first.value()).kind, ImportKind::Image);

    const mv::Result<QString> again = fetch(address);
    EXPECT_EQ(again.value(), first.value());
    // The second fetch is answered from the stored file, so the server still counts one request.
    EXPECT_EQ(server_.requests, 1);
}

TEST_F(WebFetchTest, AFailedDownloadLeavesNoFile)
{
    struct Case {
        const char* name;
        QByteArray status;
        QByteArray body;
        int delayMs;
        WebFetchLimits limits;
    };
    // The limits are bytes, then milliseconds: 4096 bytes meet a limit of 1000, and an answer due
    // after 3000 ms meets one of 300. The empty braces take the default limits.
    const Case cases[] = {
        {"error status", "404 Not Found", "missing", 0, {}},
        {"empty answer", "200 OK", "", 0, {}},
        {"too large", "200 OK", QByteArray(4096, 'x'), 0, {1000, 10'000}},
        {"too slow", "200 OK", "late", 3000, {1'000'000, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server_.status = c.status;
        server_.body = c.body;
        server_.delayMs = c.delayMs;
        // Each case has an address of its own, for example "/too-large.png", so no case can be
        // answered from a file that another one stored.
        const QString path = QStringLiteral("/%1.png").arg(QString::fromLatin1(c.name).replace(' ', '-'));
        EXPECT_FALSE(fetch(server_.address(path), c.limits).ok());
        EXPECT_TRUE(downloaded().isEmpty()) << downloaded().join(' ').toStdString();
    }
}

TEST_F(WebFetchTest, EndlessOrOversizedAnswersAndStopsEndTheDownloadInTime)
{
    struct Case {
        const char* name;
        QByteArray announcedLength;
        int pumpMs; // between pieces of the stream
        WebFetchLimits limits;
        int stopAfterMs; // -1: never asked to stop
        const char* reason;
    };
    // The first case sends 64 KiB a second, so reaching 1 MiB would take 16 seconds; ending within
    // the 5 checked below means that the announced length alone was enough. The third gets a piece
    // every 20 ms, so its 600 ms must limit the whole download and not just the pauses.
    const Case cases[] = {
        {"announces more than allowed", "1000000000000", 1000, {1 << 20, 20'000}, -1, "larger than allowed"},
        {"endless stream", QByteArray(), 0, {4 << 20, 20'000}, -1, "larger than allowed"},
        {"steady stream past the time limit", QByteArray(), 20, {1LL << 40, 600}, -1, "timed out"},
        {"stopped while streaming", QByteArray(), 20, {1LL << 40, 20'000}, 300, "stopped"},
    };
    server_.endless = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server_.announcedLength = c.announcedLength;
        server_.delayMs = c.pumpMs;
        QElapsedTimer clock;
        clock.start();
        // The counter runs on through the cases, so each one measures from its own start.
        const qint64 streamedBefore = server_.streamed.load();
        std::atomic<bool> done {false};
        mv::Result<QString> result = mv::fail(QString());
        std::thread worker([&] {
            result = fetchWebFile(server_.address(QStringLiteral("/%1.png").arg(QString::fromLatin1(c.name).replace(' ', '-'))),
                                  downloads(), c.limits,
                                  [&] { return c.stopAfterMs >= 0 && clock.elapsed() > c.stopAfterMs; });
            done = true;
        });
        while (!done)
            QTest::qWait(5);
        worker.join();
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error(), QLatin1String(c.reason));
        EXPECT_LT(clock.elapsed(), 5000);
        // The server sends only as fast as the download takes it: what it sent is bounded by
        // what was allowed and a few buffers.
        EXPECT_LT(server_.streamed.load() - streamedBefore, qint64(32) << 20);
        EXPECT_TRUE(downloaded().isEmpty()) << downloaded().join(' ').toStdString();
    }
}

TEST_F(WebFetchTest, CancelOfTheImportStopsADownloadUnderWay)
{
    server_.endless = true;
    server_.delayMs = 20;
    MediaImport import(ports());
    std::atomic<bool> done {false};
    std::thread worker([&] {
        import.timelineVideoTrackAddMedias({server_.address("/slow.png")}, 0, 0);
        done = true;
    });
    // Waits for the first bytes, so that the cancel meets a running download and not one still to
    // begin.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server_.streamed.load() > 0; }, 5000));
    QElapsedTimer clock;
    clock.start();
    progress_.cancelNow = true;
    while (!done)
        QTest::qWait(5);
    worker.join();
    QCoreApplication::processEvents();
    EXPECT_LT(clock.elapsed(), 2000);
    // A file given up because of a cancel is not an unusable file, so no alert names it.
    EXPECT_TRUE(alerts_.isEmpty());
    EXPECT_TRUE(progress_.events().contains(QStringLiteral("close")));
    // Nothing was added, so no undo step is registered, but the visible range is reported all the
    // same.
    EXPECT_EQ(target_.calls(), (QStringList {"visible range"}));
    EXPECT_TRUE(downloaded().isEmpty());
}

TEST_F(WebFetchTest, OnlyHttpAndHttpsAddressesAreWebAddresses)
{
    EXPECT_TRUE(isWebAddress("http://example.org/a.jpg"));
    EXPECT_TRUE(isWebAddress("HTTPS://example.org/a.jpg"));
    // The last address has the right scheme but no host, and is refused for that.
    for (const char* other : {"file:///etc/passwd", "ftp://example.org/a.jpg", "/home/me/a.jpg",
                              "DeviceCapture://Name/a.jpg", "http:///nohost"})
        EXPECT_FALSE(isWebAddress(other)) << other;
    // The download refuses the address by itself too, so it does not depend on callers asking
    // isWebAddress() first.
    EXPECT_FALSE(fetch("file:///etc/passwd").ok());
    EXPECT_EQ(server_.requests, 0);
}

TEST_F(WebFetchTest, ADroppedAddressThatCannotBeFetchedIsNamedAndNothingIsInserted)
{
    server_.status = "500 Internal Server Error";
    server_.body = "no";
    MediaImport import(ports());
    const QString address = server_.address("/x.png");
    std::atomic<bool> done {false};
    std::thread worker([&] {
        import.timelineVideoTrackAddMedias({address}, 0, 0);
        done = true;
    });
    while (!done)
        QTest::qWait(5);
    worker.join();
    QCoreApplication::processEvents();

    EXPECT_EQ(target_.calls(), (QStringList {"visible range"}));
    ASSERT_EQ(alerts_.size(), 1);
    // The alert names the address as it was dropped, not the local file it would have been stored
    // in.
    EXPECT_EQ(alerts_[0][0].path, address);
}
