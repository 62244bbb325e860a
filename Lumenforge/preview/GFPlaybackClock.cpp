/*
 * Computes the preview time as the seek time plus the ticks elapsed since an origin tick. Playing
 * clears the origin so that the next tick sets it, and a seek moves it to the latest tick. A
 * requested seek waits for the next tick, which applies it and marks its frame as not playing.
 */
#include "GFPlaybackClock.h"

#include <algorithm>

void GFPlaybackClock::play()
{
    startTime_ = 0.0;
    rate_ = 1.0;
}

void GFPlaybackClock::pause()
{
    seekTime_ = currentTime_;
}

void GFPlaybackClock::stop()
{
    seekTime_ = 0.0;
}

void GFPlaybackClock::requestSeek(double time)
{
    seekRequested_ = true;
    requestedTime_ = time;
}

void GFPlaybackClock::seekNow(double time)
{
    doSeek(time);
}

void GFPlaybackClock::doSeek(double time)
{
    rate_ = 1.0;
    startTime_ = sampleTime_;
    rateChangedSampleTime_ = sampleTime_;
    rateChangedTime_ = 0.0;
    seekTime_ = time;
}

GFPlaybackClock::Tick GFPlaybackClock::tick(double outputTime, double duration)
{
    if (startTime_ == 0.0) {
        startTime_ = outputTime;
        rateChangedTime_ = 0.0;
        rateChangedSampleTime_ = outputTime;
    }
    Tick result;
    // The tick's own time becomes the clock's origin for a seek, so that the frame after the
    // seek frame is one period later rather than two.
    sampleTime_ = outputTime;
    if (seekRequested_) {
        doSeek(requestedTime_);
        result.playing = false;
        result.sendProgress = false;
        seekRequested_ = false;
    }
    // With the origin at 100.0 and seekTime_ 5.0, a tick at 100.5 gives 0 + 1 × 0.5 + 5.0 = 5.5.
    result.time = rateChangedTime_ + rate_ * (sampleTime_ - rateChangedSampleTime_) + seekTime_;
    if (result.time >= duration)
        result.action = Tick::Action::Completed;
    return result;
}

double GFPlaybackClock::clampSeekTime(double time, double duration)
{
    return std::max(0.0, std::min(time, duration));
}

double GFPlaybackClock::soundSeekFraction(double time, int64_t soundDurationUs)
{
    if (soundDurationUs < 1)
        return 0.0;
    // 3 seconds into a sound of 12000000 microseconds gives 0.25.
    return std::clamp(time * 1000000.0 / static_cast<double>(soundDurationUs), 0.0, 1.0);
}
