/*
 * Signs a user in with an OAuth 2 authorization code and PKCE: it listens on a loopback port,
 * sends the browser to the service's page, takes the redirect as a small HTTP request and trades
 * its code for tokens. Control runs from start() through serveNextConnection(), readRequest() and
 * browserAnswered() to exchangeCode(), and success, failure and timeout all end in finish().
 * cancel() is the common reset, used before a run, after it and at destruction. The state and the
 * verifier belong to one run, and connection_ and exchange_ name the only socket and token request
 * whose signals still count.
 */
#include "LoopbackSignIn.h"

#include <Log.h>

#include <QCryptographicHash>
#include <QDesktopServices>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QUrlQuery>

namespace upload {

namespace {

const QString kService = QStringLiteral("The sign-in service");

// The result is URL-safe and longer than the input: 32 bytes become 43 characters and 48 bytes
// become 64, which fits the 43 to 128 that PKCE asks of a verifier.
QByteArray randomText(int bytes)
{
    QByteArray random(bytes, Qt::Uninitialized);
    // The system generator is used because these texts must not be predictable; every
    // uninitialized byte is overwritten.
    QRandomGenerator::system()->generate(random.begin(), random.end());
    return random.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// Compares without stopping at the first difference, so the time taken tells nothing of the
// secret.
bool sameSecret(const QByteArray& given, const QByteArray& secret)
{
    // This early return gives away only the length, and a state made from 32 bytes always has 43
    // characters.
    if (given.size() != secret.size())
        return false;
    unsigned char difference = 0;
    // A bit that differs anywhere stays set to the end, so the result is 0 only when all bytes
    // match.
    for (qsizetype i = 0; i < secret.size(); ++i)
        difference |= static_cast<unsigned char>(given[i] ^ secret[i]);
    return difference == 0;
}

// A server's word for the log: printable ASCII only, short.
std::string forLog(const QString& text)
{
    // A line break in the text would let a server write log lines of its own; "bad\nline" is shown
    // as "bad?line".
    std::string shown;
    for (const QChar c : text.left(64))
        shown += c.unicode() >= 0x20 && c.unicode() < 0x7f ? static_cast<char>(c.unicode()) : '?';
    return shown;
}

// The default stands for 431, the one other status that readRequest() sends; a new status needs
// its own case.
const char* reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    default:
        return "Request Header Fields Too Large";
    }
}

} // namespace

// Callers compare an error with this text to tell a refusal from a failure, so no other error may
// use the same words.
const QString LoopbackSignIn::kRefusedByUser = QStringLiteral("The sign-in was refused in the browser.");

mv::Result<SignInTokens> tokensFromAnswer(const QByteArray& body)
{
    const auto object = jsonObject(body);
    if (!object)
        return mv::fail(object.error());
    const auto access = stringField(object.value(), QStringLiteral("access_token"));
    // The token goes into the header of later requests, so an empty or oversized one is refused
    // here rather than failing there.
    if (!access || access->isEmpty() || access->size() > 4096)
        return mv::fail(QStringLiteral("The sign-in service sent no usable access token."));
    const auto type = stringField(object.value(), QStringLiteral("token_type"));
    // A missing type is accepted, and "Bearer" and "bearer" count the same; another type would
    // have to be sent in a way the callers do not know.
    if (type && type->compare(QLatin1String("bearer"), Qt::CaseInsensitive) != 0)
        return mv::fail(QStringLiteral("The sign-in service sent a token of an unknown type."));
    SignInTokens tokens;
    tokens.accessToken = *access;
    tokens.refreshToken = stringField(object.value(), QStringLiteral("refresh_token")).value_or(QString()).left(4096);
    // A lifetime of 3600 gives an expiry one hour from now. It is capped at ten years, 315360000
    // seconds, so that a huge number cannot carry the date out of range. Without the field the
    // expiry keeps its default.
    if (const auto lifetime = integerField(object.value(), QStringLiteral("expires_in")))
        tokens.expiry = QDateTime::currentDateTimeUtc().addSecs(std::min<qint64>(*lifetime, 10LL * 365 * 24 * 3600));
    return tokens;
}

