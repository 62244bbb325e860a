#pragma once
// The program as the road meets it: a home of its own for the test process, and one run of the
// program after another inside it. The program lives on the main thread, which runs its event
// loop throughout; the road, on its own thread, starts a run and ends it there, and meets the
// window only through the X server (its X window, what the screen shows) and the places its
// controls are drawn.

#include <ProgramHome.h>

#include <QString>
#include <QStringList>

#include <memory>

class HBWindowController;
class ProgramSession;
class QMainWindow;
class XServer;

namespace hands {

// One start of the program, as from a launcher: made from the road's thread, it starts the
// program on the main thread and waits until its window is on the screen.
class ProgramRun {
public:
    explicit ProgramRun(const XServer& x, const QStringList& files = {});
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    // The program window's X window; 0 when it did not show.
    unsigned long windowId() const { return windowId_; }

    // The program ends its run once its window is gone (after Quit); this lets go of it on the
    // main thread. Called from the road's thread.
    void end();

    // ---- for readers on the main thread only --------------------------------------------------
    QMainWindow* window() const;
    HBWindowController* windowController() const;

private:
    std::unique_ptr<ProgramSession> session_;
    unsigned long windowId_ = 0;
};

} // namespace hands
