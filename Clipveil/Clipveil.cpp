/*
 * Defines the exported version constants; the header's extern declarations give them external
 * linkage.
 */
#include "Clipveil.h"

const double ClipveilVersionNumber = 1.0;
const char ClipveilVersionString[] = "@(#)PROGRAM:Clipveil  PROJECT:Clipveil-1\n";
