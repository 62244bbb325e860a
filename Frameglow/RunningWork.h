#pragma once
// Long work the program must stop before it ends: builds, merges of opened projects, captures.
// Each registers itself while its threads run; at termination every one is cancelled, then
// waited for, then what it had not finished writing is removed.

#include <QString>

#include <mutex>
#include <vector>

class RunningWork {
public:
    virtual ~RunningWork() = default;

    // Asks the work to stop; returns at once.
    virtual void cancel() = 0;
    // Returns once the work's threads have ended.
    virtual void waitUntilFinished() = 0;
    // A file the work was writing and has not finished (a half-written movie); empty for none.
    virtual QString unfinishedOutput() const = 0;
    // Whether the user is asked before the program ends while this work runs (a movie being
    // built); main thread.
    virtual bool asksBeforeEnding() const { return false; }
};

class RunningWorkRegistry {
public:
    static RunningWorkRegistry& shared();

    void add(RunningWork* work);
    void remove(RunningWork* work);

    // Cancels every registered work, waits for each, removes their unfinished files and forgets
    // them. The works stay owned by whoever registered them.
    void cancelAndJoinAll();
    // Whether any registered work asks before the program ends.
    bool hasWorkThatAsksBeforeEnding();

private:
    std::mutex mutex_;
    std::vector<RunningWork*> works_;
};

// Registers a work for as long as it lives.
class RunningWorkRegistration {
public:
    RunningWorkRegistration(RunningWorkRegistry& registry, RunningWork& work);
    ~RunningWorkRegistration();
    RunningWorkRegistration(const RunningWorkRegistration&) = delete;
    RunningWorkRegistration& operator=(const RunningWorkRegistration&) = delete;

private:
    RunningWorkRegistry& registry_;
    RunningWork& work_;
};
