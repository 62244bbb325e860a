#pragma once
// The child side of the fault tests: one run of the program's document layer in a process of its
// own, with the program's recovery folders (from the XDG folders of its environment), its own
// answers to the termination signals and, on request, a build through the real movie builder.
// The test drives it line by line on its standard input and reads its reports on its standard
// output, and kills it wherever it likes.
//
// Commands (one per line), each answered by its reports and a line "done <command>":
//   edit <photos>          the project becomes that many photos of the photo folder, edited
//   open <path>            opens a project file
//   saveas <path>          where the next save of an untitled project goes
//   save                   Save; reports "saved yes|no"
//   autosave               the recovery copy now; reports "copy <path>"
//   answer save|dontsave|cancel|hold   how the next save question is answered
//   close                  closing the window; reports "asked" when held, then "close yes|no"
//   reply save|dontsave|cancel         answers the held save question
//   recover yes|no         the start's offer of recovery copies; reports "offered <name>|<project>"
//                          for each, then "project <photos> <edited yes|no> <path>"
//   build <movie>          starts a build of the project into the movie; "built" or "failed <why>"
//                          when it ends
//   saveloop / autosaveloop  saves or autosaves two versions in turn until killed; reports
//                          "saved <n>" / "copied <n>" after each
//   quit                   ends as Quit does once nothing is left to ask
// Messages for the user are reported as "error <text>".

#include <QString>

// `photoFolder`: where photo-0.png, photo-1.png, photo-2.png are; `autosaveDelayMs`: the quiet
// time before a recovery copy.
int runProgramRun(const QString& photoFolder, int autosaveDelayMs);
