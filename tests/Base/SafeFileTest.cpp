/*
 * Runs file saving against real folders in a temporary directory: replacing a file, refusing a bad
 * destination and clearing up interrupted writes. Each test makes its own directory, so a listing
 * of its files shows what the code left there. The text writeFileSafely reports is compared with
 * plainFileError, which ties it to the system's error number.
 */
#include "FileErrors.h"
#include "SafeFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

namespace {

// A file that cannot be opened reads as empty here, so compare with text that is not empty;
// otherwise a missing file would pass.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(SafeFileTest, AWriteReplacesTheFileWholeAndKeepsItsMode)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("project.montavio"));
    ASSERT_TRUE(mv::writeFileSafely(path, "first"));
    // The mode is set between the two writes, so the second one has to carry it over to the new
    // content.
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0600), 0);
    ASSERT_TRUE(mv::writeFileSafely(path, "second"));
    EXPECT_EQ(contentOf(path), QByteArray("second"));
    struct stat status {};
    ASSERT_EQ(stat(QFile::encodeName(path).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList {QStringLiteral("project.montavio")});
}

TEST(SafeFileTest, AFailedWriteSaysWhyInPlainWordsAndLeavesNothingBehind)
{
    QTemporaryDir dir;
    const QString folderInTheWay = dir.filePath(QStringLiteral("taken"));
    ASSERT_TRUE(QDir().mkdir(folderInTheWay));
    const struct {
        QString path;
        int error;
    } cases[] = {
        {folderInTheWay, EISDIR},
        {dir.filePath(QStringLiteral("gone/project.montavio")), ENOENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const auto written = mv::writeFileSafely(c.path, "data");
        ASSERT_FALSE(written);
        EXPECT_EQ(written.error(), mv::plainFileError(c.error));
    }
    // The folder in the way is still there, but the filter lists plain files, hidden ones
    // included, so an empty list means no partial write remained.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList {});

    // The words the user can act on come from the table; any other error is the system's text.
    EXPECT_EQ(mv::plainFileError(ENOSPC), QStringLiteral("the disk is full"));
    EXPECT_EQ(mv::plainFileError(EROFS), QStringLiteral("the disk is read-only"));
    EXPECT_TRUE(mv::plainFileError(EACCES).startsWith(QStringLiteral("the folder cannot be written")));
    EXPECT_FALSE(mv::plainFileError(EMFILE).isEmpty());
}

TEST(SafeFileTest, WritesCutOffByACrashAreRemovedAndNothingElse)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Trip.montavio"));
    ASSERT_TRUE(mv::writeFileSafely(path, "whole"));
    // The first two names match: the target's name, .saving- and six characters. The third has
    // seven characters, the fourth belongs to another file and the fifth has another marker, so
    // the count below is 2.
    for (const char* name : {"Trip.montavio.saving-a1B2c3", "Trip.montavio.saving-zzzzzz", "Trip.montavio.saving-notmine",
                             "Other.montavio.saving-a1B2c3", "Trip.montavio.part-a1B2c3"}) {
        QFile file(dir.filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(mv::removeCutOffWrites(path), 2);
    QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    EXPECT_EQ(left, (QStringList {"Other.montavio.saving-a1B2c3", "Trip.montavio", "Trip.montavio.part-a1B2c3",
                                  "Trip.montavio.saving-notmine"}));
    EXPECT_EQ(contentOf(path), QByteArray("whole"));
}

} // namespace
