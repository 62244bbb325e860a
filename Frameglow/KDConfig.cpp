/*
 * Keeps the application's settings by reading and writing the user defaults on each call. Named
 * settings get their "App_" key from store(), while the overlay's rectangles go through readRect
 * and writeRect straight to defaults() as four integers each. Colours pass through the text form
 * of ColorStrings, and flowRect is worked out from the screen width instead of being stored.
 */
#include "KDConfig.h"

#include "ColorStrings.h"

#include <UserDefaults.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace {

mv::DefaultsStore store()
{
    return mv::DefaultsStore(QStringLiteral("App_"));
}

mv::UserDefaults& defaults()
{
    return mv::UserDefaults::standard();
}

constexpr double kFlowWidth = 603.0;
constexpr double kFlowHeight = 59.0;
constexpr double kFlowBottom = 59.0;

// A cast of a double outside the range of qint64 is undefined, so NaN, infinities and magnitudes
// from 9.2e18 up (just under 2^63) become 0. Otherwise the fraction is dropped: -3.7 gives -3.
qint64 truncated(double value)
{
    if (!std::isfinite(value) || std::fabs(value) >= 9.2e18)
        return 0;
    return static_cast<qint64>(std::trunc(value));
}

// The four plain keys "k<family>RectXKey", ...Y, ...W, ...H.
QString rectKey(const char* family, char part)
{
    // For "ProgressBar" and 'X' this gives "kProgressBarRectXKey"; changing the pattern would lose
    // the rectangles already stored.
    return QStringLiteral("k%1Rect%2Key").arg(QLatin1String(family)).arg(QLatin1Char(part));
}

QRectF readRect(const char* family)
{
    defaults().synchronize();
    return QRectF(static_cast<double>(defaults().integerForKey(rectKey(family, 'X'))),
                  static_cast<double>(defaults().integerForKey(rectKey(family, 'Y'))),
                  static_cast<double>(defaults().integerForKey(rectKey(family, 'W'))),
                  static_cast<double>(defaults().integerForKey(rectKey(family, 'H'))));
}

void writeRect(const char* family, const QRectF& rect)
{
    // Position and size are truncated one by one, so a rectangle 10.6, 20.2, 99.9, 30 is read back
    // as 10, 20, 99, 30.
    defaults().setInteger(rectKey(family, 'X'), truncated(rect.x()));
    defaults().setInteger(rectKey(family, 'Y'), truncated(rect.y()));
    defaults().setInteger(rectKey(family, 'W'), truncated(rect.width()));
    defaults().setInteger(rectKey(family, 'H'), truncated(rect.height()));
    defaults().synchronize();
}

} // namespace

QString KDConfig::currentApplicationName()
{
    return QCoreApplication::applicationName();
}

void KDConfig::setPrefsValue(const std::optional<QVariant>& value, const QString& name)
{
    // The value goes in under the same prefixed key that prefsValueForKey reads, so names are
    // passed here without "App_".
    if (value)
        defaults().setObject(store().keyFor(name), *value);
    else
        store().remove(name);
}

std::optional<QVariant> KDConfig::prefsValueForKey(const QString& name)
{
    return defaults().object(store().keyFor(name));
}

QString KDConfig::rgbaStringFromColor(const QColor& color)
{
    return rgbaFloatStringFromColor(color);
}

QColor KDConfig::colorFromRGBAString(const QString& text)
{
    return colorFromRGBAFloatString(text);
}

QColor KDConfig::windowTitleColor()
{
    // A text that does not split into four parts, the empty one included, gives white through
    // colorFromRGBAFloatString.
    return colorFromRGBAString(store().stringFor(QStringLiteral("windowTitleColor")));
}

void KDConfig::setWindowTitleColor(const QColor& color)
{
    store().setString(QStringLiteral("windowTitleColor"), rgbaStringFromColor(color));
}

