#include "LoopbackSignIn.h"

#include "ServerAnswer.h"

#include <Log.h>

#include <QCryptographicHash>
#include <QDesktopServices>
#include <QHostAddress>
#include <QNetworkReply>
#include <QOAuth2AuthorizationCodeFlow>
#include <QOAuthHttpServerReplyHandler>
#include <QRandomGenerator>

namespace upload {

// The loopback listener, whose token answers are checked here instead of being trusted.
class TokenReplyHandler final : public QOAuthHttpServerReplyHandler {
public:
    using QOAuthHttpServerReplyHandler::QOAuthHttpServerReplyHandler;

    void networkReplyFinished(QNetworkReply* reply) override
    {
        reply->deleteLater();
        const QByteArray body = reply->readAll();
        if (reply->error() != QNetworkReply::NoError || httpStatus(*reply) != 200) {
            checked(mv::fail(replyError(*reply, body, QStringLiteral("The sign-in service"))));
            return;
        }
        checked(tokensFromAnswer(body));
    }

    std::function<void(mv::Result<SignInTokens>)> checked;
};

mv::Result<SignInTokens> tokensFromAnswer(const QByteArray& body)
{
    const auto object = jsonObject(body);
    if (!object)
        return mv::fail(object.error());
    const auto access = stringField(object.value(), QStringLiteral("access_token"));
    if (!access || access->isEmpty() || access->size() > 4096)
        return mv::fail(QStringLiteral("The sign-in service sent no usable access token."));
    const auto type = stringField(object.value(), QStringLiteral("token_type"));
    if (type && type->compare(QLatin1String("bearer"), Qt::CaseInsensitive) != 0)
        return mv::fail(QStringLiteral("The sign-in service sent a token of an unknown type."));
    SignInTokens tokens;
    tokens.accessToken = *access;
    tokens.refreshToken = stringField(object.value(), QStringLiteral("refresh_token")).value_or(QString()).left(4096);
    if (const auto lifetime = integerField(object.value(), QStringLiteral("expires_in")))
        tokens.expiry = QDateTime::currentDateTimeUtc().addSecs(std::min<qint64>(*lifetime, 10LL * 365 * 24 * 3600));
    return tokens;
}

QByteArray LoopbackSignIn::codeChallenge(const QByteArray& verifier)
{
    return QCryptographicHash::hash(verifier, QCryptographicHash::Sha256)
        .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

LoopbackSignIn::LoopbackSignIn(SignInConfig config, QNetworkAccessManager& network, QObject* parent)
    : QObject(parent)
    , config_(std::move(config))
    , network_(network)
    , browser_([](const QUrl& url) { QDesktopServices::openUrl(url); })
{
}

LoopbackSignIn::~LoopbackSignIn()
{
    // Gone with the sign-in, before the network it used: never destroyed from the flow's own
    // signals (those end through cancel()).
    finished_ = nullptr;
    handler_ = nullptr;
    flow_.reset();
}

void LoopbackSignIn::start(Finished finished)
{
    cancel();
    finished_ = std::move(finished);
    QByteArray random(48, Qt::Uninitialized);
    QRandomGenerator::system()->generate(random.begin(), random.end());
    verifier_ = random.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);

    flow_ = std::make_unique<QOAuth2AuthorizationCodeFlow>(&network_);
    flow_->setAuthorizationUrl(config_.authorizationUrl);
    flow_->setAccessTokenUrl(config_.tokenUrl);
    flow_->setClientIdentifier(config_.clientId);
    flow_->setClientIdentifierSharedKey(config_.clientSecret);
    flow_->setScope(config_.scope);
    handler_ = new TokenReplyHandler(QHostAddress::LocalHost, 0, flow_.get());
    if (!handler_->isListening()) {
        finish(mv::fail(QStringLiteral("The sign-in cannot listen for the browser's answer.")));
        return;
    }
    handler_->setCallbackText(QStringLiteral("Montavio has your answer; you may close this page."));
    flow_->setReplyHandler(handler_);
    const QByteArray verifier = verifier_;
    flow_->setModifyParametersFunction([verifier](QAbstractOAuth::Stage stage, QMultiMap<QString, QVariant>* parameters) {
        if (stage == QAbstractOAuth::Stage::RequestingAuthorization) {
            parameters->insert(QStringLiteral("code_challenge"), QString::fromLatin1(codeChallenge(verifier)));
            parameters->insert(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
        } else if (stage == QAbstractOAuth::Stage::RequestingAccessToken) {
            // The code arrives percent-encoded from the browser's redirect.
            const QString code = parameters->value(QStringLiteral("code")).toString();
            parameters->replace(QStringLiteral("code"), QUrl::fromPercentEncoding(code.toUtf8()));
            parameters->insert(QStringLiteral("code_verifier"), QString::fromLatin1(verifier));
        }
    });
    connect(flow_.get(), &QAbstractOAuth::authorizeWithBrowser, this, [this](const QUrl& url) { browser_(url); });
    connect(flow_.get(), &QAbstractOAuth2::error, this, [this](const QString& error, const QString& description, const QUrl&) {
        finish(mv::fail(description.isEmpty() ? error : description));
    });
    handler_->checked = [this](mv::Result<SignInTokens> result) { finish(std::move(result)); };
    flow_->grant();
}

void LoopbackSignIn::cancel()
{
    finished_ = nullptr;
    if (flow_) {
        // Deleted later: this may run inside one of the flow's own signals.
        flow_.release()->deleteLater();
        handler_ = nullptr;
    }
}

void LoopbackSignIn::finish(mv::Result<SignInTokens> result)
{
    Finished finished = std::move(finished_);
    cancel();
    if (!result)
        MV_LOG_WARN("sign-in failed: {}", result.error().toStdString());
    if (finished)
        finished(std::move(result));
}

} // namespace upload
