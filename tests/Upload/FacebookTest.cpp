/*
 * Drives the Facebook client through sign-in, requests, chunked upload, stop and sign-out against
 * a fake server. The client reports to a delegate that only records, so a test starts an
 * operation, lets qWaitFor run the event loop until the record shows an outcome, and then compares
 * the record with what the fake received. Errors are staged through graph.fault, which sees a
 * request and either supplies the answer or returns nullopt to let the fake reply as usual. Each
 * upload follows a sign-in on the same client.
 */
#include "FakeFacebook.h"
#include "UploadFixture.h"

#include <Facebook.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

// Keeps reports in arrival order, so tests can check how many came as well as what they said.
// Sign-outs and finishes are only counted; their payloads are dropped.
class RecordingDelegate final : public FacebookDelegate {
public:
    void facebookDidLogined(const QVariantMap& result) override { logins.append(result); }
    void facebookDidCompleteRequest(const QVariantMap& result) override { requests.append(result); }
    void facebookDidLogouted(const QVariantMap&) override { ++logouts; }
    void facebookUploading(int32_t percent) override { percents.append(percent); }
    void facebookUploadFinised(const QVariant&) override { ++finishes; }
    void facebookUploadFailed(const QString& error) override { failures.append(error); }

    QList<QVariantMap> logins;
    QList<QVariantMap> requests;
    int logouts = 0;
    QList<int32_t> percents;
    int finishes = 0;
    QStringList failures;
};

// GoogleTest builds a new fixture for each test, so the record, the fake and the client's sign-in
// never carry over from one test to the next.
class FacebookTest : public UploadFixture {
protected:
    FacebookTest()
        : graph(server)
        , client(QStringLiteral("app-1"), &delegate, graph.endpoints())
    {
        // 256003 bytes, an odd size, so chunks of any even length leave a shorter last one.
        movie.resize(250 * 1024 + 3);
        // The i / 512 term keeps neighbouring blocks different: i * 13 alone repeats every 256
        // bytes. Bytes 0 and 256 are both 0, but byte 512 is 1, so a chunk stored at the wrong
        // place shows up in the comparison.
        for (qsizetype i = 0; i < movie.size(); ++i)
            movie[i] = static_cast<char>((i * 13 + i / 512) & 0xff);
        // The file closes when the constructor returns, which flushes the movie to disk before a
        // test body uploads it.
        QFile file(moviePath());
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(movie);
    }

    QString moviePath() const { return dir.filePath(QStringLiteral("~facebook_upload.mp4")); }

    // Returns void because the ASSERT macros can only be used in such functions.
    void signIn()
    {
        client.setBrowser(browserAnswering({{QStringLiteral("code"), QStringLiteral("c1")}}));
        client.login();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !delegate.logins.isEmpty(); }, 10000));
        ASSERT_TRUE(delegate.logins.last().value(QStringLiteral("valid")).toBool());
    }

    // The movie's path is stored under its own file name as the key; a test that wants another
    // file replaces that entry.
    QVariantMap uploadDictionary() const
    {
        return {{QStringLiteral("title"), QStringLiteral("Trip")},
                {QStringLiteral("description"), QString()},
                {QStringLiteral("file"), QStringLiteral("video")},
                {QStringLiteral("~facebook_upload.mp4"), moviePath()}};
    }

    // True for success and failure alike, so an upload that fails unexpectedly ends the wait at
    // once instead of running into the timeout. It looks at totals, so a second upload in the same
    // test needs both reset first.
    bool ended() const { return delegate.finishes > 0 || !delegate.failures.isEmpty(); }

    // The order of these members matters: the client is built from the delegate's address and the
    // fake's endpoints, and being declared after them it is also destroyed before them.
    QTemporaryDir dir;
    FakeFacebook graph;
    RecordingDelegate delegate;
    Facebook client;
    QByteArray movie;
};

