/*
 * Carries a Facebook video upload from sign-in to the reported result. The constructor builds the
 * controls with Publish disabled, makes the client and either signs in or asks for an application
 * identifier. A valid sign-in requests the user's name and opens the sheet, and the arriving name
 * enables Publish. After the build, renderSucceed checks the movie on the build thread and posts
 * the upload to the main thread. The client reports back through the delegate methods, and
 * uploadPhase_ tells cancelUpload whether there is an upload to stop. The client is replaced on
 * log-out and when a new identifier is given.
 */
#include "FaceBookShareWindowController.h"

#include "KDConfig.h"
#include "UploadRules.h"
#include "UploadSettings.h"
#include "UploadSetupWindow.h"
#include "UploadMessages.h"

#include <Localization.h>
#include <Log.h>
#include <SecretStore.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString text(const char* key)
{
    return mv::localizedString(QLatin1String(key));
}

} // namespace

FaceBookShareWindowController::FaceBookShareWindowController(QWidget* parent)
    : FaceBookShareWindowController(parent, Parts {}, UploadParts {})
{
}

// The base is initialised before uploadParts_, so messages is read before the struct is moved
// from.
FaceBookShareWindowController::FaceBookShareWindowController(QWidget* parent, Parts parts, UploadParts uploadParts)
    : UploadShareSheet(parent, std::move(parts), uploadParts.messages, kSettingViewHeight, kBuildingViewHeight)
    , uploadParts_(std::move(uploadParts))
{
    // Parts the caller left out come from the settings. After these two checks both optionals hold
    // a value, which the plain dereferences here, in makeClient and in askForApplicationID rely
    // on.
    if (!uploadParts_.endpoints)
        uploadParts_.endpoints = UploadSettings::facebookEndpoints();
    if (!uploadParts_.applicationID)
        uploadParts_.applicationID = UploadSettings::facebookApplicationID();
    setObjectName(QStringLiteral("FaceBookUploadingWin"));
    setMinimumWidth(460);

    // The name comes from the server: shown as plain text.
    curUserName_ = new QLabel(settingView());
    curUserName_->setTextFormat(Qt::PlainText);
    changeUser_ = new QPushButton(settingView());
    titleField_ = new QLineEdit(settingView());
    descStrTextView_ = new QPlainTextEdit(settingView());
    // Tab moves on to the next control instead of typing a tab into the description.
    descStrTextView_->setTabChangesFocus(true);
    descStrTextView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    btnPublish_ = new QPushButton(settingView());
    btnPublish_->setDefault(true);
    btnClose_ = new QPushButton(settingView());
    userNameLabel_ = new QLabel(settingView());
    titleLabel_ = new QLabel(settingView());
    descriptionLabel_ = new QLabel(settingView());
    auto* account = new QHBoxLayout;
    account->addWidget(curUserName_, 1);
    account->addWidget(changeUser_);
    auto* form = new QFormLayout;
    form->addRow(userNameLabel_, account);
    form->addRow(titleLabel_, titleField_);
    form->addRow(descriptionLabel_, descStrTextView_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnClose_);
    buttons->addWidget(btnPublish_);
    auto* setting = new QVBoxLayout(settingView());
    setting->addLayout(form);
    setting->addLayout(buttons);

    showDetailsFirst();

    connect(btnPublish_, &QPushButton::clicked, this, &UploadShareSheet::publish);
    connect(changeUser_, &QPushButton::clicked, this, &FaceBookShareWindowController::logOut);
    connect(btnClose_, &QPushButton::clicked, this, &UploadShareSheet::cancelSheet);
    initLanguage();
    initTitleDescription();
    // Publish and Change stay disabled until updateUserInfo has a name to show.
    clearUserInfo();

    // Made even when the identifier is missing, so fb_ is set in both branches;
    // askForApplicationID replaces it once an identifier is saved.
    makeClient();
    if (UploadSetupWindow::missing(UploadSetupWindow::Service::Facebook, {*uploadParts_.applicationID, QString()}).isEmpty())
        fb_->login();
    else
        askForApplicationID();
}

