// Dropped photos, movies, sounds and titles reach the model in the right order, behind one undo
// step, with progress, cancel and one alert for the files that could not be added.
#include "ImportFixture.h"

#include <ImportAlert.h>

#include <QTest>

// All three inserts name the same place, 1/0, so the last file has to go in first: C, then B in
// front of it, then A in front of both, which leaves A, B, C on the timeline.
TEST_F(ImportTest, FilesDroppedBeforeTheLastObjectAreInsertedLastToFirstBehindOneUndoStep)
{
    target_.objectCount = 3;
    MediaImport import(ports());
    dropFromWorker(import, {photo("A.png"), photo("B.png"), photo("C.png")}, 1, 0);

    EXPECT_EQ(target_.calls(), (QStringList {"undo video", "insert C.png at 1/0", "insert B.png at 1/0",
                                             "insert A.png at 1/0"}));
    // The percentage follows the files done, as a whole number: 1 of 3 gives 33, 2 of 3 rounds up
    // to 67. A drop that runs to its end logs no "close", unlike the cancelled one further down.
    EXPECT_EQ(progress_.events(), (QStringList {"Inserting C.png", "33", "Inserting B.png", "67",
                                                "Inserting A.png", "100"}));
    EXPECT_TRUE(alerts_.isEmpty());
}

TEST_F(ImportTest, FilesDroppedAfterTheLastObjectAreAppendedInOrderAndTheVisibleRangeReported)
{
    // The drop index 2 equals the object count, so nothing stands behind it and the files are
    // added front to back. The visible range is reported after the last add; the insert case above
    // has no such call.
    target_.objectCount = 2;
    MediaImport import(ports());
    dropFromWorker(import, {photo("A.png"), photo("B.png")}, 2, 0);

    EXPECT_EQ(target_.calls(), (QStringList {"undo video", "add A.png", "add B.png", "visible range"}));
    EXPECT_EQ(progress_.events(), (QStringList {"Adding A.png", "50", "Adding B.png", "100"}));
}

TEST_F(ImportTest, CancelStopsBeforeTheNextFileAndKeepsWhatWasAddedUnderTheOneStep)
{
    // The cancel takes effect between files: with 2, p1 and p2 stay, p3 to p5 never reach the
    // target, and the visible range is still reported for what was added.
    progress_.cancelAfter = 2;
    MediaImport import(ports());
    QStringList five;
    for (int n = 1; n <= 5; ++n)
        five.append(photo(QStringLiteral("p%1.png").arg(n)));
    dropFromWorker(import, five, 0, 0);

    EXPECT_EQ(target_.calls(), (QStringList {"undo video", "add p1.png", "add p2.png", "visible range"}));
    EXPECT_EQ(progress_.events().last(), "close");
}

TEST_F(ImportTest, UnusableFilesAreSkippedAndNamedInOneAlertWithTheirReasons)
{
    MediaImport import(ports());
    const QString text = textFile("notes.txt");
    // The name says JPEG but the contents are no picture. That must give another reason than
    // notes.txt, whose kind is refused.
    const QString damaged = textFile("broken.jpg", "no picture here");
    const QString missing = folder() + "/gone.png";
    dropFromWorker(import, {photo("A.png"), text, damaged, missing}, 0, 0);

    EXPECT_EQ(target_.calls(), (QStringList {"undo video", "add A.png", "visible range"}));
    ASSERT_EQ(alerts_.size(), 1);
    ASSERT_EQ(alerts_[0].size(), 3);
    // The alert keeps the order of the drop, so each index here matches one of the last three
    // paths passed in.
    EXPECT_EQ(alerts_[0][0].path, text);
    EXPECT_EQ(alerts_[0][0].reason, "this kind of file is not supported");
    EXPECT_EQ(alerts_[0][1].path, damaged);
    EXPECT_EQ(alerts_[0][1].reason, "the file is damaged");
    EXPECT_EQ(alerts_[0][2].path, missing);
    EXPECT_EQ(alerts_[0][2].reason, "the file is missing");
    // Skipped files count towards the progress too.
    EXPECT_EQ(progress_.events().last(), "100");
}

