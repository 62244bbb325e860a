#pragma once
// The YouTube Data API as the upload window uses it: the signed-in account (kept in the
// keychain under "Montavio: YouTube"), its e-mail address, the video categories of a region
// (every result page, network failures retried) and the resumable upload of a new video. Access
// tokens are renewed with the refresh token when they run out or are refused. Answers arrive on
// the main thread.

#include "ResumableUpload.h"
#include "ServerAnswer.h"

#include <Result.h>

#include <QDateTime>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

class SecretStore;

namespace upload {

// Where the service is reached; the program reads them from its settings, tests point them at
// a local server.
struct YouTubeEndpoints {
    QUrl authorizationUrl;
    QUrl tokenUrl;
    QUrl revokeUrl; // where a signed-out account's grant is withdrawn; none: not withdrawn
    QUrl userInfoUrl;
    QUrl apiUrl; // the API's root: "<root>/youtube/v3/...", "<root>/upload/youtube/v3/videos"
    QString clientId;
    QString clientSecret;
    QString scope;
    int retryDelayMs = 1000;
    int transferTimeoutMs = kTransferTimeoutMs;
    qint64 chunkBytes = 8 << 20; // a multiple of 256 KiB

    // What is wrong with an address that is not https (loopback excepted); nothing when all are
    // secure. Nothing is sent to a service that has one.
    std::optional<QString> insecureAddress() const;
};

struct YouTubeAuthorization {
    QString accessToken;
    QString refreshToken;
    QDateTime expiry;
    QString email;

    bool canAuthorize() const { return !accessToken.isEmpty() || !refreshToken.isEmpty(); }
    // The keychain form, and back; nothing for a secret that is not one.
    QByteArray toSecret() const;
    static std::optional<YouTubeAuthorization> fromSecret(const QByteArray& secret);
};

struct VideoCategory {
    QString identifier;
    QString title;
};

class YouTubeService final : public QObject {
    Q_OBJECT

public:
    static const QString kKeychainItemName;

    YouTubeService(YouTubeEndpoints endpoints, SecretStore& secrets, QObject* parent = nullptr);

    const YouTubeEndpoints& endpoints() const { return endpoints_; }
    void setEndpoints(YouTubeEndpoints endpoints) { endpoints_ = std::move(endpoints); }
    QNetworkAccessManager& network() { return network_; }
    SecretStore& secrets() { return secrets_; }

    const YouTubeAuthorization& authorization() const { return authorization_; }
    void setAuthorization(YouTubeAuthorization authorization) { authorization_ = std::move(authorization); }
    // Reads the stored account once; later calls answer at once.
    void loadAuthorization(std::function<void()> done);
    // Keeps the account as the service's and in the keychain; `done` tells whether the keychain
    // took it (the service keeps it for this run either way).
    void storeAuthorization(YouTubeAuthorization authorization, std::function<void(bool kept)> done);
    // Forgets the account here and in the keychain, and asks the service to withdraw its grant
    // (without waiting for the answer).
    void removeAuthorization(std::function<void()> done);

    // A usable access token, renewed first when it has run out (or `renew`).
    void withAccessToken(bool renew, std::function<void(mv::Result<QString>)> done);
    // The e-mail address of the account of `accessToken`.
    void fetchUserEmail(const QString& accessToken, std::function<void(mv::Result<QString>)> done);
    void fetchVideoCategories(const QString& regionCode, std::function<void(mv::Result<std::vector<VideoCategory>>)> done);
    // A new resumable upload of the file; started at once. Fails when the file cannot be read.
    mv::Result<ResumableUpload*> insertVideo(const QJsonObject& video, const QString& filePath, const QString& mimeType);

private:
    void fetchCategoryPage(const QString& regionCode, const QString& pageToken, std::vector<VideoCategory> found,
                           int page, int attempt, bool renewed, std::function<void(mv::Result<std::vector<VideoCategory>>)> done);

    YouTubeEndpoints endpoints_;
    SecretStore& secrets_;
    QNetworkAccessManager network_;
    YouTubeAuthorization authorization_;
    bool loaded_ = false;
};

} // namespace upload
