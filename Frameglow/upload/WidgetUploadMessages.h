#pragma once
// The upload windows' messages as message boxes, each deleting itself when answered. Their texts
// are plain: a server's words never become a link or markup.

#include "UploadMessages.h"

#include <QPointer>
#include <QWidget>

class WidgetUploadMessages final : public UploadMessages {
public:
    // `window`: the document's window (the active window when none).
    explicit WidgetUploadMessages(QWidget* window = nullptr);

    void askToStopUpload(std::function<void(bool stop)> answered) override;
    void showUploadResult(const QString& title, const QString& message) override;
    void offerToOpen(const QUrl& address, std::function<void(bool open)> answered) override;
    void showLoginFailed(const QString& error) override;
    void showKeychainFailed(const QString& service) override;

private:
    QWidget* window() const;

    QPointer<QWidget> window_;
};
