#pragma once
// Common ground of the store's tests: an empty in-memory settings store, and the user's Movies,
// Music and config folders pointed at a temporary home through the XDG variables.

#include <UserDefaults.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class SetwellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto backend = std::make_unique<mv::MemoryDefaultsBackend>();
        backend_ = backend.get();
        mv::UserDefaults::setStandardBackend(std::move(backend));
        savedConfig_ = qgetenv("XDG_CONFIG_HOME");
        QCoreApplication::setApplicationName(QStringLiteral("Montavio"));
        pointUserFoldersAt(home_.filePath(QStringLiteral("Videos")), home_.filePath(QStringLiteral("Music")));
    }
    void TearDown() override
    {
        qputenv("XDG_CONFIG_HOME", savedConfig_);
    }

    // The XDG user-dirs file names the Movies and Music folders.
    void pointUserFoldersAt(const QString& videos, const QString& music)
    {
        const QString config = home_.filePath(QStringLiteral("config"));
        QDir().mkpath(config);
        QFile dirs(config + QStringLiteral("/user-dirs.dirs"));
        ASSERT_TRUE(dirs.open(QIODevice::WriteOnly | QIODevice::Truncate));
        dirs.write("XDG_VIDEOS_DIR=\"" + videos.toUtf8() + "\"\nXDG_MUSIC_DIR=\"" + music.toUtf8() + "\"\n");
        dirs.close();
        qputenv("XDG_CONFIG_HOME", config.toUtf8());
    }

    mv::UserDefaults& defaults() { return mv::UserDefaults::standard(); }

    // The keys the store holds.
    QStringList storedKeys() const { return backend_->keys(); }

    mv::MemoryDefaultsBackend* backend_ = nullptr;
    QTemporaryDir home_;
    QByteArray savedConfig_;
};
