#include "UserDefaults.h"

#include "FileErrors.h"
#include "Localization.h"
#include "Log.h"

#include <QDateTime>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <thread>
#include <utility>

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

// A key's new value, or none for a removed key.
using Changes = std::map<QString, std::optional<QVariant>>;

// Merges the changes into the file as it is now. QSettings writes through a saved file that it
// syncs to the disk, which can take long while other files are being written: hence the thread.
bool writeChanges(const QString& path, const Changes& changes)
{
    QSettings settings(path, QSettings::IniFormat);
    for (const auto& [key, value] : changes) {
        if (value)
            settings.setValue(iniKey(key), *value);
        else
            settings.remove(iniKey(key));
    }
    settings.sync();
    return settings.status() == QSettings::NoError;
}

} // namespace

struct SettingsDefaultsBackend::Impl {
    explicit Impl(QString iniPath)
        : path(std::move(iniPath))
    {
        if (const QString reason = unreadableBecause(path); !reason.isEmpty()) {
            setAside(reason);
            return;
        }
        const QSettings settings(path, QSettings::IniFormat);
        for (const QString& stored : settings.allKeys())
            values[plainKey(stored)] = settings.value(stored);
    }

    // Why the file cannot be read; empty when it can (or is not there yet).
    static QString unreadableBecause(const QString& path)
    {
        if (!QFile::exists(path))
            return {};
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return errno == EACCES || errno == EPERM ? localizedString(QStringLiteral("Lan_SettingsNoPermission"))
                                                     : plainFileError(errno);
        ::close(fd);
        // The INI reader passes over much that is no INI text: a file of zeros left by a crash
        // would read as empty and be written over. Text of settings holds no zero byte, and some
        // text that gives no setting at all is no settings file either.
        QFile file(path);
        const QByteArray content = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        const QSettings settings(path, QSettings::IniFormat);
        // The file is read on the first question; its status is known after it.
        const bool noKeys = settings.allKeys().isEmpty();
        const bool damaged = settings.status() != QSettings::NoError || content.contains('\0')
            || (!content.trimmed().isEmpty() && noKeys);
        return damaged ? localizedString(QStringLiteral("Lan_SettingsDamaged")) : QString();
    }

    // Keeps the unreadable file under a dated name beside it, so that no write of the new
    // settings replaces it.
    void setAside(const QString& reason)
    {
        const QString aside = path + QStringLiteral(".unreadable-")
            + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        if (QFile::rename(path, aside)) {
            MV_LOG_ERROR("the settings file {} cannot be read ({}); it is kept as {}", path.toStdString(),
                         reason.toStdString(), aside.toStdString());
            problem = localizedString(QStringLiteral("Lan_SettingsUnreadable")).arg(reason, aside);
        } else {
            // Left where it is; the new settings are kept in memory rather than written over it.
            MV_LOG_ERROR("the settings file {} cannot be read ({}) nor moved aside", path.toStdString(),
                         reason.toStdString());
            problem = localizedString(QStringLiteral("Lan_SettingsUnreadableKept")).arg(reason, path);
            writable = false;
        }
    }

    ~Impl()
    {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        if (writer.joinable())
            writer.join();
    }

    void change(const QString& key, std::optional<QVariant> value)
    {
        {
            std::lock_guard lock(mutex);
            if (value)
                values[key] = *value;
            else
                values.erase(key);
            if (!writable)
                return;
            pending[key] = std::move(value);
            ++changeCount;
            if (!writer.joinable())
                writer = std::thread([this] { writeUntilStopped(); });
        }
        wake.notify_all();
    }

    void writeUntilStopped()
    {
        std::unique_lock lock(mutex);
        std::uint64_t seen = 0;
        for (;;) {
            wake.wait(lock, [&] { return stopping || changeCount != seen; });
            if (changeCount == seen)
                return; // stopping, and every change has had its write
            seen = changeCount;
            Changes batch = std::exchange(pending, {});
            lock.unlock();
            const bool written = writeChanges(path, batch);
            lock.lock();
            if (!written) {
                // Newer changes to the same keys stand; the rest goes again with the next.
                pending.merge(batch);
                if (!failureLogged)
                    MV_LOG_WARN("the settings file {} cannot be written", path.toStdString());
                failureLogged = true;
            }
            handledCount = seen;
            done.notify_all();
        }
    }

    void waitUntilWritten()
    {
        std::unique_lock lock(mutex);
        const std::uint64_t target = changeCount;
        done.wait(lock, [&] { return handledCount >= target; });
    }

    const QString path;
    mutable std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable done;
    std::map<QString, QVariant> values;
    Changes pending;
    std::uint64_t changeCount = 0; // changes made
    std::uint64_t handledCount = 0; // changes written, or whose write failed
    bool stopping = false;
    bool failureLogged = false;
    // False while an unreadable file stays at the path: it is not written over.
    bool writable = true;
    QString problem;
    std::thread writer;
};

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
    std::lock_guard lock(impl_->mutex);
    const auto it = impl_->values.find(key);
    if (it == impl_->values.end())
        return std::nullopt;
    return it->second;
}

void SettingsDefaultsBackend::setValue(const QString& key, const QVariant& value)
{
    impl_->change(key, value);
}

void SettingsDefaultsBackend::remove(const QString& key)
{
    impl_->change(key, std::nullopt);
}

QStringList SettingsDefaultsBackend::keys() const
{
    std::lock_guard lock(impl_->mutex);
    QStringList result;
    for (const auto& [key, value] : impl_->values)
        result.append(key);
    return result;
}

void SettingsDefaultsBackend::waitUntilWritten()
{
    impl_->waitUntilWritten();
}

QString SettingsDefaultsBackend::startupProblem() const
{
    return impl_->problem;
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

void UserDefaults::waitUntilWritten()
{
    std::lock_guard lock(mutex_);
    backend_->waitUntilWritten();
}

QString UserDefaults::startupProblem() const
{
    std::lock_guard lock(mutex_);
    return backend_->startupProblem();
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
