#pragma once
// A question in a message box with a yes and a no button, named by their localisation keys; the
// answer is handed on once the box closes, and the box deletes itself.

#include <functional>

class QMessageBox;

void askWithTwoButtons(QMessageBox* box, const char* yesKey, const char* noKey, std::function<void(bool yes)> answered);