// A JPEG whose header still tells its size but whose picture data is cut short or scrambled would
// show grey on the timeline and in the movie: it is left out and named like any damaged file.
TEST_F(ImportTest, PhotosWhosePictureDataIsBrokenAreLeftOutAndNamed)
{
    QImage picture(320, 240, QImage::Format_RGB32);
    // The hue changes from pixel to pixel so that the JPEG holds real picture data to cut and
    // scramble; a flat colour would pack into far less.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixelColor(x, y, QColor::fromHsv((x + y) % 360, 200, 220));
    const QString whole = folder() + "/whole.jpg";
    ASSERT_TRUE(picture.save(whole, "JPG", 90));
    QFile file(whole);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Writing to this copy detaches it, so the cuts below still come from the undamaged bytes.
    QByteArray scrambled = bytes;
    // The first third and the last eight bytes stay as they were, so the header and the end marker
    // survive and only picture data is hit. In a file of 300 bytes, bytes 100, 107 and so on up to
    // 289 would be overwritten.
    for (qsizetype i = bytes.size() / 3; i < bytes.size() - 8; i += 7)
        scrambled[i] = 0x5a;
    const QString cutShort = textFile("cut short.jpg", bytes.left(bytes.size() / 3));
    const QString headerOnly = textFile("header only.jpg", bytes.left(700));
    const QString scrambledData = textFile("scrambled.jpg", scrambled);

    MediaImport import(ports());
    dropFromWorker(import, {cutShort, whole, headerOnly, scrambledData}, 0, 0);

    // The good photo stands second: a broken file in front of it must not end the import.
    EXPECT_EQ(target_.calls(), (QStringList {"undo video", "add whole.jpg", "visible range"}));
    ASSERT_EQ(alerts_.size(), 1);
    QStringList named;
    for (const UnusableFile& file : alerts_[0]) {
        named.append(file.path);
        EXPECT_EQ(file.reason, "the file is damaged");
    }
    EXPECT_EQ(named, (QStringList {cutShort, headerOnly, scrambledData}));

    // A drop of nothing usable leaves no undo step behind, and so no edited project.
    const qsizetype before = target_.calls().size();
    dropFromWorker(import, {cutShort, scrambledData}, 0, 0);
    // The target's list still holds the first drop's calls, so only what came after them is
    // compared.
    EXPECT_EQ(target_.calls().mid(before), QStringList {"visible range"});
    EXPECT_EQ(alerts_.size(), 2);
}

TEST_F(ImportTest, TheAlertNamesOneFileInItsTitleAndSeveralInItsLines)
{
    const ImportAlertText one = importAlertText({{"/m/notes.txt", "why"}});
    EXPECT_EQ(one.text, "/m/notes.txt cannot be used in a movie.");
    EXPECT_EQ(one.informativeText, "why");
    // With one file the title carries the path and the reason stands alone. With two, each line
    // needs its own path before the reason.
    const ImportAlertText two = importAlertText({{"/m/a.txt", "x"}, {"/m/b.doc", "y"}});
    EXPECT_EQ(two.informativeText, "/m/a.txt: x\n/m/b.doc: y");
}

TEST_F(ImportTest, ACameraItemIsFetchedBeforeItIsTyped)
{
    const QString fetched = photo("IMG_1.png");
    QStringList asked;
    MediaImport::Ports p = ports();
    // The callback gets only the last part of the camera address and answers with a local path. An
    // empty answer means the fetch failed, as for IMG_2.png.
    p.fetchCameraFile = [&](const QString& name) {
        asked.append(name);
        return name == "IMG_1.png" ? fetched : QString();
    };
    MediaImport import(p);
    dropFromWorker(import, {"DeviceCapture://Name/DCIM/IMG_1.png", "DeviceCapture://Name/DCIM/IMG_2.png"}, 0, 0);

    EXPECT_EQ(asked, (QStringList {"IMG_1.png", "IMG_2.png"}));
    EXPECT_EQ(target_.calls(), (QStringList {"undo video", "add IMG_1.png", "visible range"}));
    ASSERT_EQ(alerts_.size(), 1);
    EXPECT_EQ(alerts_[0][0].reason, "the file could not be fetched");
}

