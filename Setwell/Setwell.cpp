/*
 * Reads and writes the program's shared settings directly in the user defaults store, holding no
 * copy between calls. Setters go through `store`, or set several values and synchronise once at
 * the end. Getters differ in what a missing key does: some answer a default and leave the store as
 * it was, others write the default back, so that a read can change the store. The option lists
 * near the end are fixed, and their order gives meaning to the indexes that are saved or passed
 * in. The watermark image's path is also kept outside the defaults, in a small property-list file
 * of its own.
 */
#include "Setwell.h"

#include <Localization.h>
#include <Log.h>
#include <PropertyList.h>
#include <SystemPaths.h>
#include <UserDefaults.h>
#include <Check.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cmath>

namespace {

// The strings are the names under which values are already saved, and they follow no single
// pattern. Changing one makes the getter miss what users have stored and fall back to its default,
// so rename the constant if need be but leave the string.
const QString kNumberThreadToReadKey = QStringLiteral("kNumberThreadToReadKey");
const QString kUseThreadPoolKey = QStringLiteral("kUseThreadPoolKey");
const QString kRecordScreenTypeKey = QStringLiteral("recordScreenTypeKey");
const QString kWaterMarkTypeKey = QStringLiteral("waterMarkTypeKey");
const QString kWatermarkPositionKey = QStringLiteral("watermarkPositionKey");
const QString kWithWatermarkKey = QStringLiteral("withWatermarkKey");
const QString kDrawMouseCursorKey = QStringLiteral("drawMouseCursorKey");
const QString kFrameRateKey = QStringLiteral("frameRateKey");
const QString kEnableAudioInVideoKey = QStringLiteral("enableAudioInVideoKey");
const QString kWatermarkAlphaKey = QStringLiteral("watermarkAlphaKey");
const QString kWatermarkTextKey = QStringLiteral("watermarkTextkey");
const QString kWatermarkImagePathKey = QStringLiteral("watermarkImagePathkey");
const QString kDefaultWatermarkLogoKey = QStringLiteral("defaultWatermarkLogoKey");
const QString kRedKey = QStringLiteral("watermarkTextFontRColorKey");
const QString kGreenKey = QStringLiteral("watermarkTextFontGColorKey");
const QString kBlueKey = QStringLiteral("watermarkTextFontBColorKey");
const QString kFontSizeKey = QStringLiteral("watermarkTextFontSizeKey");
const QString kFontSizeScaleKey = QStringLiteral("watermartTextFontSizeScaleKey");
const QString kFontNameKey = QStringLiteral("watermarkTextFontNameKey");
const QString kExportWidthKey = QStringLiteral("kExportWidthKey");
const QString kDownTimeKey = QStringLiteral("kDefaultDownTimeKey");
const QString kAutoStopRecordKey = QStringLiteral("kDefaultAutoStopRecordKey");
const QString kRecordMinuteKey = QStringLiteral("kDefaultRecordTimeMinuteKey");
const QString kRecordSecondKey = QStringLiteral("kDefaultRecordTimeSecondKey");
const QString kMovieExportsPathKey = QStringLiteral("MovieExportsPathKey");

const QString kBookmarkFileName = QStringLiteral("watermarkBookmarkFile.plist");
const QString kBookmarkPathKey = QStringLiteral("watermarkImageBookmarkPath");

constexpr int kDefaultFrameRate = 25;
constexpr int kDefaultExportWidth = 960;

mv::UserDefaults& defaults()
{
    return mv::UserDefaults::standard();
}

// Stores and synchronises, as every setter of the store does.
void store(const QString& key, const QVariant& value)
{
    defaults().setObject(key, value);
    defaults().synchronize();
}

// Getters that synchronise before reading.
const mv::UserDefaults& synced()
{
    // The reference handed out is const, so a getter that starts here can read several keys after
    // one synchronisation but cannot write through it.
    defaults().synchronize();
    return defaults();
}

// The default, stored when the key is missing.
template <typename T>
bool writeBack(const QString& key, const T& fallback)
{
    // Only a missing key is filled in; a stored 0, false or empty text counts as a value and
    // stays. The result is true when the default was just written, which lets the getter return
    // that default at once instead of reading it back. The type of `fallback` decides the type
    // stored, so 1.0f goes in as a float.
    if (defaults().contains(key))
        return false;
    store(key, QVariant::fromValue(fallback));
    return true;
}

// The texts keep the order of the keys, which callers rely on when they treat a position in the
// list as a setting's value.
QStringList localized(std::initializer_list<const char*> keys)
{
    QStringList texts;
    for (const char* key : keys)
        texts.append(mv::localizedString(QString::fromLatin1(key)));
    return texts;
}

uint64_t unsignedFor(const mv::UserDefaults& d, const QString& key, uint64_t fallback)
{
    // Testing for the key first keeps a stored 0 apart from a missing value: zero recording
    // minutes are answered as 0, not as the default of 3.
    if (!d.contains(key))
        return fallback;
    return static_cast<uint64_t>(d.integerForKey(key));
}

} // namespace

