#pragma once
// Which run of the program wrote a file: an identity made of the process number and the moment
// the process started, so that a later process given the same number is not taken for it.

#include <QString>

class ProgramInstance {
public:
    // This process's identity, "<pid>-<start ticks>".
    static QString current();
    // Whether the run of that identity is still going. An identity that cannot be read (files of
    // an older version) belongs to no running program.
    static bool isRunning(const QString& identity);
};
