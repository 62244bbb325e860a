#pragma once
// Writes the recovery copies on a worker of its own, so that the main thread never waits for the
// disk: the main thread hands over the project's bytes, already made, and returns. Requests run
// in the order given; a newer copy of a project replaces one still waiting, and a removal drops
// the copies waiting before it. Each write's outcome goes to `reported`, on the worker.

#include "RecoveryStore.h"

#include <QByteArray>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class AutosaveWriter {
public:
    struct Outcome {
        bool written = false;
        RecoveryStore::Written where;
        // Why no folder took the copy.
        QString failure;
    };

    AutosaveWriter(RecoveryStore& store, std::function<void(const Outcome&)> reported);
    // Does what was asked before, then ends the worker.
    ~AutosaveWriter();
    AutosaveWriter(const AutosaveWriter&) = delete;
    AutosaveWriter& operator=(const AutosaveWriter&) = delete;

    void write(const QString& key, QByteArray data, const RecoveryCopy& facts);
    // Removes every copy of this program.
    void removeAll();
    // Returns once everything asked so far is done.
    void waitUntilDone();

private:
    struct Job {
        bool remove = false;
        QString key;
        QByteArray data;
        RecoveryCopy facts;
    };

    void run(std::stop_token stop);

    RecoveryStore& store_;
    std::function<void(const Outcome&)> reported_;
    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::condition_variable done_;
    std::deque<Job> jobs_;
    bool busy_ = false;
    std::jthread worker_;
};
