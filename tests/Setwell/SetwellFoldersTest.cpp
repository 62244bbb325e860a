/*
 * Checks which folders the store answers for movies, music, recordings and exports, and which of
 * them it makes on disk. The expected paths are built from the temporary home, because the
 * fixture's user-dirs file points there. Asking for a folder can create it, so the order of calls
 * within a test matters.
 */
#include "SetwellFixture.h"

#include <Setwell.h>

#include <QFileInfo>

namespace {

TEST_F(SetwellTest, TheMoviesFolderIsTheUsersVideosFolder)
{
    EXPECT_EQ(Setwell::movieFolder(), home_.filePath(QStringLiteral("Videos")));
    EXPECT_EQ(movieFolder(), home_.filePath(QStringLiteral("Videos")));
    EXPECT_EQ(audioFolder(), home_.filePath(QStringLiteral("Music")));
    EXPECT_EQ(currentApplicationName(), QStringLiteral("Montavio"));
}

TEST_F(SetwellTest, RecordFoldersAreMadeWhenMissing)
{
    const QString videos = home_.filePath(QStringLiteral("Videos"));
    const QString music = home_.filePath(QStringLiteral("Music"));
    const struct {
        QString folder;
        QString expected;
    } cases[] = {
        {RecordVideoFolder(), videos + QStringLiteral("/Montavio/RecordVideo")},
        {UWTRecordAudioFolder(), videos + QStringLiteral("/Montavio/RecordAudio")},
        {RecordAudioFolder(), music + QStringLiteral("/Montavio/RecordAudio")},
    };
    // The folders were asked for while the table was filled, so they must exist by now.
    for (const auto& c : cases) {
        EXPECT_EQ(c.folder, c.expected);
        EXPECT_TRUE(QFileInfo(c.expected).isDir()) << c.expected.toStdString();
    }
    // Asked again with the folder in place, the answer stays the same.
    EXPECT_EQ(RecordVideoFolder(), videos + QStringLiteral("/Montavio/RecordVideo"));
}

TEST_F(SetwellTest, FoldersThatCannotBeMadeAreAnsweredAllTheSame)
{
    // A plain file where the Movies folder's parent should be: no folder can be made below it.
    QFile blocker(home_.filePath(QStringLiteral("blocker")));
    // Opening for writing creates the file, and no folder can exist below a plain file.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString videos = blocker.fileName() + QStringLiteral("/Videos");
    pointUserFoldersAt(videos, home_.filePath(QStringLiteral("Music")));

    EXPECT_EQ(RecordVideoFolder(), videos + QStringLiteral("/Montavio/RecordVideo"));
    EXPECT_FALSE(QFileInfo::exists(videos));
    EXPECT_EQ(Setwell::movieDefaultFolder(), videos + QStringLiteral("/Montavio"));
}

TEST_F(SetwellTest, TheExportFolderIsStoredWhenItIsMade)
{
    const QString expected = home_.filePath(QStringLiteral("Videos/Montavio"));
    EXPECT_EQ(Setwell::movieDefaultFolder(), expected);
    EXPECT_TRUE(QFileInfo(expected).isDir());
    EXPECT_EQ(defaults().stringForKey(QStringLiteral("MovieExportsPathKey")), expected);

    defaults().setString(QStringLiteral("MovieExportsPathKey"), QStringLiteral("/exports"));
    // A stored path is answered as it stands, ahead of the one derived from Videos.
    EXPECT_EQ(Setwell::movieDefaultFolder(), QStringLiteral("/exports"));
}

TEST_F(SetwellTest, AnExistingExportFolderIsAnsweredWithoutBeingStored)
{
    const QString expected = home_.filePath(QStringLiteral("Videos/Montavio"));
    // Made by the test beforehand, so the store has nothing to create. Compared with the test
    // above, this shows that the key is written only along with the making of the folder.
    QDir().mkpath(expected);
    EXPECT_EQ(Setwell::movieDefaultFolder(), expected);
    EXPECT_FALSE(defaults().contains(QStringLiteral("MovieExportsPathKey")));
}

} // namespace
