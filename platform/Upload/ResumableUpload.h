#pragma once
// One resumable upload of a movie file: the session is opened with the video's description,
// the file goes in chunks, each acknowledged by the server; an interrupted chunk is followed by
// a question for what the server holds and the upload goes on from there. Paused, it stops
// sending; resumed, it asks and goes on; cancelled, it ends without reporting. The upload
// address the server gives must lie on the service's own origin. The file is only read.

#include <Result.h>

#include <QFile>
#include <QJsonObject>
#include <QObject>
#include <QTimer>
#include <QUrl>

#include <functional>

class QNetworkReply;

namespace upload {

class YouTubeService;

class ResumableUpload final : public QObject {
    Q_OBJECT

public:
    // Failures in a row, and answers in a row that take nothing more of the file, before the
    // upload fails.
    static constexpr int kMaxRetries = 3;

    ResumableUpload(YouTubeService& service, QJsonObject video, const QString& filePath, QString mimeType,
                    QObject* parent = nullptr);
    ~ResumableUpload() override;

    // Opens the file; false when it cannot be read.
    bool open();
    void start();
    void pause();
    void resume();
    void cancel();
    bool isPaused() const { return paused_; }

    // Bytes the server has taken or that are on their way, and the file's size.
    std::function<void(qint64 sent, qint64 total)> progress;
    // The new video's identifier, or why the upload failed. Not called after cancel().
    std::function<void(mv::Result<QString> videoIdentifier)> finished;

private:
    void openSession(bool renewed);
    void sendChunk(qint64 offset);
    void putChunk(qint64 offset, const QByteArray& chunk);
    void askStatus();
    void handleSessionAnswer(QNetworkReply* reply, bool renewed);
    void handleTransferAnswer(QNetworkReply* reply);
    void interrupted(const QString& error);
    void refused(const QString& error);
    void finish(mv::Result<QString> result);
    QNetworkReply* track(QNetworkReply* reply);
    void dropReply();

    YouTubeService& service_;
    QJsonObject video_;
    QFile file_;
    QString mimeType_;
    qint64 total_ = 0;
    qint64 acknowledged_ = 0;
    QUrl location_;
    QString accessToken_;
    QNetworkReply* reply_ = nullptr;
    QTimer retryTimer_;
    int failures_ = 0;
    int stalls_ = 0; // answers in a row that took nothing more of the movie
    int readGeneration_ = 0;
    bool renewedForTransfer_ = false;
    bool paused_ = false;
    bool ended_ = false;
};

} // namespace upload
