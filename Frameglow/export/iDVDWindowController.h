#pragma once
// The build sheet of the disc output: builds like the plain sheet, then hands the movie to the
// disc program (the user's, else the desktop's) instead of offering to show it. A program that cannot start
// or fails puts up the hand-off's error panel.

#include "ExportWindowController.h"

class iDVDWindowController final : public ExportWindowController {
    Q_OBJECT

public:
    using ExportWindowController::ExportWindowController;

    // The name the error panel gives the hand-off.
    static QString handlerName() { return QStringLiteral("callBurnDVD"); }

protected:
    void movieBuilt(const QString& path) override;
};
