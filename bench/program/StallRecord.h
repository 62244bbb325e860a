#pragma once
// The delays of the main thread's event loop over a run, each noted with the step of the run it
// fell in: what a user feels as a stalled window. A probe ticking at a fixed period hands in the
// gap between its ticks; the delay is what the gap ran over the period.

#include <QString>

#include <cstddef>
#include <utility>
#include <vector>

// The `p`-th percentile (0 < p <= 100) of `values` by nearest rank: the smallest value at or
// above which lie p per cent of them. 0 for no values.
double nearestRankPercentile(std::vector<double> values, double p);

class StallRecord {
public:
    explicit StallRecord(double periodMs);

    // The step of the run the following delays belong to.
    void beginStep(const QString& name);
    // A tick of the probe `gapMs` after the one before it; `cause` names what the main thread was
    // handling for the longest part of the gap, when known.
    void addGap(double gapMs, const QString& cause = {});

    std::size_t count() const { return delays_.size(); }
    double percentile(double p) const { return nearestRankPercentile(delays_, p); }
    double longest() const;
    std::size_t countAbove(double ms) const;

    struct StepStall {
        QString step;
        double longestMs = 0;
        std::size_t count = 0; // delays above the threshold in the step
        QString cause;         // of the longest
    };
    // The steps with delays above `ms`, in the order of the run, each with its longest delay.
    std::vector<StepStall> stepsAbove(double ms) const;

private:
    double periodMs_;
    std::vector<double> delays_;
    std::vector<std::size_t> stepOfDelay_;
    std::vector<std::pair<std::size_t, QString>> causes_; // by index of the delay, those known
    std::vector<QString> steps_;
};
