#pragma once
// The YouTube output: asks for the program's client values when they are not set up, signs the
// user in (the account is kept in the keychain), shows a sheet
// for the video's title, description, keywords, category and privacy, builds the project into
// the temporary movie when the user publishes, and uploads it with a resumable upload showing
// progress and the remaining time. Cancel pauses the upload and asks; the end closes the sheet
// and offers the new video's watch page, or names the error. A failed upload leaves the movie
// where it is.

#include "UploadShareSheet.h"

#include <YouTubeService.h>

#include <QDateTime>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class SignInSheet;

class YoutubeShareWindowController : public UploadShareSheet {
    Q_OBJECT

public:
    // What the window reaches outside the build sheet; an empty part takes the program's own.
    struct UploadParts {
        upload::YouTubeService* service = nullptr; // not owned
        UploadMessages* messages = nullptr;        // not owned
        std::function<void(const QUrl&)> browser;  // where the sign-in page opens
        std::function<void(const QUrl&)> openLink; // where the watch page opens
        std::optional<QString> regionCode;         // the locale's country by default
    };

    static constexpr int kSettingViewHeight = 300;
    static constexpr int kBuildingViewHeight = 89;

    explicit YoutubeShareWindowController(QWidget* parent = nullptr);
    YoutubeShareWindowController(QWidget* parent, Parts parts, UploadParts upload);
    ~YoutubeShareWindowController() override;

    // The program-wide service, made on first use.
    static upload::YouTubeService& youTubeService();

    QString clientID() const { return clientID_; }
    void setClientID(const QString& clientID) { clientID_ = clientID; }
    QString clientSecret() const { return clientSecret_; }
    void setClientSecret(const QString& clientSecret) { clientSecret_ = clientSecret; }

    // Shows the sheet at once when signed in; else signs in first, after asking for the client
    // values when they are not set up.
    void signInYoutube();
    void runSigninThenHandler(std::function<void()> handler);
    bool isSignedIn() const { return !signedInUsername().isNull(); }
    QString signedInUsername() const;
    void signOutYoutube(std::function<void()> done);
    void updateUI();
    void fetchVideoCategories();

    // ---- actions ----
    void changeUserName();

    void uploadToY2B();
    void uploadVideoFile();

    void renderSucceed(const QString& path) override;

    // ---- controls ----
    QWidget* mainView() const { return const_cast<YoutubeShareWindowController*>(this); }
    QLabel* y2bLoginedName() const { return y2bLoginedName_; }
    QComboBox* categoryPopupBtn() const { return categoryPopupBtn_; }
    QLineEdit* titleField() const { return titleField_; }
    QLineEdit* keyWordField() const { return keyWordField_; }
    QPlainTextEdit* descStrTextView() const { return descStrTextView_; }
    QCheckBox* isPrivateBtn() const { return isPrivateBtn_; }
    QPushButton* btnPublish() const { return btnPublish_; }
    QPushButton* btnChangeUser() const { return btnChangeUser_; }
    QLabel* messageField() const { return messageField_; }
    bool isUploading() const { return uploadFileTicket_ != nullptr; }

protected:
    void cancelUpload() override;

private:
    void windowDidLoad();
    void initLanguage();
    void initTitleDescriptionKeyWord();
    void showSheet();
    void useClientValues();
    // Runs `ready` once the client values are there: from the settings, the secret service or
    // the set-up window; a set-up that is cancelled ends the upload.
    void withClientValues(std::function<void()> ready);
    void uploadProgress(qint64 sent, qint64 total);
    void uploadEnded(mv::Result<QString> videoIdentifier);
    void openLink(const QUrl& address);

    UploadParts uploadParts_;
    QString clientID_;
    QString clientSecret_;
    QPointer<SignInSheet> signInSheet_;
    QPointer<upload::ResumableUpload> uploadFileTicket_;
    QLabel* y2bLoginedName_ = nullptr;
    QPushButton* btnChangeUser_ = nullptr;
    QComboBox* categoryPopupBtn_ = nullptr;
    QWidget* updateCagegoryIndicator_ = nullptr;
    QLineEdit* titleField_ = nullptr;
    QLineEdit* keyWordField_ = nullptr;
    QPlainTextEdit* descStrTextView_ = nullptr;
    QCheckBox* isPrivateBtn_ = nullptr;
    QLabel* messageField_ = nullptr;
    QPushButton* btnPublish_ = nullptr;
    QPushButton* btnCancelSheet_ = nullptr;
    QLabel* userNameLabel_ = nullptr;
    QLabel* categoryLabel_ = nullptr;
    QLabel* titleLabel_ = nullptr;
    QLabel* keywordsLabel_ = nullptr;
    QLabel* descriptionLabel_ = nullptr;
};