TEST_F(ImportTest, TheBlankFrameIsAppendedOffTheMainThread)
{
    target_.objectCount = 4;
    MediaImport::Ports p = ports();
    p.blankImagePath = photo("Blank.png");
    MediaImport import(p);
    import.addBlankImage();
    import.waitForWorker();
    // The worker only queues its edits for the main thread, so waiting for it is not enough: they
    // run here, and before this the target has seen nothing.
    QCoreApplication::processEvents();

    EXPECT_EQ(target_.calls(), (QStringList {"undo video", "add Blank.png", "visible range"}));
}

TEST_F(ImportTest, EditsStillQueuedWhenTheImportGoesAwayAreDropped)
{
    {
        MediaImport import(ports());
        // The thread is joined without any events being processed, so the edit is still waiting
        // when the block ends and destroys the import.
        std::thread([&] { import.timelineVideoTrackAddMedias({photo("A.png")}, 0, 0); }).join();
    }
    // The target outlives the import, so an edit that was still delivered would show up in its
    // calls.
    QCoreApplication::processEvents();
    EXPECT_TRUE(target_.calls().isEmpty());
}

TEST_F(ImportTest, TwoSongsGoToTheSoundTrackAtTheDropTimeWithProgressAndOneUndoStep)
{
    MediaImport import(ports());
    import.timelineAddMusics({sound("one.wav"), sound("two.wav")}, 12.0, 1);
    import.waitForWorker();
    QCoreApplication::processEvents();

    // Both songs are handed over with the drop time 12; the import does not move the second behind
    // the first.
    EXPECT_EQ(target_.calls(),
              (QStringList {"undo sound 1", "sound one.wav at 12 for 1 on 1", "sound two.wav at 12 for 1 on 1"}));
    EXPECT_EQ(progress_.events(), (QStringList {"start Adding photos to the timeline…", "50", "100", "close"}));
}

TEST_F(ImportTest, AFileWithoutSoundOnASoundLaneIsNamedInTheAlert)
{
    MediaImport import(ports());
    // A photo is fine on the video track, so it is the lane that makes it unusable here. The song
    // after it still goes in.
    const QString picture = photo("A.png");
    import.timelineAddMusics({picture, sound("one.wav")}, 0.0, 0);
    import.waitForWorker();
    QCoreApplication::processEvents();

    EXPECT_EQ(target_.calls(), (QStringList {"undo sound 0", "sound one.wav at 0 for 1 on 0"}));
    ASSERT_EQ(alerts_.size(), 1);
    EXPECT_EQ(alerts_[0][0].path, picture);
}

TEST_F(ImportTest, TitlesAreAddedAtOnceBehindOneStepWithoutProgress)
{
    MediaImport import(ports());
    import.timelineAddSubTitles({"Banner", "Credits Roll"}, 3.0, 0);

    // Checked straight after the call, with no worker to wait for and no events to process: titles
    // must reach the target before the call returns.
    EXPECT_EQ(target_.calls(), (QStringList {"undo title 0", "title Banner at 3 on 0", "title Credits Roll at 3 on 0"}));
    EXPECT_TRUE(progress_.events().isEmpty());
}

TEST_F(ImportTest, ARecordingIsPlacedWithItsLengthAndNoUndoStep)
{
    MediaImport import(ports());
    import.timelineInsertAudio(sound("rec.wav"), 12.5, 1);
    import.waitForWorker();
    QCoreApplication::processEvents();

    // The caller passes no length, so the 1 is found by the import itself. Unlike dropped songs, a
    // recording registers no undo step here.
    EXPECT_EQ(target_.calls(), (QStringList {"sound rec.wav at 12.5 for 1 on 1"}));
    EXPECT_TRUE(progress_.events().isEmpty());
}
