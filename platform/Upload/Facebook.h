#pragma once
// The Facebook client: signs the user in through the browser (OAuth 2, loopback redirect,
// PKCE), asks the Graph API for the user, and uploads a video file in chunks (start, transfer,
// finish), each chunk read from the disk off the main thread and acknowledged by the offsets
// the server sends; a failed chunk is sent again a few times before the upload fails. The
// access token is kept in memory only, for as long as the client lives, and withdrawn at
// sign-out. Every report goes to the delegate on the main thread.

#include "FacebookDelegate.h"
#include "ServerAnswer.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class QNetworkReply;

namespace upload {

class LoopbackSignIn;

struct FacebookEndpoints {
    QUrl authorizationUrl;
    QUrl tokenUrl;
    QUrl graphUrl;      // "<graph>/me"
    QUrl graphVideoUrl; // "<graph video>/me/videos"
    QString scope;
    int retryDelayMs = 1000;
    int transferTimeoutMs = kTransferTimeoutMs;
    int loginTimeoutMs = 5 * 60 * 1000; // the whole sign-in in the browser
    qint64 chunkBytes = 4 << 20; // the largest chunk sent, whatever the server asks for

    // What is wrong with an address that is not https (loopback excepted); nothing when all are
    // secure. Nothing is sent to a service that has one.
    std::optional<QString> insecureAddress() const;
};

} // namespace upload

class Facebook final : public QObject {
    Q_OBJECT

public:
    // The error text of a sign-in that the user refused.
    static const QString kUserDenied;
    // Failures in a row of one chunk before the upload fails.
    static constexpr int kMaxRetries = 3;

    Facebook(QString applicationID, FacebookDelegate* delegate, upload::FacebookEndpoints endpoints, QObject* parent = nullptr);
    ~Facebook() override;

    void setBrowser(std::function<void(const QUrl&)> browser) { browser_ = std::move(browser); }

    void login();
    void logout();
    bool isLoggedIn() const { return !accessToken_.isEmpty(); }
    void sendRequest(const QString& path);
    // "title", "description", "file" and, under the movie file's name, its path. The file is
    // read a chunk at a time while it is sent.
    void uploadVideo(const QVariantMap& parameters);
    void stopUpload();

private:
    void loginFinished(bool valid, const QString& error);
    void postPhase(const QString& phase, std::function<void(QNetworkReply*)> answered);
    void startUpload();
    void sendChunk();
    void postChunk(qint64 start, const QByteArray& chunk);
    void offsetsAnswered(const QByteArray& body, bool afterChunk);
    void finishUpload();
    void retryOrFail(const QString& error, std::function<void()> again);
    void failUpload(const QString& error);
    void endUpload();
    void reportPercent(qint64 sent);
    QNetworkReply* track(QNetworkReply* reply);
    void dropReply();

    QString applicationID_;
    FacebookDelegate* delegate_;
    upload::FacebookEndpoints endpoints_;
    QNetworkAccessManager network_;
    std::function<void(const QUrl&)> browser_;
    std::unique_ptr<upload::LoopbackSignIn> signIn_;
    QString accessToken_;

    // The running upload.
    bool uploading_ = false;
    QString moviePath_;
    qint64 movieSize_ = 0;
    int readGeneration_ = 0;
    QString title_;
    QString description_;
    QString sessionID_;
    qint64 startOffset_ = 0;
    qint64 endOffset_ = 0;
    int failures_ = 0;
    int lastPercent_ = -1;
    QNetworkReply* reply_ = nullptr;
    QTimer retryTimer_;
};
