/*
 * Draws the YouTube and Facebook upload windows by pushing them through their states by hand:
 * setup, sign-in, details, building, uploading and the message boxes. No upload runs; the sheet
 * makers call the methods and fill the widgets that a running upload would, and add a picture
 * after each step. The states of a window build on one another, so the order of the calls matters.
 * Service addresses point at a closed local port and the browser callbacks do nothing.
 */
#include "UploadGallery.h"

#include <FaceBookShareWindowController.h>
#include <SecretStore.h>
#include <SignInSheet.h>
#include <UploadRules.h>
#include <UploadSetupWindow.h>
#include <UserDefaults.h>
#include <WidgetUploadMessages.h>
#include <YoutubeShareWindowController.h>

#include <Localization.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace {

// Nothing reaches a real service: every address is a closed port, no browser opens.
const QUrl kNowhere(QStringLiteral("http://127.0.0.1:9"));

// The building view as the upload fills it: `percent` sent after `elapsedSeconds`.
void showUploading(ExportWindowController& window, int percent, double elapsedSeconds)
{
    // With a range of 0 to 100 the percentage can be set as the value itself.
    window.progressIndicator()->setRange(0, 100);
    window.progressIndicator()->setValue(percent);
    window.progressText()->setText(UploadRules::uploadingText(percent));
    // The time text takes a fraction, not a percentage: 37 % becomes 0.37.
    window.leaveTimeTip()->setText(UploadRules::timeText(percent / 100.0, elapsedSeconds));
    // Cancel is still on at 99 and goes off at 100.
    window.cancelButton()->setEnabled(percent < 100);
}

GallerySheet youtubeSheet()
{
    // A new in-memory store is put in before a window is made, so the sheet neither reads nor
    // changes settings kept on the machine.
    mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>());
    GallerySheet sheet(QStringLiteral("YoutubeShareWindowController"));
    // Locals are destroyed in reverse order, so the service goes before the secrets it was given.
    MemorySecretStore secrets;
    upload::YouTubeEndpoints endpoints;
    endpoints.authorizationUrl = endpoints.tokenUrl = endpoints.userInfoUrl = endpoints.apiUrl = kNowhere;
    endpoints.clientId = QStringLiteral("id");
    endpoints.clientSecret = QStringLiteral("secret");
    upload::YouTubeService service(endpoints, secrets);

    // Asked for when the upload is chosen before it is set up; a window of its own.
    auto* setup = new UploadSetupWindow(nullptr, UploadSetupWindow::Service::YouTube, {}, secrets);
    setup->adjustSize();
    sheet.add(QStringLiteral("not set up"), *setup);
    setup->clientIDField()->setText(QStringLiteral("1234567890-abcdefg.apps.googleusercontent.com"));
    setup->clientSecretField()->setText(QStringLiteral("GOCSPX-secret"));
    sheet.add(QStringLiteral("not set up, values typed"), *setup);
    // The setup window has no parent that would delete it.
    delete setup;

    // The callback gets the sign-in address and drops it, so no browser page opens.
    SignInSheet signIn(nullptr, service, [](const QUrl&) {});
    signIn.adjustSize();
    sheet.add(QStringLiteral("signing in"), signIn);

    WidgetUploadMessages messages;
    YoutubeShareWindowController::UploadParts parts;
    // The parts hold plain pointers to locals. Service and messages are declared before the window
    // and so outlive it.
    parts.service = &service;
    parts.messages = &messages;
    YoutubeShareWindowController window(nullptr, ExportWindowController::Parts {}, parts);
    window.resize(480, window.height());
    window.categoryPopupBtn()->setEnabled(false);
    sheet.add(QStringLiteral("details, categories loading"), window);

    // From here to the hidden progress bars the code puts in place by hand what a finished sign-in
    // and a loaded category list would show.
    window.y2bLoginedName()->setText(QStringLiteral("ann.example@gmail.com"));
    for (const char* category : {"Film & Animation", "Autos & Vehicles", "Music", "Pets & Animals", "Travel & Events"})
        window.categoryPopupBtn()->addItem(QString::fromUtf8(category));
    // Counting from 0, entry 4 is the last of the five, "Travel & Events".
    window.categoryPopupBtn()->setCurrentIndex(4);
    window.categoryPopupBtn()->setEnabled(true);
    window.btnPublish()->setEnabled(true);
    // The search goes through all levels below the setting view, so nested bars are found too.
    const auto indicators = window.settingView()->findChildren<QProgressBar*>();
    for (QProgressBar* indicator : indicators)
        indicator->hide();
    sheet.add(QStringLiteral("details, signed in"), window);

    window.gotoBuildingView();
    window.renderBegin();
    window.renderTitle(QStringLiteral("Compressing ~youtube_upload.mp4"));
    window.renderAtPercent(64);
    // The two times agree with the 64 % above: 38.2 of 38.2 + 21.5 = 59.7 s is 0.64.
    window.renderTimePast(38.2, 21.5);
    // Lets queued updates and layout changes take effect before the picture is taken.
    QCoreApplication::processEvents();
    sheet.add(QStringLiteral("building"), window);
    window.progressText()->setText(mv::localizedString(QStringLiteral("Lan_Prepare uploadingStr")));
    window.progressIndicator()->setValue(0);
    window.leaveTimeTip()->clear();
    sheet.add(QStringLiteral("preparing the upload"), window);
    // 37 % in 74 s is an even pace of 2 s for each percent.
    showUploading(window, 37, 74);
    sheet.add(QStringLiteral("uploading, 37 %"), window);
    showUploading(window, 100, 200);
    sheet.add(QStringLiteral("uploaded, Cancel off"), window);

    // The answer is ignored. Each message is followed by its own call that adds the open boxes, so
    // the caption belongs to the box just asked for.
    messages.askToStopUpload([](bool) {});
    addOpenMessageBoxes(sheet, QStringLiteral("stop question"));
    messages.offerToOpen(QUrl(QStringLiteral("https://www.youtube.com/watch?v=Vid_123")), [](bool) {});
    addOpenMessageBoxes(sheet, QStringLiteral("uploaded: open it?"));
    messages.showUploadResult(QStringLiteral("Youtube"), QStringLiteral("YouTube answered with error 503: Backend Error"));
    addOpenMessageBoxes(sheet, QStringLiteral("upload failed"));
    messages.showKeychainFailed(QStringLiteral("YouTube"));
    addOpenMessageBoxes(sheet, QStringLiteral("sign-in not kept"));
    window.hide();
    return sheet;
}

