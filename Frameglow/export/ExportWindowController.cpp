/*
 * Runs one movie build from a dialog. The main thread takes a snapshot of the project, checks the
 * output folder, has a worker read the media, and then starts the builder. Reports from the
 * builder may come on its own thread, so they touch the widgets through post(). fieldsMutex_
 * guards the fields both threads read, and atomics carry the progress. building_ marks a running
 * build, while builder_ stays set after it ends; stoppedByUser_ is set before a deliberate stop so
 * that late reports stay silent.
 */
#include "ExportWindowController.h"

#include "BuildMediaCheck.h"
#include "ExportTimeText.h"
#include "KDConfig.h"
#include "OutputDisk.h"
#include "WidgetExportMessages.h"

#include <FileErrors.h>
#include <FileReveal.h>
#include <Localization.h>
#include <Log.h>

#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>

namespace {

QString text(const char* key)
{
    return mv::localizedString(QLatin1String(key));
}

// The steady clock does not jump when the system time is changed, so differences can be trusted as
// intervals.
int64_t steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Counted in units of 1024 * 1024 bytes: 1,572,864 bytes give "1.5".
QString megabytes(int64_t bytes)
{
    return QString::number(static_cast<double>(bytes) / (1024.0 * 1024.0), 'f', 1);
}

} // namespace

// The build as running work of the program: the program's end stops it and waits for its thread
// (destroying the builder does both); the builder removes its partial movie itself.
class ExportWindowController::BuildWork final : public RunningWork {
public:
    explicit BuildWork(ExportWindowController& sheet)
        : sheet_(sheet)
    {
    }
    // Just asks the build to stop; waitUntilFinished() does the waiting.
    void cancel() override
    {
        if (sheet_.builder_)
            sheet_.builder_->stop();
    }
    // Main thread, at the program's end or when the user chose to quit during the build.
    void waitUntilFinished() override
    {
        // Set before the builder goes, so that a success or failure report already queued shows no
        // message afterwards.
        sheet_.stoppedByUser_ = true;
        sheet_.builder_.reset();
        // Skipped when the build has already been ended elsewhere, so the sheet is not closed a
        // second time.
        if (sheet_.building_) {
            sheet_.buildEnded();
            sheet_.closeWindow();
            KDConfig::showFlowPlayAndFullButton(true);
        }
    }
    QString unfinishedOutput() const override { return {}; }
    // Reading the media does not count: the question is for a build that has started.
    bool asksBeforeEnding() const override { return sheet_.building_; }

private:
    ExportWindowController& sheet_;
};

// One read of the project's media on a worker thread; the sheet joins it before it goes.
struct ExportWindowController::MediaCheck {
    // Set on the main thread and read by the worker between two files.
    std::atomic<bool> stop {false};
    std::thread thread;
};

ExportWindowController::ExportWindowController(QWidget* parent)
    : ExportWindowController(parent, Parts {})
{
}

