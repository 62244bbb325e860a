/*
 * Runs a browser sign-in behind a small modal dialog and hands the outcome to one callback. run()
 * chains two asynchronous steps, the token exchange and then the e-mail lookup with the new access
 * token. Success, failure and Cancel all leave through end(), which stops the sign-in and hides
 * the sheet before it reports.
 */
#include "SignInSheet.h"

#include <Localization.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

const QString SignInSheet::kCancelled = QStringLiteral("The sign-in was cancelled.");

SignInSheet::SignInSheet(QWidget* parent, upload::YouTubeService& service, std::function<void(const QUrl&)> browser)
    : QDialog(parent)
    , service_(service)
{
    setObjectName(QStringLiteral("YouTubeSignInSheet"));
    setWindowTitle(QStringLiteral("YouTube"));
    setWindowModality(Qt::WindowModal);
    setMinimumWidth(420);
    const upload::YouTubeEndpoints& endpoints = service.endpoints();
    // The values are matched by position, so their order must follow the fields of SignInConfig.
    upload::SignInConfig config {endpoints.authorizationUrl, endpoints.tokenUrl, endpoints.clientId, endpoints.clientSecret,
                                 endpoints.scope};
    config.transferTimeoutMs = endpoints.transferTimeoutMs;
    signIn_ = std::make_unique<upload::LoopbackSignIn>(config, service.network());
    if (browser)
        signIn_->setBrowser(std::move(browser));

    message_ = new QLabel(QStringLiteral("Sign in to YouTube in your web browser, then come back here."), this);
    message_->setWordWrap(true);
    message_->setTextFormat(Qt::PlainText);
    auto* cancel = new QPushButton(mv::localizedString(QStringLiteral("Lan_Cancel")), this);
    connect(cancel, &QPushButton::clicked, this, &SignInSheet::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(message_);
    layout->addLayout(buttons);
}

SignInSheet::~SignInSheet()
{
    // With the callback dropped first, destroying the sheet reports nothing to the caller.
    finished_ = nullptr;
}

void SignInSheet::run(Finished finished)
{
    finished_ = std::move(finished);
    open();
    QPointer<SignInSheet> self(this);
    // Both lambdas hold a QPointer because an answer can arrive after the sheet is deleted; the
    // pointer is null then and the answer is dropped.
    signIn_->start([self](mv::Result<upload::SignInTokens> tokens) {
        if (!self)
            return;
        if (!tokens) {
            self->end(mv::fail(tokens.error()));
            return;
        }
        // Copied for the second lambda, because `tokens` may be gone when the e-mail answer comes.
        const upload::SignInTokens got = tokens.value();
        self->service_.fetchUserEmail(got.accessToken, [self, got](mv::Result<QString> email) {
            if (!self)
                return;
            // A failed e-mail lookup ends the whole sign-in: the tokens already obtained are not
            // handed on.
            if (!email) {
                self->end(mv::fail(email.error()));
                return;
            }
            self->end(upload::YouTubeAuthorization {got.accessToken, got.refreshToken, got.expiry, email.value()});
        });
    });
}

void SignInSheet::reject()
{
    end(mv::fail(kCancelled));
}

void SignInSheet::end(mv::Result<upload::YouTubeAuthorization> result)
{
    signIn_->cancel();
    hide();
    // The callback runs from a local, so it stays alive even if it destroys the sheet and
    // finished_ with it.
    if (Finished finished = std::move(finished_))
        finished(std::move(result));
}