GallerySheet facebookSheet()
{
    // Replaces the store again, so nothing set while the YouTube sheet was drawn carries over to
    // this one.
    mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>());
    GallerySheet sheet(QStringLiteral("FaceBookShareWindowController"));
    MemorySecretStore secrets;
    auto* setup = new UploadSetupWindow(nullptr, UploadSetupWindow::Service::Facebook, {}, secrets);
    setup->adjustSize();
    sheet.add(QStringLiteral("not set up"), *setup);
    delete setup;
    WidgetUploadMessages messages;
    FaceBookShareWindowController::UploadParts parts;
    parts.messages = &messages;
    upload::FacebookEndpoints endpoints;
    endpoints.authorizationUrl = endpoints.tokenUrl = endpoints.graphUrl = endpoints.graphVideoUrl = kNowhere;
    // Unlike the YouTube window, this one is given endpoints, an application ID and a browser
    // callback instead of a service object.
    parts.endpoints = endpoints;
    parts.applicationID = QStringLiteral("gallery");
    parts.browser = [](const QUrl&) {};
    FaceBookShareWindowController window(nullptr, ExportWindowController::Parts {}, parts);
    window.resize(460, window.height());
    sheet.add(QStringLiteral("details, name on its way"), window);

    // Hands in the reply to the "me" request as the raw JSON text a server would send; this takes
    // the window from waiting for the name to signed in.
    window.facebookDidCompleteRequest({{QStringLiteral("request"), QStringLiteral("me")},
                                       {QStringLiteral("result"), QStringLiteral(R"({"id":"1","name":"Ann Example"})")}});
    sheet.add(QStringLiteral("details, signed in"), window);

    window.gotoBuildingView();
    window.renderBegin();
    window.renderTitle(QStringLiteral("Compressing ~facebook_upload.mp4"));
    window.renderAtPercent(12);
    // Again the times fit the percentage: 8.0 of 8.0 + 58.7 = 66.7 s is 0.12.
    window.renderTimePast(8.0, 58.7);
    QCoreApplication::processEvents();
    sheet.add(QStringLiteral("building"), window);
    showUploading(window, 25, 10);
    sheet.add(QStringLiteral("uploading, 25 % after 10 s"), window);

    messages.showLoginFailed(QStringLiteral("Facebook did not answer in time."));
    addOpenMessageBoxes(sheet, QStringLiteral("sign-in failed"));
    messages.showUploadResult(QStringLiteral("FaceBook"), mv::localizedString(QStringLiteral("Lan_Upload_successfullyStr")));
    addOpenMessageBoxes(sheet, QStringLiteral("uploaded"));
    window.hide();
    return sheet;
}

} // namespace

void appendUploadSheets(std::vector<GallerySheetMaker>& sheets)
{
    // Just stores the functions; the windows are built when the caller runs them.
    sheets.emplace_back(QStringLiteral("YoutubeShareWindowController"), youtubeSheet);
    sheets.emplace_back(QStringLiteral("FaceBookShareWindowController"), facebookSheet);
}
