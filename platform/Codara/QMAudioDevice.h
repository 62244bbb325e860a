#pragma once
// Sound output over SDL2: once opened it pulls interleaved samples from its data source on the
// output's own thread. The format is signed 16-bit interleaved at the channel count and rate the
// data source wants (2 channels at 48,000 Hz unless it says otherwise); SDL converts for the
// system's device. Works with any SDL audio driver (PulseAudio, PipeWire, ALSA, dummy).

extern "C" {
#include <libavutil/samplefmt.h>
}

#include <cstdint>
#include <memory>
#include <mutex>

class QMAudioDevice;

class QMAudioDeviceDelegate {
public:
    virtual ~QMAudioDeviceDelegate() = default;
    virtual void audioDeviceDidOpen(QMAudioDevice* device) { (void)device; }
};

class QMAudioDeviceDataSource {
public:
    virtual ~QMAudioDeviceDataSource() = default;
    virtual int audioDeviceWantedChannels() { return 2; }
    virtual int audioDeviceWantedSamplerate() { return 48000; }
    // Fills at most `length` bytes; answers the bytes filled (the rest plays as silence). Called on
    // the output's thread.
    virtual int audioDeviceFillBuffer(uint8_t* buffer, int length, void* attribute) = 0;
};

class QMAudioDevice {
public:
    QMAudioDevice();
    ~QMAudioDevice();
    QMAudioDevice(const QMAudioDevice&) = delete;
    QMAudioDevice& operator=(const QMAudioDevice&) = delete;
    QMAudioDevice(QMAudioDevice&&) = delete;
    QMAudioDevice& operator=(QMAudioDevice&&) = delete;

    // Not owned; cleared by their owner before they go.
    void setDelegate(QMAudioDeviceDelegate* delegate);
    void setDatasource(QMAudioDeviceDataSource* datasource);

    // Opens the output paused; NO when no output could be opened (logged).
    bool openAudio();
    void play();
    void pause();
    // Stops pulling; when it answers, the data source is no longer called.
    void closeAudio();
    bool isOpen() const { return deviceId_ != 0; }

    AVSampleFormat fmt() const { return AV_SAMPLE_FMT_S16; }
    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }

private:
    static void fillCallback(void* userdata, uint8_t* stream, int length);

    std::mutex mutex_; // guards the two pointers against the output thread
    QMAudioDeviceDelegate* delegate_ = nullptr;
    QMAudioDeviceDataSource* datasource_ = nullptr;
    uint32_t deviceId_ = 0;
    int channels_ = 2;
    int sampleRate_ = 48000;
};
