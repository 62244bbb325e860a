/*
 * Computes waveform ranges, edge limits, clip places and scroll steps from its arguments alone,
 * with no state kept between calls. trainPositions works through the clips in the direction of
 * travel, so copies already placed limit those that follow. laneScrollNext applies the step that
 * laneScrollDelta works out.
 */
#include "TLSoundTitleRules.h"

#include "NSViewCategory.h"

#include <algorithm>

namespace TLSoundTitleRules {

WaveWindow waveWindow(double mediaStart, double mediaStop, double samplesPerSecond, int64_t sampleCount)
{
    const auto first = static_cast<int64_t>(mediaStart * samplesPerSecond);
    // The stop is cut to the sample count before the cast. At 10 samples a second and 25 samples,
    // media 1.0 to 3.0 gives first 10, last 25, count 15.
    const auto last = static_cast<int64_t>(std::min(mediaStop * samplesPerSecond, static_cast<double>(sampleCount)));
    return { first, last - first };
}

QString lengthText(int64_t seconds)
{
    return NSViewCategory::clockText(seconds);
}

double limitEdge(double x, double minX, double maxX)
{
    return std::min(std::max(x, minX), maxX);
}

std::vector<double> trainPositions(const std::vector<Span>& clips, const mv::IndexSet& selected, double dx,
                                   double minX, double maxX)
{
    std::vector<double> placed(clips.size());
    const auto count = static_cast<int64_t>(clips.size());
    auto isSelected = [&](int64_t i) { return selected.count(i) != 0; };
    // Moving left, the leftmost copy is placed first, because the next one needs its final edge.
    // Clips at 0 and 10, both 10 wide and selected, moved by -5 with minX 0, stay at 0 and 10.
    if (dx < 0) {
        for (int64_t i = 0; i < count; ++i) {
            if (!isSelected(i)) {
                continue;
            }
            double limit = minX;
            if (i > 0) {
                const Span& before = clips[static_cast<size_t>(i - 1)];
                limit = isSelected(i - 1) ? placed[static_cast<size_t>(i - 1)] + before.width : before.x + before.width;
            }
            placed[static_cast<size_t>(i)] = std::max(limit, clips[static_cast<size_t>(i)].x + dx);
        }
    } else {
        for (int64_t i = count - 1; i >= 0; --i) {
            if (!isSelected(i)) {
                continue;
            }
            const Span& clip = clips[static_cast<size_t>(i)];
            double limit = maxX;
            if (i + 1 < count) {
                limit = isSelected(i + 1) ? placed[static_cast<size_t>(i + 1)] : clips[static_cast<size_t>(i + 1)].x;
            }
            placed[static_cast<size_t>(i)] = std::min(clip.x + dx, limit - clip.width);
        }
    }
    std::vector<double> answer;
    for (int64_t i : selected) {
        // Indexes outside the clips are skipped, so the answer can be shorter than the selection.
        if (i >= 0 && i < count) {
            answer.push_back(placed[static_cast<size_t>(i)]);
        }
    }
    return answer;
}

double laneScrollDelta(double fromY, double toY)
{
    // A distance of 5 gives 0.5, raised to 1; a distance of 200 gives 20.
    const double delta = (toY - fromY) / 10.0;
    if (delta == 0.0)
        return 0.0;
    return delta > 0.0 ? std::max(delta, 1.0) : std::min(delta, -1.0);
}

double laneScrollNext(double currentY, double targetY, double delta)
{
    const double next = currentY + delta;
    if (delta > 0.0)
        return std::min(next, targetY);
    if (delta < 0.0)
        return std::max(next, targetY);
    return targetY;
}

} // namespace TLSoundTitleRules