// The browser's address carries only this hash, and the verifier follows later, straight to the
// token address. Someone who sees the redirect and its code therefore still lacks what the
// exchange needs.
QByteArray LoopbackSignIn::codeChallenge(const QByteArray& verifier)
{
    return QCryptographicHash::hash(verifier, QCryptographicHash::Sha256)
        .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// The network manager is borrowed, not owned, and must outlive this object, since cancel() may
// still abort a request made with it.
LoopbackSignIn::LoopbackSignIn(SignInConfig config, QNetworkAccessManager& network, QObject* parent)
    : QObject(parent)
    , config_(std::move(config))
    , network_(network)
{
    browser_ = [this](const QUrl& url) {
        if (QDesktopServices::openUrl(url))
            return;
        // Told after start() has returned, and only to the sign-in that asked.
        QMetaObject::invokeMethod(this, [this, run = run_] {
            if (run == run_)
                finish(mv::fail(QStringLiteral("No web browser could be opened for the sign-in.")));
        }, Qt::QueuedConnection);
    };
    // The browser's connections wait in line; the listener serves one at a time.
    listener_.setMaxPendingConnections(8);
    // While a connection is being served a new one only waits; it is fetched when the current one
    // is answered, closed or timed out.
    connect(&listener_, &QTcpServer::newConnection, this, [this] {
        if (!connection_)
            serveNextConnection();
    });
    idleTimer_.setSingleShot(true);
    // Browsers may open a connection and send nothing on it. As one is served at a time, it would
    // hold up the real answer behind it. The pointer is cleared before the abort so that the
    // disconnected handler does not fetch the next connection as well.
    connect(&idleTimer_, &QTimer::timeout, this, [this] {
        MV_LOG_INFO("the sign-in closed a browser connection that sent no whole request");
        if (QTcpSocket* connection = std::exchange(connection_, nullptr)) {
            connection->abort();
            connection->deleteLater();
        }
        serveNextConnection();
    });
    // Covers the whole run, the token exchange included, because only cancel() stops it.
    signInTimer_.setSingleShot(true);
    connect(&signInTimer_, &QTimer::timeout, this,
            [this] { finish(mv::fail(QStringLiteral("The sign-in took too long; please try again."))); });
}

LoopbackSignIn::~LoopbackSignIn()
{
    finished_ = nullptr;
    cancel();
}

void LoopbackSignIn::start(Finished finished)
{
    cancel();
    // Stored after cancel(), which clears the callback of an earlier run; that run ends
    // unreported. The failures just below call this one before start() returns.
    finished_ = std::move(finished);
    if (const auto insecure = insecureServiceUrl(QStringLiteral("sign-in"), {config_.authorizationUrl, config_.tokenUrl})) {
        finish(mv::fail(*insecure));
        return;
    }
    state_ = randomText(32);
    verifier_ = randomText(48);
    // Port 0 lets the system choose a free port, and the loopback address keeps other machines
    // from connecting.
    if (!listener_.listen(QHostAddress::LocalHost, 0)) {
        finish(mv::fail(QStringLiteral("The sign-in cannot listen for the browser's answer.")));
        return;
    }
    redirectUri_ = QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(listener_.serverPort()));

    QUrl page = config_.authorizationUrl;
    // Begins with the query already in the configured address, so its own parameters survive.
    QUrlQuery query(page);
    query.addQueryItem(QStringLiteral("response_type"), QStringLiteral("code"));
    query.addQueryItem(QStringLiteral("client_id"), config_.clientId);
    query.addQueryItem(QStringLiteral("redirect_uri"), redirectUri_.toString());
    if (!config_.scope.isEmpty())
        query.addQueryItem(QStringLiteral("scope"), config_.scope);
    query.addQueryItem(QStringLiteral("state"), QString::fromLatin1(state_));
    query.addQueryItem(QStringLiteral("code_challenge"), QString::fromLatin1(codeChallenge(verifier_)));
    query.addQueryItem(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
    page.setQuery(query);
    signInTimer_.start(config_.signInTimeoutMs);
    browser_(page);
}

void LoopbackSignIn::cancel()
{
    // Makes a queued "no browser" report of the ended run stale, so it cannot fail the next one.
    ++run_;
    finished_ = nullptr;
    signInTimer_.stop();
    idleTimer_.stop();
    listener_.close();
    while (QTcpSocket* waiting = listener_.nextPendingConnection()) {
        waiting->abort();
        waiting->deleteLater();
    }
    // Cleared before the abort for the same reason as the request below: the disconnected handler
    // then ignores this socket.
    if (QTcpSocket* connection = std::exchange(connection_, nullptr)) {
        connection->abort();
        connection->deleteLater();
    }
    // Forgotten before it is aborted, so that its end is not taken for an answer.
    if (QNetworkReply* exchange = std::exchange(exchange_, nullptr)) {
        exchange->abort();
        exchange->deleteLater();
    }
    request_.clear();
    state_.clear();
    verifier_.clear();
}

// May be called at any time: it does nothing while a connection is being served, when none waits
// or once the listener is closed.
void LoopbackSignIn::serveNextConnection()
{
    if (connection_ || !listener_.isListening())
        return;
    connection_ = listener_.nextPendingConnection();
    if (!connection_)
        return;
    request_.clear();
    // Qt reads no more from the system than the largest request we take.
    connection_->setReadBufferSize(kMaxRequestBytes + 1);
    QTcpSocket* connection = connection_;
    connect(connection, &QTcpSocket::readyRead, this, [this, connection] {
        if (connection == connection_)
            readRequest();
    });
    connect(connection, &QTcpSocket::disconnected, this, [this, connection] {
        if (connection != connection_)
            return;
        connection_ = nullptr;
        connection->deleteLater();
        idleTimer_.stop();
        serveNextConnection();
    });
    // Started once per connection and not renewed by arriving bytes, so it limits the whole
    // request; a client that sends one byte at a time gains nothing.
    idleTimer_.start(config_.idleConnectionMs);
    // Bytes that came before the handler was connected raise no further signal, so without this a
    // complete request could lie unread until the timeout.
    if (connection->bytesAvailable() > 0)
        readRequest();
}

void LoopbackSignIn::readRequest()
{
    // Reads up to one byte past the limit, which is enough to tell a request that is too large
    // from one that just fits.
    request_ += connection_->read(kMaxRequestBytes + 1 - request_.size());
    const qsizetype headerEnd = request_.indexOf("\r\n\r\n");
    if (headerEnd < 0 && request_.size() <= kMaxRequestBytes)
        return;
    // A refused request closes only its own connection. Here and in the refusals below, the
    // sign-in goes on waiting with the next one.
    if (headerEnd < 0 || headerEnd > kMaxRequestBytes) {
        answerBrowser(431, QStringLiteral("The request is too large."));
        serveNextConnection();
        return;
    }
    // "GET /?code=...&state=... HTTP/1.1"; the headers and any body are not needed.
    const QList<QByteArray> words = request_.left(request_.indexOf("\r\n")).split(' ');
    // "GET /?code=a HTTP/1.1" gives exactly three words. The target must begin with a slash
    // because it is joined to the loopback address below.
    if (words.size() != 3 || !words[1].startsWith('/') || !words[2].startsWith("HTTP/1.")) {
        answerBrowser(400, QStringLiteral("The request cannot be read."));
        serveNextConnection();
        return;
    }
    if (words[0] != "GET") {
        answerBrowser(405, QStringLiteral("Only the browser's answer is taken here."));
        serveNextConnection();
        return;
    }
    const QUrl target = QUrl::fromEncoded("http://127.0.0.1" + words[1]);
    // Browsers also ask for things like /favicon.ico; these get a 404 and must not end the
    // sign-in.
    if (!target.isValid() || target.path() != QLatin1String("/")) {
        answerBrowser(404, QStringLiteral("Not found."));
        serveNextConnection();
        return;
    }
    browserAnswered(target);
}

void LoopbackSignIn::answerBrowser(int status, const QString& page)
{
    idleTimer_.stop();
    // Giving up the pointer first frees the place for the next connection and makes the
    // disconnected handler ignore this one.
    QTcpSocket* connection = std::exchange(connection_, nullptr);
    if (!connection)
        return;
    const QByteArray body = page.toUtf8();
    connection->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status)
                      + "\r\nContent-Type: text/plain; charset=utf-8\r\nCache-Control: no-store\r\nContent-Length: "
                      + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    // The socket may be destroyed as soon as the event loop runs again, so the answer is handed to
    // the system before that.
    connection->flush();
    connection->disconnectFromHost();
    connection->deleteLater();
}

