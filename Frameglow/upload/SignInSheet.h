#pragma once
// The YouTube sign-in sheet: stands on the document's window while the user signs in in the
// browser, and ends with the account (tokens and e-mail address) or with nothing when the
// user cancels or the sign-in fails. The account is handed on, not stored here.

#include <LoopbackSignIn.h>
#include <YouTubeService.h>

#include <QDialog>

#include <functional>
#include <memory>

class QLabel;

class SignInSheet final : public QDialog {
    Q_OBJECT

public:
    using Finished = std::function<void(mv::Result<upload::YouTubeAuthorization>)>;
    // The error of a sign-in that the user ended with Cancel.
    static const QString kCancelled;

    SignInSheet(QWidget* parent, upload::YouTubeService& service, std::function<void(const QUrl&)> browser);
    ~SignInSheet() override;

    // Shows the sheet and opens the browser; `finished` is called once, also on Cancel.
    void run(Finished finished);
    QLabel* messageLabel() const { return message_; }
    // Cancel and Escape: the sign-in ends without an account.
    void reject() override;

private:
    void end(mv::Result<upload::YouTubeAuthorization> result);

    upload::YouTubeService& service_;
    std::unique_ptr<upload::LoopbackSignIn> signIn_;
    Finished finished_;
    QLabel* message_ = nullptr;
};
