#pragma once
// Common ground of the start-up tests: an empty settings store that remembers the order in
// which keys were written, and a temporary Movies folder.

#include <UserDefaults.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

class RecordingDefaultsBackend final : public mv::DefaultsBackend {
public:
    std::optional<QVariant> value(const QString& key) const override
    {
        const auto it = values.find(key);
        return it == values.end() ? std::nullopt : std::optional<QVariant>(it->second);
    }
    void setValue(const QString& key, const QVariant& value) override
    {
        values[key] = value;
        written.append(key);
    }
    void remove(const QString& key) override { values.erase(key); }
    QStringList keys() const override
    {
        QStringList result;
        for (const auto& [key, value] : values)
            result.append(key);
        return result;
    }

    std::map<QString, QVariant> values;
    // Every key in the order it was written, repeats included.
    QStringList written;
};

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto backend = std::make_unique<RecordingDefaultsBackend>();
        backend_ = backend.get();
        mv::UserDefaults::setStandardBackend(std::move(backend));
    }

    mv::UserDefaults& defaults() { return mv::UserDefaults::standard(); }
    QStringList written() const { return backend_->written; }
    void forgetWrites() { backend_->written.clear(); }

    RecordingDefaultsBackend* backend_ = nullptr;
    QTemporaryDir movies_;
};
