#pragma once
// The trim editors' question before closing a clip with changes: keep the trimmed clip ("Trim",
// the default), leave the clip as it was ("Don't Trim"), or go on editing (Cancel).

#include <functional>

class QMessageBox;
class QWidget;

enum class TrimCloseAnswer { Trim, NoTrim, Cancel };

// Shows the question window-modal on `window`; `answered` runs once the question has gone.
QMessageBox* showTrimClosePrompt(QWidget* window, std::function<void(TrimCloseAnswer)> answered);
