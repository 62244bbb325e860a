/*
 * Asks for the identifiers a service needs, stores them and then reports back through one
 * callback. missing() is the one rule for completeness: the constructor names the gaps with it,
 * updateState() switches Save by it and save() checks it again. Facebook's value is stored and
 * reported at once, whereas YouTube waits for the secret store's answer before end() runs. The
 * window deletes itself, so it must be created with new.
 */
#include "UploadSetupWindow.h"

#include "UploadRules.h"
#include "UploadSettings.h"

#include <Localization.h>
#include <SecretStore.h>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString text(const char* key)
{
    return mv::localizedString(QLatin1String(key));
}

} // namespace

// Returns localization keys, not translated texts; the constructor translates them for the label.
// Blank text counts as missing: for YouTube, an ID "abc" with a secret of two spaces gives only
// "Lan_Client_Secret". For Facebook the secret is not looked at.
QStringList UploadSetupWindow::missing(Service service, const Values& values)
{
    QStringList names;
    if (values.clientID.trimmed().isEmpty())
        names << QLatin1String(service == Service::YouTube ? "Lan_Client_ID" : "Lan_App_ID");
    if (service == Service::YouTube && values.clientSecret.trimmed().isEmpty())
        names << QStringLiteral("Lan_Client_Secret");
    return names;
}

UploadSetupWindow::UploadSetupWindow(QWidget* parent, Service service, const Values& current, SecretStore& secrets)
    : QDialog(parent)
    , service_(service)
    , secrets_(secrets)
{
    const bool youtube = service == Service::YouTube;
    setObjectName(QStringLiteral("UploadSetupWindow"));
    setWindowTitle(youtube ? QStringLiteral("YouTube") : QStringLiteral("Facebook"));
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumWidth(460);

    tip_ = new QLabel(text(youtube ? "Lan_Setup_YouTube_Tip" : "Lan_Setup_Facebook_Tip"), this);
    tip_->setWordWrap(true);
    tip_->setTextFormat(Qt::PlainText);
    missingLabel_ = new QLabel(this);
    missingLabel_->setWordWrap(true);
    missingLabel_->setTextFormat(Qt::PlainText);
    clientIDField_ = new QLineEdit(current.clientID, this);
    clientIDField_->setObjectName(QStringLiteral("clientIDField"));
    auto* form = new QFormLayout;
    form->addRow(text(youtube ? "Lan_Client_ID" : "Lan_App_ID"), clientIDField_);
    // Only YouTube has a secret field. For Facebook the pointer stays null, which is why typed()
    // and the connection below test it.
    if (youtube) {
        clientSecretField_ = new QLineEdit(current.clientSecret, this);
        clientSecretField_->setObjectName(QStringLiteral("clientSecretField"));
        clientSecretField_->setEchoMode(QLineEdit::Password);
        form->addRow(text("Lan_Client_Secret"), clientSecretField_);
    }
    saveButton_ = new QPushButton(text("Lan_Save"), this);
    saveButton_->setDefault(true);
    cancelButton_ = new QPushButton(text("Lan_Cancel"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancelButton_);
    buttons->addWidget(saveButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tip_);
    layout->addWidget(missingLabel_);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(clientIDField_, &QLineEdit::textChanged, this, &UploadSetupWindow::updateState);
    if (clientSecretField_)
        connect(clientSecretField_, &QLineEdit::textChanged, this, &UploadSetupWindow::updateState);
    connect(saveButton_, &QPushButton::clicked, this, &UploadSetupWindow::save);
    connect(cancelButton_, &QPushButton::clicked, this, &UploadSetupWindow::reject);
    // What was missing when the window opened is named; Save waits for all of it.
    QStringList names;
    for (const QString& name : missing(service, current))
        names << text(name.toLatin1().constData());
    missingLabel_->setText(UploadRules::formatText(text("Lan_Setup_Missing"), {names.join(QStringLiteral(", "))}));
    // The fields got their texts before the signals were connected, so the first state of Save has
    // to be worked out here.
    updateState();
}

UploadSetupWindow::~UploadSetupWindow()
{
    // Closed some other way: the upload is not set up.
    if (Finished finished = std::move(finished_))
        finished(std::nullopt);
}

void UploadSetupWindow::run(Finished finished)
{
    finished_ = std::move(finished);
    open();
    clientIDField_->setFocus();
}

UploadSetupWindow::Values UploadSetupWindow::typed() const
{
    // Trimming here means that the values checked are the very ones stored. secretKept keeps its
    // default, true, until the store says otherwise.
    return {clientIDField_->text().trimmed(), clientSecretField_ ? clientSecretField_->text().trimmed() : QString()};
}

void UploadSetupWindow::updateState()
{
    saveButton_->setEnabled(missing(service_, typed()).isEmpty());
}

void UploadSetupWindow::save()
{
    const Values values = typed();
    // Nothing is stored unless every needed value is there, whatever state the button is in.
    if (!missing(service_, values).isEmpty())
        return;
    if (service_ == Service::Facebook) {
        UploadSettings::setFacebookApplicationID(values.clientID);
        end(values);
        return;
    }
    UploadSettings::setYouTubeClientID(values.clientID);
    // Keeps a double click from starting a second write while the store is working.
    saveButton_->setEnabled(false);
    // The secret never goes to the settings file; a secret service that does not keep it leaves
    // the value for this run only, which the upload window tells.
    QPointer<UploadSetupWindow> self(this);
    // The answer may come after the window is gone, so the values are captured by copy and the
    // window through a QPointer. Nothing is reported here in that case, since the window's ending
    // has already been.
    UploadSettings::storeYouTubeClientSecret(secrets_, values.clientSecret, [self, values](bool kept) {
        Values saved = values;
        saved.secretKept = kept;
        if (self)
            self->end(saved);
    });
}

// QDialog comes here for Escape and the title bar's close button too, so they count as Cancel and
// report no values.
void UploadSetupWindow::reject()
{
    end(std::nullopt);
}

void UploadSetupWindow::end(std::optional<Values> saved)
{
    // The callback is moved to a local and runs last, when the window is already hidden, so it can
    // show another window without the two overlapping.
    Finished finished = std::move(finished_);
    hide();
    // hide() does not trigger WA_DeleteOnClose, so deletion is asked for here. It waits for the
    // event loop because end() can run inside a click on one of the window's own buttons.
    deleteLater();
    if (finished)
        finished(std::move(saved));
}