void LoopbackSignIn::browserAnswered(const QUrl& target)
{
    const QUrlQuery query(target);
    // Nothing of an answer counts before its state is the sign-in's own: any page the browser
    // visits can send it here.
    const QStringList states = query.allQueryItemValues(QStringLiteral("state"), QUrl::FullyDecoded);
    // Exactly one state is accepted, so "state=a&state=b" is refused whatever the values. The
    // sign-in stays open after a wrong state, since the true answer may still come.
    if (states.size() != 1 || !sameSecret(states.first().toLatin1(), state_)) {
        MV_LOG_WARN("the sign-in refused a browser answer without its state");
        answerBrowser(400, QStringLiteral("This answer does not belong to a sign-in of Montavio."));
        serveNextConnection();
        return;
    }
    // From here the run has its answer: no further connection is taken, so a reloaded page cannot
    // start a second exchange.
    listener_.close();
    if (query.hasQueryItem(QStringLiteral("error"))) {
        const QString error = query.queryItemValue(QStringLiteral("error"), QUrl::FullyDecoded);
        MV_LOG_WARN("the sign-in service answered with error {}", forLog(error));
        // The page is sent before finish(), whose cancel() would abort a connection that is still
        // open.
        answerBrowser(200, QStringLiteral("The sign-in did not succeed. You may close this page."));
        // "access_denied" is the OAuth code for a refused request; only this one becomes the
        // refusal that callers recognise.
        finish(mv::fail(error == QLatin1String("access_denied")
                            ? kRefusedByUser
                            : QStringLiteral("The sign-in service did not sign you in; please try again.")));
        return;
    }
    const QString code = query.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
    if (code.isEmpty() || code.size() > 2048) {
        answerBrowser(400, QStringLiteral("The sign-in did not succeed. You may close this page."));
        finish(mv::fail(QStringLiteral("The sign-in service sent no usable code.")));
        return;
    }
    // Sent before the exchange, so the page says no more than that the answer arrived; its result
    // goes to the caller.
    answerBrowser(200, QStringLiteral("Montavio has your answer; you may close this page."));
    exchangeCode(code);
}