TEST_F(FacebookTest, SignInThenNameThenChunkedUploadWithProgress)
{
    signIn();
    EXPECT_EQ(QUrlQuery(authorizationPage).queryItemValue(QStringLiteral("client_id")), QStringLiteral("app-1"));

    client.sendRequest(QStringLiteral("me"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !delegate.requests.isEmpty(); }, 10000));
    EXPECT_EQ(delegate.requests.first().value(QStringLiteral("request")).toString(), QStringLiteral("me"));
    // The result arrives as JSON text inside the map, so it has to be parsed before the name can
    // be read.
    const auto me = QJsonDocument::fromJson(delegate.requests.first().value(QStringLiteral("result")).toString().toUtf8());
    EXPECT_EQ(me.object().value(QStringLiteral("name")).toString(), QStringLiteral("Ada Lovelace"));

    client.uploadVideo(uploadDictionary());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended(); }, 10000));
    EXPECT_EQ(delegate.finishes, 1);
    EXPECT_EQ(graph.stored, movie);
    EXPECT_EQ(graph.finished.value(QStringLiteral("title")), "Trip");
    EXPECT_TRUE(graph.finished.contains(QStringLiteral("description")));
    ASSERT_FALSE(delegate.percents.isEmpty());
    // Sorted allows equal neighbours: progress may repeat a percentage but must not go back.
    EXPECT_TRUE(std::is_sorted(delegate.percents.begin(), delegate.percents.end()));
    EXPECT_EQ(delegate.percents.last(), 100);
}

TEST_F(FacebookTest, SignInFailuresAreReportedWithTheirReason)
{
    client.setBrowser(browserAnswering({{QStringLiteral("error"), QStringLiteral("access_denied")},
                                        {QStringLiteral("error_reason"), QStringLiteral("user_denied")}}));
    client.login();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !delegate.logins.isEmpty(); }, 10000));
    EXPECT_FALSE(delegate.logins.last().value(QStringLiteral("valid")).toBool());
    EXPECT_EQ(delegate.logins.last().value(QStringLiteral("error")).toString(), Facebook::kUserDenied);

    // Shares the delegate with the first client, so the wait below is for a second entry and
    // last() is this client's report.
    Facebook unconfigured(QString(), &delegate, graph.endpoints());
    unconfigured.login();
    ASSERT_TRUE(QTest::qWaitFor([&] { return delegate.logins.size() == 2; }, 10000));
    EXPECT_FALSE(delegate.logins.last().value(QStringLiteral("valid")).toBool());
    EXPECT_TRUE(delegate.logins.last().value(QStringLiteral("error")).toString().contains(QLatin1String("identifier")));
}

TEST_F(FacebookTest, FailedChunkIsSentAgainAndLastingFailuresEndTheUpload)
{
    signIn();
    int failuresLeft = 2;
    // The phase is tested first, so only transfer requests use up the count. The first takes it
    // from 2 to 1 and gets a 500, the second takes it to 0 and loses its connection, and the third
    // is answered normally.
    graph.fault = [&](const HttpRequest& request) -> std::optional<HttpAnswer> {
        if (FakeFacebook::fields(request).value(QStringLiteral("upload_phase")) == "transfer" && failuresLeft-- > 0)
            return failuresLeft == 0 ? HttpAnswer::dropped() : HttpAnswer::json(500, R"({"error":{"message":"Try again"}})");
        return std::nullopt;
    };
    client.uploadVideo(uploadDictionary());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended(); }, 10000));
    EXPECT_EQ(delegate.finishes, 1);
    // Equality also shows that the repeated sends left no chunk missing or stored twice.
    EXPECT_EQ(graph.stored, movie);

    struct Case {
        const char* name;
        HttpAnswer answer;
        const char* errorPart;
    };
    // The last two answers have status 200, so the client must find the fault in the offsets
    // themselves: 99999999 lies far past the 256003-byte movie, and 0 to 1024 asks for the same
    // range each time.
    const Case cases[] = {
        {"server keeps failing", HttpAnswer::json(503, R"({"error":{"message":"Service down"}})"), "Service down"},
        {"token refused", HttpAnswer::json(400, R"({"error":{"type":"OAuthException","code":190}})"), "sign in again"},
        {"offsets out of the movie", HttpAnswer::json(200, R"({"start_offset":"0","end_offset":"99999999"})"), "cannot be read"},
        {"offsets that never move", HttpAnswer::json(200, R"({"start_offset":"0","end_offset":"1024"})"), "rest of the movie"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this reset ended() would still be true from the upload before, and the wait
        // would return at once.
        delegate.failures.clear();
        delegate.finishes = 0;
        graph.fault = [&](const HttpRequest& request) -> std::optional<HttpAnswer> {
            if (FakeFacebook::fields(request).value(QStringLiteral("upload_phase")) == "transfer")
                return c.answer;
            return std::nullopt;
        };
        client.uploadVideo(uploadDictionary());
        ASSERT_TRUE(QTest::qWaitFor([&] { return ended(); }, 10000));
        EXPECT_EQ(delegate.finishes, 0);
        ASSERT_EQ(delegate.failures.size(), 1);
        EXPECT_TRUE(delegate.failures.first().contains(QLatin1String(c.errorPart))) << delegate.failures.first().toStdString();
    }
}

