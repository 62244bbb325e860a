// Web addresses in drops: fetched from a tiny server of the test's own into a file named after
// the address, reused when it is there, and refused (leaving nothing behind) when the answer is
// an error, too large or too slow, or the address is not http(s).
#include "ImportFixture.h"

#include <ImportTyping.h>
#include <WebFetch.h>

#include <QDir>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QTest>

namespace {

// Answers every request with `status` and `body`, after `delayMs`.
class TinyServer {
public:
    TinyServer()
    {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            QTcpSocket* socket = server_.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                request_ += socket->readAll();
                if (!request_.contains("\r\n\r\n"))
                    return;
                request_.clear();
                ++requests;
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

private:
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
        while (!done)
            QTest::qWait(5);
        worker.join();
        return result;
    }
    QString downloads() const { return folder() + "/downloads"; }
    QStringList downloaded() const { return QDir(downloads()).entryList(QDir::Files | QDir::Hidden); }

    TinyServer server_;
};

} // namespace

TEST_F(WebFetchTest, AFileIsStoredUnderAHashOfItsAddressAndReusedAfterwards)
{
    QFile png(photo("pic.png"));
    png.open(QIODevice::ReadOnly);
    server_.body = png.readAll();
    const QString address = server_.address("/photos/pic.png?size=big");

    const mv::Result<QString> first = fetch(address);
    ASSERT_TRUE(first.ok()) << first.error().toStdString();
    EXPECT_EQ(QFileInfo(first.value()).fileName(), webFileName(address));
    EXPECT_TRUE(QFileInfo(first.value()).fileName().endsWith(".png"));
    EXPECT_EQ(typeForVideoLane(first.value()).kind, ImportKind::Image);

    const mv::Result<QString> again = fetch(address);
    EXPECT_EQ(again.value(), first.value());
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
        const QString path = QStringLiteral("/%1.png").arg(QString::fromLatin1(c.name).replace(' ', '-'));
        EXPECT_FALSE(fetch(server_.address(path), c.limits).ok());
        EXPECT_TRUE(downloaded().isEmpty()) << downloaded().join(' ').toStdString();
    }
}

TEST_F(WebFetchTest, OnlyHttpAndHttpsAddressesAreWebAddresses)
{
    EXPECT_TRUE(isWebAddress("http://example.org/a.jpg"));
    EXPECT_TRUE(isWebAddress("HTTPS://example.org/a.jpg"));
    for (const char* other : {"file:///etc/passwd", "ftp://example.org/a.jpg", "/home/me/a.jpg",
                              "DeviceCapture://Name/a.jpg", "http:///nohost"})
        EXPECT_FALSE(isWebAddress(other)) << other;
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
    EXPECT_EQ(alerts_[0][0].path, address);
}
