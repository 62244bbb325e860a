/*
 * Keeps the pointers to running work in one list under a mutex, filled and emptied by
 * RunningWorkRegistration objects. Ending the program takes the whole list at once and winds it
 * down outside the mutex.
 */
#include "RunningWork.h"

#include <Log.h>

#include <QFile>

#include <algorithm>

RunningWorkRegistry& RunningWorkRegistry::shared()
{
    static RunningWorkRegistry registry;
    return registry;
}

void RunningWorkRegistry::add(RunningWork* work)
{
    std::lock_guard lock(mutex_);
    works_.push_back(work);
}

void RunningWorkRegistry::remove(RunningWork* work)
{
    std::lock_guard lock(mutex_);
    // Finds nothing, and does no harm, when cancelAndJoinAll() has already taken the list.
    std::erase(works_, work);
}

void RunningWorkRegistry::cancelAndJoinAll()
{
    std::vector<RunningWork*> works;
    {
        // The mutex is let go before the waiting starts; otherwise a work whose registration ends
        // on another thread would block in remove() while this thread waits for it.
        std::lock_guard lock(mutex_);
        works.swap(works_);
    }
    // Everything is asked to stop first, so that the works wind down side by side.
    for (RunningWork* work : works)
        work->cancel();
    for (RunningWork* work : works) {
        work->waitUntilFinished();
        // Asked only after the threads have ended, when nothing writes to the file any more.
        const QString unfinished = work->unfinishedOutput();
        if (!unfinished.isEmpty() && QFile::exists(unfinished) && !QFile::remove(unfinished))
            MV_LOG_ERROR("could not remove the unfinished file {}", unfinished.toStdString());
    }
}

bool RunningWorkRegistry::hasWorkThatAsksBeforeEnding()
{
    // The mutex is held during the calls, so an asksBeforeEnding() override must not add or remove
    // work.
    std::lock_guard lock(mutex_);
    return std::any_of(works_.begin(), works_.end(), [](const RunningWork* work) { return work->asksBeforeEnding(); });
}

RunningWorkRegistration::RunningWorkRegistration(RunningWorkRegistry& registry, RunningWork& work)
    : registry_(registry)
    , work_(work)
{
    registry_.add(&work_);
}

RunningWorkRegistration::~RunningWorkRegistration()
{
    registry_.remove(&work_);
}
