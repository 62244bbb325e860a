/*
 * One mutex guards the engine and the optional replacement source, so concurrent draws take turns.
 */
#include "ProcessRandom.h"

#include <mutex>
#include <random>

namespace {

struct Generator {
    std::mutex mutex;
    std::minstd_rand engine {1};
    std::function<int()> source;
};

Generator& generator()
{
    static Generator instance;
    return instance;
}

} // namespace

int processRandom()
{
    Generator& g = generator();
    std::lock_guard lock(g.mutex);
    if (g.source) {
        // Runs under the lock, so a source must not call processRandom itself.
        const int value = g.source();
        // Folds negatives without overflow: -1 gives 0, INT_MIN gives 2147483647.
        return value < 0 ? -(value + 1) : value;
    }
    return static_cast<int>(g.engine() & 0x7FFFFFFF);
}

void seedProcessRandom(unsigned seed)
{
    Generator& g = generator();
    std::lock_guard lock(g.mutex);
    g.engine.seed(seed == 0 ? 1u : seed);
}

void setProcessRandomSource(std::function<int()> source)
{
    Generator& g = generator();
    std::lock_guard lock(g.mutex);
    g.source = std::move(source);
}
