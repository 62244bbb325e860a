/*
 * Turns the build sheet into a window with two views, the upload details first and then the
 * progress of build and upload. A subclass fills the details view and calls showDetailsFirst(),
 * which must come before publish() because views_ is null until then. buildStarted_ decides
 * whether Escape still closes the sheet, and uploadPhase_ whether Cancel concerns the build or the
 * upload. endUpload() closes the window and tells the movie's owner.
 */
#include "UploadShareSheet.h"

#include "UploadRules.h"
#include "WidgetUploadMessages.h"

#include <KDConfig.h>
#include <Log.h>
#include <Localization.h>

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <utility>

UploadShareSheet::UploadShareSheet(QWidget* parent, Parts parts, UploadMessages* messages, int settingViewHeight,
                                   int buildingViewHeight)
    : ExportWindowController(parent, std::move(parts))
    , settingViewHeight_(settingViewHeight)
    , buildingViewHeight_(buildingViewHeight)
{
    // Message boxes are made only when the caller passes no object. A passed one is not owned and
    // must outlive the sheet.
    if (!messages)
        ownUploadMessages_ = std::make_unique<WidgetUploadMessages>(parent);
    uploadMessages_ = messages ? messages : ownUploadMessages_.get();

    // The build sheet's controls become the building view; the details view is shown first.
    delete layout();
    buildingView_ = new QWidget(this);
    auto* building = new QVBoxLayout(buildingView_);
    auto* buildingButtons = new QHBoxLayout;
    // Deleting the old layout left its widgets alive; through the new layouts they become children
    // of buildingView_ and are shown and hidden with it.
    buildingButtons->addWidget(leaveTimeTip(), 1);
    buildingButtons->addWidget(cancelButton());
    building->addWidget(progressText());
    building->addWidget(progressIndicator());
    building->addLayout(buildingButtons);
    settingView_ = new QWidget(this);
}

UploadShareSheet::~UploadShareSheet() = default;

void UploadShareSheet::showDetailsFirst()
{
    // A widget holds one layout at a time, so this one can be installed only because the
    // constructor removed the build sheet's.
    views_ = new QStackedLayout(this);
    views_->addWidget(settingView_);
    views_->addWidget(buildingView_);
    views_->setCurrentWidget(settingView_);
    setFixedHeight(settingViewHeight_);
}

void UploadShareSheet::publish()
{
    buildStarted_ = true;
    gotoBuildingView();
    runBuilder();
}

void UploadShareSheet::gotoBuildingView()
{
    views_->setCurrentWidget(buildingView_);
    setFixedHeight(buildingViewHeight_);
    buildingView_->setFocus();
}

void UploadShareSheet::reject()
{
    if (!buildStarted_)
        cancelSheet();
}

void UploadShareSheet::endUpload()
{
    uploadPhase_ = false;
    closeWindow();
    // std::exchange leaves uploadEnded_ empty before the call, so a second endUpload() does not
    // report again.
    if (auto ended = std::exchange(uploadEnded_, nullptr))
        ended();
}

void UploadShareSheet::showUploadResult(const QString& service, const QString& error)
{
    // An empty error stands for success.
    uploadMessages().showUploadResult(
        service, error.isEmpty() ? mv::localizedString(QStringLiteral("Lan_Upload_successfullyStr")) : error);
}

void UploadShareSheet::showUploadProgress(int64_t percent, double fraction)
{
    // beginUpload_ must be set when the upload starts; 1500 ms since then give 1.5 seconds. While
    // it is unset, msecsTo() returns 0 and the elapsed time reads 0.
    const double elapsed = beginUpload_.msecsTo(QDateTime::currentDateTimeUtc()) / 1000.0;
    progressText()->setText(UploadRules::uploadingText(percent));
    leaveTimeTip()->setText(UploadRules::timeText(fraction, elapsed));
}

bool UploadShareSheet::makeMoviePrivate(const QString& path)
{
    // Replaces the whole permission set, so access for group and others goes away. A failure is
    // logged and left for the caller to act on.
    if (QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return true;
    MV_LOG_WARN("the movie {} cannot be made private", path.toStdString());
    return false;
}

void UploadShareSheet::cancelSheet()
{
    cancel();
    if (!buildStarted_)
        KDConfig::showFlowPlayAndFullButton(true);
}

void UploadShareSheet::cancelExport()
{
    // Before the upload phase the base class stops the build; after that the subclass decides
    // through cancelUpload().
    if (!uploadPhase_) {
        ExportWindowController::cancelExport();
        return;
    }
    cancelButton()->setEnabled(false);
    cancelUpload();
    cancelButton()->setEnabled(true);
}
