// The system-audio calls on the test sound server: the loopback is the default output's monitor,
// and the volume is the default output's.
#include "QMAudioDeviceController.h"
#include "SoundFixtures.h"

#include <Audiolet.h>
#include <PulseClient.h>

#include <gtest/gtest.h>

namespace {

class AudioletTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (testSinkName().isEmpty())
            GTEST_SKIP() << "needs the test sound server";
    }
};

TEST_F(AudioletTest, LoopbackIsTheDefaultOutputsMonitor)
{
    EXPECT_EQ(loopbackSourceName(), testSinkName() + ".monitor");
    EXPECT_EQ(startSoundDevice(), 0);
    EXPECT_EQ(stopSoundDevice(), 0);
    EXPECT_NE(QMAudioDeviceController::defaultAudioDeviceID(false), 0u);
    EXPECT_EQ(QMAudioDeviceController::systemUsingAudioDeviceName(false), testSinkName());
}

TEST_F(AudioletTest, VolumeIsTheOutputsLoudestChannelAndIsSetWithinZeroToOne)
{
    EXPECT_GT(getDefulatAudioDeviceVolumeScalar(), 0.0f);
    // Set on a sink of the test's own: the default one keeps the level other tests play at.
    OwnSink sink(QStringLiteral("volume"));
    ASSERT_TRUE(sink.loaded());
    PulseClient client;
    ASSERT_TRUE(client.setSinkVolume(sink.name(), 0.3f));
    EXPECT_NEAR(client.sinkVolume(sink.name()).value_or(-1), 0.3f, 0.01f);
    ASSERT_TRUE(client.setSinkVolume(sink.name(), 1.7f));
    EXPECT_NEAR(client.sinkVolume(sink.name()).value_or(-1), 1.0f, 0.01f);
    EXPECT_FALSE(client.setSinkVolume(QStringLiteral("montavio_no_such_sink"), 0.5f));
}

TEST_F(AudioletTest, OutputIsSwitchedByNameAndAnUnknownNameChangesNothing)
{
    QMAudioDeviceController::changeAudioDeviceWithName(QStringLiteral("montavio_no_such_sink"), false);
    EXPECT_EQ(QMAudioDeviceController::systemUsingAudioDeviceName(false), testSinkName());
    QMAudioDeviceController::changeAudioDeviceWithName(testSinkName(), false);
    EXPECT_EQ(QMAudioDeviceController::systemUsingAudioDeviceName(false), testSinkName());
    QMAudioDeviceController::changeAudioDeviceWithName(std::nullopt, false);
    EXPECT_EQ(QMAudioDeviceController::systemUsingAudioDeviceName(false), testSinkName());
}

} // namespace