void FaceBookShareWindowController::askForApplicationID()
{
    // Not set up: the user is told what is missing and may give it here.
    QWidget* window = uploadParts_.documentWindow ? uploadParts_.documentWindow : parentWidget();
    auto* setup = new UploadSetupWindow(window, UploadSetupWindow::Service::Facebook, {*uploadParts_.applicationID, QString()},
                                        KeychainSecretStore::shared());
    // The setup window stands on another widget and may outlive this sheet; the guarded pointer
    // turns null then and the answer is dropped.
    QPointer<FaceBookShareWindowController> self(this);
    setup->run([self](std::optional<UploadSetupWindow::Values> saved) {
        if (!self)
            return;
        // Closing the setup without saving ends the attempt, with the same call that follows a
        // failed sign-in.
        if (!saved) {
            KDConfig::showFlowPlayAndFullButton(true);
            return;
        }
        // The client takes the identifier when it is constructed, so a new value needs a new
        // client before login.
        self->uploadParts_.applicationID = saved->clientID;
        self->makeClient();
        self->fb_->login();
    });
}

FaceBookShareWindowController::~FaceBookShareWindowController()
{
    // The client holds this object as its delegate, so it is destroyed first, while the other
    // members and the delegate methods still exist.
    fb_.reset();
}

void FaceBookShareWindowController::makeClient()
{
    fb_ = std::make_unique<Facebook>(*uploadParts_.applicationID, this, *uploadParts_.endpoints);
    // Belongs to the client, not to the sheet, so it has to be set again on every new one.
    if (uploadParts_.browser)
        fb_->setBrowser(uploadParts_.browser);
}

void FaceBookShareWindowController::initLanguage()
{
    setWindowTitle(QStringLiteral("Facebook"));
    userNameLabel_->setText(text("Lan_User_Name"));
    titleLabel_->setText(text("Lan_Title"));
    descriptionLabel_->setText(text("Lan_Description"));
    changeUser_->setText(text("Lan_Change"));
    btnPublish_->setText(text("Lan_Publish"));
    btnClose_->setText(text("Lan_Close"));
    cancelButton()->setText(text("Lan_Stop"));
}

void FaceBookShareWindowController::initTitleDescription()
{
    titleField_->setText(UploadRules::formatText(text("Lan_Title_HereStr"), {QApplication::applicationName()}));
    descStrTextView_->setPlainText(text("Lan_Add_Title_aobutStr"));
}

// ---- sign-in ----------------------------------------------------------------------------------

void FaceBookShareWindowController::facebookDidLogined(const QVariantMap& result)
{
    if (result.value(QStringLiteral("valid")).toBool()) {
        clearUserInfo();
        fb_->sendRequest(QStringLiteral("me"));
        // Posted, so the sheet opens outside the client's callback. It may appear before the name
        // has arrived, with Publish still disabled.
        post([this] { showFaceBook(); });
        return;
    }
    fb_->logout();
    const QString error = result.value(QStringLiteral("error")).toString();
    // The error is captured by value because result is only a reference and the posted call runs
    // later.
    post([this, error] { loginFailedTip(error); });
}

void FaceBookShareWindowController::loginFailedTip(const QString& error)
{
    // A user who refused the sign-in already knows, so no message is shown; the call below is made
    // in either case.
    if (error != Facebook::kUserDenied)
        uploadMessages().showLoginFailed(error);
    KDConfig::showFlowPlayAndFullButton(true);
}

void FaceBookShareWindowController::facebookDidCompleteRequest(const QVariantMap& result)
{
    // Only the answer to the "me" request carries the user's name; answers to other requests are
    // ignored.
    if (result.value(QStringLiteral("request")).toString() == QLatin1String("me"))
        updateUserInfo(UploadRules::facebookUserName(result.value(QStringLiteral("result")).toString()));
}

void FaceBookShareWindowController::clearUserInfo()
{
    curUserName_->clear();
    changeUser_->setEnabled(false);
    btnPublish_->setEnabled(false);
    // The bar is reset as well, so a new sign-in does not start with the progress of an earlier
    // upload.
    progressIndicator()->setValue(0);
}

void FaceBookShareWindowController::updateUserInfo(const QString& name)
{
    curUserName_->setText(name);
    changeUser_->setEnabled(true);
    btnPublish_->setEnabled(true);
}

