/*
 * Runs OVQFolderSource against real folders made for each test. A source is built for one media
 * type and one folder, load() starts the listing, and the tests wait for isComplete() before they
 * read items(). Sound files go through a further step that fills in their lengths, and the last
 * test covers a folder that does not exist and a source destroyed early.
 */
#include "FolistraFixtures.h"

#include <OVQFolderSource.h>
#include <OVQMediaType.h>

#include <QTemporaryDir>

namespace {

QStringList titles(const QList<OVQMediaItem>& items)
{
    QStringList list;
    for (const OVQMediaItem& item : items)
        list << item.title;
    return list;
}

// Polls while the event loop runs, so that results posted to this thread can arrive; gives false
// after 20 seconds.
bool waitComplete(OVQFolderSource& source)
{
    return QTest::qWaitFor([&] { return source.isComplete(); }, 20000);
}

} // namespace

TEST(FolderSource, ListsTheTypesFilesInNameOrderFolderByFolder)
{
    QTemporaryDir root;
    writePhoto(root.filePath(QStringLiteral("b.jpg")));
    writePhoto(root.filePath(QStringLiteral("A.PNG")));
    writePhoto(root.filePath(QStringLiteral("trip/c.jpeg")));
    writePhoto(root.filePath(QStringLiteral(".hidden.jpg")));
    writeFile(root.filePath(QStringLiteral("notes.txt")));
    writeSound(root.filePath(QStringLiteral("song.wav")), 1);

    OVQFolderSource photos(QString(kOVQMediaTypeImage), root.path());
    photos.load();
    ASSERT_TRUE(waitComplete(photos));
    // Files of the root come before those of trip, titles lose their suffix, and the hidden, text
    // and sound files are left out.
    EXPECT_EQ(titles(photos.items()), (QStringList {QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(photos.items().first().path, root.filePath(QStringLiteral("A.PNG")));
    for (const OVQMediaItem& item : photos.items()) {
        EXPECT_EQ(item.durationUs, -1);
        EXPECT_TRUE(item.qtzType.isEmpty());
    }
}

TEST(FolderSource, SoundGetsItsLengthFromTheCodecLayer)
{
    QTemporaryDir root;
    writeSound(root.filePath(QStringLiteral("two.wav")), 2);
    writeFile(root.filePath(QStringLiteral("broken.mp3")));
    OVQFolderSource sound(QString(kOVQMediaTypeAudio), root.path());
    QSignalSpy changes(&sound, &OVQFolderSource::itemsChanged);
    sound.load();
    ASSERT_TRUE(waitComplete(sound));
    ASSERT_EQ(titles(sound.items()), (QStringList {QStringLiteral("broken"), QStringLiteral("two")}));
    // A file that cannot be decoded gets 0, unlike photos, which stay at -1.
    EXPECT_EQ(sound.items().at(0).durationUs, 0);
    EXPECT_NEAR(double(sound.items().at(1).durationUs), 2e6, 1e4);
    EXPECT_GE(changes.count(), 2); // the listing, then the lengths
}

TEST(FolderSource, AMissingFolderCompletesEmptyAndDestroyingStopsTheWorker)
{
    OVQFolderSource missing(QString(kOVQMediaTypeMovie), QStringLiteral("/nonexistent/folder"));
    missing.load();
    ASSERT_TRUE(waitComplete(missing));
    EXPECT_TRUE(missing.items().isEmpty());

    QTemporaryDir root;
    // Many files make it likely that the worker is still busy when the source is destroyed.
    for (int i = 0; i < 300; ++i)
        writeSound(root.filePath(QStringLiteral("s%1.wav").arg(i)), 1);
    auto busy = std::make_unique<OVQFolderSource>(QString(kOVQMediaTypeAudio), root.path());
    busy->load();
    busy.reset(); // joins the worker; nothing arrives afterwards
    // Runs the event loop so that a late delivery to the destroyed source would show up here.
    QTest::qWait(50);
}
