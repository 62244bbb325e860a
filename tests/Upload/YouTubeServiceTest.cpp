/*
 * Checks the plain requests of YouTubeService against a fake server: listing categories, renewing
 * a refused or expired token, retrying, and loading or removing the stored sign-in. categories()
 * turns the callback interface into a blocking call by spinning the event loop, so most tests set
 * up the fake, call it and look at the result. Afterwards they compare server.requests with what
 * should have been sent, and the in-memory secret store with what should have been kept.
 */
#include "FakeYouTube.h"
#include "UploadFixture.h"

#include <SecretStore.h>
#include <YouTubeService.h>

using namespace upload;

namespace {

class YouTubeServiceTest : public UploadFixture {
protected:
    YouTubeServiceTest()
        : youtube(server)
        , service(youtube.endpoints(), secrets)
    {
        // An empty expiry time means that at-1 is used as it stands and renewed only once the
        // server refuses it.
        service.setAuthorization({QStringLiteral("at-1"), QStringLiteral("rt-1"), QDateTime(), QStringLiteral("maker@example.com")});
    }

    mv::Result<std::vector<VideoCategory>> categories()
    {
        std::optional<mv::Result<std::vector<VideoCategory>>> result;
        service.fetchVideoCategories(QStringLiteral("DE"), [&](auto answer) { result = std::move(answer); });
        EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 10000));
        // A missing answer becomes a failed Result, so callers need to check only ok() and see the
        // reason in the message.
        return result.value_or(mv::fail(QStringLiteral("no answer")));
    }

    FakeYouTube youtube;
    MemorySecretStore secrets;
    YouTubeService service;
};

TEST_F(YouTubeServiceTest, CategoriesOfEveryPageInOrderWithoutMalformedItems)
{
    const auto found = categories();
    ASSERT_TRUE(found.ok()) << found.error().toStdString();
    ASSERT_EQ(found.value().size(), 3u);
    EXPECT_EQ(found.value()[0].identifier, QStringLiteral("1"));
    EXPECT_EQ(found.value()[1].title, QStringLiteral("Autos"));
    EXPECT_EQ(found.value()[2].identifier, QStringLiteral("10"));
    const auto asked = server.requestsTo(QStringLiteral("/youtube/v3/videoCategories"));
    // One request per page: the second carries the page token p2, and its categories follow those
    // of the first.
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0].query(QStringLiteral("regionCode")), QStringLiteral("DE"));
    EXPECT_EQ(asked[0].query(QStringLiteral("part")), QStringLiteral("snippet,id"));
    EXPECT_EQ(asked[1].query(QStringLiteral("pageToken")), QStringLiteral("p2"));
}

TEST_F(YouTubeServiceTest, RefusedTokenIsRenewedOnceAndKeptInTheKeychainOnly)
{
    // at-1 no longer matches, so the first category request is refused and sets off a renewal.
    youtube.validToken = QStringLiteral("at-other");
    youtube.fault = [&](const HttpRequest& request) -> std::optional<HttpAnswer> {
        // Runs when the renewal arrives and returns no answer of its own, so the fake handles the
        // request with at-2 already valid and the repeated category request passes.
        if (request.url.path() == QLatin1String("/token"))
            youtube.validToken = QStringLiteral("at-2");
        return std::nullopt;
    };
    const auto found = categories();
    ASSERT_TRUE(found.ok()) << found.error().toStdString();
    EXPECT_EQ(service.authorization().accessToken, QStringLiteral("at-2"));
    const auto stored = YouTubeAuthorization::fromSecret(secrets.secrets.value(YouTubeService::kKeychainItemName));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->accessToken, QStringLiteral("at-2"));
    // The address comes from the earlier authorization, so a renewal must carry it over and not
    // store the new token alone.
    EXPECT_EQ(stored->email, QStringLiteral("maker@example.com"));

    // A renewal that is refused ends with a request to sign in again.
    youtube.validToken = QStringLiteral("at-other");
    // The fault above is still set and would make at-2 valid again, but with renewal refused the
    // service gets no new token.
    youtube.refreshAllowed = false;
    const auto refused = categories();
    ASSERT_FALSE(refused.ok());
    EXPECT_TRUE(refused.error().contains(QLatin1String("sign in again"))) << refused.error().toStdString();
}

TEST_F(YouTubeServiceTest, ServerFailuresAreRetriedAFewTimesThenReported)
{
    int failuresLeft = 2;
    youtube.fault = [&](const HttpRequest&) -> std::optional<HttpAnswer> {
        // With 2 to start, the first two requests fail and the third finds 0 and passes, leaving
        // the count below zero and the fake working from then on.
        if (failuresLeft-- > 0)
            return HttpAnswer::json(503, R"({"error":{"message":"Backend Error"}})");
        return std::nullopt;
    };
    EXPECT_TRUE(categories().ok());

    // Far more failures than the service has tries, so it must give up and pass on the server's
    // own message.
    failuresLeft = 100;
    const auto failed = categories();
    ASSERT_FALSE(failed.ok());
    EXPECT_TRUE(failed.error().contains(QLatin1String("Backend Error"))) << failed.error().toStdString();
}

