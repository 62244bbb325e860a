/*
 * Puts the upload questions and results into message boxes without blocking: the methods build a
 * box, hand it over or show it, and return. Boxes about one document are modal to window(), while
 * the stop question and the login failure have no parent and are modal to the whole program. Every
 * box goes through plainTexts() once its texts are set, so markup in a server's message is shown
 * as typed.
 */
#include "WidgetUploadMessages.h"

#include "UploadRules.h"

#include <Localization.h>
#include <TwoButtonQuestion.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace {

QString text(const char* key)
{
    return mv::localizedString(QLatin1String(key));
}

} // namespace

WidgetUploadMessages::WidgetUploadMessages(QWidget* window)
    : window_(window)
{
}

namespace {

// Set after the texts: the box's own text format does not reach its informative text.
void plainTexts(QMessageBox& box)
{
    box.setTextFormat(Qt::PlainText);
    // QMessageBox creates the label of the informative text only when that text is set, so an
    // earlier search would miss it.
    for (QLabel* label : box.findChildren<QLabel*>()) {
        label->setTextFormat(Qt::PlainText);
        label->setOpenExternalLinks(false);
    }
}

} // namespace

QWidget* WidgetUploadMessages::window() const
{
    // Without a window of its own the active one serves as parent. That can be null too, and the
    // box then stands alone.
    return window_ ? window_.data() : QApplication::activeWindow();
}

void WidgetUploadMessages::askToStopUpload(std::function<void(bool stop)> answered)
{
    // The same word fills the placeholder in both the question and the explanation.
    const QString uploading = text("Lan_uploadingStr");
    auto* box = new QMessageBox(QMessageBox::Warning, QApplication::applicationName(),
                                UploadRules::formatText(text("Lan_Do_You_ReallyStr"), {uploading}));
    box->setInformativeText(UploadRules::formatText(text("Lan_Choose_yesStr"), {uploading}));
    plainTexts(*box);
    box->setWindowModality(Qt::ApplicationModal);
    // Takes the localization keys of the buttons, not translated texts, and the answer arrives
    // through the callback.
    askWithTwoButtons(box, "Lan_Yes", "Lan_No", std::move(answered));
}

void WidgetUploadMessages::showUploadResult(const QString& title, const QString& message)
{
    // The title serves as window title and as main text, with the message below it. NoButton
    // leaves room for the localized button added later.
    auto* box = new QMessageBox(QMessageBox::Information, title, title, QMessageBox::NoButton, window());
    box->setInformativeText(message);
    plainTexts(*box);
    box->addButton(text("Lan_OK"), QMessageBox::AcceptRole);
    box->setWindowModality(Qt::WindowModal);
    // No pointer to the box is kept, so closing it has to free it.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
}

void WidgetUploadMessages::offerToOpen(const QUrl& address, std::function<void(bool open)> answered)
{
    auto* box = new QMessageBox(QMessageBox::Information, QApplication::applicationName(),
                                text("Lan_Upload_successfullyStr"), QMessageBox::NoButton, window());
    box->setInformativeText(text("Lan_BrowserTip"));
    plainTexts(*box);
    // The address is only displayed here; acting on the answer is left to the callback.
    box->setToolTip(address.toString());
    box->setWindowModality(Qt::WindowModal);
    askWithTwoButtons(box, "Lan_Browse", "Lan_Later", std::move(answered));
}

void WidgetUploadMessages::showLoginFailed(const QString& error)
{
    auto* box = new QMessageBox(QMessageBox::Warning, text("Lan_Login_failed"), text("Lan_Login_failed"));
    box->setInformativeText(error);
    plainTexts(*box);
    box->addButton(text("Lan_OK"), QMessageBox::AcceptRole);
    box->setWindowModality(Qt::ApplicationModal);
    // There is no parent to delete this box, so its release depends on this attribute.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
}

void WidgetUploadMessages::showKeychainFailed(const QString& service)
{
    // The service's name is both title and main text, so the user sees which sign-in or secret the
    // explanation below is about.
    auto* box = new QMessageBox(QMessageBox::Warning, service, service, QMessageBox::NoButton, window());
    box->setInformativeText(text("Lan_Keychain_Failed"));
    plainTexts(*box);
    box->addButton(text("Lan_OK"), QMessageBox::AcceptRole);
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
}
