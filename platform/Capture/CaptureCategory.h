#pragma once
// Helpers the capture code shares with the program: presenting a capture error to the user,
// the folder for recordings and the text of a recorded time.

#include "CaptureError.h"
#include "CaptureTime.h"

#include <QString>

#include <functional>

// Presents the error to the user through the presenter the program installed (the program
// shows a message box); without one the error is only logged. Any thread: the presenter is
// called on the caller's thread and moves to the main thread itself.
void displayError(const CaptureError& error);
// Replaces the presenter; an empty function goes back to logging only.
void setDisplayErrorPresenter(std::function<void(const CaptureError&)> presenter);

// The folder for recordings: the program's folder of recorded sound under the Movies folder,
// created when missing.
QString RecordDirectory();

// "HH:MM:SS" of a recorded time (whole seconds, rounded down); "00:00:00" for an invalid one.
QString timeStringFromCMTime(CaptureTime time);
