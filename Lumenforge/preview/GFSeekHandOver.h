#pragma once
// Seeks that arrive while another is being drawn: the newest one is kept and drawn as soon as
// the current drawing ends, so the picture always comes to rest at the last place asked for.
// Thread-safe; any number of threads may request, one draws at a time.

#include <functional>
#include <mutex>
#include <optional>

class GFSeekHandOver {
public:
    // Draws `time` with `draw` now on this thread, or leaves it to the thread already drawing,
    // which draws the newest request after its current one. Answers whether this call drew.
    bool request(double time, const std::function<void(double)>& draw);

    bool isSeeking() const;

private:
    mutable std::mutex mutex_;
    bool drawing_ = false;
    std::optional<double> pending_;
};