void FaceBookShareWindowController::showFaceBook()
{
    // Changing the parent without passing the flags would turn the dialog into an embedded child
    // widget. It also hides the widget, so it is done before open and only when the parent
    // differs.
    if (uploadParts_.documentWindow && parentWidget() != uploadParts_.documentWindow)
        setParent(uploadParts_.documentWindow, windowFlags());
    open();
}

// Ends the session and at once starts a sign-in for another user. The old client is destroyed
// after its logout and a new one made, so no state of the old object is carried over. The sheet
// closes meanwhile; facebookDidLogined opens it again when the sign-in is valid.
void FaceBookShareWindowController::logOut()
{
    fb_->logout();
    fb_.reset();
    makeClient();
    done(QDialog::Rejected);
    hide();
    fb_->login();
}

// ---- publish, build, upload -------------------------------------------------------------------

void FaceBookShareWindowController::renderSucceed(const QString& path)
{
    // Looked at here, on the build thread: the main thread does not wait for the disk.
    makeMoviePrivate(path);
    const QFileInfo movie(path);
    const bool readable = movie.isFile() && movie.isReadable();
    // An unreadable movie does not end the run here: the flag travels on into the upload
    // dictionary, and the log keeps the path.
    if (!readable)
        MV_LOG_ERROR("the movie {} cannot be read for the Facebook upload", path.toStdString());
    // The stop is checked inside the posted call, since the user may press it between the end of
    // the build and this moment.
    post([this, readable] {
        if (stoppedByUser())
            return;
        uploadToFaceBook(readable);
    });
}

void FaceBookShareWindowController::uploadToFaceBook(bool movieReadable)
{
    // Built first, while the fields and the export path still hold what the user published; the
    // export format and the slideshows are let go at the end.
    const QVariantMap dictionary = UploadRules::facebookUploadDictionary(
        titleField_->text(), descStrTextView_->toPlainText(), exportFilePath(), movieReadable);
    // Phase and start time are set before the client starts, so its first progress report finds
    // them in place.
    uploadPhase_ = true;
    beginUpload_ = QDateTime::currentDateTimeUtc();
    fb_->uploadVideo(dictionary);
    progressText()->setText(text("Lan_Prepare uploadingStr"));
    // The client reports whole percents, so the bar's range has to be 0 to 100 from here on.
    progressIndicator()->setRange(0, 100);
    progressIndicator()->setValue(0);
    cancelButton()->setEnabled(true);
    setExportFormat(QString());
    setSlideshows(nullptr);
}

void FaceBookShareWindowController::facebookUploading(int32_t percent)
{
    // The bar gets a clamped value, while the progress text gets the percent as reported and its
    // fraction: 45 gives 0.45. Dividing by 100.0 avoids integer division, which would give 0 for
    // every value below 100.
    progressIndicator()->setValue(std::clamp(percent, 0, 100));
    showUploadProgress(percent, percent / 100.0);
}

void FaceBookShareWindowController::facebookUploadFinised(const QVariant&)
{
    progressText()->setText(text("Lan_Upload_successfullyStr"));
    // Nothing is left to stop, so Cancel is switched off before the upload phase is ended.
    cancelButton()->setEnabled(false);
    endUpload();
    post([this] { showUploadResult(QStringLiteral("FaceBook"), QString()); });
}

void FaceBookShareWindowController::facebookUploadFailed(const QString& error)
{
    endUpload();
    // The same report as after success, but with the client's error text. It is posted so that the
    // client's callback has returned before the result is shown.
    post([this, error] { showUploadResult(QStringLiteral("FaceBook"), error); });
}

// ---- cancel -----------------------------------------------------------------------------------

void FaceBookShareWindowController::cancelUpload()
{
    // The question is answered later through a callback, and the sheet may have been destroyed by
    // then.
    QPointer<FaceBookShareWindowController> self(this);
    uploadMessages().askToStopUpload([self](bool stop) {
        MV_LOG_INFO("returnCode = {}", stop ? 1 : 0);
        // The phase is checked after the answer, not before the question, because the upload may
        // finish or fail while the question is open.
        if (!self || !stop || !self->uploadPhase_)
            return;
        self->fb_->stopUpload();
        self->endUpload();
    });
}
