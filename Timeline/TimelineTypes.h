#pragma once
// Small answers of the timeline's data source: times, trimming limits and the facts a lane needs
// to make the clip view of a sound clip or a title.

#include <QString>

struct TLTimeRange {
    double start = 0.0;    // seconds on the timeline
    double duration = 0.0; // seconds
    friend bool operator==(const TLTimeRange&, const TLTimeRange&) = default;
};

// The range an edge may be dragged within, in seconds on the timeline.
struct TLZone {
    double min = 0.0;
    double max = 0.0;
    friend bool operator==(const TLZone&, const TLZone&) = default;
};

struct TLMusicInfo {
    double trackStart = 0.0; // where the clip starts on the timeline
    double mediaStart = 0.0; // the used part of the file
    double mediaStop = 0.0;
    double duration = 0.0;
    QString filePath;
};

struct TLTitleInfo {
    double start = 0.0;
    double duration = 0.0;
    QString quartzName; // the title template
};
