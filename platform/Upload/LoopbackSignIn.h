#pragma once
// OAuth 2 sign-in in the user's browser: the authorization code flow with a redirect to a
// listener on the loopback address and a PKCE challenge (S256), then the code exchanged for
// tokens. The token answer is checked field by field before anything is kept. The tokens are
// handed to the caller only; storing them is the caller's business (the keychain).

#include <Result.h>

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QNetworkAccessManager;
class QOAuth2AuthorizationCodeFlow;

namespace upload {

class TokenReplyHandler;

struct SignInConfig {
    QUrl authorizationUrl;
    QUrl tokenUrl;
    QString clientId;
    QString clientSecret; // may be empty (public clients)
    QString scope;
};

struct SignInTokens {
    QString accessToken;
    QString refreshToken;
    QDateTime expiry; // invalid when the server gave none
};

// Reads a token endpoint's answer (JSON): an access token and, when given, a refresh token and
// a lifetime in seconds.
mv::Result<SignInTokens> tokensFromAnswer(const QByteArray& body);

class LoopbackSignIn final : public QObject {
    Q_OBJECT

public:
    using Finished = std::function<void(mv::Result<SignInTokens>)>;

    LoopbackSignIn(SignInConfig config, QNetworkAccessManager& network, QObject* parent = nullptr);
    ~LoopbackSignIn() override;

    // Opens the authorization page; by default in the user's browser.
    void setBrowser(std::function<void(const QUrl&)> browser) { browser_ = std::move(browser); }
    // Starts listening and opens the browser; `finished` is called once, unless cancelled first.
    void start(Finished finished);
    // Stops listening; `finished` is not called.
    void cancel();
    // The code verifier's challenge sent with the authorization (base64url of its SHA-256).
    static QByteArray codeChallenge(const QByteArray& verifier);

private:
    void finish(mv::Result<SignInTokens> result);

    SignInConfig config_;
    QNetworkAccessManager& network_;
    std::function<void(const QUrl&)> browser_;
    Finished finished_;
    QByteArray verifier_;
    std::unique_ptr<QOAuth2AuthorizationCodeFlow> flow_;
    TokenReplyHandler* handler_ = nullptr; // owned by flow_
};

} // namespace upload
