/*
 * Each catalogue is filled once, by load from its constructor, and only read afterwards, so the
 * lookups take no lock. load reads a property list from the skin bundle, keeps its category order
 * and fills tables keyed by composition name, which the lookups and random picks then query. The
 * two shared catalogues sit behind one mutex that also covers their construction. The version is a
 * single process-wide value that every construction writes; it selects category names and has no
 * part in what load reads.
 */
#include "QuartzManager.h"

#include "ProcessRandom.h"

#include <Check.h>
#include <Log.h>
#include <PropertyList.h>
#include <ResourceBundle.h>

#include <QFile>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

namespace {

std::atomic<int> sQVersion {0};

struct Shared {
    std::mutex mutex;
    std::shared_ptr<QuartzManager> effects;
    std::shared_ptr<QuartzManager> subtitles;
};

Shared& shared()
{
    static Shared instance;
    return instance;
}

// The member pointer picks which of the two shared slots to fill, so both catalogues use the same
// locking and creation code.
std::shared_ptr<QuartzManager> sharedCatalogue(std::shared_ptr<QuartzManager> Shared::*slot, int type,
                                               std::optional<int> version)
{
    Shared& s = shared();
    std::lock_guard lock(s.mutex);
    auto& catalogue = s.*slot;
    // Built while the lock is held: a second thread asking at the same time waits and gets the
    // finished catalogue instead of loading another.
    if (!catalogue)
        catalogue = std::make_shared<QuartzManager>(type, version.value_or(sQVersion.load()));
    return catalogue;
}

// Stored numbers as the property list gives them, read as the catalogue asks.
qint64 integerOf(const QVariant& value)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    // The bounds keep the cast within 64 bits. Text that is no number, NaN and infinities give 0;
    // fractions are cut toward zero, so 2.7 gives 2.
    if (!ok || !std::isfinite(number) || number > 1e15 || number < -1e15)
        return 0;
    return static_cast<qint64>(number);
}

double floatOf(const QVariant& value)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    // The trip through float keeps single precision: a stored 0.1 comes back as about 0.100000001,
    // not as the double 0.1.
    return ok && std::isfinite(number) ? static_cast<double>(static_cast<float>(number)) : 0.0;
}

// Sorted the way the platform's case-insensitive comparison sorts; ties keep a fixed order.
void sortCaseInsensitively(QStringList& names)
{
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int order = QString::compare(a, b, Qt::CaseInsensitive);
        // Names that differ only in case fall back to the case-sensitive order, so "Fade" comes
        // before "fade" on every run.
        return order != 0 ? order < 0 : a < b;
    });
}

QString pick(const QStringList& names)
{
    if (names.isEmpty())
        return {};
    // The remainder is a valid index because processRandom never answers a negative value. An
    // empty list returns above, before any draw is used up.
    return names.at(processRandom() % names.size());
}

} // namespace

// ---- process-wide ------------------------------------------------------------------------------

void QuartzManager::useVersion(int version)
{
    sQVersion = version;
}

int QuartzManager::version()
{
    return sQVersion;
}

std::shared_ptr<QuartzManager> QuartzManager::effectQuartzResourceManager()
{
    return sharedCatalogue(&Shared::effects, kEffectType, std::nullopt);
}

std::shared_ptr<QuartzManager> QuartzManager::subtitleQuartzResourceManager()
{
    return sharedCatalogue(&Shared::subtitles, kSubtitleType, std::nullopt);
}

std::shared_ptr<QuartzManager> QuartzManager::effectQuartzManager(int version)
{
    return sharedCatalogue(&Shared::effects, kEffectType, version);
}

std::shared_ptr<QuartzManager> QuartzManager::subtitleQuartzManager(int version)
{
    return sharedCatalogue(&Shared::subtitles, kSubtitleType, version);
}

void QuartzManager::releaseAll()
{
    Shared& s = shared();
    std::lock_guard lock(s.mutex);
    // Drops only these references; a caller still holding a catalogue keeps it alive, and the next
    // request loads a new one.
    s.effects.reset();
    s.subtitles.reset();
}

QString QuartzManager::transitionTypeName()
{
    // Follows the version at the time of the call, not the one a catalogue was made with, so
    // useVersion changes which category later picks look in.
    return version() == 1 ? QStringLiteral("Standard") : QStringLiteral("Transition");
}

QString QuartzManager::styleTypeName()
{
    return version() == 1 ? QStringLiteral("Template") : QStringLiteral("Themes");
}

QString QuartzManager::motionTypeName()
{
    return QStringLiteral("Motion");
}

QString QuartzManager::otherTypeName()
{
    return QStringLiteral("Others");
}

