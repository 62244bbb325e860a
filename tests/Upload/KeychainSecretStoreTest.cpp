#include <SecretStore.h>

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Whether any file below `folder` holds `bytes`.
bool anyFileHolds(const QString& folder, const QByteArray& bytes)
{
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(bytes))
            return true;
    }
    return false;
}

// Without a secret service the store keeps nothing and says so; the secret goes to no file in
// its place. The process gets a session bus address that leads nowhere and a settings folder of
// its own first, so that the test never reaches a real desktop's keychain.
TEST(KeychainSecretStoreTest, WithoutASecretServiceNothingIsKeptAndNoFileHoldsTheSecret)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    qputenv("DBUS_SESSION_BUS_ADDRESS", QFile::encodeName(QStringLiteral("unix:path=%1/no-bus").arg(home.path())));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
    const QByteArray secret = "refresh-token-7f3c9a";
    const QString name = QStringLiteral("Montavio test: no service");
    KeychainSecretStore& store = KeychainSecretStore::shared();

    std::optional<bool> stored;
    bool storedOnMainThread = false;
    store.writeSecret(name, secret, [&](bool answer) {
        storedOnMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        stored = answer;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return stored.has_value(); }, 20000));
    EXPECT_FALSE(*stored);
    EXPECT_TRUE(storedOnMainThread);

    bool readAnswered = false;
    std::optional<QByteArray> read = QByteArray("stale");
    store.readSecret(name, [&](std::optional<QByteArray> answer) {
        read = std::move(answer);
        readAnswered = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return readAnswered; }, 20000));
    EXPECT_EQ(read, std::nullopt);

    bool removed = false;
    store.removeSecret(name, [&] { removed = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return removed; }, 20000));

    EXPECT_FALSE(anyFileHolds(home.path(), secret));
    EXPECT_FALSE(anyFileHolds(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation), secret));
}

} // namespace