TEST_F(YouTubeServiceTest, SilentServerAndPlainHttpAddressEndWithAClearErrorAndKeepNothing)
{
    struct Case {
        const char* name;
        std::function<void(YouTubeEndpoints&)> adjust;
        bool expired; // the token must be renewed first
        const char* errorPart;
        // Shows where a call stopped: 3 is the first try and two more, 1 is a renewal that is not
        // repeated and lets no category request follow, and 0 means the address was refused before
        // anything was sent.
        int requests; // what reaches the server
    };
    const Case cases[] = {
        {"category list never answered",
         [this](YouTubeEndpoints& endpoints) {
             endpoints.transferTimeoutMs = 200;
             // Only the category path stays silent, so the timeout is that of the list itself.
             youtube.fault = [](const HttpRequest& request) -> std::optional<HttpAnswer> {
                 if (request.url.path().contains(QLatin1String("videoCategories")))
                     return HttpAnswer::never();
                 return std::nullopt;
             };
         },
         false, "did not answer in time", 3},
        {"renewal never answered",
         [this](YouTubeEndpoints& endpoints) {
             endpoints.transferTimeoutMs = 200;
             youtube.fault = [](const HttpRequest&) { return std::optional<HttpAnswer>(HttpAnswer::never()); };
         },
         true, "did not answer in time", 1},
        {"plain http API address",
         [](YouTubeEndpoints& endpoints) { endpoints.apiUrl = QUrl(QStringLiteral("http://www.googleapis.example")); },
         false, "not an https address", 0},
        {"plain http token address with a token to renew",
         [](YouTubeEndpoints& endpoints) { endpoints.tokenUrl = QUrl(QStringLiteral("http://oauth2.example/token")); },
         true, "not an https address", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken afresh from the fake, so one case's address or timeout does not carry over into
        // the next.
        YouTubeEndpoints endpoints = youtube.endpoints();
        c.adjust(endpoints);
        service.setEndpoints(endpoints);
        // Ten seconds in the past makes the service renew before it asks for categories; the empty
        // time lets it ask at once.
        service.setAuthorization({QStringLiteral("at-1"), QStringLiteral("rt-1"),
                                  c.expired ? QDateTime::currentDateTimeUtc().addSecs(-10) : QDateTime(),
                                  QStringLiteral("maker@example.com")});
        server.requests.clear();
        // Cleared after setAuthorization, so anything found at the end was written by the failed
        // call.
        secrets.secrets.clear();
        const auto found = categories();
        ASSERT_FALSE(found.ok());
        EXPECT_TRUE(found.error().contains(QLatin1String(c.errorPart))) << found.error().toStdString();
        EXPECT_EQ(server.requests.size(), c.requests);
        EXPECT_TRUE(secrets.secrets.isEmpty());
        // The plain http cases set no fault themselves and would otherwise inherit the silent
        // server.
        youtube.fault = nullptr;
    }
}

TEST_F(YouTubeServiceTest, StoredAuthorizationIsLoadedAndRemoved)
{
    // An unreadable entry must count as no sign-in, and the callback must still come, or a caller
    // waiting for it would hang.
    secrets.secrets.insert(YouTubeService::kKeychainItemName, "not json");
    YouTubeService broken(youtube.endpoints(), secrets);
    bool loaded = false;
    broken.loadAuthorization([&] { loaded = true; });
    // Checked without spinning the event loop: with the in-memory store the callback runs before
    // loadAuthorization returns.
    EXPECT_TRUE(loaded);
    EXPECT_FALSE(broken.authorization().canAuthorize());

    // Replaces the broken entry under the same key. The access token is empty on purpose: a
    // refresh token alone is enough to authorize.
    secrets.secrets.insert(YouTubeService::kKeychainItemName,
                           YouTubeAuthorization {QString(), QStringLiteral("rt-9"), QDateTime(), QStringLiteral("a@b.c")}.toSecret());
    YouTubeService stored(youtube.endpoints(), secrets);
    stored.loadAuthorization([] { });
    EXPECT_TRUE(stored.authorization().canAuthorize());
    EXPECT_EQ(stored.authorization().email, QStringLiteral("a@b.c"));

    stored.removeAuthorization([] { });
    // Memory and store are both empty as soon as the call returns, whereas the request to /revoke
    // needs the event loop and is waited for below.
    EXPECT_FALSE(stored.authorization().canAuthorize());
    EXPECT_FALSE(secrets.secrets.contains(YouTubeService::kKeychainItemName));
    // The service is asked to withdraw the grant of the account signed out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server.requestsTo(QStringLiteral("/revoke")).isEmpty(); }, 10000));
    // The refresh token is sent, the only one this authorization has.
    EXPECT_EQ(server.requestsTo(QStringLiteral("/revoke")).first().form(QStringLiteral("token")), QStringLiteral("rt-9"));
}

} // namespace
