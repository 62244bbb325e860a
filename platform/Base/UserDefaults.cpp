#include "UserDefaults.h"

#include <QSettings>
#include <QStandardPaths>

#include <cmath>

namespace mv {

// ---- in-memory backend ------------------------------------------------------------------------

std::optional<QVariant> MemoryDefaultsBackend::value(const QString& key) const
{
    const auto it = values_.find(key);
    if (it == values_.end())
        return std::nullopt;
    return it->second;
}

void MemoryDefaultsBackend::setValue(const QString& key, const QVariant& value)
{
    values_[key] = value;
}

void MemoryDefaultsBackend::remove(const QString& key)
{
    values_.erase(key);
}

QStringList MemoryDefaultsBackend::keys() const
{
    QStringList result;
    for (const auto& [key, value] : values_)
        result.append(key);
    return result;
}

// ---- QSettings backend ------------------------------------------------------------------------

struct SettingsDefaultsBackend::Impl {
    explicit Impl(const QString& path)
        : settings(path, QSettings::IniFormat)
    {
    }
    QSettings settings;
};

namespace {

QString defaultSettingsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Montavio/Montavio.conf");
}

// QSettings treats '/' and '\' in keys as group separators; the settings' own names never
// contain them, but keys reach us from callers too, so they are escaped once here.
QString iniKey(const QString& key)
{
    QString escaped = key;
    escaped.replace(QLatin1Char('%'), QStringLiteral("%25"));
    escaped.replace(QLatin1Char('/'), QStringLiteral("%2F"));
    escaped.replace(QLatin1Char('\\'), QStringLiteral("%5C"));
    return escaped;
}

QString plainKey(const QString& stored)
{
    QString key = stored;
    key.replace(QStringLiteral("%2F"), QStringLiteral("/"));
    key.replace(QStringLiteral("%5C"), QStringLiteral("\\"));
    key.replace(QStringLiteral("%25"), QStringLiteral("%"));
    return key;
}

} // namespace

SettingsDefaultsBackend::SettingsDefaultsBackend()
    : SettingsDefaultsBackend(defaultSettingsPath())
{
}

SettingsDefaultsBackend::SettingsDefaultsBackend(const QString& iniPath)
    : impl_(std::make_unique<Impl>(iniPath))
{
}

SettingsDefaultsBackend::~SettingsDefaultsBackend() = default;

std::optional<QVariant> SettingsDefaultsBackend::value(const QString& key) const
{
    const QString stored = iniKey(key);
    if (!impl_->settings.contains(stored))
        return std::nullopt;
    return impl_->settings.value(stored);
}

void SettingsDefaultsBackend::setValue(const QString& key, const QVariant& value)
{
    impl_->settings.setValue(iniKey(key), value);
}

void SettingsDefaultsBackend::remove(const QString& key)
{
    impl_->settings.remove(iniKey(key));
}

QStringList SettingsDefaultsBackend::keys() const
{
    QStringList result;
    for (const QString& stored : impl_->settings.allKeys())
        result.append(plainKey(stored));
    return result;
}

void SettingsDefaultsBackend::sync()
{
    impl_->settings.sync();
}

// ---- the store --------------------------------------------------------------------------------

namespace {

std::mutex& standardMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::unique_ptr<UserDefaults>& standardSlot()
{
    static std::unique_ptr<UserDefaults> slot;
    return slot;
}

bool textToBool(const QString& text)
{
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("yes") || t == QLatin1String("true"))
        return true;
    bool ok = false;
    const double number = t.toDouble(&ok);
    return ok && number != 0.0;
}

// A stored number read as a whole one; what cannot be (NaN, out of range) reads as 0.
qint64 wholeNumber(double number)
{
    if (!std::isfinite(number) || number >= 9.2e18 || number <= -9.2e18)
        return 0;
    return static_cast<qint64>(number);
}

} // namespace

UserDefaults& UserDefaults::standard()
{
    std::lock_guard lock(standardMutex());
    auto& slot = standardSlot();
    if (!slot)
        slot = std::make_unique<UserDefaults>(std::make_unique<SettingsDefaultsBackend>());
    return *slot;
}

