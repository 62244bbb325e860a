#pragma once
// Photos dropped on the video lane and added from the drop's worker: the model grows one object
// at a time on the worker, and the lane makes each new clip view on the main thread while the
// worker waits. The main thread has to stay responsive all along.

#include <cstddef>

struct ImportFigures {
    std::size_t clips = 0;        // clip views the lane holds at the end
    double totalMs = 0.0;         // from the drop to the worker's end of progress
    double longestStallMs = 0.0;  // the longest the main thread went without serving its loop
};

// Drops `photos` photos past the end of an empty video lane, shown in a scrolled view.
ImportFigures measureImport(int photos);
