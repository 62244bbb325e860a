#include "UploadGallery.h"

#include <FaceBookShareWindowController.h>
#include <SecretStore.h>
#include <SignInSheet.h>
#include <UploadRules.h>
#include <UserDefaults.h>
#include <WidgetUploadMessages.h>
#include <YoutubeShareWindowController.h>

#include <Localization.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {

// Nothing reaches a real service: every address is a closed port, no browser opens.
const QUrl kNowhere(QStringLiteral("http://127.0.0.1:9"));

// The building view as the upload fills it: `percent` sent after `elapsedSeconds`.
void showUploading(ExportWindowController& window, int percent, double elapsedSeconds)
{
    window.progressIndicator()->setRange(0, 100);
    window.progressIndicator()->setValue(percent);
    window.progressText()->setText(UploadRules::uploadingText(percent));
    window.leaveTimeTip()->setText(UploadRules::timeText(percent / 100.0, elapsedSeconds));
    window.cancelButton()->setEnabled(percent < 100);
}

GallerySheet youtubeSheet()
{
    mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>());
    GallerySheet sheet(QStringLiteral("YoutubeShareWindowController"));
    MemorySecretStore secrets;
    upload::YouTubeEndpoints endpoints {kNowhere, kNowhere, kNowhere, kNowhere, QStringLiteral("id"), QStringLiteral("secret"),
                                        QString(), 1000, 8 << 20};
    upload::YouTubeService service(endpoints, secrets);

    SignInSheet signIn(nullptr, service, [](const QUrl&) {});
    signIn.adjustSize();
    sheet.add(QStringLiteral("signing in"), signIn);

    WidgetUploadMessages messages;
    YoutubeShareWindowController::UploadParts parts;
    parts.service = &service;
    parts.messages = &messages;
    YoutubeShareWindowController window(nullptr, ExportWindowController::Parts {}, parts);
    window.resize(480, window.height());
    window.categoryPopupBtn()->setEnabled(false);
    sheet.add(QStringLiteral("details, categories loading"), window);

    window.y2bLoginedName()->setText(QStringLiteral("ann.example@gmail.com"));
    for (const char* category : {"Film & Animation", "Autos & Vehicles", "Music", "Pets & Animals", "Travel & Events"})
        window.categoryPopupBtn()->addItem(QString::fromUtf8(category));
    window.categoryPopupBtn()->setCurrentIndex(4);
    window.categoryPopupBtn()->setEnabled(true);
    window.btnPublish()->setEnabled(true);
    const auto indicators = window.settingView()->findChildren<QProgressBar*>();
    for (QProgressBar* indicator : indicators)
        indicator->hide();
    sheet.add(QStringLiteral("details, signed in"), window);

    window.gotoBuildingView();
    window.renderBegin();
    window.renderTitle(QStringLiteral("Compressing ~youtube_upload.mp4"));
    window.renderAtPercent(64);
    window.renderTimePast(38.2, 21.5);
    QCoreApplication::processEvents();
    sheet.add(QStringLiteral("building"), window);
    window.progressText()->setText(mv::localizedString(QStringLiteral("Lan_Prepare uploadingStr")));
    window.progressIndicator()->setValue(0);
    window.leaveTimeTip()->clear();
    sheet.add(QStringLiteral("preparing the upload"), window);
    showUploading(window, 37, 74);
    sheet.add(QStringLiteral("uploading, 37 %"), window);
    showUploading(window, 100, 200);
    sheet.add(QStringLiteral("uploaded, Cancel off"), window);

    messages.askToStopUpload([](bool) {});
    addOpenMessageBoxes(sheet, QStringLiteral("stop question"));
    messages.offerToOpen(QUrl(QStringLiteral("https://www.youtube.com/watch?v=Vid_123")), [](bool) {});
    addOpenMessageBoxes(sheet, QStringLiteral("uploaded: open it?"));
    messages.showUploadResult(QStringLiteral("Youtube"), QStringLiteral("YouTube answered with error 503: Backend Error"));
    addOpenMessageBoxes(sheet, QStringLiteral("upload failed"));
    window.hide();
    return sheet;
}

GallerySheet facebookSheet()
{
    mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>());
    GallerySheet sheet(QStringLiteral("FaceBookShareWindowController"));
    WidgetUploadMessages messages;
    FaceBookShareWindowController::UploadParts parts;
    parts.messages = &messages;
    parts.endpoints = upload::FacebookEndpoints {kNowhere, kNowhere, kNowhere, kNowhere, QString(), 1000, 60000, 4 << 20};
    parts.applicationID = QStringLiteral("gallery");
    parts.browser = [](const QUrl&) {};
    FaceBookShareWindowController window(nullptr, ExportWindowController::Parts {}, parts);
    window.resize(460, window.height());
    sheet.add(QStringLiteral("details, name on its way"), window);

    window.facebookDidCompleteRequest({{QStringLiteral("request"), QStringLiteral("me")},
                                       {QStringLiteral("result"), QStringLiteral(R"({"id":"1","name":"Ann Example"})")}});
    sheet.add(QStringLiteral("details, signed in"), window);

    window.gotoBuildingView();
    window.renderBegin();
    window.renderTitle(QStringLiteral("Compressing ~facebook_upload.mp4"));
    window.renderAtPercent(12);
    window.renderTimePast(8.0, 58.7);
    QCoreApplication::processEvents();
    sheet.add(QStringLiteral("building"), window);
    showUploading(window, 25, 10);
    sheet.add(QStringLiteral("uploading, 25 % after 10 s"), window);

    messages.showLoginFailed(QStringLiteral("Facebook cannot be reached: Connection refused"));
    addOpenMessageBoxes(sheet, QStringLiteral("sign-in failed"));
    messages.showUploadResult(QStringLiteral("FaceBook"), mv::localizedString(QStringLiteral("Lan_Upload_successfullyStr")));
    addOpenMessageBoxes(sheet, QStringLiteral("uploaded"));
    window.hide();
    return sheet;
}

} // namespace

void appendUploadSheets(std::vector<GallerySheetMaker>& sheets)
{
    sheets.emplace_back(QStringLiteral("YoutubeShareWindowController"), youtubeSheet);
    sheets.emplace_back(QStringLiteral("FaceBookShareWindowController"), facebookSheet);
}
