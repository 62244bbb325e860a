/*
 * Checks VRCommon's volume functions against an in-memory device whose controls can be switched
 * off, and against a PulseAudio server whose state is read independently through pactl. The
 * OutputVolume installed in VRCommon outlasts a single test, so tests that replace it put a plain
 * PulseOutputVolume back afterwards. The tests that need a server skip themselves when the
 * environment names no test sink.
 */
#include "PulseOutputVolume.h"
#include "VRCommon.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace {

// Queries answer only for the current device id. Writes are counted before anything is stored, so
// a test can tell a request that was never sent from one that changed nothing.
class FakeOutputVolume final : public OutputVolume {
public:
    std::uint32_t device = 7;
    bool volumeControl = true;
    bool muteControl = true;
    bool refuseWrites = false;
    float level = 0.8f;
    bool muted = false;
    int writes = 0;

    std::uint32_t defaultOutputDevice() override { return device; }
    bool volumeSettable(std::uint32_t d) override { return d == device && volumeControl; }
    bool muteSettable(std::uint32_t d) override { return d == device && muteControl; }
    std::optional<float> readVolume(std::uint32_t d) override
    {
        return d == device && volumeControl ? std::optional<float>(level) : std::nullopt;
    }
    bool writeVolume(std::uint32_t, float v) override
    {
        ++writes;
        if (refuseWrites)
            return false;
        level = v;
        return true;
    }
    bool writeMute(std::uint32_t, bool m) override
    {
        ++writes;
        if (refuseWrites)
            return false;
        muted = m;
        return true;
    }
};

class VolumeTest : public testing::Test {
protected:
    void SetUp() override { VRCommon::setOutputVolume(fake); }
    void TearDown() override { VRCommon::setOutputVolume(std::make_shared<PulseOutputVolume>()); }

    std::shared_ptr<FakeOutputVolume> fake = std::make_shared<FakeOutputVolume>();
};

TEST_F(VolumeTest, SettingALevelUnmutesAndANearZeroLevelMutesWithoutTouchingTheLevel)
{
    fake->muted = true;
    VRCommon::setVolume(0.5f);
    EXPECT_FLOAT_EQ(fake->level, 0.5f);
    EXPECT_FALSE(fake->muted);
    EXPECT_FLOAT_EQ(VRCommon::getVolume(), 0.5f);

    // A level this close to zero mutes instead of being stored, so the earlier 0.5 stays in the
    // device.
    VRCommon::setVolume(0.0005f);
    EXPECT_TRUE(fake->muted);
    EXPECT_FLOAT_EQ(fake->level, 0.5f);
}

