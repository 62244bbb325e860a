/*
 * Implements the volume, time text, screen and hot-key helpers. Volume and hot keys go through two
 * replaceable backends held in one shared Services object; volume calls look up the default device
 * afresh and log failures instead of returning them. Hot keys come from a fixed table, with a flag
 * per entry that pairs registering with unregistering. A pressed key enters through
 * MyHotKeyHandler and leaves as a notification. The time formatters depend on their arguments
 * alone.
 */
#include "VRCommon.h"

#include "PulseOutputVolume.h"

#include <Log.h>
#include <NotificationCenter.h>

#include <QGuiApplication>
#include <QScreen>

#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// Packs four characters with the first in the top byte: "htk2" becomes 0x68746B32. The casts
// through uint8_t stop a negative char from spreading its sign bits, and the array size of 5
// admits just four characters plus the terminator.
constexpr std::uint32_t fourCharCode(const char (&code)[5])
{
    return (std::uint32_t(std::uint8_t(code[0])) << 24) | (std::uint32_t(std::uint8_t(code[1])) << 16)
        | (std::uint32_t(std::uint8_t(code[2])) << 8) | std::uint32_t(std::uint8_t(code[3]));
}

// The values index both the hotKeys() table and the registered flags, so their order must match
// the table's rows.
enum HotKeyIndex { StopCapture, Esc, StartCapture, PressFullScreen };

struct HotKey {
    HotKeyID id;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const QString* notification;
    const char* logLine;
};

const std::array<HotKey, 4>& hotKeys()
{
    static const std::array<HotKey, 4> table {{
        {{fourCharCode("htk2"), 101}, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier,
         &VRCommon::kStopCaptureNotification, "HOTKEY: Command + Shift + P"},
        {{fourCharCode("htk2"), 102}, Qt::Key_Escape, Qt::NoModifier, &VRCommon::kExitKeyWindowNotification,
         "HOTKEY: ESC"},
        {{fourCharCode("htk3"), 103}, Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier,
         &VRCommon::kStartCaptureNotification, "HOTKEY: Command + Shift + O"},
        {{fourCharCode("htk3"), 104}, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier,
         &VRCommon::kPressFullScreenNotification, "Full Screen"},
    }};
    return table;
}

// No global keys on this desktop: nothing is registered, so nothing is ever pressed.
class NoHotKeys final : public HotKeyBackend {
public:
    // Answering false leaves the registered flag clear, so unregistering is skipped as well.
    bool registerHotKey(HotKeyID, Qt::Key, Qt::KeyboardModifiers) override { return false; }
    void unregisterHotKey(HotKeyID) override {}
};

struct Services {
    std::shared_ptr<OutputVolume> volume = std::make_shared<PulseOutputVolume>();
    std::shared_ptr<HotKeyBackend> hotKeys = std::make_shared<NoHotKeys>();
    std::array<bool, 4> registered {}; // the hot-key references, set while registered
};

// Created on first use, so callers do not depend on the initialisation order of statics. Access to
// its members takes no lock.
Services& services()
{
    static Services instance;
    return instance;
}

void registerHotKey(HotKeyIndex index)
{
    if (services().registered[index])
        return;
    const HotKey& key = hotKeys()[index];
    // A refused key stays unmarked, so a later call asks the backend again, while a key already
    // taken is not registered twice.
    services().registered[index] = services().hotKeys->registerHotKey(key.id, key.key, key.modifiers);
}

void unregisterHotKey(HotKeyIndex index)
{
    if (!services().registered[index])
        return;
    // Reached just for keys the backend accepted. Clearing the flag afterwards lets the key be
    // registered again.
    services().hotKeys->unregisterHotKey(hotKeys()[index].id);
    services().registered[index] = false;
}

QString padded(int value)
{
    return value < 10 ? QStringLiteral("0%1").arg(value) : QString::number(value);
}

