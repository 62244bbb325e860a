#pragma once
// One run of the program inside a QApplication: the codec layer, the documents and their window,
// the settings written at start, and the shut-down in order. The entry point makes one; the
// program's own tests and benchmarks make one per run, so that "quit and start again" happens
// inside one process.

#include "AppDelegate.h"
#include "ProgramHost.h"
#include "StartupStores.h"

#include <QString>
#include <QStringList>

#include <memory>

class ProgramSession {
public:
    ProgramSession();
    ~ProgramSession();

    ProgramSession(const ProgramSession&) = delete;
    ProgramSession& operator=(const ProgramSession&) = delete;

    // Starts the run, opens the untitled project's window, then asks for each file in turn.
    void start(const QStringList& files = {});

    // A file handed over by a second start of the program.
    void openFile(const QString& path);

    // The system asked the program to end (logout, shutdown, a terminal): Quit without
    // questions. An edited project gets a last recovery copy, offered at the next start; the
    // event loop ends, and terminate() stops running work (a build, whose partial movie goes).
    void endWithoutQuestions();

    // Stops running work and lets go of the window, the document and the codec layer. Called
    // once; the destructor calls it when nobody did.
    void terminate();

    ProgramDocumentHost& documents() { return documents_; }
    AppDelegate& delegate() { return *delegate_; }

private:
    ProgramCodecLayer codec_;
    ProgramDocumentHost documents_;
    DefaultStartupStores stores_;
    std::unique_ptr<AppDelegate> delegate_;
    bool terminated_ = false;
    bool ending_ = false;
};
