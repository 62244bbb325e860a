#pragma once
// The questions and messages of the upload windows: the stop question and the sign-in failure
// (put to the whole program), the result of an upload, the offer to open the new video and a
// sign-in or secret that the secret service did not keep (sheets on the document's window). What a server
// sent is shown as plain text. The program shows message boxes; tests give fakes that record and
// answer. None of them blocks the caller.

#include <QString>
#include <QUrl>

#include <functional>

class UploadMessages {
public:
    virtual ~UploadMessages() = default;
    // "Lan_Do_You_ReallyStr" / "Lan_Choose_yesStr" about "Lan_uploadingStr", "Lan_Yes" and "Lan_No".
    virtual void askToStopUpload(std::function<void(bool stop)> answered) = 0;
    // `title` with "Lan_OK" and the message.
    virtual void showUploadResult(const QString& title, const QString& message) = 0;
    // "Lan_Upload_successfullyStr" / "Lan_BrowserTip" with "Lan_Browse" and "Lan_Later".
    virtual void offerToOpen(const QUrl& address, std::function<void(bool open)> answered) = 0;
    // "Lan_Login_failed" with the error text.
    virtual void showLoginFailed(const QString& error) = 0;
    // `service` with "Lan_Keychain_Failed": a sign-in or client secret will be asked for again.
    virtual void showKeychainFailed(const QString& service) = 0;
};
