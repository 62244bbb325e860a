#pragma once
// The build sheet of the media-library output: builds like the plain sheet, then adds the movie
// to the user's media library (copied into its folder, or opened with its player) instead of
// offering to show it. The copy runs on the thread that reported the build's end.

#include "ExportWindowController.h"

class iTunesExportWindowController final : public ExportWindowController {
    Q_OBJECT

public:
    using ExportWindowController::ExportWindowController;

    void renderSucceed(const QString& path) override;

protected:
    void movieBuilt(const QString&) override {}
};