// ---- loading -----------------------------------------------------------------------------------

QuartzManager::QuartzManager(int type, int version)
    : type_(type)
{
    MV_CHECK(type == kEffectType || type == kSubtitleType);
    // Even a catalogue made directly, outside the shared slots, changes the version for the whole
    // process.
    sQVersion = version;
    load();
}

QuartzManager::QuartzManager(int type)
    : QuartzManager(type, sQVersion.load())
{
}

void QuartzManager::load()
{
    bundle_ = ResourceBundle::bundleWithIdentifier(QStringLiteral("com.skin"));
    // This and the other early returns leave the tables empty, and the lookups then give their
    // defaults.
    if (!bundle_)
        return;
    const QString listName = type_ == kEffectType ? QStringLiteral("EffectConfigure") : QStringLiteral("SubtitleConfigure");
    const QString listPath = bundle_->pathForResource(listName, QStringLiteral("plist"));
    QFile file(listPath);
    if (listPath.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        MV_LOG_WARN("the skin bundle has no {} list", listName.toStdString());
        return;
    }
    const QByteArray data = file.readAll();
    const auto root = mv::readPropertyList(data);
    // QVariantMap sorts its keys, so the order of the categories in the list needs a reading of
    // its own.
    const auto order = mv::readPropertyListKeyOrder(data);
    if (!root || !order) {
        MV_LOG_ERROR("the catalogue list {} cannot be read: {}", listPath.toStdString(),
                     (root ? order.error() : root.error()).toStdString());
        return;
    }
    const QVariantMap list = root.value().toMap();
    categories_ = order.value();

    for (const QString& category : std::as_const(categories_)) {
        // A category whose value is not a map yields no names but still appears in category().
        const QVariantMap entries = list.value(category).toMap();
        QStringList names = entries.keys();
        sortCaseInsensitively(names);
        typeDictionary_.insert(category, names);
        for (const QString& name : std::as_const(names)) {
            const QString path = bundle_->pathForResource(name, QStringLiteral("qtz"));
            if (path.isEmpty())
                continue; // listed, but answers nothing else
            // Stored before the load is tried, so compositionByName can find the file again if
            // loading fails here. A name listed in two categories keeps the values of the later
            // one.
            quartzPaths_.insert(name, path);
            if (auto composition = mv::Composition::load(path))
                compositions_.insert(name, composition.value());
            else
                MV_LOG_WARN("the composition {} cannot be loaded: {}", name.toStdString(), composition.error().toStdString());
            const QVariantMap entry = entries.value(name).toMap();
            if (type_ == kEffectType) {
                imageCounts_.insert(name, integerOf(entry.value(QStringLiteral("imageCountKey"))));
                continue;
            }
            TitleDefaults defaults;
            const QVariant fontName = entry.value(QStringLiteral("FontNameKey"));
            // Only a missing key gives Arial; an empty font name in the list stays empty.
            defaults.fontName = fontName.isValid() ? fontName.toString() : QStringLiteral("Arial");
            defaults.fontColor = mv::parseUnitColorText(entry.value(QStringLiteral("FontColorKey")).toString(), mv::Rgba::white());
            defaults.fontSize = floatOf(entry.value(QStringLiteral("FontSizeKey")));
            defaults.xPosition = floatOf(entry.value(QStringLiteral("XPositionKey")));
            defaults.yPosition = floatOf(entry.value(QStringLiteral("YPositionKey")));
            titleDefaults_.insert(name, defaults);
            // Text-line counts share the table that effects use for photo counts, which is why
            // imageCountByName answers 0 for subtitles without looking.
            imageCounts_.insert(name, integerOf(entry.value(QStringLiteral("textCountKey"))));
        }
    }
}

// ---- lookups -----------------------------------------------------------------------------------

bool QuartzManager::lists(const QString& name) const
{
    for (const QStringList& names : typeDictionary_) {
        if (names.contains(name))
            return true;
    }
    return false;
}

QStringList QuartzManager::namesOf(const QString& category) const
{
    return typeDictionary_.value(category);
}

std::optional<QStringList> QuartzManager::quartzNamesByType(const QString& category) const
{
    const auto it = typeDictionary_.constFind(category);
    // Tells an unknown category from a known one without names; namesOf answers an empty list for
    // both.
    if (it == typeDictionary_.constEnd())
        return std::nullopt;
    return it.value();
}

QString QuartzManager::quartzPathByName(const QString& name) const
{
    return quartzPaths_.value(name);
}

