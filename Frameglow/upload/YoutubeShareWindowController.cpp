/*
 * Takes the user from sign-in to a finished YouTube upload. signInYoutube loads the stored
 * account; without one it gathers the client values, runs the sign-in sheet and stores the new
 * account before the details are shown. Publishing runs the base sheet's build, which reports to
 * renderSucceed on the build thread; that posts uploadToY2B to the main thread, and the upload
 * then reports through uploadProgress and uploadEnded. Service answers can arrive after the window
 * is gone, so their callbacks hold a QPointer and return when it is null. uploadFileTicket_ is the
 * shared mark of a running upload.
 */
#include "YoutubeShareWindowController.h"

#include "ExportTimeText.h"
#include "KDConfig.h"
#include "SignInSheet.h"
#include "UploadRules.h"
#include "UploadSettings.h"
#include "UploadSetupWindow.h"
#include "UploadMessages.h"

#include <Localization.h>
#include <Log.h>
#include <SecretStore.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

QString text(const char* key)
{
    return mv::localizedString(QLatin1String(key));
}

} // namespace

// The static is filled by the first call only, and that call passes the application object on, so
// the application must exist by then. The client values come later, through useClientValues.
upload::YouTubeService& YoutubeShareWindowController::youTubeService()
{
    // Made on the main thread the first time a YouTube window needs it; it goes with the
    // application, before the network it uses.
    static upload::YouTubeService* service = [] {
        auto* made = new upload::YouTubeService(UploadSettings::youtubeEndpoints(QString(), QString()),
                                                KeychainSecretStore::shared(), QCoreApplication::instance());
        return made;
    }();
    return *service;
}

YoutubeShareWindowController::YoutubeShareWindowController(QWidget* parent)
    : YoutubeShareWindowController(parent, Parts {}, UploadParts {})
{
}