// A part left empty is replaced by the program's own, so the rest of the class can use each of
// them without a test.
ExportWindowController::ExportWindowController(QWidget* parent, Parts parts)
    : QDialog(parent)
    , parts_(std::move(parts))
{
    if (!parts_.messages)
        ownMessages_ = std::make_unique<WidgetExportMessages>(parent);
    messages_ = parts_.messages ? parts_.messages : ownMessages_.get();
    if (!parts_.builderFactory)
        parts_.builderFactory = RenderExportBuilder::factory();
    if (!parts_.revealer)
        parts_.revealer = &DesktopFileRevealer::shared();
    disk_ = parts_.disk ? parts_.disk : &OutputDisk::system();
    if (!parts_.runningWork)
        parts_.runningWork = &RunningWorkRegistry::shared();
    work_ = std::make_unique<BuildWork>(*this);

    setObjectName(QStringLiteral("MovieBuildingWin"));
    setWindowModality(Qt::WindowModal);
    setMinimumWidth(440);
    progressText_ = new QLabel(this);
    progressIndicator_ = new QProgressBar(this);
    progressIndicator_->setRange(0, 100);
    progressIndicator_->setTextVisible(false);
    leaveTimeTip_ = new QLabel(this);
    cancelButton_ = new QPushButton(this);
    // There is nothing to pause yet; renderBegin() enables it.
    cancelButton_->setEnabled(false);
    connect(cancelButton_, &QPushButton::clicked, this, &ExportWindowController::cancelExport);
    // A sheet closed while the media are read builds nothing.
    connect(this, &QDialog::finished, this, &ExportWindowController::stopMediaChecks);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(leaveTimeTip_, 1);
    buttons->addWidget(cancelButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(progressText_);
    layout->addWidget(progressIndicator_);
    layout->addLayout(buttons);
    initLanguage();
}

ExportWindowController::~ExportWindowController()
{
    // First of all, so that the registry can no longer reach a sheet that is being taken down.
    registration_.reset();
    // All the checks are told to stop before the first is joined, so they wind down at the same
    // time.
    stopMediaChecks();
    // The workers use `this` to post their result, so they must have ended before the members go.
    for (const auto& check : mediaChecks_)
        check->thread.join();
    mediaChecks_.clear();
    // Ends a build that still runs and waits for its thread before anything it reports to goes.
    if (builder_)
        builder_->stop();
    builder_.reset();
    // After the builder, which was given its address.
    dataSource_.reset();
}

void ExportWindowController::initLanguage()
{
    cancelButton_->setText(text("Lan_Cancel"));
    progressText_->setText(text("Lan_Building_Movie"));
    leaveTimeTip_->setText(text("Lan_Estimate"));
    setWindowTitle(text("Lan_Building_Movie"));
}

// ---- fields -----------------------------------------------------------------------------------

SlideshowArrayPtr ExportWindowController::slideshows() const
{
    // The caller gets its own shared pointer, so the list stays alive even if closeWindow() resets
    // the field meanwhile. The other getters also copy under the lock.
    std::lock_guard lock(fieldsMutex_);
    return slideshows_;
}

void ExportWindowController::setSlideshows(SlideshowArrayPtr slideshows)
{
    std::lock_guard lock(fieldsMutex_);
    slideshows_ = std::move(slideshows);
}

KDSlideshowPtr ExportWindowController::currentSlideshow() const
{
    std::lock_guard lock(fieldsMutex_);
    return currentSlideshow_;
}

QString ExportWindowController::exportFilePath() const
{
    std::lock_guard lock(fieldsMutex_);
    return exportFilePath_;
}

void ExportWindowController::setExportFilePath(const QString& path)
{
    std::lock_guard lock(fieldsMutex_);
    exportFilePath_ = path;
}

QString ExportWindowController::exportFormat() const
{
    std::lock_guard lock(fieldsMutex_);
    return exportFormat_;
}

void ExportWindowController::setExportFormat(const QString& format)
{
    std::lock_guard lock(fieldsMutex_);
    exportFormat_ = format;
}

QSizeF ExportWindowController::exportResolution() const
{
    std::lock_guard lock(fieldsMutex_);
    return exportResolution_;
}

void ExportWindowController::setExportResolution(QSizeF size)
{
    std::lock_guard lock(fieldsMutex_);
    exportResolution_ = size;
}

// ---- starting, cancelling, closing ------------------------------------------------------------

void ExportWindowController::begin()
{
    // open() returns at once, and it comes first because initController() may refuse the build and
    // close the sheet straight away.
    open();
    initController();
}

void ExportWindowController::initController()
{
    runBuilder();
}

void ExportWindowController::runBuilder()
{
    // builder_ is kept after a build ends, so a sheet that has built once does not start again.
    if (builder_)
        return;
    // The result of an older check is dropped in mediaChecked() because of its stop flag.
    stopMediaChecks();
    const SlideshowArrayPtr all = slideshows();
    const KDSlideshowPtr live = all ? all->at(static_cast<int64_t>(currentSlideshowIndex())) : nullptr;
    // The build renders the project as it stands now: nothing the user, an undo or the preview
    // does to it meanwhile changes a frame.
    KDSlideshowPtr slideshow = live ? live->snapshot() : nullptr;
    {
        std::lock_guard lock(fieldsMutex_);
        // mediaChecked() picks the snapshot up from here once the media have been read.
        currentSlideshow_ = slideshow;
    }
    if (!slideshow) {
        fail(QString());
        return;
    }
    // These quick tests come before the media are read, which can take long.
    if (const auto refusal = refusalBeforeBuild(*slideshow)) {
        MV_LOG_WARN("The movie is not built: {}", refusal->toStdString());
        fail(*refusal);
        return;
    }
    // A file that is gone or damaged would fail the build late, or leave black or silence in it.
    auto check = std::make_unique<MediaCheck>();
    // The address stays the same when the unique_ptr moves into the vector, so it can identify the
    // check later.
    MediaCheck* running = check.get();
    // The snapshot is captured by value and so outlives closeWindow(), which resets
    // currentSlideshow_ while the worker may still be reading.
    check->thread = std::thread([this, running, slideshow] {
        auto unusable = BuildMediaCheck::unusable(*slideshow, running->stop);
        post([this, running, unusable = std::move(unusable)] { mediaChecked(running, unusable); });
    });
    // In time even if the worker is already done: its post is queued and cannot run before the
    // main thread leaves this function.
    mediaChecks_.push_back(std::move(check));
}

void ExportWindowController::stopMediaChecks()
{
    // Does not wait, so the main thread is not held up by a file being read. mediaChecked() or the
    // destructor joins the threads.
    for (const auto& check : mediaChecks_)
        check->stop = true;
}

void ExportWindowController::mediaChecked(MediaCheck* check, const std::vector<UnusableMedia>& unusable)
{
    // The pointer is just compared here and not followed until its owner is found.
    const auto at = std::find_if(mediaChecks_.begin(), mediaChecks_.end(),
                                 [check](const auto& owned) { return owned.get() == check; });
    if (at == mediaChecks_.end())
        return;
    // The worker's last step was to post this.
    (*at)->thread.join();
    // Read before erase(), which destroys the check.
    const bool stopped = (*at)->stop;
    mediaChecks_.erase(at);
    // The sheet was closed or a newer check began, so this result no longer matters.
    if (stopped || builder_)
        return;
    if (!unusable.empty()) {
        MV_LOG_WARN("The movie is not built: {} of its media files cannot be used", unusable.size());
        fail(BuildMediaCheck::message(unusable));
        return;
    }
    // The field still holds the snapshot that was checked, because a newer one would have set this
    // check's stop flag.
    startBuilder(currentSlideshow());
}

void ExportWindowController::startBuilder(const KDSlideshowPtr& slideshow)
{
    if (!slideshow) {
        fail(QString());
        return;
    }
    // Made before the builder, which refers to it until it is destroyed.
    dataSource_ = std::make_unique<ExportDataSource>(slideshow,
        parts_.catalogue ? *parts_.catalogue : ExportDataSource::programCatalogue());
    // Copies are handed over, so closeWindow() may clear the fields while the builder still uses
    // its path.
    const ExportSettings settings {exportFilePath(), exportFormat(), exportResolution(), exportQuality()};
    builder_ = parts_.builderFactory(settings, *dataSource_, *this);
    // A crash leaves the partial movie beside the file: the next start removes it.
    buildNote_ = UnfinishedFiles::shared().note(settings.path);
    // Registered and marked as building before run(), so that anything the build reports early, or
    // a quit, finds the sheet in the right state.
    registration_.emplace(*parts_.runningWork, *work_);
    building_ = true;
    builder_->run();
}

QString ExportWindowController::outputFolder() const
{
    return QFileInfo(exportFilePath()).absolutePath();
}

// Gives the first reason against building, or nothing. The tests go from the folder itself to its
// file system and then to its room, as each makes sense only if the one before passed.
std::optional<QString> ExportWindowController::refusalBeforeBuild(const KDSlideshow& slideshow) const
{
    const QString folder = outputFolder();
    if (!disk_->folderExists(folder))
        return text("Lan_BuildFolderGone").arg(folder);
    if (disk_->isReadOnly(folder))
        return text("Lan_BuildCannotWrite").arg(folder, mv::plainFileError(EROFS));
    const int64_t needed = OutputDisk::leastMovieBytes(exportResolution(), slideshow.videoTrack()->duration(),
                                                       exportQuality());
    // Free space that cannot be determined does not refuse the build. With 1,572,864 bytes needed
    // and 1,048,576 free, the message says 1.5 and 1.0.
    if (const auto free = disk_->freeBytes(folder); free && *free < needed)
        return text("Lan_BuildNoRoom").arg(megabytes(needed), folder, megabytes(*free));
    return std::nullopt;
}

void ExportWindowController::watchDisk()
{
    // A few times a second is enough; statvfs is cheap but the build thread holds its lock.
    const int64_t now = steadyMs();
    // Progress reports can come much faster than this; those within 100 ms of the last check leave
    // here.
    if (now - lastDiskCheckMs_.load() < 100)
        return;
    lastDiskCheckMs_ = now;
    QString folder;
    {
        std::lock_guard lock(fieldsMutex_);
        folder = QFileInfo(exportFilePath_).absolutePath();
    }
    if (!disk_->folderExists(folder)) {
        // exchange() lets the first discovery through alone, so the main thread is told once.
        if (!folderGone_.exchange(true))
            post([this] { outputFolderGone(); });
        return;
    }
    // The lowest value is kept because the builder removes its partial movie, which can free the
    // space again before the failure is explained.
    if (const auto free = disk_->freeBytes(folder))
        leastFreeBytes_ = std::min(leastFreeBytes_.load(), *free);
}

// The folder went while the movie was written into it: the build stops now, not at its end.
void ExportWindowController::outputFolderGone()
{
    // This was queued, so the build may have ended or been stopped in the meantime.
    if (!builder_ || stoppedByUser_ || !building_)
        return;
    const QString folder = outputFolder();
    MV_LOG_ERROR("The folder {} went during the build", folder.toStdString());
    // Before stop(), so that the builder's own report does not bring up a second message.
    stoppedByUser_ = true;
    builder_->stop();
    fail(text("Lan_BuildFolderGone").arg(folder));
}

// A cause found on the disk takes the place of the builder's reason, which is used when none is
// found.
QString ExportWindowController::explainFailure(const QString& builderReason) const
{
    const QString folder = outputFolder();
    if (folder.isEmpty())
        return builderReason;
    if (!disk_->folderExists(folder))
        return text("Lan_BuildFolderGone").arg(folder);
    if (disk_->isReadOnly(folder))
        return text("Lan_BuildCannotWrite").arg(folder, mv::plainFileError(EROFS));
    // Joins the lowest value seen during the build with the present one, so a disk that was full
    // for a while is still recognised.
    int64_t least = leastFreeBytes_;
    if (const auto free = disk_->freeBytes(folder))
        least = std::min(least, *free);
    if (least < OutputDisk::kNearlyFullBytes)
        return text("Lan_BuildCannotWrite").arg(folder, mv::plainFileError(ENOSPC));
    // Comes last, so that missing permissions are not blamed for a folder that is gone, read-only
    // or full.
    if (!QFileInfo(folder).isWritable())
        return text("Lan_BuildCannotWrite").arg(folder, mv::plainFileError(EACCES));
    return builderReason;
}

void ExportWindowController::buildEnded()
{
    // Harmless when repeated, which happens when renderCanceled() arrives after the sheet has
    // already cleaned up.
    building_ = false;
    buildNote_ = {};
}

// The Escape key ends up here. During a build it asks the cancel question; while the media are
// read the sheet simply closes, and its finished signal stops the check.
void ExportWindowController::reject()
{
    if (building_) {
        cancelExport();
        return;
    }
    QDialog::reject();
}

void ExportWindowController::closeEvent(QCloseEvent* event)
{
    if (building_) {
        // Keeps the window open until the question is answered.
        event->ignore();
        cancelExport();
        return;
    }
    QDialog::closeEvent(event);
}

void ExportWindowController::cancelExport()
{
    if (!builder_)
        return;
    // The build rests while the user decides.
    builder_->pause();
    cancelButton_->setEnabled(false);
    // The answer comes later, when the sheet may be gone; the QPointer is null then.
    QPointer<ExportWindowController> self(this);
    messages_->askToStop([self](bool stop) {
        // The program's end may have destroyed the builder while the question was open.
        if (!self || !self->builder_)
            return;
        // The build goes on after either answer; "yes" then stops it.
        self->builder_->continueBuild();
        if (!stop)
            return;
        self->stoppedByUser_ = true;
        self->builder_->stop();
        // The sheet cleans up at once and does not wait for the builder to confirm the stop.
        self->buildEnded();
        self->closeWindow();
        KDConfig::showFlowPlayAndFullButton(true);
    });
    cancelButton_->setEnabled(true);
}

QString ExportWindowController::timeToFormatString(int32_t seconds)
{
    return ExportTimeText::timeToFormatString(seconds);
}

void ExportWindowController::cancel()
{
    closeWindow();
}

void ExportWindowController::closeWindow()
{
    {
        // The build thread reads the path under this lock. It is released before done(), whose
        // finished signal runs other code.
        std::lock_guard lock(fieldsMutex_);
        exportFormat_.clear();
        exportFilePath_.clear();
        currentSlideshow_.reset();
        slideshows_.reset();
    }
    // done() does not go through reject(), which would ask the cancel question during a build.
    done(QDialog::Rejected);
    hide();
}

void ExportWindowController::fail(const QString& reason)
{
    // Ended and closed before the message is shown, so the failure does not appear over a sheet
    // that still looks busy.
    buildEnded();
    closeWindow();
    messages_->showFailure(reason);
    KDConfig::showFlowPlayAndFullButton(true);
}

void ExportWindowController::post(std::function<void()> work)
{
    // Dropped by Qt when the sheet is destroyed before the main thread gets to it.
    QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

// ---- builder reports --------------------------------------------------------------------------

void ExportWindowController::renderBegin()
{
    post([this] {
        cancelButton_->setEnabled(true);
        progressText_->clear();
        progressIndicator_->setValue(0);
        leaveTimeTip_->setText(text("Lan_Estimate"));
    });
}

void ExportWindowController::renderTitle(const QString& title)
{
    // A null title leaves the text as it is; an empty one clears it.
    if (title.isNull())
        return;
    post([this, title] { progressText_->setText(title); });
}

void ExportWindowController::renderAtPercent(double percent)
{
    watchDisk();
    // Sent while the builder holds its render lock: never waits, and at most one update is on
    // its way to the main thread.
    percent_ = percent;
    if (percentPosted_.exchange(true))
        return;
    post([this] {
        // Cleared before percent_ is read: a value stored after the read then posts its own
        // update. The other way round, the last value could be lost.
        percentPosted_ = false;
        const double value = percent_;
        // The value is cut to whole percent: 99.9 shows 99 and 120 shows 100. NaN would pass
        // through clamp() and must not be converted, so it shows 0.
        progressIndicator_->setValue(std::isfinite(value) ? static_cast<int>(std::clamp(value, 0.0, 100.0)) : 0);
    });
}

void ExportWindowController::renderTimePast(double elapsedSeconds, double leftSeconds)
{
    {
        std::lock_guard lock(fieldsMutex_);
        // A string cannot be swapped atomically like the percentage, so the lock guards it.
        timeText_ = ExportTimeText::timeNeed(elapsedSeconds, leftSeconds);
    }
    if (timePosted_.exchange(true))
        return;
    post([this] {
        // Cleared before the text is read, for the same reason as in renderAtPercent().
        timePosted_ = false;
        QString shown;
        {
            std::lock_guard lock(fieldsMutex_);
            shown = timeText_;
        }
        leaveTimeTip_->setText(shown);
    });
}

void ExportWindowController::renderEnd()
{
    post([] { KDConfig::showFlowPlayAndFullButton(true); });
}

void ExportWindowController::renderSucceed(const QString& path)
{
    post([this, path] {
        KDConfig::showFlowPlayAndFullButton(true);
        // The movie may have been finished just as the stop was asked for; the sheet is closed by
        // then and offers nothing.
        if (stoppedByUser_)
            return;
        // movieBuilt() gets the captured copy of the path, as closeWindow() clears the field.
        buildEnded();
        closeWindow();
        movieBuilt(path);
    });
}

void ExportWindowController::renderFailed(const std::optional<QString>& error)
{
    // Worked out on the reporting thread before posting, so it describes the disk at the moment of
    // the failure.
    const QString reason = explainFailure(error.value_or(QString()));
    post([this, reason] {
        if (stoppedByUser_) {
            KDConfig::showFlowPlayAndFullButton(true);
            return;
        }
        fail(reason);
    });
}

void ExportWindowController::renderCanceled()
{
    // Just ends the bookkeeping; whoever stopped the build closes the sheet.
    post([this] { buildEnded(); });
}

void ExportWindowController::movieBuilt(const QString& path)
{
    // The answer may come after the sheet is gone, so the lambda takes the revealer and the path
    // and not `this`. The revealer must live until then.
    FileRevealer* revealer = parts_.revealer;
    messages_->offerToShow(path, [revealer, path](bool show) {
        if (show)
            revealFile(path, *revealer);
    });
}
