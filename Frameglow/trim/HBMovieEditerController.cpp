/*
 * Fills in what the base editor leaves to an edition: the player and trim frames, both computed
 * from the content size, the pop-up text colour and the mute toggle. The base class keeps the
 * volume and the look that these methods read.
 */
#include "HBMovieEditerController.h"

#include "TrimRules.h"

HBMovieEditerController::HBMovieEditerController(UndoSource documentUndo, QWidget* parent)
    : HBMovieEditerController(std::move(documentUndo), Look {2, true, false}, parent)
{
}

HBMovieEditerController::HBMovieEditerController(UndoSource documentUndo, Look look, QWidget* parent)
    : MovieEditerController(std::move(documentUndo), look, parent)
{
    // These calls belong here and not in the base constructor: there, a virtual call such as
    // layoutControls would not yet reach this class's override.
    colourEdition();
    layoutControls();
}

void HBMovieEditerController::mute()
{
    setVolume(trim::toggledMuteVolume(volume_));
}

QRectF HBMovieEditerController::playerFrame() const
{
    return trim::editionPlayerFrame(QSizeF(contentSize()));
}

QRectF HBMovieEditerController::trimViewFrame() const
{
    return trim::editionTrimViewFrame(QSizeF(contentSize()));
}

QColor HBMovieEditerController::popupButtonTitleColor() const
{
    return look_.music ? QColor(Qt::black) : kEditionText;
}

void HBMovieEditerController::layoutControls()
{
    layoutEdition();
}


std::unique_ptr<MovieTrimEditorPort> makeMovieTrimEditor(MovieEditerController::UndoSource documentUndo,
                                                         QWidget* parent)
{
    return std::make_unique<HBMovieEditerController>(std::move(documentUndo), parent);
}
