/*
 * Uploads a generated movie through YouTubeService to a fake server held by the fixture, then
 * checks which bytes arrived and how the upload ended. upload() starts a transfer, sets its
 * callbacks and spins the event loop until a result comes or the wait runs out. The tests steer
 * the other side through the fake's fault, location and onStored members. The callbacks write into
 * fixture members, so a test can still read them, or act on the handle, after upload() has
 * returned.
 */
#include "FakeYouTube.h"
#include "UploadFixture.h"

#include <SecretStore.h>
#include <YouTubeService.h>

#include <QFile>
#include <QPointer>
#include <QTemporaryDir>

using namespace upload;

namespace {

class ResumableUploadTest : public UploadFixture {
protected:
    ResumableUploadTest()
        : youtube(server)
        , service(youtube.endpoints(), secrets)
    {
        service.setAuthorization({QStringLiteral("at-1"), QStringLiteral("rt-1"), QDateTime(), QString()});
        // 614417 bytes make two pieces of 256 KiB (524288 together) and a last one of 90129, so
        // the movie does not end on a piece boundary and takes three transfers.
        movie.resize(600 * 1024 + 17);
        // Byte 0 is 0, byte 1 is 7 and byte 256 is 1 (1792 + 1, cut to eight bits), so
        // neighbouring 256-byte blocks differ and a slightly shifted piece fails the comparison.
        for (qsizetype i = 0; i < movie.size(); ++i)
            movie[i] = static_cast<char>((i * 7 + i / 256) & 0xff);
        QFile file(moviePath());
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(movie);
    }

    QString moviePath() const { return dir.filePath(QStringLiteral("~youtube_upload.mp4")); }

    // Starts the upload and waits for its end; nothing when it does not end.
    std::optional<mv::Result<QString>> upload(std::function<void(ResumableUpload&)> started = nullptr, int waitMs = 10000)
    {
        const QJsonObject video {{QStringLiteral("snippet"), QJsonObject {{QStringLiteral("title"), QStringLiteral("Trip")}}}};
        auto made = service.insertVideo(video, moviePath(), QStringLiteral("video/mp4"));
        // EXPECT rather than ASSERT: the ASSERT macros return without a value and do not compile
        // in a function that has a result, so the early return is written out below.
        EXPECT_TRUE(made.ok());
        if (!made)
            return std::nullopt;
        handle = made.value();
        handle->progress = [this](qint64 sent, qint64 total) {
            EXPECT_EQ(total, movie.size());
            lastProgress = sent;
        };
        // Kept by the fixture: the upload may end after this call returns.
        lastResult.reset();
        // Set after insertVideo has returned, so the upload has to report from the event loop; a
        // report made inside that call would be missed.
        handle->finished = [this](mv::Result<QString> answer) { lastResult = std::move(answer); };
        if (started)
            started(*handle);
        (void)QTest::qWaitFor([&] { return lastResult.has_value(); }, waitMs);
        // Still empty when waitMs ran out first, which the pause and cancel test counts on.
        return lastResult;
    }

