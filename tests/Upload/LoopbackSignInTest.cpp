/*
 * Runs whole sign-ins through LoopbackSignIn against a fake token server, with a function standing
 * in for the user's browser. signIn() starts one, passes the authorization page to that function
 * and waits for the result; the function answers by calling the redirect address named in the
 * page, and the code then goes to the server's token address. Tests vary `config`, the server's
 * handler and the browser function, then check both the result and the requests that the server
 * recorded.
 */
#include "UploadFixture.h"

#include <LoopbackSignIn.h>

#include <QTcpSocket>

#include <optional>

using namespace upload;

namespace {

class LoopbackSignInTest : public UploadFixture {
protected:
    LoopbackSignInTest() { config = defaultConfig(); }

    // Builds a fresh configuration on each call, so a test that changes `config` for one case can
    // put it back for the next. It needs the server's port, which is known once the base class has
    // been built.
    SignInConfig defaultConfig() const
    {
        SignInConfig made;
        made.authorizationUrl = server.url(QStringLiteral("/auth"));
        made.tokenUrl = server.url(QStringLiteral("/token"));
        made.clientId = QStringLiteral("client-1");
        made.clientSecret = QStringLiteral("secret-1");
        made.scope = QStringLiteral("videos");
        return made;
    }

    // Returns an empty optional when no result comes within 10 seconds, so callers check
    // has_value() before they look inside. Time limits under test have to be shorter than that, or
    // this wait would end first.
    std::optional<mv::Result<SignInTokens>> signIn(std::function<void(const QUrl&)> browser)
    {
        LoopbackSignIn signIn(config, network_);
        signIn.setBrowser(std::move(browser));
        std::optional<mv::Result<SignInTokens>> result;
        signIn.start([&](mv::Result<SignInTokens> answer) { result = std::move(answer); });
        (void)QTest::qWaitFor([&] { return result.has_value(); }, 10000);
        return result;
    }

    void answerTokens()
    {
        // The path is not looked at: every request gets these tokens, and tests use requestsTo()
        // to see where it went.
        server.handler = [](const HttpRequest&) {
            return HttpAnswer::json(200, R"({"access_token":"at-1","refresh_token":"rt-1","expires_in":3600,"token_type":"Bearer"})");
        };
    }