SetwellNotifier& SetwellNotifier::shared()
{
    // Built on the first call and alive until the program ends, so receivers may connect at any
    // time and must not delete it. As a QObject it belongs to the thread that made that first
    // call.
    static SetwellNotifier notifier;
    return notifier;
}

int Setwell::processorCount()
{
    return std::max(1, mv::physicalCoreCount());
}

// A stored count wins as it is, without being compared with the machine's cores. Without one the
// answer follows the physical cores and is not saved, so the same settings give 8 on an eight-core
// machine and 4 on a four-core one.
int Setwell::numOfReadThread()
{
    const auto& d = synced();
    if (d.contains(kNumberThreadToReadKey))
        return static_cast<int>(d.integerForKey(kNumberThreadToReadKey));
    const int cores = processorCount();
    return cores < 2 ? 1 : cores;
}

void Setwell::setNumReadThread(int count)
{
    store(kNumberThreadToReadKey, count);
}

bool Setwell::enableUseThreadPool()
{
    // Reading threads use the pool until the user turns it off; the test for the key is what makes
    // a missing value mean true.
    const auto& d = synced();
    return d.contains(kUseThreadPoolKey) ? d.boolForKey(kUseThreadPoolKey) : true;
}

void Setwell::useThreadPool(bool use)
{
    store(kUseThreadPoolKey, use);
}

int64_t Setwell::captureScreenType()
{
    const auto& d = synced();
    // The value is kept as an int although the interface speaks of 64 bits, so types must stay
    // within the range of an int to survive the round trip.
    return d.contains(kRecordScreenTypeKey) ? static_cast<int>(d.integerForKey(kRecordScreenTypeKey)) : 2;
}

void Setwell::setCaptureScreenType(int64_t type)
{
    store(kRecordScreenTypeKey, static_cast<int>(type));
}

// The first read stores 0, so from then on the key exists even if the user never chose a kind.
// Code that tests for the key itself cannot take its presence as a choice made by the user.
int64_t Setwell::waterMarkType()
{
    if (writeBack(kWaterMarkTypeKey, 0))
        return 0;
    return static_cast<unsigned>(defaults().integerForKey(kWaterMarkTypeKey));
}

void Setwell::setWaterMarkType(int type)
{
    store(kWaterMarkTypeKey, type);
}

int64_t Setwell::waterMarkPosition()
{
    // 4 is the centre, the fifth entry of `waterMarkPositionTypes`.
    if (writeBack(kWatermarkPositionKey, 4))
        return 4;
    return static_cast<int>(defaults().integerForKey(kWatermarkPositionKey));
}

void Setwell::setWaterMarkPosition(int position)
{
    store(kWatermarkPositionKey, position);
}

bool Setwell::enableWatermark()
{
    return synced().boolForKey(kWithWatermarkKey);
}

void Setwell::useWatermarkChanged(bool use)
{
    store(kWithWatermarkKey, use);
}

double Setwell::waterMarkAlpha()
{
    if (writeBack(kWatermarkAlphaKey, 1.0f))
        return 1.0;
    // The opacity passes through a float on the way in and on the way out, so 0.3 comes back as
    // about 0.30000001. Compare it with a tolerance, not with ==.
    return static_cast<float>(defaults().doubleForKey(kWatermarkAlphaKey));
}

void Setwell::setWaterMarkAlpha(double alpha)
{
    store(kWatermarkAlphaKey, static_cast<float>(alpha));
}

