/*
 * Tests the settings store from its typed getters down to the file. UserDefaults works over a
 * backend: MemoryDefaultsBackend keeps values in memory, SettingsDefaultsBackend puts them in an
 * INI file written from its own thread. Getters therefore see a change before the file does, and a
 * test must call waitUntilWritten, or end the store, before it reads the file. DefaultsStore adds
 * a key prefix over a shared store, and standard() is a store common to the process whose backend
 * can be replaced.
 */
#include "UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSettings>
#include <QTemporaryDir>
#include <chrono>
#include <gtest/gtest.h>
#include <limits>
#include <thread>

namespace {

TEST(UserDefaultsTest, MissingKeysAreToldFromStoredOnes)
{
    mv::UserDefaults defaults(std::make_unique<mv::MemoryDefaultsBackend>());
    EXPECT_FALSE(defaults.contains(QStringLiteral("Data_photoDuration")));
    // A missing number reads as 0.0, the same as the 0.0 stored below, so contains is the way to
    // tell them apart.
    EXPECT_EQ(defaults.doubleForKey(QStringLiteral("Data_photoDuration")), 0.0);
    defaults.setDouble(QStringLiteral("Data_photoDuration"), 0.0);
    EXPECT_TRUE(defaults.contains(QStringLiteral("Data_photoDuration")));
    defaults.remove(QStringLiteral("Data_photoDuration"));
    EXPECT_FALSE(defaults.contains(QStringLiteral("Data_photoDuration")));
}

TEST(UserDefaultsTest, SettingsFileKeepsTypedValuesAcrossReopening)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Montavio.conf"));
    {
        // The store is destroyed at the end of this block, so the values checked below must come
        // from the file.
        mv::UserDefaults defaults(std::make_unique<mv::SettingsDefaultsBackend>(path));
        defaults.setBool(QStringLiteral("initApp"), true);
        defaults.setInteger(QStringLiteral("App_effectOption"), 5);
        defaults.setDouble(QStringLiteral("Data_photoDuration"), 4.25);
        // Slash, backslash and a percent code are things an INI file or QSettings may escape or
        // read as an escape; the text has to come back unchanged.
        defaults.setString(QStringLiteral("watermarkText"), QStringLiteral("a/b\\c %2F"));
        // QSettings takes a slash in a key as a group separator, so such a key has to survive the
        // trip under the same name.
        defaults.setString(QStringLiteral("odd/key"), QStringLiteral("kept"));
        defaults.synchronize();
    }
    mv::UserDefaults reopened(std::make_unique<mv::SettingsDefaultsBackend>(path));
    EXPECT_TRUE(reopened.boolForKey(QStringLiteral("initApp")));
    EXPECT_EQ(reopened.integerForKey(QStringLiteral("App_effectOption")), 5);
    EXPECT_DOUBLE_EQ(reopened.doubleForKey(QStringLiteral("Data_photoDuration")), 4.25);
    EXPECT_EQ(reopened.stringForKey(QStringLiteral("watermarkText")), QStringLiteral("a/b\\c %2F"));
    EXPECT_EQ(reopened.stringForKey(QStringLiteral("odd/key")), QStringLiteral("kept"));
    EXPECT_TRUE(reopened.contains(QStringLiteral("odd/key")));
}

// The file is written by the backend's own thread: a setter returns while the file is held
// (here by its lock, as a slow disk would hold the write), and the change is read back at once.
TEST(UserDefaultsTest, ChangesReadBackAtOnceWhileTheFileIsHeldAndReachItWhenItIsFree)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Montavio.conf"));
    {
        QSettings earlier(path, QSettings::IniFormat);
        earlier.setValue(QStringLiteral("kept"), QStringLiteral("by another"));
        earlier.setValue(QStringLiteral("gone"), 1);
    }
    mv::UserDefaults defaults(std::make_unique<mv::SettingsDefaultsBackend>(path));
    // QSettings takes a lock file of this name when it writes an INI file, so holding it here
    // makes the writer wait.
    QLockFile held(path + QStringLiteral(".lock"));
    ASSERT_TRUE(held.lock());
    defaults.setInteger(QStringLiteral("App_effectOption"), 5);
    defaults.remove(QStringLiteral("gone"));
    defaults.synchronize();
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("App_effectOption")), 5);
    EXPECT_FALSE(defaults.contains(QStringLiteral("gone")));
    // The file still has the removed key, which shows that the answers above came from memory.
    EXPECT_TRUE(QSettings(path, QSettings::IniFormat).contains(QStringLiteral("gone")));

    held.unlock();
    // This has to follow the unlock, since the write cannot finish while the lock is held.
    defaults.waitUntilWritten();
    const QSettings file(path, QSettings::IniFormat);
    EXPECT_EQ(file.value(QStringLiteral("App_effectOption")).toInt(), 5);
    EXPECT_FALSE(file.contains(QStringLiteral("gone")));
    // The store did not touch this key; finding it again shows that changes are merged into what
    // the file held.
    EXPECT_EQ(file.value(QStringLiteral("kept")).toString(), QStringLiteral("by another"));
}

