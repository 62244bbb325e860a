// A drop reaching the live slideshow: the files land where they were dropped, and the one undo
// step registered first takes the whole import back, also after a cancel.
#include "ImportFixture.h"

#include <VideoTrackFixture.h>

#include <KDSlideshow.h>
#include <SlideshowImportTarget.h>
#include <UndoManager.h>

namespace {

class SlideshowImportTest : public VideoTrackTest {
protected:
    void SetUp() override
    {
        VideoTrackTest::SetUp();
        JYConfig::setEffectOption(1);
        for (int n = 1; n <= 2; ++n)
            slideshow_->videoTrack()->addImage(photoFile(n));
        before_ = photos(*slideshow_->videoTrack());
    }

    // A real photo whose size the model reads from its name, as the fixture's photos.
    QString photoFile(int n)
    {
        QImage picture(16, 12, QImage::Format_RGB32);
        picture.fill(Qt::darkRed);
        const QString path = dir_.filePath(QStringLiteral("p%1-2000x1500.png").arg(n));
        picture.save(path);
        return path;
    }

    // What the timeline controller's whole-track step does: a copy restored, its reverse
    // registered with a fresh copy.
    void registerRestore(std::shared_ptr<KDTrack> saved)
    {
        KDVideoTrackPtr live = slideshow_->videoTrack();
        undo_.registerUndo(this, [this, saved, live] {
            registerRestore(live->copy());
            live->copyFromSource(*saved);
        });
    }

    MediaImport::Ports ports()
    {
        MediaImport::Ports p;
        p.target = &target_;
        p.progress = &progress_;
        p.showUnusable = [](const QList<UnusableFile>&) {};
        return p;
    }

    void drop(MediaImport& import, const QStringList& paths, int64_t atIndex)
    {
        std::thread([&] { import.timelineVideoTrackAddMedias(paths, atIndex, 0); }).join();
        QCoreApplication::processEvents();
        undo_.endUndoGrouping();
    }

    // The photos in the order they first show, e.g. "1,3,2" (effects repeat shared photos).
    std::string order() const
    {
        QStringList seen;
        for (const QString& object : QString::fromStdString(photos(*slideshow_->videoTrack())).split('|'))
            for (const QString& photo : object.split(','))
                if (!seen.contains(photo))
                    seen.append(photo);
        return seen.join(',').toStdString();
    }

    QTemporaryDir dir_;
    std::shared_ptr<KDSlideshow> slideshow_ = std::make_shared<KDSlideshow>();
    mv::UndoManager undo_;
    SlideshowImportTarget target_ {slideshow_, {[this] {
                                                    undo_.beginUndoGrouping();
                                                    registerRestore(slideshow_->videoTrack()->copy());
                                                }, {}, {}},
                                   {}};
    RecordingProgress progress_;
    std::string before_;
};

} // namespace

TEST_F(SlideshowImportTest, ThreePhotosDroppedMidStoryboardStandInTheirOrderAndOneUndoTakesThemBack)
{
    MediaImport import(ports());
    // Dropped on the first photo of the last object, photo 2.
    const int64_t last = slideshow_->videoTrack()->quartzObjectCount() - 1;
    drop(import, {photoFile(3), photoFile(4), photoFile(5)}, last);

    EXPECT_EQ(order(), "1,3,4,5,2");
    ASSERT_TRUE(undo_.canUndo());
    undo_.undo();
    EXPECT_EQ(photos(*slideshow_->videoTrack()), before_);
    EXPECT_FALSE(undo_.canUndo());
    undo_.redo();
    EXPECT_EQ(order(), "1,3,4,5,2");
}

TEST_F(SlideshowImportTest, ACancelledImportKeepsWhatItAddedAndOneUndoRemovesIt)
{
    progress_.cancelAfter = 2;
    MediaImport import(ports());
    QStringList five;
    for (int n = 3; n <= 7; ++n)
        five.append(photoFile(n));
    drop(import, five, slideshow_->videoTrack()->quartzObjectCount());

    EXPECT_EQ(order(), "1,2,3,4");
    undo_.undo();
    EXPECT_EQ(photos(*slideshow_->videoTrack()), before_);
}
