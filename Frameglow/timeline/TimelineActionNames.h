#pragma once
// The names the Edit menu gives the timeline's undo steps: "Undo Delete", "Redo Add Title".

#include <QString>
#include <UndoManager.h>

enum class TimelineAction { Delete, Move, Trim, Duration, Effect, AddMedia, AddSound, AddTitle };

// The action's localised name.
QString timelineActionName(TimelineAction action);

// Names the step the user's edit just registered on `manager`. Undo and redo keep the name of
// the step they replay, so nothing is named while they run.
void nameTimelineStep(mv::UndoManager& manager, TimelineAction action);