// The end of the store writes what changed while its last write waited for the file.
TEST(UserDefaultsTest, TheEndWritesTheChangesMadeDuringTheWriteBeforeIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Montavio.conf"));
    QLockFile held(path + QStringLiteral(".lock"));
    ASSERT_TRUE(held.lock());
    auto defaults = std::make_unique<mv::UserDefaults>(std::make_unique<mv::SettingsDefaultsBackend>(path));
    defaults->setInteger(QStringLiteral("first"), 1);
    std::this_thread::sleep_for(
        std::chrono::milliseconds(100)); // the writer takes the first change and waits for the file
    defaults->setInteger(QStringLiteral("second"), 2);
    // Ending the store waits for the writer, and the writer waits for the lock held here. Done on
    // this thread, it would block before reaching the unlock below.
    std::thread ending([&defaults] { defaults.reset(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    held.unlock();
    ending.join();
    const QSettings file(path, QSettings::IniFormat);
    EXPECT_EQ(file.value(QStringLiteral("first")).toInt(), 1);
    EXPECT_EQ(file.value(QStringLiteral("second")).toInt(), 2);
}

// A file that cannot be written loses no change: the values stay readable, and the changes go
// to the file with the first change made once it can be written.
TEST(UserDefaultsTest, ChangesTheFileRefusedAreWrittenWithTheNextChange)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Montavio"));
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString path = folder + QStringLiteral("/Montavio.conf");

    mv::UserDefaults defaults(std::make_unique<mv::SettingsDefaultsBackend>(path));
    defaults.setString(QStringLiteral("watermarkText"), QStringLiteral("first"));
    defaults.setDouble(QStringLiteral("Data_photoDuration"), 4.25);
    // The wait ends after a refused write too, and the values stay in memory.
    defaults.waitUntilWritten();
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("watermarkText")), QStringLiteral("first"));
    EXPECT_FALSE(QFile::exists(path));

    ASSERT_TRUE(QFile::remove(folder));
    ASSERT_TRUE(QDir().mkpath(folder));
    defaults.setString(QStringLiteral("watermarkText"), QStringLiteral("second"));
    defaults.waitUntilWritten();
    const QSettings file(path, QSettings::IniFormat);
    EXPECT_EQ(file.value(QStringLiteral("watermarkText")).toString(), QStringLiteral("second"));
    // This value was not set again after the failure, so it comes from the changes kept from the
    // refused write.
    EXPECT_DOUBLE_EQ(file.value(QStringLiteral("Data_photoDuration")).toDouble(), 4.25);
}

