#pragma once
// The few system services of the skinned controls and the program: the default sound output's
// volume and mute, time texts, the screen's scale factor, the notification that closes every
// open skinned pop-up menu, and four process-wide hot keys. Class methods only.

#include "OutputVolume.h"

#include <QString>
#include <Qt>

#include <cstdint>
#include <memory>

// A hot key's identity: a four-character signature and an id.
struct HotKeyID {
    std::uint32_t signature = 0;
    std::uint32_t id = 0;
};

// What the hot-key handler answers for an event.
enum class HotKeyStatus { Handled, NotHandled };

// Registers process-wide hot keys with the desktop. The program's backend has no global keys to
// offer, so its hot keys never fire; tests press keys through a fake.
class HotKeyBackend {
public:
    virtual ~HotKeyBackend() = default;
    // True when the desktop took the key.
    virtual bool registerHotKey(HotKeyID id, Qt::Key key, Qt::KeyboardModifiers modifiers) = 0;
    virtual void unregisterHotKey(HotKeyID id) = 0;
};

// Acts on a pressed hot key: logs its line and posts its notification. An id of no hot key is
// not handled, so the event goes on to whoever else may want it.
HotKeyStatus MyHotKeyHandler(HotKeyID id);

class VRCommon {
public:
    VRCommon() = delete;

    inline static const QString kPopupDownMenuNotification = QStringLiteral("popupDownMenuItemKey");
    inline static const QString kStopCaptureNotification = QStringLiteral("globalStopCaptureKey");
    inline static const QString kExitKeyWindowNotification = QStringLiteral("globalExitKeyWindowKey");
    inline static const QString kStartCaptureNotification = QStringLiteral("globalStartCaptureKey");
    inline static const QString kPressFullScreenNotification = QStringLiteral("globalPressFullScreenKeyWindowKey");

    // Hot keys: Ctrl+Shift+P stop, Escape exit, Ctrl+Shift+O start, Ctrl+Shift+F full screen.
    static void registerStopCaptureHotKey();
    static void unRegisterStopCaptureHotKey();
    static void registerEscHotKey();
    static void unRegisterEscHotKey();
    static void registerStartHotKey();
    static void unRegisterStartHotKey();
    static void registerPressFullScreenCaptureHotKey();
    static void unRegisterPressFullScreenCaptureHotKey();

    // The default output device, 0 when there is none.
    static std::uint32_t getDefaultOutputDeviceID();
    // Sets the default output's volume (0..1) and unmutes it; below 0.001 mutes it instead and
    // leaves the level. Values outside 0..1 and every failure are logged and change nothing.
    static void setVolume(float volume);
    // The default output's volume 0..1; 0 when it cannot be read.
    static float getVolume();
    // Whether the default output is muted: a mute leaves the level as it was, so the level
    // cannot tell. False when it cannot be read.
    static bool getMute();

    // "h:mm:ss" of hundredths of a second, "h:mm:ss.hh" with `showHundredths`; negative as 0.
    static QString timeStringFromTimeIntValue(std::int32_t hundredths, bool showHundredths);
    // "mm:ss", from an hour on "hh:mm:ss".
    static QString drawTimeDescStr(double seconds);
    // The same, storing the whole seconds.
    static QString drawTimeDescStr(double seconds, std::int64_t* totalSeconds);
    // "mm:ss", from an hour on with the hours in front (two digits, more when needed).
    static QString formatTimeDescStr(double seconds);

    // The primary screen's device pixel ratio, truncated; 1 without a screen.
    static int scaleFactor();
    // Whether that ratio is exactly 2.
    static bool isRetinaDevice();

    // Posts the notification on which every open skinned pop-up menu closes.
    static void popupDownMenu();

    // The services behind the class methods; tests put fakes in. Nothing restores the
    // program's own: the sound server's default sink, and no global keys.
    static void setOutputVolume(std::shared_ptr<OutputVolume> service);
    static void setHotKeyBackend(std::shared_ptr<HotKeyBackend> backend);
};
