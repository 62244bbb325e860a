#pragma once
// The settings that the capture, watermark and export code share, kept in the user defaults
// under plain keys. Class operations only: nothing is cached, so a value stored by one part of
// the program is what the next read anywhere else sees. Every setter stores and synchronises.

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <optional>

// Posted with no object when every help pop-up should close.
inline constexpr const char* kCloseMiniHelpNotify = "kCloseMiniHelpNotify";

// The store's notifications, delivered at once on the posting thread.
class SetwellNotifier : public QObject {
    Q_OBJECT
public:
    static SetwellNotifier& shared();

signals:
    void notified(const QString& name);
};

class Setwell {
public:
    // Physical processor cores; 1 when they cannot be counted.
    static int processorCount();

    static int numOfReadThread();
    static void setNumReadThread(int count);
    static bool enableUseThreadPool();
    static void useThreadPool(bool use);

    // 2 records the whole display; anything else lets the user choose a region.
    static int64_t captureScreenType();
    static void setCaptureScreenType(int64_t type);

    // Watermark kind: 0 text, 1 image.
    static int64_t waterMarkType();
    static void setWaterMarkType(int type);
    // 0..8: bottom left, left middle, top left, bottom middle, centre, top middle, bottom right,
    // right middle, top right.
    static int64_t waterMarkPosition();
    static void setWaterMarkPosition(int position);
    static bool enableWatermark();
    static void useWatermarkChanged(bool use);
    static double waterMarkAlpha();
    static void setWaterMarkAlpha(double alpha);
    static QString watermarkText();
    static void setWaterTextContent(const QString& text);
    static QString watermarkImagePath();
    static void setWaterImagePath(const QString& path);
    // The fallback logo's image name (any property-list value).
    static std::optional<QVariant> defaultWatermarkLogo();
    static void setDefaultWatermarkLogo(const std::optional<QVariant>& logo);
    // The stored red, green and blue with the watermark opacity as alpha.
    static QColor waterMarkTextColor();
    static void saveTextColor(const QColor& color);
    static int waterTextFontSize();
    static void setWaterTextFontSize(uint64_t size);
    // Font size over half the width of the picture the watermark was laid out on.
    static float waterTextFontSizeScale();
    static void setWaterTextFontSizeScale(float scale);
    static QString waterTextFontName();
    static void setWaterTextFontName(const QString& name);

    static bool needDrawMouseCursor();
    static void useDrawMouseCursor(bool use);
    static bool enableAudioInVideo();
    static void enableAudioInVideo(bool enable);
    static int selectedFrameRate();
    // The frame rate of the list entry; 25 for an index outside the list.
    static void selectFrameRateAtIndex(int index);
    static int wjExportWidth();
    // The index must lie inside `exportWidths()`.
    static void selectExportSizeAtIndex(int index);
    // Index in `exportWidths()` of the stored width; -1 when the list does not hold it.
    static int indexOfExportWidth();

    // Countdown before a recording starts, in seconds.
    static uint64_t downTimeValue();
    static void setDownTimeValue(uint64_t seconds);
    static bool autoStopRecord();
    static void useAutoStop(bool use);
    static uint64_t recordingTimeMinuteValue();
    static void setRecordingTimeMinuteValue(uint64_t minutes);
    static uint64_t recordingTimeSecondValue();
    static void setRecordingTimeSecondValue(uint64_t seconds);

    static QStringList waterMarkTypesName();
    static QStringList waterMarkPositionTypes();
    static QStringList frameRates();
    static QStringList fontSizes();
    static QStringList exportWidths();

    // The watermark image's reference list, "watermarkBookmarkFile.plist" in the user's
    // config folder. File references are not written on this platform: the list keeps the path.
    static QString watermarkBookmarkFilePath();
    static void saveWaterBookmark(const QString& path);
    // The image path the list holds, if any.
    static std::optional<QString> readWaterBookmark();

    // Posts kCloseMiniHelpNotify.
    static void closeMiniHelpWin();

    // "mm:ss" below ten minutes, "m:ss" from there on.
    static QString drawTimeDescStr(double seconds);

    static QString currentApplicationName();
    // The user's Pictures or Movies folder; empty when the system names none.
    static QString imageFolder();
    static QString movieFolder();

    // The movie export folder: the stored one, else Movies / application name, created.
    static QString movieDefaultFolder();
    static QString getFilePathWithKey(const QString& key, const QString& basePath);
};

// The standard media folders and the record folders. The record folders are created with their
// parents when missing (failures are ignored) and answered either way.
QString currentApplicationName();
QString movieFolder();
QString audioFolder();
QString RecordVideoFolder();
QString UWTRecordAudioFolder();
QString RecordAudioFolder();
