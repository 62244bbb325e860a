#include "UploadFixture.h"

#include <LoopbackSignIn.h>

#include <optional>

using namespace upload;

namespace {

class LoopbackSignInTest : public UploadFixture {
protected:
    std::optional<mv::Result<SignInTokens>> signIn(std::function<void(const QUrl&)> browser)
    {
        LoopbackSignIn signIn(SignInConfig {server.url(QStringLiteral("/auth")), server.url(QStringLiteral("/token")),
                                            QStringLiteral("client-1"), QStringLiteral("secret-1"), QStringLiteral("videos")},
                              network_);
        signIn.setBrowser(std::move(browser));
        std::optional<mv::Result<SignInTokens>> result;
        signIn.start([&](mv::Result<SignInTokens> answer) { result = std::move(answer); });
        (void)QTest::qWaitFor([&] { return result.has_value(); }, 10000);
        return result;
    }

    QNetworkAccessManager network_;
};

TEST_F(LoopbackSignInTest, CodeIsExchangedWithItsVerifierForTokens)
{
    server.handler = [](const HttpRequest&) {
        return HttpAnswer::json(200, R"({"access_token":"at-1","refresh_token":"rt-1","expires_in":3600,"token_type":"Bearer"})");
    };
    const auto result = signIn(browserAnswering({{QStringLiteral("code"), QStringLiteral("4/code+with/slash")}}));

    ASSERT_TRUE(result.has_value());
    ASSERT_TRUE(result->ok()) << result->error().toStdString();
    EXPECT_EQ(result->value().accessToken, QStringLiteral("at-1"));
    EXPECT_EQ(result->value().refreshToken, QStringLiteral("rt-1"));
    EXPECT_GT(result->value().expiry, QDateTime::currentDateTimeUtc().addSecs(3000));

    // The page asks for a code with a S256 challenge and sends the browser back to the loopback.
    const QUrlQuery page(authorizationPage);
    EXPECT_EQ(page.queryItemValue(QStringLiteral("code_challenge_method")), QStringLiteral("S256"));
    EXPECT_EQ(page.queryItemValue(QStringLiteral("client_id")), QStringLiteral("client-1"));
    EXPECT_TRUE(QUrl(page.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded)).host() == QStringLiteral("127.0.0.1"));
    // The token request proves it holds the verifier of that challenge, and carries the code unchanged.
    const auto tokenRequests = server.requestsTo(QStringLiteral("/token"));
    ASSERT_EQ(tokenRequests.size(), 1);
    const HttpRequest& exchange = tokenRequests.first();
    EXPECT_EQ(exchange.form(QStringLiteral("code")), QStringLiteral("4/code+with/slash"))
        << exchange.body.toStdString();
    EXPECT_EQ(LoopbackSignIn::codeChallenge(exchange.form(QStringLiteral("code_verifier")).toLatin1()),
              page.queryItemValue(QStringLiteral("code_challenge")).toLatin1());
}

TEST_F(LoopbackSignInTest, RefusalsAndUnusableTokenAnswersFailWithAReason)
{
    struct Case {
        const char* name;
        QList<std::pair<QString, QString>> browser;
        HttpAnswer tokenAnswer;
        const char* errorPart;
    };
    const Case cases[] = {
        {"user denied", {{QStringLiteral("error"), QStringLiteral("access_denied")}}, HttpAnswer::json(200, "{}"), "access_denied"},
        {"code refused", {{QStringLiteral("code"), QStringLiteral("c")}},
         HttpAnswer::json(400, R"({"error":"invalid_grant","error_description":"Bad code"})"), "Bad code"},
        {"token of wrong type", {{QStringLiteral("code"), QStringLiteral("c")}},
         HttpAnswer::json(200, R"({"access_token":17})"), "no usable access token"},
        {"not JSON", {{QStringLiteral("code"), QStringLiteral("c")}}, HttpAnswer::json(200, "<html>"), "cannot be read"},
        {"unknown token type", {{QStringLiteral("code"), QStringLiteral("c")}},
         HttpAnswer::json(200, R"({"access_token":"a","token_type":"mac"})"), "unknown type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.handler = [&](const HttpRequest&) { return c.tokenAnswer; };
        const auto result = signIn(browserAnswering(c.browser));
        ASSERT_TRUE(result.has_value());
        ASSERT_FALSE(result->ok());
        EXPECT_TRUE(result->error().contains(QLatin1String(c.errorPart))) << result->error().toStdString();
    }
}

} // namespace
