/*
 * Shows the progress of long work from whichever thread does it. The calls of a run set atomic
 * flags at once and hand the widget work to the main thread: starting waits for it, while updates
 * and closing are queued. A run goes from startUpProgressWin through the updates to
 * closeProgressWin, and the run counter ties a queued close to its own run. The widgets are held
 * by QPointer, so a sheet that is gone is noticed.
 */
#include "KDProgressWinController.h"

#include <Localization.h>
#include <MainThread.h>

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

namespace {

// The bar counts in tenths of a percent.
constexpr int kBarMaximum = 1000;

std::mutex& instanceMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::unique_ptr<KDProgressWinController>& instanceSlot()
{
    static std::unique_ptr<KDProgressWinController> slot;
    return slot;
}

} // namespace

KDProgressWinController& KDProgressWinController::shareProgressController()
{
    // The lock stays held until the window is made, so a second thread asking at the same time
    // gets a finished sheet and not a half-built one.
    std::lock_guard lock(instanceMutex());
    auto& slot = instanceSlot();
    if (!slot) {
        slot.reset(new KDProgressWinController());
        KDProgressWinController* controller = slot.get();
        mv::runOnMainThread([controller] { controller->makeWindow(); }, true);
    }
    return *slot;
}

void KDProgressWinController::destroyProgressController()
{
    // The instance is taken out of the slot under the lock but deleted after the lock is given up,
    // so it is not held while waiting for the main thread.
    std::unique_ptr<KDProgressWinController> released;
    {
        std::lock_guard lock(instanceMutex());
        released = std::move(instanceSlot());
    }
    if (released) {
        auto* controller = released.release();
        mv::runOnMainThread([controller] { delete controller; }, true);
    }
}

KDProgressWinController::KDProgressWinController() = default;

KDProgressWinController::~KDProgressWinController()
{
    // When the sheet's parent window was destroyed first, Qt has deleted the sheet with it; the
    // QPointer is then null and delete does nothing.
    delete window_.data();
}

void KDProgressWinController::makeWindow()
{
    // Also called by showProgress for each run, which makes the sheet anew if it went down with
    // its parent window.
    if (window_)
        return;
    auto* window = new QDialog(nullptr, Qt::Dialog);
    window->setObjectName(QStringLiteral("ProgressWin"));
    window->setWindowModality(Qt::WindowModal);
    window->setMinimumWidth(420);
    text_ = new QLabel(window);
    text_->setWordWrap(true);
    bar_ = new QProgressBar(window);
    bar_->setTextVisible(false);
    cancelButton_ = new QPushButton(mv::localizedString(QStringLiteral("Lan_Cancel")), window);
    cancelButton_->hide();
    QObject::connect(cancelButton_, &QPushButton::clicked, window, [this] { cancel(); });
    // Closing the sheet from the keyboard is no cancel: only the button asks the work to stop.
    QObject::connect(window, &QDialog::rejected, window, [window] { window->show(); });

    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(cancelButton_);
    auto* column = new QVBoxLayout(window);
    column->addWidget(text_);
    column->addWidget(bar_);
    column->addLayout(row);
    window_ = window;
}

void KDProgressWinController::setWindowForSheets(QWidget* window)
{
    windowForSheets_ = window;
}

void KDProgressWinController::startUpProgressWin(const QString& message, const QString& title, bool indeterminate)
{
    canceled_.store(false);
    needCancel_.store(false);
    ++run_;
    mv::runOnMainThread([this, message, title, indeterminate] { showProgress(message, title, indeterminate); }, true);
}

void KDProgressWinController::showProgress(const QString& message, const QString& title, bool indeterminate)
{
    makeWindow();
    window_->setWindowTitle(title);
    // A range of 0 to 0 is how QProgressBar shows work of unknown length.
    bar_->setRange(0, indeterminate ? 0 : kBarMaximum);
    bar_->setValue(0);
    text_->setText(message);
    cancelButton_->setVisible(needCancel_.load());

    QWidget* parent = windowForSheets_ ? windowForSheets_->window() : nullptr;
    if (window_->parentWidget() != parent) {
        // setParent hides a widget and would drop its window flags, so the flags are passed again
        // and the visibility is put back.
        const bool wasVisible = window_->isVisible();
        window_->setParent(parent, window_->windowFlags());
        window_->setVisible(wasVisible);
    }
    window_->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    window_->show();
    window_->raise();
}

void KDProgressWinController::updateProgressWinValue(double percent)
{
    // 45.67 percent becomes 457 of 1000; NaN and infinities give 0 and do not reach lround.
    const int value = std::isfinite(percent)
        ? static_cast<int>(std::lround(std::clamp(percent, 0.0, 100.0) * (kBarMaximum / 100.0)))
        : 0;
    mv::runOnMainThread(
        [this, value] {
            if (!bar_)
                return;
            if (bar_->maximum() == 0)
                bar_->setRange(0, kBarMaximum);
            bar_->setValue(value);
        },
        false);
}

void KDProgressWinController::updateProgressWinMessage(const QString& message)
{
    mv::runOnMainThread(
        [this, message] {
            if (text_)
                text_->setText(message);
        },
        false);
}

void KDProgressWinController::updateProgressWinNeedCancel(bool needCancel)
{
    needCancel_.store(needCancel);
    mv::runOnMainThread(
        [this, needCancel] {
            if (cancelButton_)
                cancelButton_->setVisible(needCancel);
        },
        false);
}

void KDProgressWinController::closeProgressWin()
{
    // The number is taken now, not when the queued close runs: a close from run 1 that comes up
    // after run 2 has started compares 1 with 2 and returns.
    const uint64_t run = run_.load();
    needCancel_.store(false);
    mv::runOnMainThread([this, run] { closeProgress(run); }, false);
    // A worker has to read bCanceled() before closing, as the answer is gone afterwards.
    canceled_.store(false);
}

void KDProgressWinController::closeProgress(uint64_t run)
{
    if (run != run_.load() || !window_)
        return;
    cancelButton_->hide();
    window_->hide();
}

QDialog* KDProgressWinController::window() const
{
    return window_;
}

QProgressBar* KDProgressWinController::progressBar() const
{
    return bar_;
}

QLabel* KDProgressWinController::progressText() const
{
    return text_;
}

QPushButton* KDProgressWinController::cancelButton() const
{
    return cancelButton_;
}