// Whole seconds of a time in seconds: truncated toward zero, negative times and what is not a
// number as 0, and held to what 32 bits can count.
std::int32_t wholeSeconds(double seconds)
{
    // Written as a negation so that NaN, for which every comparison is false, also ends up here.
    if (!(seconds > 0))
        return 0;
    // Must precede the cast: converting a double that does not fit the integer type is undefined
    // behaviour.
    if (seconds >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(seconds);
}

} // namespace

HotKeyStatus MyHotKeyHandler(HotKeyID id)
{
    for (const HotKey& key : hotKeys()) {
        // Both parts must match, since pairs of keys share a signature. The registered flags are
        // not consulted, so a known id posts its notification either way.
        if (key.id.id == id.id && key.id.signature == id.signature) {
            MV_LOG_INFO("{}", key.logLine);
            mv::NotificationCenter::defaultCenter().post(*key.notification);
            return HotKeyStatus::Handled;
        }
    }
    return HotKeyStatus::NotHandled;
}

void VRCommon::registerStopCaptureHotKey() { registerHotKey(StopCapture); }
void VRCommon::unRegisterStopCaptureHotKey() { unregisterHotKey(StopCapture); }
void VRCommon::registerEscHotKey() { registerHotKey(Esc); }
void VRCommon::unRegisterEscHotKey() { unregisterHotKey(Esc); }
void VRCommon::registerStartHotKey() { registerHotKey(StartCapture); }
void VRCommon::unRegisterStartHotKey() { unregisterHotKey(StartCapture); }
void VRCommon::registerPressFullScreenCaptureHotKey() { registerHotKey(PressFullScreen); }
void VRCommon::unRegisterPressFullScreenCaptureHotKey() { unregisterHotKey(PressFullScreen); }

std::uint32_t VRCommon::getDefaultOutputDeviceID()
{
    const std::uint32_t device = services().volume->defaultOutputDevice();
    if (device == 0)
        MV_LOG_WARN("Cannot find default output device!");
    return device;
}

void VRCommon::setVolume(float volume)
{
    // The negated range test also rejects NaN.
    if (!(volume >= 0.0f && volume <= 1.0f)) {
        MV_LOG_WARN("volume out of range ({:.2f})", volume);
        return;
    }
    // 0.0005 mutes, while 0.01 sets a level.
    const bool mute = volume < 0.001f;
    if (mute)
        MV_LOG_INFO("muted");
    const std::uint32_t device = getDefaultOutputDeviceID();
    if (device == 0) {
        MV_LOG_WARN("Unknown device");
        return;
    }
    OutputVolume& service = *services().volume;
    // Checks just the ability the first write needs, so a device that can set its level but not
    // mute still accepts a level.
    if (!(mute ? service.muteSettable(device) : service.volumeSettable(device))) {
        MV_LOG_WARN("Device {} does not support volume control", device);
        return;
    }
    if (mute) {
        if (!service.writeMute(device, true))
            MV_LOG_WARN("Unable to set volume for device {}", device);
        return;
    }
    // The level is written before unmuting, so the sound does not come back at the old level. If
    // this write fails, the unmute below is still attempted.
    if (!service.writeVolume(device, volume))
        MV_LOG_WARN("Unable to set volume for device {}", device);
    if (!service.muteSettable(device)) {
        MV_LOG_WARN("Device {} does not support muting", device);
        return;
    }
    if (!service.writeMute(device, false))
        MV_LOG_WARN("Unable to set volume for device {}", device);
}

float VRCommon::getVolume()
{
    const std::uint32_t device = getDefaultOutputDeviceID();
    if (device == 0) {
        MV_LOG_WARN("Unknown device");
        return 0.0f;
    }
    const std::optional<float> volume = services().volume->readVolume(device);
    if (!volume) {
        MV_LOG_WARN("No volume returned for device {}", device);
        return 0.0f;
    }
    // A reading outside the range, or NaN, counts as unreadable and is not clamped: 1.2 gives 0,
    // not 1.
    return *volume >= 0.0f && *volume <= 1.0f ? *volume : 0.0f;
}

