#pragma once
// The Facebook output: signs the user in as soon as it is made, then shows a sheet with the
// user's name, a title and a description; publishing builds the project into the temporary
// movie and hands it to the Facebook client's chunked upload, showing progress and the
// remaining time. Cancel asks before it stops the upload; the end closes the sheet and reports
// success or the error. A failed upload leaves the movie where it is.

#include "ExportWindowController.h"

#include <Facebook.h>

#include <QDateTime>
#include <QPointer>

#include <memory>

class QLineEdit;
class QPlainTextEdit;
class QStackedLayout;
class UploadMessages;

class FaceBookShareWindowController : public ExportWindowController, public FacebookDelegate {
    Q_OBJECT

public:
    struct UploadParts {
        UploadMessages* messages = nullptr; // not owned
        std::optional<upload::FacebookEndpoints> endpoints;
        std::optional<QString> applicationID;
        std::function<void(const QUrl&)> browser; // where the sign-in page opens
        QWidget* documentWindow = nullptr;        // the window the sheet stands on; the parent by default
    };

    static constexpr int kSettingViewHeight = 260;
    static constexpr int kBuildingViewHeight = 89;

    // Starts the sign-in.
    explicit FaceBookShareWindowController(QWidget* parent = nullptr);
    FaceBookShareWindowController(QWidget* parent, Parts parts, UploadParts upload);
    ~FaceBookShareWindowController() override;

    // ---- FacebookDelegate ----
    void facebookDidLogined(const QVariantMap& result) override;
    void facebookDidCompleteRequest(const QVariantMap& result) override;
    void facebookDidLogouted(const QVariantMap&) override {}
    void facebookUploading(int32_t percent) override;
    void facebookUploadFinised(const QVariant& result) override;
    void facebookUploadFailed(const QString& error) override;

    // ---- actions ----
    void publish();
    void logOut();
    void cancelExport();
    void cancelSheet();
    void reject() override;
    void cancelUpload();
    // Shows the building view in place of the settings view.
    void gotoBuildingView();

    void showFaceBook();
    void uploadToFaceBook(const std::optional<QByteArray>& movie);
    void renderSucceed(const QString& path) override;

    // ---- controls ----
    QWidget* settingView() const { return settingView_; }
    QWidget* buildingView() const { return buildingView_; }
    QLabel* curUserName() const { return curUserName_; }
    QPushButton* changeUser() const { return changeUser_; }
    QLineEdit* titleField() const { return titleField_; }
    QPlainTextEdit* descStrTextView() const { return descStrTextView_; }
    QPushButton* btnPublish() const { return btnPublish_; }
    bool isUploading() const { return uploadPhase_; }
    Facebook* client() const { return fb_.get(); }

private:
    void makeClient();
    void initLanguage();
    void initTitleDescription();
    void clearUserInfo();
    void updateUserInfo(const QString& name);
    void loginFailedTip(const QString& error);
    void uploadFinishTips(const QString& error);
    void endUpload();

    UploadParts uploadParts_;
    UploadMessages* uploadMessages_ = nullptr;
    std::unique_ptr<UploadMessages> ownUploadMessages_;
    std::unique_ptr<Facebook> fb_;
    QDateTime beginUpload_;
    bool buildStarted_ = false;
    bool uploadPhase_ = false;

    QStackedLayout* views_ = nullptr;
    QWidget* settingView_ = nullptr;
    QWidget* buildingView_ = nullptr;
    QLabel* curUserName_ = nullptr;
    QPushButton* changeUser_ = nullptr;
    QLineEdit* titleField_ = nullptr;
    QPlainTextEdit* descStrTextView_ = nullptr;
    QPushButton* btnPublish_ = nullptr;
    QPushButton* btnClose_ = nullptr;
    QLabel* userNameLabel_ = nullptr;
    QLabel* titleLabel_ = nullptr;
    QLabel* descriptionLabel_ = nullptr;
};
