/*
 * Builds the message boxes of a movie build and shows them without blocking. The two questions go
 * through askWithTwoButtons, which adds the buttons, passes the answer on and arranges the
 * deletion; the two error boxes do this setup themselves and report nothing back.
 */
#include "WidgetExportMessages.h"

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

WidgetExportMessages::WidgetExportMessages(QWidget* window)
    : window_(window)
{
}

QWidget* WidgetExportMessages::window() const
{
    // The QPointer becomes null when the window is destroyed, so a message arriving late falls
    // back to the active window. That may be null too, and the box then has no parent.
    return window_ ? window_.data() : QApplication::activeWindow();
}

void WidgetExportMessages::askToStop(std::function<void(bool stop)> answered)
{
    // Created without a parent, so the box relies on the delete-on-close attribute that
    // askWithTwoButtons sets.
    auto* box = new QMessageBox(QMessageBox::Warning, QApplication::applicationName(), text("Lan_build_Movie"));
    box->setInformativeText(text("Lan_CancelTip"));
    box->setWindowModality(Qt::ApplicationModal);
    askWithTwoButtons(box, "Lan_Yes", "Lan_No", std::move(answered));
}

void WidgetExportMessages::offerToShow(const QString& path, std::function<void(bool show)> answered)
{
    auto* box = new QMessageBox(QMessageBox::Information, QApplication::applicationName(), text("Lan_Succeed_movie"),
                                QMessageBox::NoButton, window());
    box->setInformativeText(text("Lan_BrowserTip"));
    box->setToolTip(path);
    box->setWindowModality(Qt::WindowModal);
    askWithTwoButtons(box, "Lan_Browse", "Lan_Later", std::move(answered));
}

void WidgetExportMessages::showFailure(const QString& reason)
{
    auto* box = new QMessageBox(QMessageBox::Critical, QApplication::applicationName(), text("Lan_FailedToBuild"),
                                QMessageBox::NoButton, window());
    box->setInformativeText(reason);
    box->addButton(text("Lan_OK"), QMessageBox::AcceptRole);
    box->setWindowModality(Qt::WindowModal);
    // This box does not pass through askWithTwoButtons, so it has to ask for its own deletion.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
}

void WidgetExportMessages::showHandoffError(const QString& title, const QString& message)
{
    auto* box = new QMessageBox(QMessageBox::Critical, title, title);
    box->setInformativeText(message);
    box->addButton(QStringLiteral("ok"), QMessageBox::AcceptRole);
    box->setWindowModality(Qt::ApplicationModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
}
