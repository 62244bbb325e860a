/*
 * Keeps one delay per tick in parallel lists, with the index of the step it fell in, and works out
 * the figures when asked. Causes sit in a separate sparse list keyed by delay index, which
 * stepsAbove() walks alongside the delays.
 */
#include "StallRecord.h"

#include <algorithm>
#include <cmath>

double nearestRankPercentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    // Ranks count from 1: three values at p 99 give ceil(2.97) = 3, so index 2, the largest.
    const double rank = std::ceil(std::clamp(p, 0.0, 100.0) / 100.0 * static_cast<double>(values.size()));
    const std::size_t index = rank < 1 ? 0 : static_cast<std::size_t>(rank) - 1;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(index), values.end());
    return values[index];
}

// The unnamed first step takes delays added before any beginStep(), so steps_.size() - 1 is a
// valid index.
StallRecord::StallRecord(double periodMs)
    : periodMs_(periodMs)
    , steps_ {QString()}
{
}

void StallRecord::beginStep(const QString& name)
{
    steps_.push_back(name);
}

void StallRecord::addGap(double gapMs, const QString& cause)
{
    // Must come before the push below: the size is still this delay's index.
    if (!cause.isEmpty())
        causes_.emplace_back(delays_.size(), cause);
    delays_.push_back(std::max(0.0, gapMs - periodMs_));
    stepOfDelay_.push_back(steps_.size() - 1);
}

double StallRecord::longest() const
{
    return delays_.empty() ? 0 : *std::max_element(delays_.begin(), delays_.end());
}

std::size_t StallRecord::countAbove(double ms) const
{
    return static_cast<std::size_t>(std::count_if(delays_.begin(), delays_.end(), [ms](double d) { return d > ms; }));
}

std::vector<StallRecord::StepStall> StallRecord::stepsAbove(double ms) const
{
    std::vector<StepStall> stalls;
    // One past the last index matches no step, so the first long delay opens an entry.
    std::size_t lastStep = steps_.size();
    auto cause = causes_.begin();
    for (std::size_t i = 0; i < delays_.size(); ++i) {
        if (delays_[i] <= ms)
            continue;
        if (stepOfDelay_[i] != lastStep) {
            lastStep = stepOfDelay_[i];
            stalls.push_back({steps_[lastStep], 0, 0, QString()});
        }
        // Causes are in rising index order, so one forward pass is enough; those of delays under
        // the threshold are skipped here.
        while (cause != causes_.end() && cause->first < i)
            ++cause;
        StepStall& stall = stalls.back();
        if (delays_[i] > stall.longestMs) {
            stall.longestMs = delays_[i];
            stall.cause = cause != causes_.end() && cause->first == i ? cause->second : QString();
        }
        ++stall.count;
    }
    return stalls;
}
