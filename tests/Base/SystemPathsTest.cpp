/*
 * Checks how folders private to the user are chosen, made and closed to others, and how processor
 * cores are counted. The folder tests work on real directories with modes set by hand and read the
 * result back through modeOf. The core tests parse made-up processor listings first, then ask the
 * running system and narrow the calling thread's affinity to see the count follow it.
 */
#include "SystemPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sched.h>

#include <sys/stat.h>

namespace {

// lstat does not follow links, so a link shows as a link and not as the folder it points to. The
// check is an EXPECT because gtest's ASSERT macros need a function that returns void.
mode_t modeOf(const QString& path)
{
    struct stat info {};
    EXPECT_EQ(lstat(QFile::encodeName(path).constData(), &info), 0);
    return info.st_mode;
}

TEST(SystemPathsTest, TemporaryFolderIsPrivate)
{
    const QString folder = mv::privateTemporaryFolder();
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_TRUE(S_ISDIR(modeOf(folder)));
    EXPECT_EQ(modeOf(folder) & 0777, 0700u);
    EXPECT_EQ(mv::privateTemporaryFolder(), folder);
}

TEST(SystemPathsTest, FoldersThatAreNotOursAreNeverUsed)
{
    QTemporaryDir root;
    const QString open = root.filePath(QStringLiteral("open"));
    ASSERT_TRUE(QDir().mkdir(open));
    ASSERT_EQ(chmod(QFile::encodeName(open).constData(), 0777), 0);
    const QString elsewhere = root.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkdir(elsewhere));
    const QString link = root.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(elsewhere, link));

    // Both candidates are refused, one being open to others and one a link, so a new folder is
    // made under the fallback root.
    const QString chosen = mv::choosePrivateFolder({open, link}, root.path());
    ASSERT_FALSE(chosen.isEmpty());
    EXPECT_NE(chosen, open);
    EXPECT_NE(chosen, link);
    EXPECT_TRUE(chosen.startsWith(root.path() + QStringLiteral("/montavio-")));
    EXPECT_EQ(modeOf(chosen) & 0777, 0700u);

    const QString fresh = root.filePath(QStringLiteral("fresh"));
    EXPECT_EQ(mv::choosePrivateFolder({open, fresh}, root.path()), fresh);
}

TEST(SystemPathsTest, TheUsersOwnFoldersKeepTheirNameAndAreClosedToOthers)
{
    // The state folder is fixed: one left open to others is closed again, not given up for a
    // new random folder that the next run would not find.
    QTemporaryDir root;
    // The last part of the path matches what stateFolder adds to XDG_STATE_HOME, which the end of
    // this test relies on.
    const QString open = root.filePath(QStringLiteral("state/montavio"));
    ASSERT_TRUE(QDir().mkpath(open));
    ASSERT_EQ(chmod(QFile::encodeName(open).constData(), 0755), 0);
    EXPECT_TRUE(mv::makeOwnFolder(open));
    EXPECT_EQ(modeOf(open) & 0777, 0700u);
    EXPECT_TRUE(mv::makeOwnFolder(root.filePath(QStringLiteral("new/deeper/folder"))));
    EXPECT_EQ(modeOf(root.filePath(QStringLiteral("new/deeper/folder"))) & 0777, 0700u);

    const QString link = root.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(open, link));
    EXPECT_FALSE(mv::makeOwnFolder(link));
    QFile file(root.filePath(QStringLiteral("file")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_FALSE(mv::makeOwnFolder(file.fileName()));

    const QByteArray stateHome = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", QFile::encodeName(root.filePath(QStringLiteral("state"))));
    EXPECT_EQ(mv::stateFolder(), open);
    qputenv("XDG_STATE_HOME", stateHome);
}

TEST(SystemPathsTest, PhysicalCoresCountDistinctCoresNotThreads)
{
    struct Case {
        const char* name;
        const char* cpuInfo;
        int cores;
    };
    // Cores are counted as distinct pairs of physical id and core id. The first case has the pairs
    // 0/0, 0/1, 0/0, 0/1, so 2; the second has 0/0 and 1/0, also 2 though the core ids are equal.
    // Without those fields the answer is 0.
    const Case cases[] = {
        {"two cores, four threads",
         "processor\t: 0\nphysical id\t: 0\ncore id\t: 0\n\nprocessor\t: 1\nphysical id\t: 0\ncore id\t: 1\n\n"
         "processor\t: 2\nphysical id\t: 0\ncore id\t: 0\n\nprocessor\t: 3\nphysical id\t: 0\ncore id\t: 1\n",
         2},
        {"two sockets with equal core ids",
         "processor : 0\nphysical id : 0\ncore id : 0\nprocessor : 1\nphysical id : 1\ncore id : 0\n", 2},
        {"no topology", "processor : 0\nmodel name : something\n", 0},
        {"empty", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mv::physicalCoresFromCpuInfo(QString::fromLatin1(c.cpuInfo)), c.cores);
    }
    EXPECT_GE(mv::physicalCoreCount(), 1);
}

TEST(SystemPaths, CoreCountStaysWithinTheProcessorsTheThreadMayUse)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ASSERT_EQ(sched_getaffinity(0, sizeof(allowed), &allowed), 0);
    EXPECT_LE(mv::physicalCoreCount(), CPU_COUNT(&allowed));
    // Processor 0 may be outside the allowed set, so the first allowed one is searched for; asking
    // for a forbidden one could make sched_setaffinity fail.
    int first = 0;
    while (!CPU_ISSET(first, &allowed))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
    // The count is taken before the old mask is put back, since it has to see the thread narrowed
    // to one processor.
    const int cores = mv::physicalCoreCount();
    sched_setaffinity(0, sizeof(allowed), &allowed);
    EXPECT_EQ(cores, 1);
}

} // namespace
