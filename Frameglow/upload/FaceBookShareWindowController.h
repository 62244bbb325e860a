#pragma once
// The Facebook output: signs the user in as soon as it is made, then shows a sheet with the
// user's name, a title and a description; publishing builds the project into the temporary
// movie, which only its owner may read, and hands it to the Facebook client's chunked upload,
// showing progress and the remaining time. Cancel asks before it stops the upload; the end closes the sheet and reports
// success or the error. A failed upload leaves the movie where it is.

#include "UploadShareSheet.h"

#include <Facebook.h>

#include <QDateTime>
#include <QPointer>

#include <memory>

class QLineEdit;
class QPlainTextEdit;

class FaceBookShareWindowController : public UploadShareSheet, public FacebookDelegate {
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

    // Starts the sign-in, or asks for the application identifier first when none is set.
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
    void logOut();

    void showFaceBook();
    // Hands the built movie (when it can be read) to the client, which sends it from the disk.
    void uploadToFaceBook(bool movieReadable);
    void renderSucceed(const QString& path) override;

    // ---- controls ----
    QLabel* curUserName() const { return curUserName_; }
    QPushButton* changeUser() const { return changeUser_; }
    QLineEdit* titleField() const { return titleField_; }
    QPlainTextEdit* descStrTextView() const { return descStrTextView_; }
    QPushButton* btnPublish() const { return btnPublish_; }
    bool isUploading() const { return uploadPhase_; }
    Facebook* client() const { return fb_.get(); }

protected:
    void cancelUpload() override;

private:
    void makeClient();
    void askForApplicationID();
    void initLanguage();
    void initTitleDescription();
    void clearUserInfo();
    void updateUserInfo(const QString& name);
    void loginFailedTip(const QString& error);

    UploadParts uploadParts_;
    std::unique_ptr<Facebook> fb_;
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
