#pragma once
// User defaults: the program's persistent settings. A process-wide store over QSettings (an INI
// file in the user's config folder), with typed getters that tell a missing key from a stored
// one, and an in-memory backend for tests. The settings stores of the program are thin
// prefixed views (`DefaultsStore`) over it. The file is read once and written by a thread of
// its own, so that no setter waits for the disk.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace mv {

class DefaultsBackend {
public:
    virtual ~DefaultsBackend() = default;
    virtual std::optional<QVariant> value(const QString& key) const = 0;
    virtual void setValue(const QString& key, const QVariant& value) = 0;
    virtual void remove(const QString& key) = 0;
    virtual QStringList keys() const = 0;
    // Returns once every change made so far is written, or its write has failed.
    virtual void waitUntilWritten() {}
    // What went wrong reading the stored settings, in words for the user; empty when nothing did.
    virtual QString startupProblem() const { return {}; }
};

class MemoryDefaultsBackend final : public DefaultsBackend {
public:
    std::optional<QVariant> value(const QString& key) const override;
    void setValue(const QString& key, const QVariant& value) override;
    void remove(const QString& key) override;
    QStringList keys() const override;

private:
    std::map<QString, QVariant> values_;
};

// The INI file "<config>/Montavio/Montavio.conf", or one named by the caller. Its values are
// read when the backend is made and kept; each change is written to the file by the backend's
// writer thread, which merges it with what the file holds then. A change the file refused is
// written again with the next change. The backend's end writes what is left.
//
// A file that cannot be read (damaged, or closed to the user) is not written over: it is moved
// aside under a dated name ("Montavio.conf.unreadable-<date>-<time>"), the backend starts from
// the defaults, and startupProblem() says so.
class SettingsDefaultsBackend final : public DefaultsBackend {
public:
    SettingsDefaultsBackend();
    explicit SettingsDefaultsBackend(const QString& iniPath);
    ~SettingsDefaultsBackend() override;

    std::optional<QVariant> value(const QString& key) const override;
    void setValue(const QString& key, const QVariant& value) override;
    void remove(const QString& key) override;
    QStringList keys() const override;
    void waitUntilWritten() override;
    QString startupProblem() const override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

class UserDefaults {
public:
    // The process-wide store; on first use it reads the user's settings file.
    static UserDefaults& standard();

    // Replaces the backend of the process-wide store (tests use the in-memory one).
    static void setStandardBackend(std::unique_ptr<DefaultsBackend> backend);

    explicit UserDefaults(std::unique_ptr<DefaultsBackend> backend);

    bool contains(const QString& key) const;
    std::optional<QVariant> object(const QString& key) const;

    // Missing keys read as NO, 0, 0.0 and the empty text; a stored value of another type
    // is converted as the platform does (a text "1.5" reads as 1.5, "YES"/"true" as YES).
    bool boolForKey(const QString& key) const;
    qint64 integerForKey(const QString& key) const;
    double doubleForKey(const QString& key) const;
    QString stringForKey(const QString& key) const;

    void setObject(const QString& key, const QVariant& value);
    void setBool(const QString& key, bool value);
    void setInteger(const QString& key, qint64 value);
    void setDouble(const QString& key, double value);
    void setString(const QString& key, const QString& value);
    void remove(const QString& key);

    // Every change is on its way to the file as it is made: nothing is left to start, and
    // nothing here waits for the disk.
    void synchronize() { }
    // Waits until the changes made so far are in the file: before the program ends, and
    // before the file is read anew.
    void waitUntilWritten();
    // What went wrong reading the stored settings, for the user to hear once; empty for nothing.
    QString startupProblem() const;

private:
    mutable std::mutex mutex_;
    std::unique_ptr<DefaultsBackend> backend_;
};

// A settings store: keys are the store's prefix followed by the setting's name
// ("App_", "Data_", "timeline_", or no prefix for the plain keys).
class DefaultsStore {
public:
    explicit DefaultsStore(QString prefix, UserDefaults* defaults = nullptr);

    QString keyFor(const QString& name) const { return prefix_ + name; }
    bool contains(const QString& name) const { return defaults().contains(keyFor(name)); }

    bool boolFor(const QString& name) const { return defaults().boolForKey(keyFor(name)); }
    qint64 integerFor(const QString& name) const { return defaults().integerForKey(keyFor(name)); }
    double doubleFor(const QString& name) const { return defaults().doubleForKey(keyFor(name)); }
    QString stringFor(const QString& name) const { return defaults().stringForKey(keyFor(name)); }

    // The stored value, or `fallback` when the key is missing.
    bool boolFor(const QString& name, bool fallback) const;
    qint64 integerFor(const QString& name, qint64 fallback) const;
    double doubleFor(const QString& name, double fallback) const;
    QString stringFor(const QString& name, const QString& fallback) const;

    void setBool(const QString& name, bool value) { defaults().setBool(keyFor(name), value); }
    void setInteger(const QString& name, qint64 value) { defaults().setInteger(keyFor(name), value); }
    void setDouble(const QString& name, double value) { defaults().setDouble(keyFor(name), value); }
    void setString(const QString& name, const QString& value) { defaults().setString(keyFor(name), value); }
    void remove(const QString& name) { defaults().remove(keyFor(name)); }

private:
    UserDefaults& defaults() const { return defaults_ ? *defaults_ : UserDefaults::standard(); }

    QString prefix_;
    UserDefaults* defaults_;
};

} // namespace mv
