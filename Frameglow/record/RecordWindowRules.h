#pragma once
// The recording window's rules, as pure functions: the meter's level, when a recording stops
// by itself, the names of recordings and their folders, the device menu and the screen crop.

#include <CaptureTime.h>

#include <QDateTime>
#include <QRectF>
#include <QString>
#include <QUrl>

#include <cstdint>

// The meter's level for a first channel of `decibels`: 0 at -100 dB, 1 at 0 dB and louder;
// quieter than -100 dB gives a negative level, which the meter does not draw.
double meterLevel(float decibels);

// Whether a recording of `recorded` length ends by itself: the automatic stop is on and the
// length is at least the set minutes and seconds plus one second.
bool reachedAutoStop(CaptureTime recorded, bool autoStop, uint64_t minutes, uint64_t seconds);

// "yyyyMMddHHmmss" of the local time, with ".m4a" for sound without video, else ".mov".
QString recordFileName(const QDateTime& when, bool audioEnable, bool videoEnable);

// Movies / executable's name / "RecordAudio" or "RecordVideo".
QString recordFolderPath(const QString& moviesFolder, const QString& executableName, bool audio);

// The device menu's first two items, by what they stand for. Their titles are the names the
// sound server gives the devices: the microphone's own, and for the computer's own sound (what
// the output plays) the output's.
enum class DeviceItem { Microphone, ComputerSound, InstallLoopback };
QString deviceItemTitle(DeviceItem item, const QString& description);
// The "Key_AudioDeviceIndex" value: 1 the microphone, 2 the computer's sound.
inline const QString kAudioDeviceIndexKey = QStringLiteral("Key_AudioDeviceIndex");

// The second item (the computer's sound, or without the loopback the hidden offer to install
// it) and which item is chosen (1 or 2).
struct DeviceMenuState {
    DeviceItem second = DeviceItem::ComputerSound;
    bool secondHidden = false;
    int chosen = 1;

    friend bool operator==(const DeviceMenuState&, const DeviceMenuState&) = default;
};
DeviceMenuState initialDeviceMenu(bool loopbackInstalled, int64_t storedIndex);

// The maker's download address of the Audiolet installer: the scheme, host and port of `site`
// (the "AudioletDownloadSite" setting; ours when it is empty or has no host) with the fixed path
// "/downloads/Audiolet.pkg".
inline const QString kAudioletDownloadSiteKey = QStringLiteral("AudioletDownloadSite");
inline const QString kDefaultAudioletDownloadSite = QStringLiteral("https://www.montavio.org");
QUrl audioletDownloadAddress(const QString& site);

// The capture device an item stands for (none for the offer to install the loopback).
QString deviceNameForItem(DeviceItem item);

// The screen region recorded for a window frame: sides truncated to whole points, the width
// raised to the next multiple of 4.
QRectF screenCropRect(const QRectF& frame);
