#pragma once
// What every start writes into the settings stores, and the defaults of the very first run.

#include "MediaFolders.h"
#include "StartupStores.h"

// "App_init", the full-screen permission, the media folders, both download folders, then the
// first-run defaults when they have not all been written yet.
void prepareSettingsAtStart(const MediaFolders& folders, StartupStores& stores);

// Writes the first-run defaults into the application, model, timeline and codec stores, in
// order. "App_initApp" is written last, so a run interrupted part way writes them again at the
// next start; durations the user stored as positive values and a stored export folder are kept.
void writeFirstRunDefaults(const MediaFolders& folders, StartupStores& stores);