std::optional<QString> KDConfig::exportDirectory()
{
    const auto value = prefsValueForKey(QStringLiteral("ExportDirectory"));
    // A missing key stays distinct from a stored empty text: writeFirstRunDefaults fills in a
    // folder only for the missing key.
    if (!value)
        return std::nullopt;
    return value->toString();
}

void KDConfig::setExportDirectory(const std::optional<QString>& folder)
{
    setPrefsValue(folder ? std::optional<QVariant>(*folder) : std::nullopt, QStringLiteral("ExportDirectory"));
}

bool KDConfig::inited()
{
    // The key differs from the "init" value that prepareSettingsAtStart writes on every start;
    // this one alone decides whether the first-run defaults are written.
    return store().boolFor(QStringLiteral("initApp"));
}

void KDConfig::setInited(bool inited)
{
    store().setBool(QStringLiteral("initApp"), inited);
}

bool KDConfig::kenburnsCropFit()
{
    return store().boolFor(QStringLiteral("kenburnsCropFit"));
}

void KDConfig::setKenburnsCropFit(bool fit)
{
    store().setBool(QStringLiteral("kenburnsCropFit"), fit);
}

bool KDConfig::canShowFlowPlayAndFullButton()
{
    return store().boolFor(QStringLiteral("kShowFlowPlayAndFullButtonKey"));
}

void KDConfig::showFlowPlayAndFullButton(bool show)
{
    store().setBool(QStringLiteral("kShowFlowPlayAndFullButtonKey"), show);
}

int64_t KDConfig::wjLuanchType()
{
    return store().integerFor(QStringLiteral("wjLuanchTypeKey"));
}

void KDConfig::setLuanchType(int64_t type)
{
    store().setInteger(QStringLiteral("wjLuanchTypeKey"), type);
}

bool KDConfig::RXTimelineScalePreviewShow()
{
    return store().boolFor(QStringLiteral("rxScalePreviewShowKey"));
}

void KDConfig::setRXTimelineScalePreviewShow(bool show)
{
    store().setBool(QStringLiteral("rxScalePreviewShowKey"), show);
}

bool KDConfig::RXMediaResIsRight()
{
    return store().boolFor(QStringLiteral("rxMediaResIsRightKey"));
}

void KDConfig::setRXMediaResIsRight(bool right)
{
    store().setBool(QStringLiteral("rxMediaResIsRightKey"), right);
}

QRectF KDConfig::flowRect()
{
    // Without a GUI application, or without a screen, the width counts as 0 and the bar's left
    // edge comes out at -301.5.
    const QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
        ? QGuiApplication::primaryScreen()
        : nullptr;
    return flowRectForScreenWidth(screen ? screen->geometry().width() : 0.0);
}

QRectF KDConfig::flowRectForScreenWidth(double screenWidth)
{
    // A screen 1920 wide puts the left edge at (1920 - 603) / 2 = 658.5; a screen narrower than
    // 603 gives a negative one.
    return QRectF((screenWidth - kFlowWidth) / 2.0, kFlowBottom, kFlowWidth, kFlowHeight);
}

QRectF KDConfig::rectFromProgressBar()
{
    return readRect("ProgressBar");
}

void KDConfig::setProgressBarRect(const QRectF& rect)
{
    writeRect("ProgressBar", rect);
}

QRectF KDConfig::rectFromPlayPauseBtn()
{
    return readRect("PlayPauseBtn");
}

void KDConfig::setPlayPauseBtnRect(const QRectF& rect)
{
    writeRect("PlayPauseBtn", rect);
}

QRectF KDConfig::rectFromEscFullBtn()
{
    return readRect("EscFullBtn");
}

void KDConfig::setEscFullBtnRect(const QRectF& rect)
{
    writeRect("EscFullBtn", rect);
}

QRectF KDConfig::rectFromVoiceLogoBtn()
{
    return readRect("VoiceLogoBtn");
}

void KDConfig::setVoiceLogoBtnRect(const QRectF& rect)
{
    writeRect("VoiceLogoBtn", rect);
}
