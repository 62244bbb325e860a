#pragma once
// The sound and title lanes' rules as plain values: which samples of a sound file's waveform a
// clip shows, the length text of a sound clip, where a trimmed edge stops, and how the copies of
// the selected clips move as a train during a move.

#include <IndexSet.h>

#include <QString>

#include <cstdint>
#include <vector>

namespace TLSoundTitleRules {

// The samples of the used part [mediaStart, mediaStop) of a file sampled `samplesPerSecond`
// times a second into `sampleCount` samples: from `first`, `count` of them (count <= 0: none).
struct WaveWindow {
    int64_t first = 0;
    int64_t count = 0;
    friend bool operator==(const WaveWindow&, const WaveWindow&) = default;
};
WaveWindow waveWindow(double mediaStart, double mediaStop, double samplesPerSecond, int64_t sampleCount);

// A sound clip's length: "Ns" under a minute, then "m:ss", from an hour on "h:mm:ss".
QString lengthText(int64_t seconds);

// A dragged edge at `x` held to [minX, maxX]: raised to the minimum, then lowered to the
// maximum, so limits that come back reversed put it at the maximum.
double limitEdge(double x, double minX, double maxX);

// One clip of a lane during a move: its left edge and width.
struct Span {
    double x = 0.0;
    double width = 0.0;
};
// Where the copies of the selected clips go when the pointer moved `dx` from the mouse-down:
// each moves by dx but stops against the unselected clips next to it, against the copy it
// follows, and against the lane's ends [minX, maxX]. Answers the new left edges of the
// selected clips, in index order.
std::vector<double> trainPositions(const std::vector<Span>& clips, const mv::IndexSet& selected, double dx,
                                   double minX, double maxX);

// A drag refused by a lane scrolls the timeline vertically towards the lanes of its kind in
// about ten ticks. Scroll positions are whole pixels: the step is at least one pixel, else a
// sub-pixel step would never move the view and the scroll would never end.
double laneScrollDelta(double fromY, double toY);
// The next position: one step on, never past the target.
double laneScrollNext(double currentY, double targetY, double delta);

} // namespace TLSoundTitleRules