TEST_F(FacebookTest, SilentServerEndsTheUploadAndSignOutWithdrawsTheAccess)
{
    upload::FacebookEndpoints endpoints = graph.endpoints();
    // Short enough for the client to give up well within the 10 s wait. Endpoints are handed over
    // at construction, hence a separate client with its own sign-in.
    endpoints.transferTimeoutMs = 200;
    Facebook quick(QStringLiteral("app-1"), &delegate, endpoints);
    quick.setBrowser(browserAnswering({{QStringLiteral("code"), QStringLiteral("c1")}}));
    quick.login();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !delegate.logins.isEmpty(); }, 10000));
    graph.fault = [](const HttpRequest& request) -> std::optional<HttpAnswer> {
        if (FakeFacebook::fields(request).value(QStringLiteral("upload_phase")) == "transfer")
            return HttpAnswer::never();
        return std::nullopt;
    };
    quick.uploadVideo(uploadDictionary());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended(); }, 10000));
    ASSERT_EQ(delegate.failures.size(), 1);
    EXPECT_TRUE(delegate.failures.first().contains(QLatin1String("did not answer in time"))) << delegate.failures.first().toStdString();

    quick.logout();
    // Checked without waiting: the client counts as signed out at once, while the request that
    // withdraws the access reaches the server later and still has to carry the token.
    EXPECT_FALSE(quick.isLoggedIn());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server.requestsTo(QStringLiteral("/graph/me/permissions")).isEmpty(); }, 10000));
    const HttpRequest revoke = server.requestsTo(QStringLiteral("/graph/me/permissions")).first();
    EXPECT_EQ(revoke.method, "DELETE");
    EXPECT_EQ(revoke.headers.value("authorization"), "Bearer fb-1");
}

TEST_F(FacebookTest, AMovieThatIsNotThereEndsTheUploadBeforeAnythingIsSent)
{
    signIn();
    // Drops whatever signing in sent, so the final check covers the upload alone.
    server.requests.clear();
    QVariantMap dictionary = uploadDictionary();
    dictionary.insert(QStringLiteral("~facebook_upload.mp4"), dir.filePath(QStringLiteral("gone.mp4")));
    client.uploadVideo(dictionary);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended(); }, 10000));
    ASSERT_EQ(delegate.failures.size(), 1);
    EXPECT_TRUE(delegate.failures.first().contains(QLatin1String("no movie")));
    EXPECT_TRUE(server.requests.isEmpty());
}

TEST_F(FacebookTest, PlainHttpAddressIsRefusedBeforeAnythingIsSent)
{
    upload::FacebookEndpoints endpoints = graph.endpoints();
    // Only the token address is plain http, yet the browser must stay closed too, so the addresses
    // have to be checked before the sign-in page opens.
    endpoints.tokenUrl = QUrl(QStringLiteral("http://graph.facebook.example/oauth/access_token"));
    Facebook insecure(QStringLiteral("app-1"), &delegate, endpoints);
    bool browserOpened = false;
    insecure.setBrowser([&](const QUrl&) { browserOpened = true; });
    insecure.login();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !delegate.logins.isEmpty(); }, 10000));
    EXPECT_FALSE(delegate.logins.last().value(QStringLiteral("valid")).toBool());
    EXPECT_TRUE(delegate.logins.last().value(QStringLiteral("error")).toString().contains(QLatin1String("not an https address")));
    EXPECT_FALSE(browserOpened);
    EXPECT_TRUE(server.requests.isEmpty());
}

TEST_F(FacebookTest, StoppedUploadSendsNothingMoreAndReportsNothing)
{
    signIn();
    // Stops the client from inside the fake's handling of a stored chunk, while the upload is
    // still under way.
    graph.onStored = [&](qint64) { client.stopUpload(); };
    client.uploadVideo(uploadDictionary());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !graph.stored.isEmpty(); }, 10000));
    // That nothing happens cannot be awaited as a condition, so this leaves time for a stray chunk
    // or report to arrive.
    QTest::qWait(200);
    EXPECT_FALSE(ended());
    // Exactly one chunk was stored, which tells a stopped upload from a completed one only while
    // the movie is longer than chunkBytes.
    EXPECT_EQ(graph.stored.size(), graph.chunkBytes);
    EXPECT_TRUE(graph.finished.isEmpty());
}

} // namespace