    // The listener's address of an authorization page, with `query` as the browser's answer.
    static QUrl answerTo(const QUrl& page, const QString& query)
    {
        // The redirect address is percent-coded inside the page's query, so it is decoded in full
        // before it is parsed as an address. setQuery() then replaces the query alone and keeps
        // the listener's host, port and path.
        QUrl back(QUrlQuery(page).queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
        back.setQuery(query);
        return back;
    }
    static QString stateOf(const QUrl& page) { return QUrlQuery(page).queryItemValue(QStringLiteral("state")); }

    // Sends `request` to the listener of `page` on a connection of its own and keeps what comes back.
    QTcpSocket* rawRequest(const QUrl& page, const QByteArray& request)
    {
        const QUrl back(QUrlQuery(page).queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
        // Owned by `sockets_` and not by the sign-in, so a test can still ask for the socket's
        // state after signIn() has returned.
        auto* socket = new QTcpSocket(&sockets_);
        socket->connectToHost(QHostAddress::LocalHost, static_cast<quint16>(back.port()));
        // The socket is still connecting here; Qt holds the bytes back and sends them once it is
        // connected. An empty request opens the connection and sends nothing.
        socket->write(request);
        return socket;
    }

    SignInConfig config;
    QNetworkAccessManager network_;
    QObject sockets_;
};

TEST_F(LoopbackSignInTest, CodeIsExchangedWithItsVerifierForTokens)
{
    answerTokens();
    // The plus and the slash show whether the code is coded properly on its way: a bare plus in
    // the form body would be read back as a space.
    const auto result = signIn(browserAnswering({{QStringLiteral("code"), QStringLiteral("4/code+with/slash")}}));

    ASSERT_TRUE(result.has_value());
    ASSERT_TRUE(result->ok()) << result->error().toStdString();
    EXPECT_EQ(result->value().accessToken, QStringLiteral("at-1"));
    EXPECT_EQ(result->value().refreshToken, QStringLiteral("rt-1"));
    // The answer grants 3600 seconds; asking for more than 3000 leaves ten minutes of slack for a
    // slow run.
    EXPECT_GT(result->value().expiry, QDateTime::currentDateTimeUtc().addSecs(3000));

    // The page asks for a code with a S256 challenge and an unguessable state, and sends the
    // browser back to the loopback.
    const QUrlQuery page(authorizationPage);
    EXPECT_EQ(page.queryItemValue(QStringLiteral("code_challenge_method")), QStringLiteral("S256"));
    EXPECT_EQ(page.queryItemValue(QStringLiteral("client_id")), QStringLiteral("client-1"));
    EXPECT_EQ(page.queryItemValue(QStringLiteral("response_type")), QStringLiteral("code"));
    // 32 bytes make 43 characters of base64url without padding. The decoded size is checked, so
    // the length of the random value counts and not that of its text.
    EXPECT_EQ(QByteArray::fromBase64(stateOf(authorizationPage).toLatin1(), QByteArray::Base64UrlEncoding).size(), 32);
    EXPECT_TRUE(QUrl(page.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded)).host() == QStringLiteral("127.0.0.1"));
    // The token request proves it holds the verifier of that challenge, and carries the code unchanged.
    const auto tokenRequests = server.requestsTo(QStringLiteral("/token"));
    // Stops the test here when the count is wrong, since first() on an empty list is not allowed.
    ASSERT_EQ(tokenRequests.size(), 1);
    const HttpRequest& exchange = tokenRequests.first();
    EXPECT_EQ(exchange.form(QStringLiteral("code")), QStringLiteral("4/code+with/slash"))
        << exchange.body.toStdString();
    EXPECT_EQ(exchange.form(QStringLiteral("code_verifier")).size(), 64);
    // Works the challenge out again from the verifier in the token request and compares it with
    // the one in the page, which ties the two requests together.
    EXPECT_EQ(LoopbackSignIn::codeChallenge(exchange.form(QStringLiteral("code_verifier")).toLatin1()),
              page.queryItemValue(QStringLiteral("code_challenge")).toLatin1());
    // Both requests have to name the same redirect address, with the port of this very sign-in.
    EXPECT_EQ(exchange.form(QStringLiteral("redirect_uri")), page.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
}

// Each case pairs what the browser brings back with what the token server would answer. The first
// three end at the browser's answer, so their token answer is a mere filler; the others get as far
// as the exchange and fail on its reply.
TEST_F(LoopbackSignInTest, RefusalsAndUnusableTokenAnswersFailWithAFixedReason)
{
    struct Case {
        const char* name;
        QList<std::pair<QString, QString>> browser;
        HttpAnswer tokenAnswer;
        // A piece of the expected message that belongs to one kind of failure, so a case that
        // fails for another reason is noticed.
        const char* errorPart;
    };
    // Stands in for the description in the browser's answer. None of it may show up in the error,
    // which the check for "evil" below makes sure of, while the token server's own "Bad code" is
    // expected to be passed on.
    const QString forged = QStringLiteral("Your account is locked. <a href=\"https://evil.example\">Sign in here</a>");
    const Case cases[] = {
        {"user denied", {{QStringLiteral("error"), QStringLiteral("access_denied")}}, HttpAnswer::json(200, "{}"),
         "refused in the browser"},
        {"server error with a description of its own",
         {{QStringLiteral("error"), QStringLiteral("server_error")}, {QStringLiteral("error_description"), forged}},
         HttpAnswer::json(200, "{}"), "did not sign you in"},
        {"no code", {{QStringLiteral("scope"), QStringLiteral("x")}}, HttpAnswer::json(200, "{}"), "no usable code"},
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
        server.requests.clear();
        // Refers to the case of this round, so it is set again in each one.
        server.handler = [&](const HttpRequest&) { return c.tokenAnswer; };
        const auto result = signIn(browserAnswering(c.browser));
        ASSERT_TRUE(result.has_value());
        ASSERT_FALSE(result->ok());
        EXPECT_TRUE(result->error().contains(QLatin1String(c.errorPart))) << result->error().toStdString();
        EXPECT_FALSE(result->error().contains(QLatin1String("evil"))) << result->error().toStdString();
    }
}

// In each case a wrong answer reaches the listener first and the right one follows. The wrong one
// must get a 400 and leave the sign-in open, and only the right code may be exchanged.
TEST_F(LoopbackSignInTest, AnswersWithoutTheSignInsStateAreRefusedAndTheSignInGoesOn)
{
    struct Case {
        const char* name;
        QString forged; // the answer a page of someone else's sends first; "%1" stands for the right state
    };
    const Case cases[] = {
        {"error redirect without state", QStringLiteral("error=access_denied&error_description=Your+account+is+locked")},
        {"error redirect with a wrong state", QStringLiteral("error=server_error&state=guessed")},
        {"code without state", QStringLiteral("code=attacker-code")},
        {"code with a wrong state", QStringLiteral("code=attacker-code&state=%1x")},
        {"code with the state twice", QStringLiteral("code=attacker-code&state=guessed&state=%1")},
    };
    answerTokens();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.requests.clear();
        // Starts at 0, so a wrong answer that gets no HTTP reply at all also fails the check for
        // 400.
        int forgedStatus = 0;
        const auto result = signIn([&](const QUrl& page) {
            // A copy of the text is changed, as the case itself is const. With a state of "abc"
            // the pattern "%1x" becomes "abcx", which starts with the right state and must still
            // be refused.
            QNetworkReply* forged = network_.get(QNetworkRequest(answerTo(page, QString(c.forged).replace(QLatin1String("%1"), stateOf(page)))));
            // The right answer is sent only when the wrong one has been dealt with, which fixes
            // their order. `page` is captured by value because the reference ends with the browser
            // function, long before this slot runs.
            QObject::connect(forged, &QNetworkReply::finished, forged, [&, forged, page] {
                forged->deleteLater();
                forgedStatus = forged->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                // The user's own browser comes back afterwards.
                QUrlQuery real;
                real.addQueryItem(QStringLiteral("code"), QStringLiteral("real-code"));
                real.addQueryItem(QStringLiteral("state"), stateOf(page));
                QNetworkReply* answer = network_.get(QNetworkRequest(answerTo(page, real.toString())));
                QObject::connect(answer, &QNetworkReply::finished, answer, &QObject::deleteLater);
            });
        });
        EXPECT_EQ(forgedStatus, 400);
        ASSERT_TRUE(result.has_value());
        ASSERT_TRUE(result->ok()) << result->error().toStdString();
        const auto exchanged = server.requestsTo(QStringLiteral("/token"));
        // A single exchange, checked below to carry "real-code", shows that the code of the wrong
        // answer was not sent to the token server.
        ASSERT_EQ(exchanged.size(), 1);
        EXPECT_EQ(exchanged.first().form(QStringLiteral("code")), QStringLiteral("real-code"));
    }
}

// Two connections that never complete a request are opened ahead of the proper answer. The sign-in
// has to succeed beside them, and both must end up closed.
TEST_F(LoopbackSignInTest, HugeAndSilentConnectionsAreClosedWithoutEndingTheSignIn)
{
    answerTokens();
    // Short enough for the silent connection to run out well within the 5 seconds waited for it
    // below.
    config.idleConnectionMs = 300;
    QTcpSocket* huge = nullptr;
    QTcpSocket* silent = nullptr;
    const auto result = signIn([&](const QUrl& page) {
        silent = rawRequest(page, QByteArray());
        // 1 << 20 is 1048576 characters with no line end after them, so the listener can never see
        // a complete request line.
        huge = rawRequest(page, "GET /?" + QByteArray(1 << 20, 'a'));
        QUrlQuery real;
        real.addQueryItem(QStringLiteral("code"), QStringLiteral("real-code"));
        real.addQueryItem(QStringLiteral("state"), stateOf(page));
        QNetworkReply* answer = network_.get(QNetworkRequest(answerTo(page, real.toString())));
        QObject::connect(answer, &QNetworkReply::finished, answer, &QObject::deleteLater);
    });
    ASSERT_TRUE(result.has_value());
    ASSERT_TRUE(result->ok()) << result->error().toStdString();
    // Closed after a few KiB, before the rest of the line was read.
    EXPECT_TRUE(QTest::qWaitFor([&] { return huge->state() == QAbstractSocket::UnconnectedState; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return silent->state() == QAbstractSocket::UnconnectedState; }, 5000));
    // Neither of the odd connections may lead to a token request of its own.
    EXPECT_EQ(server.requestsTo(QStringLiteral("/token")).size(), 1);
}

// Each case breaks one step, from the configuration to the size of the token answer. Besides the
// message, the loop checks that nothing reaches the second server, that the exchange is not
// repeated and that a late answer to the listener gets an error.
TEST_F(LoopbackSignInTest, SignInsThatGoWrongEndWithAClearErrorAndSendNothingFurther)
{
    // The target of the redirect case. It must stay without requests in every round, as a request
    // here would mean the redirect had been followed.
    FakeHttpServer elsewhere;
    struct Case {
        const char* name;
        // Runs after the defaults are back in place, so a case states only what it changes.
        std::function<void()> arrange;
        bool browserAnswers;
        const char* errorPart;
        // True unless a row says otherwise; only the last row sets it to false.
        bool reachesServer = true;
    };
    const Case cases[] = {
        {"silent token address",
         [&] {
             // Far below the 10 seconds that signIn() waits, so the sign-in's own limit is what
             // ends this case.
             config.transferTimeoutMs = 300;
             server.handler = [](const HttpRequest&) { return HttpAnswer::never(); };
         },
         true, "did not answer in time"},
        {"token exchange redirected elsewhere",
         [&] {
             server.handler = [&](const HttpRequest&) {
                 // A 307 asks the client to repeat the POST with the same body, which here would
                 // carry the code and its verifier to the other server.
                 return HttpAnswer {307, {{"Location", elsewhere.url(QStringLiteral("/token")).toEncoded()}}, {}};
             };
         },
         true, "error 307"},
        {"token answer too large",
         [&] { server.handler = [](const HttpRequest&) { return HttpAnswer::json(200, QByteArray(3 << 20, ' ')); }; },
         true, "too large"},
        {"browser never comes back", [&] { config.signInTimeoutMs = 300; }, false, "took too long"},
        {"plain http token address",
         [&] { config.tokenUrl = QUrl(QStringLiteral("http://accounts.example.com/token")); }, true,
         "not an https address", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The defaults come first and arrange() last; the other way round each case would lose its
        // own change.
        config = defaultConfig();
        answerTokens();
        server.requests.clear();
        // Emptied so that isValid() further down tells whether a page was opened in this round and
        // not in an earlier one.
        authorizationPage.clear();
        c.arrange();
        std::function<void(const QUrl&)> browser = browserAnswering({{QStringLiteral("code"), QStringLiteral("c1")}});
        // Notes the page without answering it; the late request at the end of the loop still needs
        // its redirect address.
        if (!c.browserAnswers)
            browser = [&](const QUrl& page) { authorizationPage = page; };
        const auto result = signIn(browser);
        ASSERT_TRUE(result.has_value());
        ASSERT_FALSE(result->ok());
        EXPECT_TRUE(result->error().contains(QLatin1String(c.errorPart))) << result->error().toStdString();
        EXPECT_TRUE(elsewhere.requests.isEmpty());
        // At most one and not exactly one, since the case without a browser answer ends before
        // there is a code to exchange.
        EXPECT_LE(server.requestsTo(QStringLiteral("/token")).size(), 1);
        // An unsuitable token address is turned down before the browser is involved, so neither a
        // request nor a page may exist.
        if (!c.reachesServer) {
            EXPECT_TRUE(server.requests.isEmpty());
            EXPECT_FALSE(authorizationPage.isValid());
        }
        // Nobody listens any more for a late answer.
        if (authorizationPage.isValid()) {
            QNetworkReply* late = network_.get(QNetworkRequest(answerTo(authorizationPage, QStringLiteral("code=c2"))));
            // late->error() says nothing certain until the reply has finished, so the test waits
            // for that first.
            ASSERT_TRUE(QTest::qWaitFor([&] { return late->isFinished(); }, 5000));
            EXPECT_NE(late->error(), QNetworkReply::NoError);
            delete late;
        }
    }
}

// The one test that calls start() itself and sets no browser function, so the sign-in falls back
// on its own way to open a page. It checks that the failure comes through the callback and not
// from within start().
TEST_F(LoopbackSignInTest, ADesktopWithoutABrowserEndsTheSignInAtOnce)
{
    // The test program has no desktop to open a page on.
    LoopbackSignIn signIn(config, network_);
    std::optional<mv::Result<SignInTokens>> result;
    signIn.start([&](mv::Result<SignInTokens> answer) { result = std::move(answer); });
    EXPECT_FALSE(result.has_value()); // told after start() has returned
    // Two seconds are enough because nothing has to time out: the failure to open a page is itself
    // the end of the sign-in.
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 2000));
    ASSERT_FALSE(result->ok());
    EXPECT_TRUE(result->error().contains(QLatin1String("web browser")));
}

} // namespace