std::shared_ptr<const mv::Composition> QuartzManager::compositionByName(const QString& name) const
{
    if (const auto it = compositions_.constFind(name); it != compositions_.constEnd())
        return it.value();
    const QString path = quartzPathByName(name);
    if (path.isEmpty())
        return nullptr;
    auto composition = mv::Composition::load(path);
    return composition ? composition.value() : nullptr;
}

QString QuartzManager::quartzThumbnailPathByName(const QString& name) const
{
    if (!bundle_ || !lists(name))
        return {};
    return bundle_->pathForResource(name, QStringLiteral("jpg"));
}

QImage QuartzManager::iconByType(const QString& name) const
{
    if (!bundle_)
        return {};
    QString path;
    if (type_ == kSubtitleType) {
        path = bundle_->pathForResource(QStringLiteral("Subtitle"), QStringLiteral("png"));
    } else {
        // An unlisted name, or a listed one without its own icon, falls back to the general Motion
        // icon.
        if (lists(name))
            path = bundle_->pathForResource(name, QStringLiteral("png"));
        if (path.isEmpty())
            path = bundle_->pathForResource(QStringLiteral("Motion"), QStringLiteral("png"));
    }
    return path.isEmpty() ? QImage() : QImage(path);
}

QStringList QuartzManager::previewImages() const
{
    return bundle_ ? bundle_->pathsForResourcesOfType(QStringLiteral("png"), QStringLiteral("Preview")) : QStringList();
}

qint64 QuartzManager::imageCountByName(const QString& name) const
{
    if (type_ == kSubtitleType)
        return 0;
    // Answered before the table is read, so the count is 1 whatever the list says about this name.
    if (name == movieEffectName())
        return 1;
    return imageCounts_.value(name, 0);
}

qint64 QuartzManager::textCountByName(const QString& name) const
{
    return imageCounts_.value(name, 0);
}

bool QuartzManager::isMotionEffect(const QString& name) const
{
    // One photo marks a motion, but the movie composition also counts 1 and the none effect may,
    // so both are excluded by name.
    return imageCountByName(name) == 1 && name != noneEffectName() && name != movieEffectName();
}

std::optional<QString> QuartzManager::titleDefaultFontNameByName(const QString& name) const
{
    if (type_ != kSubtitleType)
        return std::nullopt;
    const auto it = titleDefaults_.constFind(name);
    if (it == titleDefaults_.constEnd())
        return std::nullopt;
    return it->fontName;
}

std::optional<mv::Rgba> QuartzManager::titleDefaultFontColorByName(const QString& name) const
{
    if (type_ != kSubtitleType)
        return std::nullopt;
    const auto it = titleDefaults_.constFind(name);
    if (it == titleDefaults_.constEnd())
        return std::nullopt;
    return it->fontColor;
}

double QuartzManager::titleDefaultFontSizeByName(const QString& name) const
{
    // 0.6 is for catalogues without titles; an unknown name in a subtitle catalogue gets 0.0 from
    // the empty defaults.
    if (type_ != kSubtitleType)
        return 0.6;
    return titleDefaults_.value(name).fontSize;
}

double QuartzManager::titleDefaultXPositionByName(const QString& name) const
{
    return type_ == kSubtitleType ? titleDefaults_.value(name).xPosition : 0.0;
}

double QuartzManager::titleDefaultYPositionByName(const QString& name) const
{
    return type_ == kSubtitleType ? titleDefaults_.value(name).yPosition : 0.0;
}

// ---- random picks ------------------------------------------------------------------------------

QString QuartzManager::autoAddMotion() const
{
    // Picks between two fixed names without checking that the catalogue lists them.
    return processRandom() % 2 == 0 ? QStringLiteral("ZoomIn") : QStringLiteral("ZoomOut");
}

QString QuartzManager::randomTransition() const
{
    QStringList names = namesOf(transitionTypeName());
    // In version 1 both lists form one pool with equal chances: 3 transitions and 1 style give
    // each name one in four.
    if (version() == 1)
        names += namesOf(styleTypeName());
    return pick(names);
}

QString QuartzManager::randomThemes() const
{
    return pick(namesOf(styleTypeName()));
}

QString QuartzManager::randomThemesAndTransition() const
{
    // Uses the shared effect catalogue whatever this object's type is, and loads it if no one has
    // asked for it yet.
    const auto effects = effectQuartzResourceManager();
    QStringList categories = effects->category();
    categories.removeAll(motionTypeName());
    categories.removeAll(otherTypeName());
    if (categories.isEmpty())
        return {};
    // Two draws, category first, so names in short categories come up more often: with categories
    // of 2 and 10 names, a name has about one chance in 4 or in 20.
    const QString category = pick(categories);
    return pick(effects->namesOf(category));
}
