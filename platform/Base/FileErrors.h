#pragma once
// A failed file call's reason in words a user reads: "the disk is full", "the disk is read-only",
// "the folder cannot be written". The reasons a user can act on have texts of the localisation
// table; any other is the system's own text for the error.

#include <QString>

namespace mv {

// The words for an errno value of a call that wrote, made or renamed a file.
QString plainFileError(int error);

} // namespace mv