TEST(UserDefaultsTest, ASettingsFileThatCannotBeReadIsKeptUnderADatedNameAndTheDefaultsServe)
{
    // The length is given because the first byte is zero, which would end a C string at once. The
    // second text has a good setting before the bad line.
    const QByteArray damaged[] = {
        QByteArray("\x00\x01\xff\xfe binary\n\x7f", 13),
        "[General]\nApp_initApp=true\nthis line is no setting\n",
    };
    for (const QByteArray& content : damaged) {
        SCOPED_TRACE(content.toStdString());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Montavio.conf"));
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        {
            mv::UserDefaults defaults(std::make_unique<mv::SettingsDefaultsBackend>(path));
            // Nothing is taken from a damaged file, not even the readable setting of the second
            // case.
            EXPECT_FALSE(defaults.contains(QStringLiteral("App_initApp")));
            const QString problem = defaults.startupProblem();
            EXPECT_TRUE(problem.contains(QStringLiteral("default settings"))) << problem.toStdString();
            // A change after the failed read goes to a fresh file under the normal name, which the
            // reopened store then reads with no problem to report.
            defaults.setBool(QStringLiteral("App_initApp"), true);
            defaults.waitUntilWritten();
        }
        // The old file is whole beside the new one, under a dated name the message gives.
        const QStringList kept = QDir(dir.path()).entryList({QStringLiteral("Montavio.conf.unreadable-*")}, QDir::Files);
        ASSERT_EQ(kept.size(), 1);
        QFile old(dir.filePath(kept.front()));
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), content);
        mv::UserDefaults reopened(std::make_unique<mv::SettingsDefaultsBackend>(path));
        EXPECT_TRUE(reopened.boolForKey(QStringLiteral("App_initApp")));
        EXPECT_TRUE(reopened.startupProblem().isEmpty());
    }
}

TEST(UserDefaultsTest, StoredTextsConvertAsTheTypedGettersAsk)
{
    mv::UserDefaults defaults(std::make_unique<mv::MemoryDefaultsBackend>());
    struct Case {
        const char* text;
        bool asBool;
        qint64 asInteger;
        double asDouble;
    };
    // The same text can differ by getter: YES is true and 1, but 0.0 as a double. 1.5 is cut to
    // the integer 1, and 1e300 does not fit a qint64, so the integer is 0 while the bool stays
    // true.
    const Case cases[] = {
        {"YES", true, 1, 0.0}, {"true", true, 1, 0.0}, {"NO", false, 0, 0.0}, {"1.5", true, 1, 1.5},
        {"0", false, 0, 0.0},  {"-7", true, -7, -7.0}, {"", false, 0, 0.0},   {"1e300", true, 0, 1e300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        defaults.setString(QStringLiteral("k"), QString::fromLatin1(c.text));
        EXPECT_EQ(defaults.boolForKey(QStringLiteral("k")), c.asBool);
        EXPECT_EQ(defaults.integerForKey(QStringLiteral("k")), c.asInteger);
        EXPECT_DOUBLE_EQ(defaults.doubleForKey(QStringLiteral("k")), c.asDouble);
    }
    // Casting NaN to an integer is undefined in C++, so the integer getter has to answer 0 without
    // that cast.
    defaults.setDouble(QStringLiteral("nan"), std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("nan")), 0);
}

TEST(UserDefaultsTest, PrefixedStoresShareTheDefaultsUnderTheirOwnKeys)
{
    mv::UserDefaults defaults(std::make_unique<mv::MemoryDefaultsBackend>());
    mv::DefaultsStore app(QStringLiteral("App_"), &defaults);
    mv::DefaultsStore data(QStringLiteral("Data_"), &defaults);
    app.setInteger(QStringLiteral("quality"), 3);
    // The key in the shared store is prefix and name joined, here App_quality. The other store
    // looks for Data_quality and so returns the fallback 9.
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("App_quality")), 3);
    EXPECT_FALSE(data.contains(QStringLiteral("quality")));
    EXPECT_EQ(data.integerFor(QStringLiteral("quality"), 9), 9);
    EXPECT_EQ(app.integerFor(QStringLiteral("quality"), 9), 3);
    EXPECT_EQ(app.stringFor(QStringLiteral("font"), QStringLiteral("Helvetica")), QStringLiteral("Helvetica"));
}

TEST(UserDefaultsTest, StandardStoreTakesAReplacementBackend)
{
    mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>());
    mv::UserDefaults::standard().setBool(QStringLiteral("newDocument"), true);
    // Without a store argument, DefaultsStore reads the standard one.
    EXPECT_TRUE(mv::DefaultsStore(QString()).boolFor(QStringLiteral("newDocument")));
    // Replacing the backend drops its values and leaves the standard store empty for tests that
    // run later in this process.
    mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>());
    EXPECT_FALSE(mv::UserDefaults::standard().contains(QStringLiteral("newDocument")));
}

} // namespace
