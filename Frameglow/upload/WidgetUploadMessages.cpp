#include "WidgetUploadMessages.h"

#include "UploadRules.h"

#include <Localization.h>
#include <TwoButtonQuestion.h>

#include <QApplication>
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

QWidget* WidgetUploadMessages::window() const
{
    return window_ ? window_.data() : QApplication::activeWindow();
}

void WidgetUploadMessages::askToStopUpload(std::function<void(bool stop)> answered)
{
    const QString uploading = text("Lan_uploadingStr");
    auto* box = new QMessageBox(QMessageBox::Warning, QApplication::applicationName(),
                                UploadRules::formatText(text("Lan_Do_You_ReallyStr"), {uploading}));
    box->setInformativeText(UploadRules::formatText(text("Lan_Choose_yesStr"), {uploading}));
    box->setWindowModality(Qt::ApplicationModal);
    askWithTwoButtons(box, "Lan_Yes", "Lan_No", std::move(answered));
}

void WidgetUploadMessages::showUploadResult(const QString& title, const QString& message)
{
    auto* box = new QMessageBox(QMessageBox::Information, title, title, QMessageBox::NoButton, window());
    box->setInformativeText(message);
    box->addButton(text("Lan_OK"), QMessageBox::AcceptRole);
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
}

void WidgetUploadMessages::offerToOpen(const QUrl& address, std::function<void(bool open)> answered)
{
    auto* box = new QMessageBox(QMessageBox::Information, QApplication::applicationName(),
                                text("Lan_Upload_successfullyStr"), QMessageBox::NoButton, window());
    box->setInformativeText(text("Lan_BrowserTip"));
    box->setToolTip(address.toString());
    box->setWindowModality(Qt::WindowModal);
    askWithTwoButtons(box, "Lan_Browse", "Lan_Later", std::move(answered));
}

void WidgetUploadMessages::showLoginFailed(const QString& error)
{
    auto* box = new QMessageBox(QMessageBox::Warning, text("Lan_Login_failed"), text("Lan_Login_failed"));
    box->setInformativeText(error);
    box->addButton(text("Lan_OK"), QMessageBox::AcceptRole);
    box->setWindowModality(Qt::ApplicationModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
}
