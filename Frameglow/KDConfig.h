#pragma once
// The application's own settings: class operations over the user defaults, each setting under
// "App_" followed by its name, except the four rectangles of the full-screen control overlay,
// which use plain keys. Nothing is cached.

#include <QColor>
#include <QRectF>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <optional>

class KDConfig {
public:
    static QString currentApplicationName();

    // A missing value removes the key.
    static void setPrefsValue(const std::optional<QVariant>& value, const QString& name);
    static std::optional<QVariant> prefsValueForKey(const QString& name);

    // "%f:%f:%f:%f" of red, green, blue and alpha; a text without four parts reads white.
    static QString rgbaStringFromColor(const QColor& color);
    static QColor colorFromRGBAString(const QString& text);

    static QColor windowTitleColor();
    static void setWindowTitleColor(const QColor& color);
    static std::optional<QString> exportDirectory();
    static void setExportDirectory(const std::optional<QString>& folder);
    // Whether the first-run defaults have all been written.
    static bool inited();
    static void setInited(bool inited);
    static bool kenburnsCropFit();
    static void setKenburnsCropFit(bool fit);
    // Whether the preview may go full screen on a double click.
    static bool canShowFlowPlayAndFullButton();
    static void showFlowPlayAndFullButton(bool show);
    static int64_t wjLuanchType();
    static void setLuanchType(int64_t type);
    static bool RXTimelineScalePreviewShow();
    static void setRXTimelineScalePreviewShow(bool show);
    static bool RXMediaResIsRight();
    static void setRXMediaResIsRight(bool right);

    // The floating full-screen control bar, y-up, centred on the main screen.
    static QRectF flowRect();
    static QRectF flowRectForScreenWidth(double screenWidth);

    // The overlay's rectangles: stored as whole numbers (truncated toward zero), all 0 when unset.
    static QRectF rectFromProgressBar();
    static void setProgressBarRect(const QRectF& rect);
    static QRectF rectFromPlayPauseBtn();
    static void setPlayPauseBtnRect(const QRectF& rect);
    static QRectF rectFromEscFullBtn();
    static void setEscFullBtnRect(const QRectF& rect);
    static QRectF rectFromVoiceLogoBtn();
    static void setVoiceLogoBtnRect(const QRectF& rect);
};
