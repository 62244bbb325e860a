#pragma once
// The movie-building sheet: stands on the document's window while the movie builder turns the
// project's first slideshow into a movie file. It sets the builder up (path, format, size,
// quality, the user's watermark), answers its questions through an ExportDataSource, and shows
// its reports: progress, step, elapsed and remaining time; Cancel pauses the build and asks;
// success offers to show the file, failure names the reason.
//
// Reports arrive on the build thread and are handed to the main thread without waiting, so the
// build never waits for the interface and the main thread never waits for the build's lock.
// The sheet keeps its builder until it is destroyed, which ends the build and joins its thread:
// no report reaches a destroyed sheet. Its creator keeps it until the next output action.
//
// While the build runs, Escape and the window's close button mean Cancel (with its question);
// the build is registered as running work, so that the program's end stops it and its partial
// movie goes. A build that cannot fit on the disk is refused before it starts; while it runs the
// sheet watches the folder and the free space, so that a failure names the cause (the disk is
// full, the folder is gone) and a folder removed under the build stops it at once.
//
// Before the build writes anything, a worker reads every photo, movie clip and sound of the
// project; when any is gone or cannot be used, one message names them all and nothing is written.

#include "ExportBuilder.h"
#include "ExportDataSource.h"
#include "RunningWork.h"
#include "SlideshowArray.h"
#include "UnfinishedFiles.h"

#include <GFBuildRenderDelegate.h>

#include <QDialog>
#include <QSizeF>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

struct UnusableMedia;
class ExportMessages;
class FileRevealer;
class OutputDisk;
class QLabel;
class QProgressBar;
class QPushButton;

class ExportWindowController : public QDialog, public GFBuildRenderDelegate {
    Q_OBJECT

public:
    // What the sheet reaches outside itself; an empty part takes the program's own.
    struct Parts {
        ExportMessages* messages = nullptr; // not owned
        ExportBuilderFactory builderFactory;
        FileRevealer* revealer = nullptr; // not owned
        std::optional<ExportDataSource::Catalogue> catalogue;
        OutputDisk* disk = nullptr; // not owned
        RunningWorkRegistry* runningWork = nullptr; // not owned
    };

    explicit ExportWindowController(QWidget* parent = nullptr);
    ExportWindowController(QWidget* parent, Parts parts);
    ~ExportWindowController() override;

    SlideshowArrayPtr slideshows() const;
    void setSlideshows(SlideshowArrayPtr slideshows);
    // The slideshow being built: a copy of the first one taken when the build started.
    KDSlideshowPtr currentSlideshow() const;
    // The slideshow built: always the first.
    uint64_t currentSlideshowIndex() const { return 0; }
    QString exportFilePath() const;
    void setExportFilePath(const QString& path);
    QString exportFormat() const;
    void setExportFormat(const QString& format);
    QSizeF exportResolution() const;
    void setExportResolution(QSizeF size);
    int32_t exportQuality() const { return exportQuality_; }
    void setExportQuality(int32_t quality) { exportQuality_ = quality; }

    QProgressBar* progressIndicator() const { return progressIndicator_; }
    QLabel* progressText() const { return progressText_; }
    QLabel* leaveTimeTip() const { return leaveTimeTip_; }
    QPushButton* cancelButton() const { return cancelButton_; }
    bool hasBuilder() const { return builder_ != nullptr; }
    // While the project's media are read, before the builder is made.
    bool isCheckingMedia() const { return !mediaChecks_.empty(); }
    // From the start of the build until its end is shown (or the user stopped it).
    bool isBuilding() const { return building_; }

    // Shows the sheet on its window and starts the build (main thread).
    void begin();
    // Starts the build.
    virtual void initController();
    void runBuilder();
    // The Cancel button: pauses the build and asks whether to stop it.
    virtual void cancelExport();
    // "m:ss" or "h:mm:ss", as the time texts of the output sheets write seconds.
    static QString timeToFormatString(int32_t seconds);

    // Closes the sheet without touching the build.
    void cancel();
    // Releases the slideshows and closes the sheet; a running build keeps reporting here.
    void closeWindow();

    // ---- builder reports (build thread) ----
    void renderBegin() override;
    void renderTitle(const QString& text) override;
    void renderAtPercent(double percent) override;
    void renderTimePast(double elapsedSeconds, double leftSeconds) override;
    void renderEnd() override;
    void renderSucceed(const QString& path) override;
    void renderFailed(const std::optional<QString>& error) override;
    void renderCanceled() override;

protected:
    // Escape and the close button: Cancel while the build runs.
    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    // Main thread, the sheet closed: what follows a built movie. Here the offer to show it.
    virtual void movieBuilt(const QString& path);
    ExportMessages& messages() const { return *messages_; }
    // Runs on the main thread later, unless the sheet is gone by then.
    void post(std::function<void()> work);
    // Whether the user stopped the build (nothing is shown for its end then).
    bool stoppedByUser() const { return stoppedByUser_; }

private:
    class BuildWork;
    struct MediaCheck;

    void initLanguage();
    void fail(const QString& reason);
    // Why the movie cannot be built where it is asked for, before the build starts.
    std::optional<QString> refusalBeforeBuild(const KDSlideshow& slideshow) const;
    // Build thread: notes the free space and whether the folder is still there.
    void watchDisk();
    void outputFolderGone();
    // The builder's failure in the words of its cause, where the disk tells it.
    QString explainFailure(const QString& builderReason) const;
    QString outputFolder() const;
    void buildEnded();
    // Main thread: the media of the slideshow were read; builds it when all can be used.
    void mediaChecked(MediaCheck* check, const std::vector<UnusableMedia>& unusable);
    void startBuilder(const KDSlideshowPtr& slideshow);
    void stopMediaChecks();

    Parts parts_;
    std::unique_ptr<ExportMessages> ownMessages_;
    ExportMessages* messages_ = nullptr;

    QProgressBar* progressIndicator_ = nullptr;
    QLabel* progressText_ = nullptr;
    QLabel* leaveTimeTip_ = nullptr;
    QPushButton* cancelButton_ = nullptr;

    mutable std::mutex fieldsMutex_;
    SlideshowArrayPtr slideshows_;
    KDSlideshowPtr currentSlideshow_;
    QString exportFilePath_;
    QString exportFormat_;
    QSizeF exportResolution_;
    std::atomic<int32_t> exportQuality_ {512};

    // Reports waiting for the main thread: only the newest progress and time are shown.
    std::atomic<double> percent_ {0};
    std::atomic<bool> percentPosted_ {false};
    QString timeText_; // under fieldsMutex_
    std::atomic<bool> timePosted_ {false};
    std::atomic<bool> stoppedByUser_ {false};

    OutputDisk* disk_ = nullptr;
    bool building_ = false;
    std::atomic<int64_t> leastFreeBytes_ {INT64_MAX};
    std::atomic<int64_t> lastDiskCheckMs_ {0};
    std::atomic<bool> folderGone_ {false};
    UnfinishedFiles::Note buildNote_;

    // The data source outlives the builder that asks it.
    std::unique_ptr<ExportDataSource> dataSource_;
    std::unique_ptr<ExportBuilder> builder_;
    std::unique_ptr<BuildWork> work_;
    std::optional<RunningWorkRegistration> registration_;
    // Media checks still running; one closed sheet's check may still end while the next runs.
    std::vector<std::unique_ptr<MediaCheck>> mediaChecks_;
};
