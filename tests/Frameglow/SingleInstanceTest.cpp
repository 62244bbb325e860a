#include <SingleInstance.h>

#include <QFile>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

QString uniqueName()
{
    return QStringLiteral("test-%1.socket").arg(QUuid::createUuid().toString(QUuid::Id128));
}

TEST(SingleInstanceTest, ALaterLaunchHandsItsFilesToTheRunningProgram)
{
    const QString name = uniqueName();
    SingleInstance running(name);
    ASSERT_TRUE(running.listen());
    QStringList received;
    QObject::connect(&running, &SingleInstance::fileRequested, [&](const QString& path) { received.append(path); });

    std::atomic<int> handed {-1};
    std::jthread later([&] { handed = SingleInstance(name).handOver({QStringLiteral("/p/a b.mvp"), QStringLiteral("/p/c.mvp")}); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() == 2; }));
    later.join();
    EXPECT_EQ(handed, 1);
    EXPECT_EQ(received, (QStringList {"/p/a b.mvp", "/p/c.mvp"}));
}

TEST(SingleInstanceTest, WithNoProgramRunningTheLaunchGoesOnItself)
{
    const QString name = uniqueName();
    EXPECT_FALSE(SingleInstance(name).handOver({QStringLiteral("/p/a.mvp")}, 200));

    // A socket left behind by a program that ended does not keep the next one from listening.
    SingleInstance first(name);
    QFile stale(first.socketPath());
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    EXPECT_TRUE(first.listen());
    QFile::remove(first.socketPath());
}

} // namespace