QString Setwell::watermarkText()
{
    const QString text = defaults().stringForKey(kWatermarkTextKey);
    // An empty text counts as missing here, unlike in `writeBack`: after `setWaterTextContent`
    // with an empty string, the next read stores and returns the fallback text.
    if (!text.isEmpty())
        return text;
    const QString fallback = QStringLiteral("Water mark");
    store(kWatermarkTextKey, fallback);
    return fallback;
}

void Setwell::setWaterTextContent(const QString& text)
{
    store(kWatermarkTextKey, text);
}

QString Setwell::watermarkImagePath()
{
    if (writeBack(kWatermarkImagePathKey, QString()))
        return {};
    return defaults().stringForKey(kWatermarkImagePathKey);
}

void Setwell::setWaterImagePath(const QString& path)
{
    store(kWatermarkImagePathKey, path);
}

std::optional<QVariant> Setwell::defaultWatermarkLogo()
{
    return synced().object(kDefaultWatermarkLogoKey);
}

void Setwell::setDefaultWatermarkLogo(const std::optional<QVariant>& logo)
{
    // No value removes the key instead of storing an empty one.
    if (logo)
        defaults().setObject(kDefaultWatermarkLogoKey, *logo);
    else
        defaults().remove(kDefaultWatermarkLogoKey);
    defaults().synchronize();
}

// The three components count only together: if one of them is missing, the default colour (3, 135,
// 206) is used and the stored ones are ignored. The alpha is read separately from the watermark
// opacity, so changing that opacity changes this colour too, even when the default is used.
QColor Setwell::waterMarkTextColor()
{
    const auto& d = defaults();
    const float alpha = d.contains(kWatermarkAlphaKey) ? static_cast<float>(d.doubleForKey(kWatermarkAlphaKey)) : 1.0f;
    if (!d.contains(kRedKey) || !d.contains(kGreenKey) || !d.contains(kBlueKey))
        return QColor::fromRgbF(3.0f / 255.0f, 135.0f / 255.0f, 206.0f / 255.0f, alpha);
    return QColor::fromRgbF(static_cast<float>(d.doubleForKey(kRedKey)), static_cast<float>(d.doubleForKey(kGreenKey)),
                            static_cast<float>(d.doubleForKey(kBlueKey)), alpha);
}

void Setwell::saveTextColor(const QColor& color)
{
    // The components are stored as fractions from 0 to 1, not as 0 to 255, which is how
    // `waterMarkTextColor` reads them. The colour's own alpha is dropped, since the opacity has
    // its own setter.
    const QColor rgb = color.toRgb();
    defaults().setObject(kRedKey, rgb.redF());
    defaults().setObject(kGreenKey, rgb.greenF());
    defaults().setObject(kBlueKey, rgb.blueF());
    defaults().synchronize();
}

int Setwell::waterTextFontSize()
{
    const auto& d = defaults();
    return d.contains(kFontSizeKey) ? static_cast<int>(d.integerForKey(kFontSizeKey)) : 36;
}

void Setwell::setWaterTextFontSize(uint64_t size)
{
    store(kFontSizeKey, static_cast<int>(size));
}

float Setwell::waterTextFontSizeScale()
{
    const auto& d = defaults();
    return d.contains(kFontSizeScaleKey) ? static_cast<float>(d.doubleForKey(kFontSizeScaleKey)) : 0.5f;
}

void Setwell::setWaterTextFontSizeScale(float scale)
{
    store(kFontSizeScaleKey, scale);
}

QString Setwell::waterTextFontName()
{
    const auto& d = defaults();
    return d.contains(kFontNameKey) ? d.stringForKey(kFontNameKey) : QStringLiteral("Arial");
}

void Setwell::setWaterTextFontName(const QString& name)
{
    store(kFontNameKey, name);
}

bool Setwell::needDrawMouseCursor()
{
    if (writeBack(kDrawMouseCursorKey, false))
        return false;
    return defaults().boolForKey(kDrawMouseCursorKey);
}

void Setwell::useDrawMouseCursor(bool use)
{
    store(kDrawMouseCursorKey, use);
}