bool VRCommon::getMute()
{
    const std::uint32_t device = getDefaultOutputDeviceID();
    if (device == 0) {
        MV_LOG_WARN("Unknown device");
        return false;
    }
    const std::optional<bool> muted = services().volume->readMute(device);
    if (!muted) {
        MV_LOG_WARN("No mute state returned for device {}", device);
        return false;
    }
    return *muted;
}

QString VRCommon::timeStringFromTimeIntValue(std::int32_t hundredths, bool showHundredths)
{
    const std::int32_t t = hundredths < 0 ? 0 : hundredths;
    // 366123 hundredths give 1 hour, 61 % 60 = 1 minute, 3661 % 60 = 1 second and a rest of 23:
    // "1:01:01.23". The hours are not padded.
    const int hours = t / 360000;
    const int minutes = (t / 6000) % 60;
    const int seconds = (t / 100) % 60;
    const int rest = t - (t / 100) * 100;
    QString text = QStringLiteral("%1:%2:%3").arg(hours).arg(padded(minutes), padded(seconds));
    if (showHundredths)
        text += QLatin1Char('.') + padded(rest);
    return text;
}

QString VRCommon::drawTimeDescStr(double seconds)
{
    return drawTimeDescStr(seconds, nullptr);
}

QString VRCommon::drawTimeDescStr(double seconds, std::int64_t* totalSeconds)
{
    const std::int32_t s = wholeSeconds(seconds);
    // Stores the same truncated and limited count that the text shows, so the two agree.
    if (totalSeconds)
        *totalSeconds = s;
    // 3599 is the last second shown without hours: it gives "59:59", and 3600 gives "01:00:00".
    if (s > 3599)
        return QString::asprintf("%02d:%02d:%02d", s / 3600, (s % 3600) / 60, s % 60);
    return QString::asprintf("%02d:%02d", (s % 3600) / 60, s % 60);
}

QString VRCommon::formatTimeDescStr(double seconds)
{
    const std::int32_t s = wholeSeconds(seconds);
    const std::int32_t h = s / 3600;
    QString prefix;
    // 35999 is the last second before ten hours; from 36000 on the hours have two digits of their
    // own and need no leading zero.
    if (s > 35999)
        prefix = QStringLiteral("%1:").arg(h);
    else if (s > 3599)
        prefix = QStringLiteral("0%1:").arg(h);
    // Takes the full hours off before splitting: 3725.9 has h = 1, leaving 125 whole seconds, so 2
    // minutes and 5 seconds, and the text is "01:02:05".
    const std::int32_t rest = wholeSeconds(seconds - static_cast<double>(h) * 3600.0);
    const std::int32_t minutes = rest / 60;
    const std::int32_t secs = rest % 60;
    // From 600 seconds on the minutes have two digits.
    const QString minuteText = rest > 599 ? QString::number(minutes) : QStringLiteral("0%1").arg(minutes);
    const QString secondText = secs > 9 ? QString::number(secs) : QStringLiteral("0%1").arg(secs);
    return prefix + minuteText + QLatin1Char(':') + secondText;
}

int VRCommon::scaleFactor()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // A ratio of 1.5 gives 1.
    return screen ? static_cast<int>(screen->devicePixelRatio()) : 1;
}

bool VRCommon::isRetinaDevice()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // An exact comparison: ratios of 1.5 or 3 answer false.
    return screen && screen->devicePixelRatio() == 2.0;
}

void VRCommon::popupDownMenu()
{
    mv::NotificationCenter::defaultCenter().post(kPopupDownMenuNotification);
}

void VRCommon::setOutputVolume(std::shared_ptr<OutputVolume> service)
{
    // A null service puts a new PulseOutputVolume in place. The change holds from the next volume
    // call, as the service is fetched anew for each.
    services().volume = service ? std::move(service) : std::make_shared<PulseOutputVolume>();
}

void VRCommon::setHotKeyBackend(std::shared_ptr<HotKeyBackend> backend)
{
    // The registered flags carry over to the new backend: a key still marked would not be
    // registered with it, and unregistering would go to it instead of the old one. Unregister the
    // keys before swapping.
    services().hotKeys = backend ? std::move(backend) : std::make_shared<NoHotKeys>();
}
