#pragma once
// What an edit of a track did: done, with the first index and the number of items it placed or
// changed there, or refused with the reason. A caller registers an undo step only for an edit
// that was done.

#include <QString>

#include <cstdint>
#include <utility>

struct KDEditResult {
    bool done = false;
    int64_t index = -1;
    int64_t length = 0;
    QString reason; // why it was refused; empty when done

    explicit operator bool() const { return done; }

    static KDEditResult doneAt(int64_t index, int64_t length = 1) { return {true, index, length, {}}; }
    static KDEditResult refused(QString reason) { return {false, -1, 0, std::move(reason)}; }
};