    QTemporaryDir dir;
    QByteArray movie;
    // Order matters here: youtube needs the base class's server, and service is built from
    // youtube's endpoints and secrets, so both must be declared before it.
    FakeYouTube youtube;
    MemorySecretStore secrets;
    YouTubeService service;
    // Turns null when the upload object is destroyed, so hooks that run late can test it before
    // use.
    QPointer<ResumableUpload> handle;
    std::optional<mv::Result<QString>> lastResult;
    // -1 means no progress was reported; upload() does not reset it.
    qint64 lastProgress = -1;
};

TEST_F(ResumableUploadTest, MovieGoesInChunksAndTheVideoIdentifierComesBack)
{
    const auto result = upload();
    ASSERT_TRUE(result.has_value());
    ASSERT_TRUE(result->ok()) << result->error().toStdString();
    EXPECT_EQ(result->value(), QStringLiteral("Vid_123-x"));
    EXPECT_EQ(youtube.stored, movie);
    EXPECT_EQ(youtube.transfers, 3);
    EXPECT_EQ(lastProgress, movie.size());
    EXPECT_EQ(youtube.uploadType, "video/mp4");
    EXPECT_EQ(youtube.metadata.value(QStringLiteral("snippet")).toObject().value(QStringLiteral("title")).toString(),
              QStringLiteral("Trip"));
    const auto opened = server.requestsTo(QStringLiteral("/upload/youtube/v3/videos")).first();
    EXPECT_EQ(opened.query(QStringLiteral("uploadType")), QStringLiteral("resumable"));
    EXPECT_EQ(opened.query(QStringLiteral("part")), QStringLiteral("snippet,status"));
}

TEST_F(ResumableUploadTest, InterruptedChunkIsFollowedByAStatusQuestionAndTheRestOfTheMovie)
{
    int puts = 0;
    youtube.fault = [&](const HttpRequest& request) -> std::optional<HttpAnswer> {
        // The count moves for PUT requests alone, because && stops at the method test for others.
        // The first piece passes, the second gets the 503, and later requests are answered
        // normally.
        if (request.method == "PUT" && ++puts == 2)
            return HttpAnswer::json(503, R"({"error":{"message":"Backend Error"}})");
        return std::nullopt;
    };
    const auto result = upload();
    ASSERT_TRUE(result.has_value());
    ASSERT_TRUE(result->ok()) << result->error().toStdString();
    EXPECT_EQ(youtube.stored, movie);
    const auto transfers = server.requestsTo(QStringLiteral("/upload/youtube/v3/videos"));
    const bool askedStatus = std::any_of(transfers.begin(), transfers.end(), [&](const HttpRequest& request) {
        return request.headers.value("content-range") == "bytes */" + QByteArray::number(movie.size());
    });
    EXPECT_TRUE(askedStatus);
}

TEST_F(ResumableUploadTest, FailuresEndTheUploadWithAReasonAndKeepTheMovie)
{
    struct Case {
        const char* name;
        std::function<std::optional<HttpAnswer>(const HttpRequest&)> fault;
        const char* errorPart;
        // Cases with a silent server shorten this to 200 ms, so that the upload gives up well
        // within the 10 seconds upload() waits.
        int transferTimeoutMs = 10'000;
    };
    const Case cases[] = {
        {"server that never answers the session",
         [](const HttpRequest& request) -> std::optional<HttpAnswer> {
             if (request.method == "POST")
                 return HttpAnswer::never();
             return std::nullopt;
         },
         "did not answer in time", 200},
        {"server that never answers a chunk",
         [](const HttpRequest& request) -> std::optional<HttpAnswer> {
             if (request.method == "PUT")
                 return HttpAnswer::never();
             return std::nullopt;
         },
         "did not answer in time", 200},
        {"server that never takes more",
         [](const HttpRequest& request) -> std::optional<HttpAnswer> {
             // The answer stays at 1024 bytes held however often a piece is sent, so without a
             // limit the upload would go on forever.
             if (request.method == "PUT")
                 return HttpAnswer {308, {{"Range", "bytes=0-1023"}}, {}};
             return std::nullopt;
         },
         "rest of the movie"},
        {"server keeps failing",
         [](const HttpRequest& request) -> std::optional<HttpAnswer> {
             if (request.method == "PUT")
                 return HttpAnswer::json(503, R"({"error":{"message":"Backend Error"}})");
             return std::nullopt;
         },
         "Backend Error"},
        {"token refused and not renewed",
         [this](const HttpRequest& request) -> std::optional<HttpAnswer> {
             if (request.method == "PUT") {
                 // Changed at the first PUT, after the session was opened with at-1, so the
                 // refusal strikes in the middle of an upload and the renewal is refused too.
                 youtube.validToken = QStringLiteral("at-revoked");
                 youtube.refreshAllowed = false;
             }
             return std::nullopt;
         },
         "sign in again"},
        {"session gone",
         [](const HttpRequest& request) -> std::optional<HttpAnswer> {
             if (request.method == "PUT")
                 return HttpAnswer::json(404, "{}");
             return std::nullopt;
         },
         "expired"},
        {"odd range",
         [](const HttpRequest& request) -> std::optional<HttpAnswer> {
             // The range ends far beyond the 614417 bytes of the movie, so it cannot be a true
             // count of what was stored.
             if (request.method == "PUT")
                 return HttpAnswer {308, {{"Range", "bytes=0-99999999999"}}, {}};
             return std::nullopt;
         },
         "cannot be read"},
        {"no usable identifier",
         [this](const HttpRequest& request) -> std::optional<HttpAnswer> {
             // True for the piece that completes the movie: 524288 stored plus 90129 in the body
             // is 614417. Earlier pieces go through.
             if (request.method == "PUT" && youtube.stored.size() + request.body.size() == movie.size())
                 return HttpAnswer::json(201, R"({"id":"../../evil"})");
             return std::nullopt;
         },
         "identifier"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The refused token case changes these values, so each round starts by restoring them.
        youtube.validToken = QStringLiteral("at-1");
        youtube.refreshAllowed = true;
        service.setAuthorization({QStringLiteral("at-1"), QStringLiteral("rt-1"), QDateTime(), QString()});
        youtube.fault = c.fault;
        YouTubeEndpoints endpoints = youtube.endpoints();
        endpoints.transferTimeoutMs = c.transferTimeoutMs;
        service.setEndpoints(endpoints);
        // Emptied per case, because the limit at the end of the loop counts the requests of one
        // upload.
        server.requests.clear();
        const auto result = upload();
        ASSERT_TRUE(result.has_value());
        ASSERT_FALSE(result->ok());
        EXPECT_TRUE(result->error().contains(QLatin1String(c.errorPart))) << result->error().toStdString();
        EXPECT_TRUE(QFile::exists(moviePath()));
        // A few tries, not an endless stream of them.
        EXPECT_LE(server.requests.size(), 2 * (ResumableUpload::kMaxRetries + 2));
    }
}

TEST_F(ResumableUploadTest, UploadAddressOnAnotherOriginIsRefusedBeforeAnyByteIsSent)
{
    youtube.location = QUrl(QStringLiteral("http://upload.example.net/steal"));
    const auto result = upload();
    ASSERT_TRUE(result.has_value());
    ASSERT_FALSE(result->ok());
    EXPECT_TRUE(result->error().contains(QLatin1String("not its own")));
    // The session was opened, but no piece of the movie followed it.
    EXPECT_EQ(youtube.transfers, 0);
}

TEST_F(ResumableUploadTest, PausedUploadSendsNothingUntilResumedAndCancelledUploadNeverReports)
{
    // Acts when exactly the first piece is held, so two pieces are still to come.
    youtube.onStored = [&](qint64 held) {
        if (held == 256 * 1024 && handle)
            handle->pause();
    };
    // The short wait is meant to run out: a paused upload has no result to give.
    auto result = upload(nullptr, 500);
    EXPECT_FALSE(result.has_value());
    ASSERT_TRUE(QTest::qWaitFor([&] { return handle && handle->isPaused(); }, 10000));
    const int sentWhilePaused = youtube.transfers;
    QTest::qWait(100);
    EXPECT_EQ(youtube.transfers, sentWhilePaused);

    bool reported = false;
    // Replaces the callback set by upload(), so the end now shows in reported and lastResult stays
    // empty.
    handle->finished = [&](mv::Result<QString>) { reported = true; };
    youtube.onStored = nullptr;
    handle->resume();
    ASSERT_TRUE(QTest::qWaitFor([&] { return reported; }, 10000));
    EXPECT_EQ(youtube.stored, movie);

    // Cancelled in the middle: no report, nothing more sent, the movie stays.
    youtube.onStored = [&](qint64 held) {
        if (held == 256 * 1024 && handle)
            handle->cancel();
    };
    result = upload(nullptr, 500);
    EXPECT_FALSE(result.has_value());
    // Cancelling destroys the upload object, and the null handle is the sign of it, since finished
    // is not called.
    ASSERT_TRUE(QTest::qWaitFor([&] { return handle.isNull(); }, 10000));
    QTest::qWait(100);
    // One piece and no more: a second one would have made it 512 KiB.
    EXPECT_EQ(youtube.stored.size(), 256 * 1024);
    EXPECT_TRUE(QFile::exists(moviePath()));
}

} // namespace