void UserDefaults::setStandardBackend(std::unique_ptr<DefaultsBackend> backend)
{
    std::lock_guard lock(standardMutex());
    auto& slot = standardSlot();
    if (!slot) {
        slot = std::make_unique<UserDefaults>(std::move(backend));
        return;
    }
    std::lock_guard storeLock(slot->mutex_);
    slot->backend_ = std::move(backend);
}

UserDefaults::UserDefaults(std::unique_ptr<DefaultsBackend> backend)
    : backend_(std::move(backend))
{
}

bool UserDefaults::contains(const QString& key) const
{
    std::lock_guard lock(mutex_);
    return backend_->value(key).has_value();
}

std::optional<QVariant> UserDefaults::object(const QString& key) const
{
    std::lock_guard lock(mutex_);
    return backend_->value(key);
}

bool UserDefaults::boolForKey(const QString& key) const
{
    const auto v = object(key);
    if (!v)
        return false;
    if (v->typeId() == QMetaType::QString)
        return textToBool(v->toString());
    return v->toBool();
}

qint64 UserDefaults::integerForKey(const QString& key) const
{
    const auto v = object(key);
    if (!v)
        return 0;
    if (v->typeId() == QMetaType::QString) {
        const QString text = v->toString().trimmed();
        bool ok = false;
        if (const qint64 whole = text.toLongLong(&ok); ok)
            return whole;
        if (const double number = text.toDouble(&ok); ok)
            return wholeNumber(number);
        return textToBool(text) ? 1 : 0;
    }
    if (v->typeId() == QMetaType::Double || v->typeId() == QMetaType::Float)
        return wholeNumber(v->toDouble());
    return v->toLongLong();
}

double UserDefaults::doubleForKey(const QString& key) const
{
    const auto v = object(key);
    if (!v)
        return 0.0;
    if (v->typeId() == QMetaType::Bool)
        return v->toBool() ? 1.0 : 0.0;
    bool ok = false;
    const double number = v->toString().trimmed().toDouble(&ok);
    if (ok)
        return number;
    return v->toDouble();
}

QString UserDefaults::stringForKey(const QString& key) const
{
    const auto v = object(key);
    if (!v)
        return {};
    return v->toString();
}

void UserDefaults::setObject(const QString& key, const QVariant& value)
{
    std::lock_guard lock(mutex_);
    backend_->setValue(key, value);
}

void UserDefaults::setBool(const QString& key, bool value)
{
    setObject(key, QVariant(value));
}

void UserDefaults::setInteger(const QString& key, qint64 value)
{
    setObject(key, QVariant(value));
}

void UserDefaults::setDouble(const QString& key, double value)
{
    setObject(key, QVariant(value));
}

void UserDefaults::setString(const QString& key, const QString& value)
{
    setObject(key, QVariant(value));
}

void UserDefaults::remove(const QString& key)
{
    std::lock_guard lock(mutex_);
    backend_->remove(key);
}

void UserDefaults::synchronize()
{
    std::lock_guard lock(mutex_);
    backend_->sync();
}

// ---- prefixed stores --------------------------------------------------------------------------

DefaultsStore::DefaultsStore(QString prefix, UserDefaults* defaults)
    : prefix_(std::move(prefix))
    , defaults_(defaults)
{
}

bool DefaultsStore::boolFor(const QString& name, bool fallback) const
{
    return contains(name) ? boolFor(name) : fallback;
}

qint64 DefaultsStore::integerFor(const QString& name, qint64 fallback) const
{
    return contains(name) ? integerFor(name) : fallback;
}

double DefaultsStore::doubleFor(const QString& name, double fallback) const
{
    return contains(name) ? doubleFor(name) : fallback;
}

QString DefaultsStore::stringFor(const QString& name, const QString& fallback) const
{
    return contains(name) ? stringFor(name) : fallback;
}

} // namespace mv
