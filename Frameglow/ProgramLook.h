#pragma once
// The program's one dark look for everything the skin does not draw itself: dialogs, message
// boxes, menus, buttons, text fields, the toolkit's own file chooser, tool tips and the pictures
// dragged from the program. The skinned controls keep their images; the rest of the toolkit
// takes this palette over a style that follows it everywhere (Fusion), so that no light window
// opens inside the dark program, whatever the desktop's own theme is.

#include <QPalette>

namespace ProgramLook {

// The dark palette: light text on dark grounds in every colour group, the skin's blue for
// selections and links, greyed text when disabled.
QPalette palette();

// Gives the application the style and the palette; called once, before the first window.
void apply();

} // namespace ProgramLook
