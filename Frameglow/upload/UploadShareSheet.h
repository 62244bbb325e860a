#pragma once
// What the YouTube and Facebook windows share over the build sheet: the details view they open
// on, the building view that the build sheet's own controls become, publishing (build, then
// upload), and how Escape, the details' Cancel and the building view's Cancel end them.

#include "ExportWindowController.h"

#include <QDateTime>

#include <functional>
#include <memory>

class QStackedLayout;
class UploadMessages;

class UploadShareSheet : public ExportWindowController {
    Q_OBJECT

public:
    // `messages` answers the window's questions (none: message boxes over `parent`); the details
    // view is `settingViewHeight` high, the building view `buildingViewHeight`.
    UploadShareSheet(QWidget* parent, Parts parts, UploadMessages* messages, int settingViewHeight,
                     int buildingViewHeight);
    ~UploadShareSheet() override;

    // Builds the movie; the upload follows when the build has written it.
    void publish();
    // The building view's Cancel: the build sheet's own while building, the upload's question
    // while uploading.
    void cancelExport() override;
    // The details' Cancel: closes the sheet.
    void cancelSheet();
    // Escape closes the details as their Cancel does; building and uploading end through Cancel.
    void reject() override;
    // Shows the building view in place of the details.
    void gotoBuildingView();

    // Called once when the upload is over (uploaded, failed or stopped): the movie is no longer
    // needed.
    void setUploadEnded(std::function<void()> ended) { uploadEnded_ = std::move(ended); }

    QWidget* settingView() const { return settingView_; }
    QWidget* buildingView() const { return buildingView_; }

protected:
    // Asks whether to stop the upload under way, and stops it when told so.
    virtual void cancelUpload() = 0;
    // Once the subclass has filled the details view: both views go into the window, the details
    // shown.
    void showDetailsFirst();
    UploadMessages& uploadMessages() const { return *uploadMessages_; }
    // The upload is over (uploaded, failed or stopped): the sheet closes and the movie's owner
    // hears it once.
    void endUpload();
    // The result message of `service`: the success text, or `error`.
    void showUploadResult(const QString& service, const QString& error);
    // The step and time texts for `percent` (whole) and `fraction` sent since beginUpload_.
    void showUploadProgress(int64_t percent, double fraction);
    // The built movie becomes readable by its owner only (any thread); false when it cannot.
    static bool makeMoviePrivate(const QString& path);

    QDateTime beginUpload_;
    bool buildStarted_ = false;
    bool uploadPhase_ = false;

private:
    std::function<void()> uploadEnded_;
    std::unique_ptr<UploadMessages> ownUploadMessages_;
    UploadMessages* uploadMessages_ = nullptr;
    const int settingViewHeight_;
    const int buildingViewHeight_;
    QStackedLayout* views_ = nullptr;
    QWidget* settingView_ = nullptr;
    QWidget* buildingView_ = nullptr;
};
