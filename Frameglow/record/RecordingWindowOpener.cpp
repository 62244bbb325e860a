/*
 * Runs one sound recording window at a time and swaps it with the main window. The controller is
 * made on the first request and reused while its window is open. Success and a close by the user
 * end alike: the window's close callback shows the main window again and gives up the controller.
 */
#include "RecordingWindowOpener.h"

#include <EditorPlacement.h>

RecordingWindowOpener::RecordingWindowOpener(std::function<QWidget*()> mainWindow,
                                             std::function<void(const QString&)> placeRecording, MakeController make)
    : mainWindow_(std::move(mainWindow))
    , placeRecording_(std::move(placeRecording))
    , make_(std::move(make))
{
}

RecordingWindowOpener::~RecordingWindowOpener()
{
    // Cleared before the members go, so the controller does not keep a pointer to a destroyed
    // delegate.
    if (winCtrl_)
        winCtrl_->setDelegate(nullptr);
}

void RecordingWindowOpener::soundRecord()
{
    if (!winCtrl_) {
        winCtrl_ = make_();
        winCtrl_->setDelegate(this);
        winCtrl_->window()->setWillClose([this] { windowWillClose(); });
    }
    RecordWindow* window = winCtrl_->window();
    window->setWindowTitle(QString());
    // In the middle of where the main window was, whole on its screen.
    QWidget* main = mainWindow_ ? mainWindow_() : nullptr;
    // A window already on screen stays where the user put it.
    if (!window->isVisible())
        EditorPlacement::place(window, main);
    if (main)
        main->hide();
    window->show();
    window->raise();
    window->activateWindow();
}

void RecordingWindowOpener::windowWillClose()
{
    if (QWidget* main = mainWindow_ ? mainWindow_() : nullptr) {
        main->show();
        main->raise();
    }
    // The window is inside its own close: the controller (and the window with it) goes once the
    // close has returned.
    if (QMRecordWindowController* closing = winCtrl_.release()) {
        // The controller outlives this call until the event loop deletes it, so it must not still
        // point here.
        closing->setDelegate(nullptr);
        closing->deleteLater();
    }
}

bool RecordingWindowOpener::recordWindowControllerSupportAudiolet(QMRecordWindowController*)
{
    return true;
}

bool RecordingWindowOpener::recordWindowControllerIsInvalidDate(QMRecordWindowController*)
{
    return false;
}

void RecordingWindowOpener::recordWindowControllerDidNotSupportAudiolet(QMRecordWindowController*) {}

void RecordingWindowOpener::recordWindowControllerCaptureSucceed(QMRecordWindowController* controller,
                                                                 const QString& path)
{
    if (placeRecording_)
        placeRecording_(path);
    // Closing leads to windowWillClose() through the callback set in soundRecord(), so the
    // recording is placed before the controller is released.
    if (controller && controller->window())
        controller->window()->close();
}
