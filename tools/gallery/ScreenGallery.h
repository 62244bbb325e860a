#pragma once
// The program's windows on a screen of one size: the main window as the program lays it out
// there, and each editor and window the program opens over it, in its place. Drawn on the
// screen the platform has (the gallery asks for one of the size wanted).

#include "GallerySheet.h"

#include <QSize>

GallerySheet screenSheet(QSize screen);