bool Setwell::enableAudioInVideo()
{
    if (writeBack(kEnableAudioInVideoKey, true))
        return true;
    return defaults().boolForKey(kEnableAudioInVideoKey);
}

// Same name as the getter above: the call without an argument reads, the call with one stores.
void Setwell::enableAudioInVideo(bool enable)
{
    store(kEnableAudioInVideoKey, enable);
}

int Setwell::selectedFrameRate()
{
    const auto& d = synced();
    return d.contains(kFrameRateKey) ? static_cast<int>(d.integerForKey(kFrameRateKey)) : kDefaultFrameRate;
}

void Setwell::selectFrameRateAtIndex(int index)
{
    // The rate itself is saved, not the index, so index 3 stores 30. Reordering the list later
    // does not change what users have already chosen.
    const QStringList rates = frameRates();
    const int rate = index >= 0 && index < rates.size() ? rates[index].toInt() : kDefaultFrameRate;
    store(kFrameRateKey, rate);
}

int Setwell::wjExportWidth()
{
    const auto& d = defaults();
    return d.contains(kExportWidthKey) ? static_cast<int>(d.integerForKey(kExportWidthKey)) : kDefaultExportWidth;
}

void Setwell::selectExportSizeAtIndex(int index)
{
    // Unlike a frame rate, an index outside this list is not replaced by a default; it is a
    // mistake of the caller.
    const QStringList widths = exportWidths();
    MV_CHECK(index >= 0 && index < widths.size());
    // The text before the first space is the number: index 2 gives "960 px", then "960", then 960.
    // An entry written without that space, such as "960px", would be stored as 0.
    store(kExportWidthKey, widths[index].section(QLatin1Char(' '), 0, 0).toInt());
}

int Setwell::indexOfExportWidth()
{
    // Rebuilds the list's own wording from the number, so 960 becomes "960 px" and is found at 2,
    // while a stored 800 gives -1. The pattern here and the entries of `exportWidths` must be
    // changed together.
    return static_cast<int>(exportWidths().indexOf(QStringLiteral("%1 px").arg(wjExportWidth())));
}

uint64_t Setwell::downTimeValue()
{
    return unsignedFor(synced(), kDownTimeKey, 5);
}

void Setwell::setDownTimeValue(uint64_t seconds)
{
    // QVariant has no constructor for unsigned long, which uint64_t is on some platforms; the cast
    // names the type it does accept.
    store(kDownTimeKey, static_cast<qulonglong>(seconds));
}

bool Setwell::autoStopRecord()
{
    return synced().boolForKey(kAutoStopRecordKey);
}

void Setwell::useAutoStop(bool use)
{
    store(kAutoStopRecordKey, use);
}

// With neither key stored, this 3 and the 0 of `recordingTimeSecondValue` make a recording time of
// 180 seconds.
uint64_t Setwell::recordingTimeMinuteValue()
{
    return unsignedFor(synced(), kRecordMinuteKey, 3);
}

void Setwell::setRecordingTimeMinuteValue(uint64_t minutes)
{
    store(kRecordMinuteKey, static_cast<qulonglong>(minutes));
}

uint64_t Setwell::recordingTimeSecondValue()
{
    return unsignedFor(synced(), kRecordSecondKey, 0);
}

void Setwell::setRecordingTimeSecondValue(uint64_t seconds)
{
    store(kRecordSecondKey, static_cast<qulonglong>(seconds));
}

QStringList Setwell::waterMarkTypesName()
{
    return localized({"Lan_WJ_TextType_Lbl", "Lan_WJ_ImageType_Lbl"});
}

QStringList Setwell::waterMarkPositionTypes()
{
    // The positions are saved as indexes into this list, column by column from left to right and
    // from bottom to top within each column. Moving an entry would shift the meaning of every
    // position already saved.
    return localized({"Lan_WJ_Bottom_Left_Lbl", "Lan_WJ_Left_Middle_Lbl", "Lan_WJ_Top_Left_Lbl",
                      "Lan_WJ_Bottom_Middle_Lbl", "Lan_WJ_Center_Lbl", "Lan_WJ_Top_Middle_Lbl",
                      "Lan_WJ_Bottom_Right_Lbl", "Lan_WJ_Right_Middle_Lbl", "Lan_WJ_Top_Right_Lbl"});
}

