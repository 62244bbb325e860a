/*
 * Checks that a movie is copied into the library folder under a free name, and which status comes
 * back when the copy, the player or the settings are missing.
 */
#include <MediaLibrary.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return path;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A missing file reads as empty, which then fails the comparison with the expected content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(MediaLibraryTest, CopiesIntoTheFolderWithoutReplacingAMovieThere)
{
    QTemporaryDir dir;
    const QString movie = writeFile(dir.filePath(QStringLiteral("Trip.mov")), "new");
    const QString library = dir.filePath(QStringLiteral("Library/Movies"));
    QDir().mkpath(library);
    writeFile(QDir(library).filePath(QStringLiteral("Trip.mov")), "old");

    // A player command is given as well, but with a folder set the movie is copied there and the
    // detail names the copy.
    const MediaLibraryResult result = MediaLibrary::addMovie(movie, library, {QStringLiteral("player"), movie});

    EXPECT_EQ(result.status, MediaLibraryStatus::Added);
    // The number goes before the suffix, so the copy is still a .mov file.
    EXPECT_EQ(result.detail, QDir(library).filePath(QStringLiteral("Trip 2.mov")));
    EXPECT_EQ(readFile(result.detail), QByteArray("new"));
    EXPECT_EQ(readFile(QDir(library).filePath(QStringLiteral("Trip.mov"))), QByteArray("old"));
}

TEST(MediaLibraryTest, FailuresAndMissingSettingsAreReported)
{
    QTemporaryDir dir;
    EXPECT_EQ(MediaLibrary::addMovie(dir.filePath(QStringLiteral("gone.mov")), dir.path(), {}).status,
              MediaLibraryStatus::Failed);
    // The movie does not exist here either, yet the missing settings decide the status.
    EXPECT_EQ(MediaLibrary::addMovie(dir.filePath(QStringLiteral("a.mov")), QString(), {}).status,
              MediaLibraryStatus::NotConfigured);
    EXPECT_EQ(MediaLibrary::addMovie(dir.filePath(QStringLiteral("a.mov")), QString(), {dir.filePath(QStringLiteral("no-player"))})
                  .status,
              MediaLibraryStatus::Failed);
}
