#pragma once
// What the preview's sound player asks and tells its owner. Every method is optional: the
// defaults answer "not answered" and do nothing.

#include <cstdint>
#include <optional>

class GFMultipleAudioTracksPlayer;

class QMAudioPlayerDelegate {
public:
    virtual ~QMAudioPlayerDelegate() = default;
    // The length of the picture in microseconds; the sound counts as ended only past it. Without
    // an answer the sound ends as soon as the tracks have nothing more.
    virtual std::optional<int64_t> audioPlayerSynchronizedVideoDuration() { return std::nullopt; }
    // The sound reached its end and was rewound to 0. Called on the sound device's thread.
    virtual void audioPlayerDidFinished(GFMultipleAudioTracksPlayer* player) { (void)player; }
    // Progress in percent of the sound's length. Called on the sound device's thread.
    virtual void audioPlayer(GFMultipleAudioTracksPlayer* player, double inProgress) { (void)player, (void)inProgress; }
};