QStringList Setwell::frameRates()
{
    return {QStringLiteral("15"), QStringLiteral("20"), QStringLiteral("25"), QStringLiteral("30")};
}

QStringList Setwell::fontSizes()
{
    QStringList sizes;
    for (int size : {8, 9, 10, 11, 12, 14, 17, 20, 24, 28, 36, 48, 54, 60, 64, 72})
        sizes.append(QString::number(size));
    return sizes;
}

QStringList Setwell::exportWidths()
{
    return {QStringLiteral("1280 px"), QStringLiteral("1024 px"), QStringLiteral("960 px"), QStringLiteral("720 px")};
}

QString Setwell::watermarkBookmarkFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Montavio/")
        + kBookmarkFileName;
}

// The existing list is read first so that its other entries survive. When the file is missing or
// cannot be read, the list starts empty and the file is replaced by one that holds only this path.
// A failed write is logged and not reported to the caller.
void Setwell::saveWaterBookmark(const QString& path)
{
    const QString file = watermarkBookmarkFilePath();
    QVariantMap list;
    if (QFileInfo::exists(file)) {
        if (const auto read = mv::readPropertyListFile(file); read.ok())
            list = read.value().toMap();
    }
    list.insert(kBookmarkPathKey, path);
    // The folder has to exist before the file can be written, and on a first run it may not.
    QDir().mkpath(QFileInfo(file).absolutePath());
    if (const auto written = mv::writePropertyListFile(file, list, mv::PlistFormat::Xml); !written.ok())
        MV_LOG_ERROR("Failed to save book mark: {}", path.toStdString());
}

// A missing file, an unreadable one and an entry that is not a string all give no value, so
// callers need to handle just one failure. Whether the image still exists at that path is not
// tested.
std::optional<QString> Setwell::readWaterBookmark()
{
    const QString file = watermarkBookmarkFilePath();
    if (!QFileInfo::exists(file))
        return std::nullopt;
    const auto read = mv::readPropertyListFile(file);
    if (!read.ok())
        return std::nullopt;
    const QVariant path = read.value().toMap().value(kBookmarkPathKey);
    if (path.typeId() != QMetaType::QString)
        return std::nullopt;
    return path.toString();
}

void Setwell::closeMiniHelpWin()
{
    emit SetwellNotifier::shared().notified(QString::fromLatin1(kCloseMiniHelpNotify));
}

QString Setwell::drawTimeDescStr(double seconds)
{
    // Fractions of a second are cut off, not rounded: 75.9 becomes 75, so 1 minute and 15 seconds,
    // shown as "01:15". Minutes get their leading zero below 600 seconds, so 599 gives "09:59" and
    // 600 gives "10:00". Hours are not split off: 3600 gives "60:00".
    const auto whole = static_cast<long long>(std::trunc(seconds));
    const long long minutes = whole / 60;
    const long long rest = whole % 60;
    const QString minuteText = whole >= 600 ? QString::number(minutes) : QStringLiteral("0%1").arg(minutes);
    const QString secondText = rest > 9 ? QString::number(rest) : QStringLiteral("0%1").arg(rest);
    return minuteText + QLatin1Char(':') + secondText;
}

QString Setwell::currentApplicationName()
{
    return QCoreApplication::applicationName();
}

QString Setwell::imageFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
}

QString Setwell::movieFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
}

QString Setwell::movieDefaultFolder()
{
    const QString folder = getFilePathWithKey(kMovieExportsPathKey, movieFolder());
    MV_LOG_INFO("{}", folder.toStdString());
    return folder;
}

// A stored path is returned, and stored again, without testing that the folder still exists.
// Otherwise the folder is `basePath` / application name; it is created and saved under the key
// only if it does not exist yet. One that is already there is returned without being saved, so the
// next call works it out again.
QString Setwell::getFilePathWithKey(const QString& key, const QString& basePath)
{
    if (const QString stored = defaults().stringForKey(key); !stored.isEmpty()) {
        store(key, stored);
        return stored;
    }
    const QString folder = QDir(basePath).filePath(currentApplicationName());
    if (!QFileInfo::exists(folder)) {
        QDir().mkpath(folder);
        store(key, folder);
    }
    return folder;
}
