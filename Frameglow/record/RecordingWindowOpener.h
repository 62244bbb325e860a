#pragma once
// The edit tool bar's side of the recording window: the record button opens one sound window
// (hiding the main window while it is open), the tool bar answers the window's questions (the
// computer's sound may be recorded; its installer is the package among the program's
// resources), places each finished file on the second sound track and closes the window; any
// close of the window brings the main window back and lets the controller go.

#include "QMRecordWindowController.h"

#include <QPointer>

#include <functional>
#include <memory>

class RecordingWindowOpener final : public QMRecordWindowControllerDelegate {
public:
    using MakeController = std::function<std::unique_ptr<QMRecordWindowController>()>;

    // `mainWindow` answers the window to hide (none: nothing is hidden); `placeRecording` puts a
    // finished file into the project (the tool bar's recordWindowControllerCaptureSucceed).
    RecordingWindowOpener(std::function<QWidget*()> mainWindow, std::function<void(const QString&)> placeRecording,
                          MakeController make = [] { return QMRecordWindowController::soundWindowController(); });
    ~RecordingWindowOpener() override;
    RecordingWindowOpener(const RecordingWindowOpener&) = delete;
    RecordingWindowOpener& operator=(const RecordingWindowOpener&) = delete;

    // The record button: opens the window, or brings the open one to the front.
    void soundRecord();
    QMRecordWindowController* winCtrl() const { return winCtrl_.get(); }

    bool recordWindowControllerSupportAudiolet(QMRecordWindowController* controller) override;
    bool recordWindowControllerIsInvalidDate(QMRecordWindowController* controller) override;
    void recordWindowControllerDidNotSupportAudiolet(QMRecordWindowController* controller) override;
    void recordWindowControllerCaptureSucceed(QMRecordWindowController* controller, const QString& path) override;

private:
    void windowWillClose();

    std::function<QWidget*()> mainWindow_;
    std::function<void(const QString&)> placeRecording_;
    MakeController make_;
    std::unique_ptr<QMRecordWindowController> winCtrl_;
};
