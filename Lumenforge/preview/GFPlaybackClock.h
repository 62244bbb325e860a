#pragma once
// The preview's clock: turns the ticks of the frame clock (output times in seconds) into the
// preview times to draw, with play from the paused time, stop back to 0, and seeks handed over
// to the next tick while playing. Pure state; the player view drives it under its own lock.

#include <cstdint>
#include <optional>

class GFPlaybackClock {
public:
    // What one tick asks of the view.
    struct Tick {
        enum class Action { Draw, Completed } action = Action::Draw;
        double time = 0.0; // preview time to draw
        bool playing = true; // NO for a frame that shows a seek
        bool sendProgress = true;
    };

    // Starting to play: the next tick is taken as the start of the clock.
    void play();
    // Pausing keeps the time of the last frame drawn; stopping goes back to 0.
    void pause();
    void stop();

    // A seek while playing: drawn by the next tick.
    void requestSeek(double time);
    // A seek while stopped: the clock's origin moves to `time` at once.
    void seekNow(double time);

    // A sought time limited to the video's length (and to 0 below).
    static double clampSeekTime(double time, double duration);
    // Where the sound goes for a seek to `time`: a fraction of the sound's length (0 without
    // sound, and never past its end).
    static double soundSeekFraction(double time, int64_t soundDurationUs);

    // One tick at output time `outputTime` (seconds); `duration` is the video's length.
    Tick tick(double outputTime, double duration);

    // The time of the latest frame drawn (set by the view when it draws).
    double currentTime() const { return currentTime_; }
    void setCurrentTime(double time) { currentTime_ = time; }
    double seekTime() const { return seekTime_; }
    bool seekRequested() const { return seekRequested_; }

private:
    void doSeek(double time);

    double sampleTime_ = 0.0; // output time of the latest tick
    double startTime_ = 0.0; // 0: the next tick starts the clock
    double rateChangedTime_ = 0.0;
    double rateChangedSampleTime_ = 0.0;
    double seekTime_ = 0.0; // preview time at the clock's origin
    double rate_ = 1.0;
    double currentTime_ = 0.0;
    bool seekRequested_ = false;
    double requestedTime_ = 0.0;
};