void LoopbackSignIn::exchangeCode(const QString& code)
{
    QList<std::pair<QString, QString>> fields {{QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
                                               {QStringLiteral("code"), code},
                                               {QStringLiteral("redirect_uri"), redirectUri_.toString()},
                                               {QStringLiteral("client_id"), config_.clientId},
                                               {QStringLiteral("code_verifier"), QString::fromLatin1(verifier_)}};
    // A client without a secret leaves the field out altogether; the verifier is what ties its
    // request to the code.
    if (!config_.clientSecret.isEmpty())
        fields.append({QStringLiteral("client_secret"), config_.clientSecret});
    QNetworkRequest request = apiRequest(config_.tokenUrl, config_.transferTimeoutMs);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    exchange_ = network_.post(request, formBody(fields));
    limitAnswerSize(*exchange_);
    QNetworkReply* reply = exchange_;
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        if (reply != exchange_)
            return;
        exchange_ = nullptr;
        reply->deleteLater();
        // A reply closed by an abort has nothing to read and is treated as an empty body; the
        // error test below then reports it.
        const QByteArray body = reply->isOpen() ? reply->readAll() : QByteArray();
        // A redirect is an error here: the code and the verifier go to the token address only.
        if (reply->error() != QNetworkReply::NoError || httpStatus(*reply) != 200) {
            finish(mv::fail(replyError(*reply, body, kService)));
            return;
        }
        finish(tokensFromAnswer(body));
    });
}

void LoopbackSignIn::finish(mv::Result<SignInTokens> result)
{
    // Taken out before cancel(), which would clear it. It is called last, with the object already
    // reset, so it may start a new sign-in; a second finish() finds no callback and reports
    // nothing.
    Finished finished = std::move(finished_);
    cancel();
    if (!result)
        MV_LOG_WARN("sign-in failed: {}", result.error().toStdString());
    if (finished)
        finished(std::move(result));
}

} // namespace upload
