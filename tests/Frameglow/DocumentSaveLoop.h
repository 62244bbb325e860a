#pragma once
// The child side of the killed-save test: saves a large project over `path` in a loop until
// it is killed.

#include <QString>

int runDocumentSaveLoop(const QString& path);
