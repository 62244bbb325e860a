// The program's own output level: samples scaled on their way to the device.
#include <KDOutputGain.h>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Fills every sample with one value.
class SteadySound final : public QMAudioDeviceDataSource {
public:
    int audioDeviceFillBuffer(uint8_t* buffer, int length, void*) override
    {
        const int16_t value = 1000;
        // The bound i + 1 < length keeps an odd last byte untouched, and memcpy allows a buffer
        // that is not aligned for int16_t.
        for (int i = 0; i + 1 < length; i += 2)
            std::memcpy(buffer + i, &value, sizeof(value));
        return length;
    }
};

} // namespace

TEST(OutputGain, ScalesSamples)
{
    struct Case {
        float gain;
        std::vector<int16_t> out;
    };
    // At half gain 32767 becomes 16383.5 and is expected as 16384, so the result is rounded, not
    // cut off.
    for (const Case& c : { Case { 1.0F, { 1000, -1000, 32767, -32768 } }, Case { 0.5F, { 500, -500, 16384, -16384 } },
             Case { 0.0F, { 0, 0, 0, 0 } } }) {
        // Scaling happens in place, so every case needs fresh samples.
        std::vector<int16_t> samples { 1000, -1000, 32767, -32768 };
        applyOutputGain(samples.data(), static_cast<int64_t>(samples.size()), c.gain);
        EXPECT_EQ(samples, c.out) << "gain " << c.gain;
    }
}

TEST(OutputGain, StandsBetweenTheDeviceAndTheMix)
{
    QMAudioDevice device;
    SteadySound sound;
    KDOutputGain gain(device, sound);
    EXPECT_FLOAT_EQ(gain.volume(), 1.0F);
    gain.setVolume(0.25F);
    // Eight bytes of sound, four samples, behind one spare byte that makes the address odd. Each
    // sample is 1000 * 0.25 = 250.
    uint8_t buffer[9] = {};
    EXPECT_EQ(gain.audioDeviceFillBuffer(buffer + 1, 8, nullptr), 8); // not aligned for 16-bit reads
    for (int i = 0; i < 4; ++i) {
        int16_t sample = 0;
        std::memcpy(&sample, buffer + 1 + 2 * i, sizeof(sample));
        EXPECT_EQ(sample, 250);
    }
    // A level above 1 is held at 1, so the gain can lower the sound but not raise it.
    gain.setVolume(3.0F);
    EXPECT_FLOAT_EQ(gain.volume(), 1.0F);
}