// The base class is initialised before uploadParts_, so uploadParts.messages is read before the
// struct is moved from. Keep that order if the initialisers change.
YoutubeShareWindowController::YoutubeShareWindowController(QWidget* parent, Parts parts, UploadParts uploadParts)
    : UploadShareSheet(parent, std::move(parts), uploadParts.messages, kSettingViewHeight, kBuildingViewHeight)
    , uploadParts_(std::move(uploadParts))
{
    // Empty parts are filled in here once, so the other methods use service and openLink without
    // checking them.
    if (!uploadParts_.service)
        uploadParts_.service = &youTubeService();
    if (!uploadParts_.openLink)
        uploadParts_.openLink = [](const QUrl& address) { QDesktopServices::openUrl(address); };
    setObjectName(QStringLiteral("YouTubeUploadingWin"));
    setMinimumWidth(480);

    // The account's address and the messages come from servers: shown as plain text.
    y2bLoginedName_ = new QLabel(settingView());
    y2bLoginedName_->setTextFormat(Qt::PlainText);
    btnChangeUser_ = new QPushButton(settingView());
    categoryPopupBtn_ = new QComboBox(settingView());
    auto* indicator = new QProgressBar(settingView());
    // A range of 0 to 0 makes Qt show a busy bar without a percentage, as the length of the
    // category request is unknown.
    indicator->setRange(0, 0);
    indicator->setMaximumWidth(60);
    indicator->setTextVisible(false);
    updateCagegoryIndicator_ = indicator;
    titleField_ = new QLineEdit(settingView());
    keyWordField_ = new QLineEdit(settingView());
    descStrTextView_ = new QPlainTextEdit(settingView());
    // Tab moves on to the next control instead of typing a tab into the description.
    descStrTextView_->setTabChangesFocus(true);
    descStrTextView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    isPrivateBtn_ = new QCheckBox(settingView());
    messageField_ = new QLabel(settingView());
    messageField_->setTextFormat(Qt::PlainText);
    btnPublish_ = new QPushButton(settingView());
    btnPublish_->setDefault(true);
    btnCancelSheet_ = new QPushButton(settingView());
    userNameLabel_ = new QLabel(settingView());
    categoryLabel_ = new QLabel(settingView());
    titleLabel_ = new QLabel(settingView());
    keywordsLabel_ = new QLabel(settingView());
    descriptionLabel_ = new QLabel(settingView());

    auto* account = new QHBoxLayout;
    account->addWidget(y2bLoginedName_, 1);
    account->addWidget(btnChangeUser_);
    auto* category = new QHBoxLayout;
    category->addWidget(categoryPopupBtn_, 1);
    category->addWidget(updateCagegoryIndicator_);
    auto* form = new QFormLayout;
    // The row labels are widgets of their own, still without text here; initLanguage fills them
    // in.
    form->addRow(userNameLabel_, account);
    form->addRow(categoryLabel_, category);
    form->addRow(titleLabel_, titleField_);
    form->addRow(keywordsLabel_, keyWordField_);
    form->addRow(descriptionLabel_, descStrTextView_);
    // The empty label keeps the check box in the column of the fields.
    form->addRow(QString(), isPrivateBtn_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(messageField_, 1);
    buttons->addWidget(btnCancelSheet_);
    buttons->addWidget(btnPublish_);
    auto* setting = new QVBoxLayout(settingView());
    setting->addLayout(form);
    setting->addLayout(buttons);

    showDetailsFirst();

    connect(btnPublish_, &QPushButton::clicked, this, &UploadShareSheet::publish);
    connect(btnChangeUser_, &QPushButton::clicked, this, &YoutubeShareWindowController::changeUserName);
    connect(btnCancelSheet_, &QPushButton::clicked, this, &UploadShareSheet::cancelSheet);
    // Comes last because it writes to the controls created above.
    windowDidLoad();
}

YoutubeShareWindowController::~YoutubeShareWindowController()
{
    // The ticket is a QPointer, so it is null when no upload runs or the upload object has already
    // gone.
    if (uploadFileTicket_)
        uploadFileTicket_->cancel();
    // The sign-in sheet was given this window's parent, not this window, so it is deleted by hand.
    // Deleting a null pointer does nothing when no sheet is left.
    delete signInSheet_.data();
}

// ---- loading ----------------------------------------------------------------------------------

void YoutubeShareWindowController::windowDidLoad()
{
    initLanguage();
    initTitleDescriptionKeyWord();
    // Publish stays off until fetchVideoCategories has filled the category list.
    btnPublish_->setEnabled(false);
    updateCagegoryIndicator_->setVisible(true);
    // An empty list is also what makes fetchVideoCategories send its request.
    categoryPopupBtn_->clear();
}

void YoutubeShareWindowController::initLanguage()
{
    setWindowTitle(QStringLiteral("YouTube"));
    userNameLabel_->setText(text("Lan_User_Name"));
    categoryLabel_->setText(text("Lan_Category"));
    titleLabel_->setText(text("Lan_Title"));
    keywordsLabel_->setText(text("Lan_Keywords"));
    descriptionLabel_->setText(text("Lan_Description"));
    isPrivateBtn_->setText(text("Lan_Private"));
    btnChangeUser_->setText(text("Lan_Change"));
    btnPublish_->setText(text("Lan_Publish"));
    btnCancelSheet_->setText(text("Lan_Cancel"));
    // This is the base sheet's own button, which the upload phase switches on and off;
    // btnCancelSheet_ above belongs to the details view and calls cancelSheet.
    cancelButton()->setText(text("Lan_Cancel"));
}

void YoutubeShareWindowController::initTitleDescriptionKeyWord()
{
    // Qt falls back to the executable's name when the program has set no application name.
    const QString executable = QApplication::applicationName();
    titleField_->setText(UploadRules::formatText(text("Lan_Title_HereStr"), {executable}));
    descStrTextView_->setPlainText(text("Lan_Add_Title_aobutStr"));
    keyWordField_->setText(executable);
}

// ---- sign-in ----------------------------------------------------------------------------------

QString YoutubeShareWindowController::signedInUsername() const
{
    // isSignedIn tests for a null string, so an authorization that cannot be used, or has no
    // address, must come back as QString() and not as an empty but non-null text.
    const upload::YouTubeAuthorization& authorization = uploadParts_.service->authorization();
    if (!authorization.canAuthorize() || authorization.email.isEmpty())
        return QString();
    return authorization.email;
}

void YoutubeShareWindowController::useClientValues()
{
    // The program's service follows the settings; a service given by a test keeps its addresses.
    upload::YouTubeEndpoints endpoints = uploadParts_.service == &youTubeService()
        ? UploadSettings::youtubeEndpoints(clientID_, clientSecret_)
        : uploadParts_.service->endpoints();
    // The window's own two values win over whatever the chosen endpoints held, including when they
    // are still empty.
    endpoints.clientId = clientID_;
    endpoints.clientSecret = clientSecret_;
    uploadParts_.service->setEndpoints(endpoints);
}

void YoutubeShareWindowController::signInYoutube()
{
    // The service gets its client values before it is asked for the stored account, so the loading
    // already runs with the current settings.
    useClientValues();
    QPointer<YoutubeShareWindowController> self(this);
    uploadParts_.service->loadAuthorization([self] {
        if (!self)
            return;
        // A stored account goes straight to the sheet; the client values are asked for only when a
        // new sign-in is needed.
        if (self->isSignedIn()) {
            self->showSheet();
            return;
        }
        self->withClientValues([self] {
            self->runSigninThenHandler([self] {
                if (self)
                    self->showSheet();
            });
        });
    });
}

void YoutubeShareWindowController::withClientValues(std::function<void()> ready)
{
    // The check is kept in a lambda because it runs either at once or after the secret has been
    // read asynchronously.
    QPointer<YoutubeShareWindowController> self(this);
    const auto complete = [self, ready] {
        if (!self)
            return;
        if (UploadSetupWindow::missing(UploadSetupWindow::Service::YouTube, {self->clientID_, self->clientSecret_}).isEmpty()) {
            self->useClientValues();
            ready();
            return;
        }
        // Not set up: the user is told what is missing and may give it here.
        auto* setup = new UploadSetupWindow(self->parentWidget(), UploadSetupWindow::Service::YouTube,
                                            {self->clientID_, self->clientSecret_}, self->uploadParts_.service->secrets());
        setup->run([self, ready](std::optional<UploadSetupWindow::Values> saved) {
            if (!self)
                return;
            // No values means the set-up was cancelled: ready is dropped without being called, so
            // the sign-in ends here.
            if (!saved) {
                KDConfig::showFlowPlayAndFullButton(true);
                return;
            }
            self->clientID_ = saved->clientID;
            self->clientSecret_ = saved->clientSecret;
            // A secret that could not be kept is still used for this run; the user is only told
            // that it was not stored.
            if (!saved->secretKept)
                self->uploadMessages().showKeychainFailed(QStringLiteral("YouTube"));
            self->useClientValues();
            ready();
        });
    };
    // A secret set earlier, by the setter or a previous round, saves the lookup. Only the secret
    // is tested here; a missing client ID is found by complete, which then opens the set-up
    // window.
    if (!clientSecret_.isEmpty()) {
        complete();
        return;
    }
    // A secret set up in the program is in the secret service, not in the settings.
    UploadSettings::readYouTubeClientSecret(uploadParts_.service->secrets(), [self, complete](QString secret) {
        if (!self)
            return;
        // Stored even when nothing was found: complete then sees an empty secret and asks the user
        // for it.
        self->clientSecret_ = secret;
        complete();
    });
}

void YoutubeShareWindowController::showSheet()
{
    // The sheet opens first and is filled afterwards, so the user sees it while the categories are
    // still on their way.
    open();
    updateUI();
}

void YoutubeShareWindowController::runSigninThenHandler(std::function<void()> handler)
{
    // This method is public and can be called without withClientValues, so it checks the values
    // itself. The handler is not called in this case.
    if (clientID_.isEmpty() || clientSecret_.isEmpty()) {
        MV_LOG_ERROR("Failed to get client ID and client Secret!");
        KDConfig::showFlowPlayAndFullButton(true);
        return;
    }
    // A sheet left from an earlier sign-in is removed first, so at most one is held at a time.
    delete signInSheet_.data();
    signInSheet_ = new SignInSheet(parentWidget(), *uploadParts_.service, uploadParts_.browser);
    QPointer<YoutubeShareWindowController> self(this);
    // The callback keeps a pointer to its own sheet, since signInSheet_ may point to a newer one
    // by the time the answer arrives.
    QPointer<SignInSheet> sheet = signInSheet_;
    signInSheet_->run([self, sheet, handler = std::move(handler)](mv::Result<upload::YouTubeAuthorization> authorization) {
        // deleteLater, because this code runs inside a callback of that same sheet and must not
        // destroy it under its own feet.
        if (sheet)
            sheet->deleteLater();
        if (!self)
            return;
        if (!authorization) {
            KDConfig::showFlowPlayAndFullButton(true);
            // The user who cancelled or refused knows; any other end is told.
            const QString error = authorization.error();
            if (error != SignInSheet::kCancelled && error != upload::LoopbackSignIn::kRefusedByUser)
                self->uploadMessages().showLoginFailed(error);
            return;
        }
        // The handler waits for the storing to end but runs whatever its outcome: an account that
        // was not kept still serves this session.
        self->uploadParts_.service->storeAuthorization(authorization.value(), [self, handler](bool kept) {
            if (!self)
                return;
            if (!kept)
                self->uploadMessages().showKeychainFailed(QStringLiteral("YouTube"));
            if (handler)
                handler();
        });
    });
}

void YoutubeShareWindowController::signOutYoutube(std::function<void()> done)
{
    uploadParts_.service->removeAuthorization(std::move(done));
}

void YoutubeShareWindowController::changeUserName()
{
    QPointer<YoutubeShareWindowController> self(this);
    // The old account is removed before signInYoutube starts, as that would otherwise find it and
    // show the sheet again for the same user.
    signOutYoutube([self] {
        if (!self)
            return;
        self->done(QDialog::Rejected);
        self->hide();
        self->signInYoutube();
    });
}

void YoutubeShareWindowController::updateUI()
{
    y2bLoginedName_->setText(signedInUsername());
    fetchVideoCategories();
}

void YoutubeShareWindowController::fetchVideoCategories()
{
    // The list is fetched once per window. It survives a change of user, while after a failed
    // request it is still empty and the next updateUI asks again.
    if (categoryPopupBtn_->count() > 0)
        return;
    // A disabled popup also tells uploadVideoFile to send no category.
    categoryPopupBtn_->setEnabled(false);
    updateCagegoryIndicator_->setVisible(true);
    const QString region = uploadParts_.regionCode.value_or(QLocale::territoryToCode(QLocale::system().territory()));
    QPointer<YoutubeShareWindowController> self(this);
    uploadParts_.service->fetchVideoCategories(region, [self](mv::Result<std::vector<upload::VideoCategory>> categories) {
        if (!self)
            return;
        self->updateCagegoryIndicator_->setVisible(false);
        if (!categories) {
            MV_LOG_ERROR("Could not fetch video category list: {}", categories.error().toStdString());
            return;
        }
        self->categoryPopupBtn_->clear();
        // The identifier travels as the item's data; uploadVideoFile reads it back with
        // currentData, so the visible title can be in any language.
        for (const upload::VideoCategory& category : categories.value())
            self->categoryPopupBtn_->addItem(category.title, category.identifier);
        self->categoryPopupBtn_->setEnabled(true);
        self->btnPublish_->setEnabled(true);
    });
}

// ---- publish, build, upload -------------------------------------------------------------------

void YoutubeShareWindowController::renderSucceed(const QString& path)
{
    // The build thread: the movie is written; the upload starts on the main thread.
    makeMoviePrivate(path);
    // The stop flag is read when the posted call runs, not when it is queued, so a cancel made
    // between the end of the build and this moment still prevents the upload.
    post([this] {
        if (stoppedByUser())
            return;
        uploadToY2B();
    });
}

void YoutubeShareWindowController::uploadToY2B()
{
    // Marks the change from building to uploading before the shared progress controls are reset
    // for their second use.
    uploadPhase_ = true;
    setExportFormat(QString());
    setSlideshows(nullptr);
    progressIndicator()->setValue(0);
    progressText()->setText(text("Lan_Prepare uploadingStr"));
    leaveTimeTip()->clear();
    cancelButton()->setEnabled(true);
    // Kept in UTC, so a change to or from summer time does not distort the time measured from it.
    beginUpload_ = QDateTime::currentDateTimeUtc();
    uploadVideoFile();
}

void YoutubeShareWindowController::uploadVideoFile()
{
    const QString path = exportFilePath();
    // A category is sent only when the list has arrived and an entry is selected; otherwise it is
    // nullopt rather than an empty identifier.
    const std::optional<QString> category = categoryPopupBtn_->isEnabled() && categoryPopupBtn_->currentIndex() >= 0
        ? std::optional<QString>(categoryPopupBtn_->currentData().toString())
        : std::nullopt;
    const QJsonObject video = UploadRules::videoResource(titleField_->text(), descStrTextView_->toPlainText(),
                                                         keyWordField_->text(), isPrivateBtn_->isChecked(), category);
    auto ticket = uploadParts_.service->insertVideo(
        video, path, UploadRules::MIMETypeForFilename(QFileInfo(path).fileName(), QStringLiteral("video/mp4")));
    if (!ticket) {
        // Told like a failed upload: the sheet closes and the user learns why.
        MV_LOG_ERROR("Youtube:Could not read file data.");
        uploadEnded(mv::fail(ticket.error()));
        return;
    }
    uploadFileTicket_ = ticket.value();
    // The callbacks are attached after insertVideo has returned, so this relies on the ticket not
    // reporting from within that call.
    QPointer<YoutubeShareWindowController> self(this);
    uploadFileTicket_->progress = [self](qint64 sent, qint64 total) {
        if (self)
            self->uploadProgress(sent, total);
    };
    uploadFileTicket_->finished = [self](mv::Result<QString> identifier) {
        if (self)
            self->uploadEnded(std::move(identifier));
    };
}

void YoutubeShareWindowController::uploadProgress(qint64 sent, qint64 total)
{
    // Without a known total there is nothing to divide by, so the report is skipped.
    if (total <= 0)
        return;
    // The bar counts in 1/1000 of the movie: its range is an int, a movie's size may not be.
    progressIndicator()->setMaximum(1000);
    // With 300,000,000 of 1,200,000,000 bytes sent, the bar stands at 250 of 1000 and percent is
    // 25. The product is formed in 64 bits, and only the small quotient is cast to int.
    progressIndicator()->setValue(static_cast<int>(sent * 1000 / total));
    const double fraction = static_cast<double>(sent) / static_cast<double>(total);
    const auto percent = static_cast<int64_t>(fraction * 100);
    showUploadProgress(percent, fraction);
    // Once everything is sent there is nothing left to stop, so Cancel is switched off.
    if (percent >= 100)
        cancelButton()->setEnabled(false);
}

void YoutubeShareWindowController::uploadEnded(mv::Result<QString> videoIdentifier)
{
    // Cleared first, so a stop question still on screen finds no ticket when answered and does
    // nothing.
    uploadFileTicket_ = nullptr;
    progressIndicator()->setValue(0);
    endUpload();
    const QString error = videoIdentifier ? QString() : videoIdentifier.error();
    const QUrl address = videoIdentifier ? UploadRules::watchAddress(videoIdentifier.value()) : QUrl();
    // Error and address are worked out beforehand and copied, as the message is shown from a later
    // call, after endUpload has run.
    post([this, error, address] {
        if (!error.isEmpty())
            showUploadResult(QStringLiteral("Youtube"), error);
        else
            openLink(address);
    });
}

void YoutubeShareWindowController::openLink(const QUrl& address)
{
    // The function is copied so that the answer does not need the window, which may be gone by
    // then.
    const auto open = uploadParts_.openLink;
    uploadMessages().offerToOpen(address, [open, address](bool browse) {
        if (browse)
            open(address);
    });
}

// ---- cancel -----------------------------------------------------------------------------------

void YoutubeShareWindowController::cancelUpload()
{
    // The upload rests while the question is open; resume continues it if the user decides against
    // stopping.
    if (uploadFileTicket_)
        uploadFileTicket_->pause();
    QPointer<YoutubeShareWindowController> self(this);
    uploadMessages().askToStopUpload([self](bool stop) {
        // The upload may have ended, or the window gone, before the answer comes.
        if (!self || !self->uploadFileTicket_)
            return;
        if (!stop) {
            self->uploadFileTicket_->resume();
            return;
        }
        self->uploadFileTicket_->cancel();
        self->uploadFileTicket_ = nullptr;
        // A stop chosen by the user ends without a result message, unlike uploadEnded.
        self->endUpload();
    });
}
