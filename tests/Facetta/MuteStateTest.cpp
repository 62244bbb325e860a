/*
 * Checks that the mute the program reports is read from the output device and not inferred from
 * its level. A fake device is installed behind VRCommon, whose volume and mute calls then reach
 * it, and the test changes the fake both through those calls and directly.
 */
#include "PulseOutputVolume.h"
#include "VRCommon.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// A device whose level and mute are kept apart, as a sound server keeps them.
class MutableOutput final : public OutputVolume {
public:
    float level = 0.8f;
    bool muted = false;
    // Cleared, it makes readMute answer nullopt, which getMute must report as not muted even while
    // muted is still true.
    bool muteReadable = true;

    std::uint32_t defaultOutputDevice() override { return 3; }
    bool volumeSettable(std::uint32_t) override { return true; }
    bool muteSettable(std::uint32_t) override { return true; }
    std::optional<float> readVolume(std::uint32_t) override { return level; }
    std::optional<bool> readMute(std::uint32_t) override
    {
        return muteReadable ? std::optional<bool>(muted) : std::nullopt;
    }
    bool writeVolume(std::uint32_t, float v) override
    {
        level = v;
        return true;
    }
    bool writeMute(std::uint32_t, bool m) override
    {
        muted = m;
        return true;
    }
};

TEST(MuteStateTest, TheMuteComesFromTheDeviceNotFromTheLevel)
{
    auto output = std::make_shared<MutableOutput>();
    VRCommon::setOutputVolume(output);

    VRCommon::setVolume(0.0005f);
    EXPECT_FLOAT_EQ(VRCommon::getVolume(), 0.8f) << "muting keeps the level";
    EXPECT_TRUE(VRCommon::getMute());
    VRCommon::setVolume(0.6f);
    EXPECT_FALSE(VRCommon::getMute());

    // Muted behind the program's back at a full level.
    output->muted = true;
    EXPECT_TRUE(VRCommon::getMute());
    output->muteReadable = false;
    EXPECT_FALSE(VRCommon::getMute());

    // The installed output outlives this test, so a PulseOutputVolume replaces the fake before
    // other tests run.
    VRCommon::setOutputVolume(std::make_shared<PulseOutputVolume>());
}

} // namespace
