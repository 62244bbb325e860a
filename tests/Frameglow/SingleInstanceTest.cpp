/*
 * Sets two starts of the program against each other inside one process, with a thread playing the
 * other one. The starts share a lock file but bring their own socket paths: the one that gets the
 * lock listens, and a later one hands it its files. The order under test is lock(), then listen()
 * for the first start or handOver() for a later one.
 */
#include <SingleInstance.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

class SingleInstanceTest : public ::testing::Test {
protected:
    QString lockPath() const { return dir_.filePath(QStringLiteral("Montavio.lock")); }
    QString socketPath(const QString& name) const { return dir_.filePath(name); }

    QTemporaryDir dir_;
};

TEST_F(SingleInstanceTest, ALaterStartHandsItsFilesToTheRunningProgramEvenOneThatIsNotListeningYet)
{
    SingleInstance running(lockPath(), socketPath(QStringLiteral("first.socket")));
    ASSERT_TRUE(running.lock());
    QStringList received;
    QObject::connect(&running, &SingleInstance::fileRequested, [&](const QString& path) { received.append(path); });

    // The second start finds the lock taken at once, before the first listens; it waits for it.
    std::atomic<int> locked {-1};
    // As in locked, -1 means no answer yet, so it cannot pass for false (0) or true (1).
    std::atomic<int> handed {-1};
    std::jthread later([&] {
        SingleInstance second(lockPath(), socketPath(QStringLiteral("second.socket")));
        locked = second.lock();
        handed = second.handOver({QStringLiteral("/p/a b.montavio"), QStringLiteral("/p/c.montavio")});
    });
    // Gives the other thread time to miss the lock and start waiting before anyone listens.
    QTest::qWait(300);
    ASSERT_TRUE(running.listen());
    // This wait keeps the event loop running while the files arrive; join() would block it, so it
    // comes after.
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() == 2; }));
    later.join();
    EXPECT_EQ(locked, 0);
    EXPECT_EQ(handed, 1);
    EXPECT_EQ(received, (QStringList {"/p/a b.montavio", "/p/c.montavio"}));
}

TEST_F(SingleInstanceTest, NothingAProgramLeavesBehindKeepsTheNextOneOut)
{
    // A lock file and a socket left by a program that was killed: its lock went with it.
    {
        QFile lock(lockPath());
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.write(QFile::encodeName(socketPath(QStringLiteral("dead.socket"))));
        QFile socket(socketPath(QStringLiteral("dead.socket")));
        ASSERT_TRUE(socket.open(QIODevice::WriteOnly));
    }
    {
        // The socket path is the dead program's own, so listen() has to cope with a file already
        // there.
        SingleInstance next(lockPath(), socketPath(QStringLiteral("dead.socket")));
        ASSERT_TRUE(next.lock());
        EXPECT_TRUE(next.listen());
    }

    // A start that waits on a program which ends before it listens takes its place.
    std::promise<void> held;
    std::jthread other([&] {
        const int fd = ::open(QFile::encodeName(lockPath()).constData(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        // flock() belongs to the open file description, so this descriptor shuts out one opened
        // elsewhere in the same process.
        ASSERT_EQ(::flock(fd, LOCK_EX), 0);
        held.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::close(fd);
    });
    held.get_future().wait();
    SingleInstance waiting(lockPath(), socketPath(QStringLiteral("waiting.socket")));
    EXPECT_FALSE(waiting.lock());
    EXPECT_FALSE(waiting.handOver({QStringLiteral("/p/a.montavio")}, 5000));
    EXPECT_TRUE(waiting.isFirst());
}

} // namespace
