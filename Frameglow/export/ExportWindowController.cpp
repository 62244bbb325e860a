#include "ExportWindowController.h"

#include "ExportTimeText.h"
#include "KDConfig.h"
#include "WidgetExportMessages.h"

#include <FileReveal.h>
#include <Localization.h>
#include <Log.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

QString text(const char* key)
{
    return mv::localizedString(QLatin1String(key));
}

} // namespace

ExportWindowController::ExportWindowController(QWidget* parent)
    : ExportWindowController(parent, Parts {})
{
}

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

    setObjectName(QStringLiteral("MovieBuildingWin"));
    setWindowModality(Qt::WindowModal);
    setMinimumWidth(440);
    progressText_ = new QLabel(this);
    progressIndicator_ = new QProgressBar(this);
    progressIndicator_->setRange(0, 100);
    progressIndicator_->setTextVisible(false);
    leaveTimeTip_ = new QLabel(this);
    cancelButton_ = new QPushButton(this);
    cancelButton_->setEnabled(false);
    connect(cancelButton_, &QPushButton::clicked, this, &ExportWindowController::cancelExport);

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
    // Ends a build that still runs and waits for its thread before anything it reports to goes.
    if (builder_)
        builder_->stop();
    builder_.reset();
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
    open();
    initController();
}

void ExportWindowController::initController()
{
    runBuilder();
}

void ExportWindowController::runBuilder()
{
    if (builder_)
        return;
    const SlideshowArrayPtr all = slideshows();
    KDSlideshowPtr slideshow = all ? all->at(static_cast<int64_t>(currentSlideshowIndex())) : nullptr;
    {
        std::lock_guard lock(fieldsMutex_);
        currentSlideshow_ = slideshow;
    }
    if (!slideshow) {
        fail(QString());
        return;
    }
    // A file that is gone would fail the build late, or build a picture without it.
    if (const auto missing = ExportDataSource::missingMediaFile(*slideshow)) {
        MV_LOG_WARN("The media file {} is missing; the movie is not built", missing->toStdString());
        fail(mv::localizedString(QStringLiteral("Lan_MissingMediaFile")).replace(QStringLiteral("%@"), *missing));
        return;
    }
    dataSource_ = std::make_unique<ExportDataSource>(slideshow,
        parts_.catalogue ? *parts_.catalogue : ExportDataSource::programCatalogue());
    const ExportSettings settings {exportFilePath(), exportFormat(), exportResolution(), exportQuality()};
    builder_ = parts_.builderFactory(settings, *dataSource_, *this);
    builder_->run();
}

void ExportWindowController::cancelExport()
{
    if (!builder_)
        return;
    builder_->pause();
    cancelButton_->setEnabled(false);
    QPointer<ExportWindowController> self(this);
    messages_->askToStop([self](bool stop) {
        if (!self || !self->builder_)
            return;
        self->builder_->continueBuild();
        if (!stop)
            return;
        self->stoppedByUser_ = true;
        self->builder_->stop();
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
        std::lock_guard lock(fieldsMutex_);
        exportFormat_.clear();
        exportFilePath_.clear();
        currentSlideshow_.reset();
        slideshows_.reset();
    }
    done(QDialog::Rejected);
    hide();
}

void ExportWindowController::fail(const QString& reason)
{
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
    if (title.isNull())
        return;
    post([this, title] { progressText_->setText(title); });
}

void ExportWindowController::renderAtPercent(double percent)
{
    // Sent while the builder holds its render lock: never waits, and at most one update is on
    // its way to the main thread.
    percent_ = percent;
    if (percentPosted_.exchange(true))
        return;
    post([this] {
        percentPosted_ = false;
        const double value = percent_;
        progressIndicator_->setValue(std::isfinite(value) ? static_cast<int>(std::clamp(value, 0.0, 100.0)) : 0);
    });
}

void ExportWindowController::renderTimePast(double elapsedSeconds, double leftSeconds)
{
    {
        std::lock_guard lock(fieldsMutex_);
        timeText_ = ExportTimeText::timeNeed(elapsedSeconds, leftSeconds);
    }
    if (timePosted_.exchange(true))
        return;
    post([this] {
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
        if (stoppedByUser_)
            return;
        closeWindow();
        movieBuilt(path);
    });
}

void ExportWindowController::renderFailed(const std::optional<QString>& error)
{
    const QString reason = error.value_or(QString());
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
}

void ExportWindowController::movieBuilt(const QString& path)
{
    FileRevealer* revealer = parts_.revealer;
    messages_->offerToShow(path, [revealer, path](bool show) {
        if (show)
            revealFile(path, *revealer);
    });
}
