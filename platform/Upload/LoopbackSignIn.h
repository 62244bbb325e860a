#pragma once
// OAuth 2 sign-in in the user's browser: the authorization code flow with a redirect to a
// listener of our own on the loopback address and a PKCE challenge (S256), then the code
// exchanged for tokens. The browser's answer counts only with the sign-in's own `state` (32
// random bytes); answers without it are refused and the sign-in goes on. The listener serves one
// connection at a time, reads at most a few KiB of a request, closes connections that stay
// silent and ends with the sign-in, which has a time limit of its own. The exchange follows no
// redirect and its answer is bounded and checked field by field before anything is kept. The
// tokens are handed to the caller only; storing them is the caller's business (the keychain).

#include "ServerAnswer.h"

#include <Result.h>

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QTimer>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class QTcpSocket;

namespace upload {

struct SignInConfig {
    QUrl authorizationUrl;
    QUrl tokenUrl;
    QString clientId;
    QString clientSecret; // may be empty (public clients)
    QString scope;
    int transferTimeoutMs = kTransferTimeoutMs;
    int signInTimeoutMs = 5 * 60 * 1000; // from opening the browser to the tokens
    int idleConnectionMs = 10'000;       // a browser connection that sends no whole request in time is closed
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

    // The error of a sign-in that the user refused in the browser.
    static const QString kRefusedByUser;
    // The largest request the listener reads; a longer one is refused.
    static constexpr qsizetype kMaxRequestBytes = 8 * 1024;

    LoopbackSignIn(SignInConfig config, QNetworkAccessManager& network, QObject* parent = nullptr);
    ~LoopbackSignIn() override;

    // Opens the authorization page; by default in the user's browser (a desktop without one ends
    // the sign-in at once).
    void setBrowser(std::function<void(const QUrl&)> browser) { browser_ = std::move(browser); }
    // Starts listening and opens the browser; `finished` is called once, unless cancelled first.
    void start(Finished finished);
    // Stops listening and drops the exchange; `finished` is not called.
    void cancel();
    // The code verifier's challenge sent with the authorization (base64url of its SHA-256).
    static QByteArray codeChallenge(const QByteArray& verifier);

private:
    void serveNextConnection();
    void readRequest();
    void answerBrowser(int status, const QString& page);
    void browserAnswered(const QUrl& target);
    void exchangeCode(const QString& code);
    void finish(mv::Result<SignInTokens> result);

    SignInConfig config_;
    QNetworkAccessManager& network_;
    std::function<void(const QUrl&)> browser_;
    Finished finished_;
    QByteArray state_;
    QByteArray verifier_;
    QUrl redirectUri_;
    QTcpServer listener_;
    QTcpSocket* connection_ = nullptr; // the one being served
    QByteArray request_;
    QTimer idleTimer_;
    QTimer signInTimer_;
    QNetworkReply* exchange_ = nullptr;
    int run_ = 0; // which start() a late report belongs to
};

} // namespace upload
