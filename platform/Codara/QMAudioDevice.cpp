/*
 * Opens an SDL output in the format the data source asks for, then lets SDL's thread pull samples
 * through fillCallback, which plays silence where the source has none. One mutex guards the source
 * and delegate pointers between callers and that thread; another, shared by all devices,
 * serialises opening and closing. The device starts paused, so play() must follow openAudio()
 * before sound is heard.
 */
#include "QMAudioDevice.h"

#include <Log.h>

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace {

// SDL's audio subsystem is counted: each open device holds it once.
std::mutex sdlMutex;

} // namespace

QMAudioDevice::QMAudioDevice() = default;

QMAudioDevice::~QMAudioDevice()
{
    closeAudio();
}

void QMAudioDevice::setDelegate(QMAudioDeviceDelegate* delegate)
{
    std::lock_guard lock(mutex_);
    delegate_ = delegate;
}

void QMAudioDevice::setDatasource(QMAudioDeviceDataSource* datasource)
{
    // Waits for a running fill, so once this returns the previous source gets no more fill calls.
    // A source must not call this from inside its own fill: the mutex is already held there and is
    // not recursive.
    std::lock_guard lock(mutex_);
    datasource_ = datasource;
}

bool QMAudioDevice::openAudio()
{
    if (deviceId_ != 0)
        return true;
    {
        std::lock_guard lock(mutex_);
        if (datasource_) {
            // Read before the device opens, since the format stays fixed while it is open; a
            // source set later has to deliver this same format.
            channels_ = std::clamp(datasource_->audioDeviceWantedChannels(), 1, 8);
            sampleRate_ = std::clamp(datasource_->audioDeviceWantedSamplerate(), 8000, 192000);
        }
    }
    std::lock_guard sdlLock(sdlMutex);
    // SDL would otherwise take over SIGINT and SIGTERM, which belong to the program.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        MV_LOG_ERROR("no sound output: {}", SDL_GetError());
        return false;
    }
    SDL_AudioSpec wanted {};
    wanted.freq = sampleRate_;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = static_cast<Uint8>(channels_);
    // Counted in sample frames: at 2 channels of 16 bits one fill asks for 1024 x 2 x 2 = 4096
    // bytes, about 21 ms at 48,000 Hz.
    wanted.samples = 1024;
    wanted.callback = &QMAudioDevice::fillCallback;
    wanted.userdata = this;
    SDL_AudioSpec obtained {};
    // The 0 for allowed changes makes SDL convert to the hardware's format itself, so channels_
    // and sampleRate_ stay true for the samples delivered.
    deviceId_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (deviceId_ == 0) {
        MV_LOG_ERROR("no sound output ({}): {}", SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "none",
                     SDL_GetError());
        // Gives back the hold taken by SDL_InitSubSystem, as closeAudio() does nothing while
        // deviceId_ is 0.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    MV_LOG_INFO("sound output open: {} channels, {} Hz, driver {}", channels_, sampleRate_,
                SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "none");
    QMAudioDeviceDelegate* delegate = nullptr;
    {
        std::lock_guard lock(mutex_);
        delegate = delegate_;
    }
    // Called without mutex_, so the delegate may set a data source here. sdlMutex is still held,
    // so it must not call closeAudio() or open another device.
    if (delegate)
        delegate->audioDeviceDidOpen(this);
    return true;
}

void QMAudioDevice::play()
{
    if (deviceId_ != 0)
        SDL_PauseAudioDevice(deviceId_, 0);
}

void QMAudioDevice::pause()
{
    if (deviceId_ != 0)
        SDL_PauseAudioDevice(deviceId_, 1);
}

void QMAudioDevice::closeAudio()
{
    if (deviceId_ == 0)
        return;
    std::lock_guard sdlLock(sdlMutex);
    // Waits for a running fill to end; no fill starts afterwards.
    SDL_CloseAudioDevice(deviceId_);
    deviceId_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void QMAudioDevice::fillCallback(void* userdata, uint8_t* stream, int length)
{
    auto* self = static_cast<QMAudioDevice*>(userdata);
    int filled = 0;
    {
        std::lock_guard lock(self->mutex_);
        if (self->datasource_)
            filled = std::clamp(self->datasource_->audioDeviceFillBuffer(stream, length, nullptr), 0, length);
    }
    // Zero is silence in signed 16-bit samples: with 4096 bytes asked for and 1000 filled, the
    // last 3096 are cleared.
    if (filled < length)
        std::memset(stream + filled, 0, static_cast<size_t>(length - filled));
}
