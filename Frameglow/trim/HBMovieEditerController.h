#pragma once
// The program's edition of the movie trim editor: its frames, the mute button that silences and
// restores, the stream pop-ups in the edition's colours, and elapsed and remaining time in the
// two labels while the clip plays.

#include "MovieEditerController.h"

// The program's edition of the movie trim editor.
class HBMovieEditerController : public MovieEditerController {
    Q_OBJECT
public:
    explicit HBMovieEditerController(UndoSource documentUndo, QWidget* parent = nullptr);

    void mute() override;

protected:
    HBMovieEditerController(UndoSource documentUndo, Look look, QWidget* parent);
    QRectF playerFrame() const override;
    QRectF trimViewFrame() const override;
    QColor popupButtonTitleColor() const override;
    void layoutControls() override;
};

// The movie trim editor the edit tool bar opens, asking `documentUndo` for the current
// document's undo manager at each commit; its windows are children of `parent`.
std::unique_ptr<MovieTrimEditorPort> makeMovieTrimEditor(MovieEditerController::UndoSource documentUndo,
                                                         QWidget* parent = nullptr);
