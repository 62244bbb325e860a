#pragma once
// What a sound track needs to know about one model item to make its clip: the file and its used
// part, where the clip starts on the timeline, its volume and the sound stream. A record without
// a path stands for an item that has no sound, and becomes a silent placeholder.

#include <KDObject.h>
#include <QString>
#include <cstdint>

struct tagAudioTrackObject {
    QString path;
    double trackStart = 0.0; // seconds on the timeline
    double start_time = 0.0; // seconds inside the file
    double stop_time = 0.0; // seconds inside the file
    double volume = 0.0; // 256 leaves the level unchanged
    bool isVideo = false; // the sound of a movie clip
    KDObjectPtr videoSource; // the model item the record stands for
    int64_t soundIndex = 0; // the file's sound stream; -1 the default one
};