TEST_F(VolumeTest, RefusedSettingsChangeNothing)
{
    struct Case {
        const char* name;
        float volume;
        std::uint32_t device;
        bool volumeControl;
        bool muteControl;
    };
    // NaN compares false with both bounds, so a check for values outside the range would miss it.
    // The last case asks for mute on a device that cannot mute, and the level must not be lowered
    // instead.
    const Case cases[] = {
        {"above range", 1.2f, 7, true, true},
        {"below range", -0.1f, 7, true, true},
        {"not a number", std::numeric_limits<float>::quiet_NaN(), 7, true, true},
        {"no device", 0.5f, 0, true, true},
        {"no volume control", 0.5f, 7, false, true},
        {"no mute control, muting", 0.0f, 7, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        *fake = FakeOutputVolume {};
        // The reset above assigns into the same object, so VRCommon keeps using it while level
        // returns to 0.8 and writes to 0.
        fake->device = c.device;
        fake->volumeControl = c.volumeControl;
        fake->muteControl = c.muteControl;
        VRCommon::setVolume(c.volume);
        EXPECT_EQ(fake->writes, 0);
        EXPECT_FLOAT_EQ(fake->level, 0.8f);
        EXPECT_FALSE(fake->muted);
    }
}

TEST_F(VolumeTest, ALevelIsStillSetWhenTheDeviceCannotBeUnmuted)
{
    fake->muteControl = false;
    // Unlike muting, setting an audible level does not depend on the mute control.
    VRCommon::setVolume(0.3f);
    EXPECT_FLOAT_EQ(fake->level, 0.3f);
}

TEST_F(VolumeTest, UnreadableOrOutOfRangeLevelsReadAsZero)
{
    // An out-of-range level reads as 0 and is not clamped to 1.
    fake->level = 1.5f;
    EXPECT_EQ(VRCommon::getVolume(), 0.0f);
    fake->level = 0.4f;
    fake->volumeControl = false;
    EXPECT_EQ(VRCommon::getVolume(), 0.0f);
    fake->device = 0;
    EXPECT_EQ(VRCommon::getVolume(), 0.0f);
    EXPECT_EQ(VRCommon::getDefaultOutputDeviceID(), 0u);
}

// The sound server of the test run, through pactl.
QString pactl(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("pactl"), arguments);
    // A non-zero exit or ten seconds without finishing gives an empty string, which the callers
    // treat as no answer.
    if (!process.waitForFinished(10000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

int pactlPercent(const QString& sink)
{
    const QRegularExpressionMatch match
        = QRegularExpression(QStringLiteral("(\\d+)%")).match(pactl({QStringLiteral("get-sink-volume"), sink}));
    // No expected percentage is -1, so a failed pactl call fails the comparison.
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

bool pactlMuted(const QString& sink)
{
    return pactl({QStringLiteral("get-sink-mute"), sink}).endsWith(QLatin1String("yes"));
}

// A null sink of the test's own, so the default sink that other tests play into keeps its level.
class OwnSink {
public:
    OwnSink()
        : name_(QStringLiteral("facetta_volume_%1").arg(QCoreApplication::applicationPid()))
    {
        // load-module prints the index of the new module, which the destructor needs to unload it;
        // an empty string means loading failed.
        module_ = pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                         QStringLiteral("sink_name=") + name_});
    }
    ~OwnSink()
    {
        if (!module_.isEmpty())
            pactl({QStringLiteral("unload-module"), module_});
    }
    // A copy would unload the same module a second time.
    OwnSink(const OwnSink&) = delete;
    OwnSink& operator=(const OwnSink&) = delete;

    bool loaded() const { return !module_.isEmpty(); }
    QString name() const { return name_; }

private:
    QString name_;
    QString module_;
};

TEST(PulseVolumeTest, TheServerAgreesWithWhatIsSetAndRead)
{
    if (qEnvironmentVariableIsEmpty("MONTAVIO_TEST_SINK"))
        GTEST_SKIP() << "no PulseAudio server of the test run";
    OwnSink sink;
    // Checked before the sink is installed, so stopping here leaves VRCommon's output as it was.
    ASSERT_TRUE(sink.loaded());
    VRCommon::setOutputVolume(std::make_shared<PulseOutputVolume>(sink.name()));

    VRCommon::setVolume(0.5f);
    EXPECT_EQ(pactlPercent(sink.name()), 50);
    EXPECT_FALSE(pactlMuted(sink.name()));
    EXPECT_NEAR(VRCommon::getVolume(), 0.5f, 0.001f);

    VRCommon::setVolume(0.0005f);
    EXPECT_TRUE(pactlMuted(sink.name()));
    EXPECT_EQ(pactlPercent(sink.name()), 50);
    EXPECT_TRUE(VRCommon::getMute());

    VRCommon::setVolume(0.25f);
    EXPECT_FALSE(pactlMuted(sink.name()));
    EXPECT_EQ(pactlPercent(sink.name()), 25);
    EXPECT_FALSE(VRCommon::getMute());

    // Set behind the program's back, read back.
    pactl({QStringLiteral("set-sink-volume"), sink.name(), QStringLiteral("80%")});
    // PulseAudio keeps volumes as integers, with 65536 for 100%, so 80% does not come back as
    // exactly 0.8.
    EXPECT_NEAR(VRCommon::getVolume(), 0.8f, 0.001f);

    VRCommon::setOutputVolume(std::make_shared<PulseOutputVolume>());
}

TEST(PulseVolumeTest, TheDefaultDeviceIsTheServersDefaultSink)
{
    if (qEnvironmentVariableIsEmpty("MONTAVIO_TEST_SINK"))
        GTEST_SKIP() << "no PulseAudio server of the test run";
    const QString name = pactl({QStringLiteral("get-default-sink")});
    ASSERT_FALSE(name.isEmpty());
    std::optional<int> index;
    const QString sinks = pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sinks")});
    for (const QString& line : sinks.split(QLatin1Char('\n'))) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        // The short listing has tab-separated fields, index first and name second; the size check
        // passes over lines without a name.
        if (fields.size() > 1 && fields[1] == name)
            index = fields[0].toInt();
    }
    ASSERT_TRUE(index);
    PulseOutputVolume server;
    // The device id is the sink index plus one, which leaves 0 to mean no device: sink 0 becomes
    // device 1.
    EXPECT_EQ(server.defaultOutputDevice(), static_cast<std::uint32_t>(*index + 1));
}

TEST(PulseVolumeTest, NoServerMeansNoDevice)
{
    const QByteArray saved = qgetenv("PULSE_SERVER");
    // Set before the object is made, so it finds no server; the old value is put back at the end
    // for later tests.
    qputenv("PULSE_SERVER", "unix:/nonexistent/montavio-no-server");
    PulseOutputVolume server;
    EXPECT_EQ(server.defaultOutputDevice(), 0u);
    EXPECT_FALSE(server.readVolume(1).has_value());
    EXPECT_FALSE(server.writeMute(1, true));
    // A null value means the variable was unset, which differs from being set but empty.
    if (saved.isNull())
        qunsetenv("PULSE_SERVER");
    else
        qputenv("PULSE_SERVER", saved);
}

} // namespace
