/*
 * Replaces the program's process-wide inputs (settings, photo and movie probing, effect folders,
 * random numbers) with predictable ones before each test and takes most of them out again
 * afterwards. A test fills the slideshow, calls makeController to build the controller over it,
 * and wraps edits in act so that they undo as one step. What the controller reports comes back as
 * strings in the two fakes, and what it changes is compared as whole archives through archive and
 * difference. The hooks and the controller keep pointers into the fixture, so TearDown has to
 * release them while the fixture is still alive.
 */
#pragma once
// Common ground of the timeline controller tests: in-memory settings, a skin bundle with a small
// effect catalogue (transitions "Fade" and "Wipe", the four-photo theme "Album", motion "ZoomIn",
// "None", "Ken Burns" and "Movie"), photos sized by their names, movies whose length is in their
// names ("/movies/clip10.mov" lasts 10 s), an undo manager standing for the document's, and a
// controller with its real root view and lanes over one slideshow.

#include "BundleFixture.h"

#include <JYConfig.h>
#include <ModelServices.h>
#include <ProcessRandom.h>
#include <ProjectArchive.h>
#include <QRegularExpression>
#include <QWidget>
#include <QuartzManager.h>
#include <ResourceBundle.h>
#include <TimelineViewController.h>
#include <UndoManager.h>
#include <UserDefaults.h>
#include <gtest/gtest.h>
#include <atomic>
#include <memory>
#include <mutex>

// Each callback becomes one string, a word followed by its arguments, so a test can compare both
// the calls and their order with a plain list.
class FakeToolBar final : public TimelineViewControllerDelegate {
public:
    void timelineMouseDownAtTrack(KDTrack* track, int64_t index, int64_t offset) override
    {
        // A null track is written as "none" instead of being dereferenced. A press on a track at
        // index 2, offset 1 reads "mouseDown track 2 1".
        add(QStringLiteral("mouseDown %1 %2 %3")
                         .arg(track ? QStringLiteral("track") : QStringLiteral("none"))
                         .arg(index)
                         .arg(offset));
    }
    void timelineScrollToBeginIndex(int64_t beginIndex, int64_t endIndex) override
    {
        add(QStringLiteral("range %1 %2").arg(beginIndex).arg(endIndex));
    }
    // The number is printed with six significant digits and no trailing zeros: 10.0 gives "seek
    // 10" and 12.3456789 gives "seek 12.3457".
    void timelineSliderMovetoTime(double seconds) override { add(QStringLiteral("seek %1").arg(seconds)); }
    void timelineMusicTrackDidChanged(KDTrack*) override { add(QStringLiteral("musicChanged")); }
    bool timelineIsRunning() override { return running; }
    void timelineVideoTrackDidCleared() override { add(QStringLiteral("cleared")); }
    void timelineEditMovieAtIndex(int64_t index) override { add(QStringLiteral("movie %1").arg(index)); }
    void timelinePopupMenuClickAtImageIndex(int64_t index, int64_t offset) override
    {
        add(QStringLiteral("image %1 %2").arg(index).arg(offset));
    }
    void timelinePopupMenuClickAtQuartzIndex(int64_t index) override
    {
        add(QStringLiteral("quartz %1").arg(index));
    }
    void timelineEditMusicAtIndex(int64_t index, int64_t trackIndex) override
    {
        add(QStringLiteral("music %1 %2").arg(index).arg(trackIndex));
    }
    void timelineEditSubtitleAtIndex(int64_t index, int64_t trackIndex) override
    {
        add(QStringLiteral("title %1 %2").arg(index).arg(trackIndex));
    }
    QString timelineDownloadCaptureDeviceFile(const QString& fileName) override { return fileName; }

    // What the tool bar heard so far; seeks come from the timeline's seek thread too.
    QStringList snapshot() const
    {
        std::lock_guard lock(mutex_);
        return calls;
    }
    // The mouse-downs heard, without the seeks around them.
    QStringList mouseDowns() const { return snapshot().filter(QStringLiteral("mouseDown")); }
    // The lock covers only the clearing, so a seek already under way on the other thread can still
    // be appended just after it.
    void clear()
    {
        std::lock_guard lock(mutex_);
        calls.clear();
    }

    // Atomic instead of guarded by mutex_, so a test can flip it while another thread asks whether
    // the timeline runs.
    std::atomic<bool> running = false;
    // Guarded by mutex_. Read it through snapshot, which copies the list under the lock, while the
    // seek thread may be running.
    QStringList calls;

private:
    void add(const QString& call)
    {
        std::lock_guard lock(mutex_);
        calls.append(call);
    }

    mutable std::mutex mutex_;
};

class FakeDurationPanel final : public TimelineDurationPanel {
public:
    void showDuration(const KDVideoTrackPtr& video, const std::shared_ptr<KDTitleTrack>& title, int64_t index,
        const QString& durationText, double duration) override
    {
        // A missing track is written as "-". A video track alone with index 2, text "4 s" and
        // duration 4 reads "video - 2 4 s 4".
        shown.append(QStringLiteral("%1 %2 %3 %4 %5")
                         .arg(video ? QStringLiteral("video") : QStringLiteral("-"))
                         .arg(title ? QStringLiteral("title") : QStringLiteral("-"))
                         .arg(index)
                         .arg(durationText)
                         .arg(duration));
    }
    QStringList shown;
};

// SetUp does not build the controller, so a test can fill slideshow_ or replace sampler_ first;
// makeController copies sampler_ at the moment it is called.
class TimelineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes before the JYConfig setters, so the defaults they store land in memory and not in
        // the settings of whoever runs the tests.
        mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>());
        JYConfig::setImageDefaultDuration(4);
        JYConfig::setTransitionDefaultDuration(4);
        ModelServices::setScreenAspect(1.6);
        ModelServices::setPhotoSizeReader([](const QString& path) {
            // Takes the first "digits x digits" anywhere in the path, folder names included.
            // "/photos/a-300x200.jpg" gives 300 by 200, and a name without a size gives 2000 by
            // 1500.
            const auto match = QRegularExpression(QStringLiteral("(\\d+)x(\\d+)")).match(path);
            return match.hasMatch() ? QSize(match.captured(1).toInt(), match.captured(2).toInt()) : QSize(2000, 1500);
        });
        ModelServices::setMovieInfoReader([](const QString& path) {
            MovieFileInfo info;
            // The fraction needs digits after the dot, so "clip2.5.mov" lasts 2.5 s while
            // "clip10.mov" stops at 10 and leaves the extension alone.
            const auto match = QRegularExpression(QStringLiteral("clip(\\d+(\\.\\d+)?)")).match(path);
            // A name without "clip" and a number returns the untouched default info, with none of
            // the fields below filled in.
            if (!match.hasMatch())
                return info;
            info.readable = info.hasVideo = info.hasAudio = true;
            info.durationSeconds = match.captured(1).toDouble();
            info.soundStreams = { QStringLiteral("Main") };
            info.soundStreamIndexes = { 1 };
            return info;
        });
        ModelServices::setMovieThumbnailMaker([](const QString&, QSize) {
            // The same small picture answers for any path and size, so no movie file has to exist.
            // A new QImage holds undefined pixels until it is filled.
            QImage picture(8, 6, QImage::Format_RGB32);
            picture.fill(Qt::darkGray);
            return picture;
        });
        bundle_ = fixture_.makeBundle(QStringLiteral("skin"), QStringLiteral("com.skin"));
        BundleFixture::writeFile(bundle_ + QStringLiteral("/EffectConfigure.plist"), catalogue());
        // The names must match the keys in catalogue(), so a new effect is added in both places.
        // "Movie" has a file here but no catalogue entry.
        for (const char* name : { "Fade", "Wipe", "Album", "ZoomIn", "None", "Ken Burns", "Movie" })
            BundleFixture::writeFile(bundle_ + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".qtz"));
        writeTimelineConfigure();
        ResourceBundle::setSearchFolders({ fixture_.root() });
        QuartzManager::releaseAll();
        QuartzManager::useVersion(2);
        // Draws run 0, 1, 2 and so on, and start again for each test because each test gets a new
        // fixture. A test can set draw_ to choose the next value.
        setProcessRandomSource([this] { return draw_++; });
    }

    void TearDown() override
    {
        // The controller goes first, while the hooks it may call and the undo manager and tool bar
        // it points to are still there. The random source captures this fixture and must be gone
        // before the fixture is.
        controller_.reset();
        setProcessRandomSource({});
        QuartzManager::releaseAll();
        ResourceBundle::setSearchFolders({});
        ModelServices::setPhotoSizeReader({});
        ModelServices::setMovieThumbnailMaker({});
        ModelServices::setMovieInfoReader({});
    }

    // Heights title 30, sound 40, video 80, effect 20, ruler 16; waveforms off.
    virtual void writeTimelineConfigure()
    {
        const QVariantMap list {
            { QStringLiteral("rulerHeight"), 16 },
            { QStringLiteral("videoTrackHeight"), 80 },
            { QStringLiteral("effectTrackHeight"), 20 },
            { QStringLiteral("audioTrackHeight"), 40 },
            { QStringLiteral("titleTrackHeight"), 30 },
            { QStringLiteral("pixelsPerSecond"), 20.0 },
        };
        // ASSERT_TRUE leaves only this function: a failed write marks the test as failed, but
        // SetUp carries on. An override replaces the whole list, not single keys.
        ASSERT_TRUE(mv::writePropertyListFile(
            bundle_ + QStringLiteral("/TimelineConfigure.plist"), list, mv::PlistFormat::Xml));
    }

    static QByteArray catalogue()
    {
        // The text starts right after the opening parenthesis because an XML declaration must be
        // the very first thing in its document.
        return R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
 <key>Transition</key><dict>
   <key>Fade</key><dict><key>imageCountKey</key><integer>2</integer></dict>
   <key>Wipe</key><dict><key>imageCountKey</key><integer>2</integer></dict>
 </dict>
 <key>Themes</key><dict>
   <key>Album</key><dict><key>imageCountKey</key><integer>4</integer></dict>
 </dict>
 <key>Motion</key><dict>
   <key>ZoomIn</key><dict><key>imageCountKey</key><integer>1</integer></dict>
 </dict>
 <key>Others</key><dict>
   <key>None</key><dict><key>imageCountKey</key><integer>1</integer></dict>
   <key>Ken Burns</key><dict><key>imageCountKey</key><integer>1</integer></dict>
 </dict>
</dict></plist>)";
    }

    // The dash keeps the number apart from the width, so the size reader finds 2000x1500 for any
    // n.
    static QString photo(int n) { return QStringLiteral("/photos/p%1-2000x1500.jpg").arg(n); }

    // The controller over the slideshow, its steps on `undo_`, its document marks in `changes_`.
    TimelineViewController& makeController()
    {
        TimelineViewController::Parts parts;
        parts.document.undoManager = [this] { return &undo_; };
        parts.document.changed = [this](Document::Change change) { changes_.push_back(change); };
        parts.makeDurationPanel = [this] {
            auto panel = std::make_unique<FakeDurationPanel>();
            // The controller owns the panel and panel_ only watches it: null until the controller
            // asks for a panel, and not to be used once the controller is gone.
            panel_ = panel.get();
            return panel;
        };
        parts.sampler = sampler_;
        // On a second call the new controller is built before the old one is destroyed, so for a
        // moment both share the slideshow and undo manager.
        controller_ = TimelineViewController::timelineViewController(slideshow_, std::move(parts));
        controller_->setDelegate(&toolBar_);
        // A fixed size keeps positions computed from the view the same in every run.
        controller_->view()->resize(900, 300);
        return *controller_;
    }

    // One user action: its steps make one undo group.
    template <typename Edit>
    void act(Edit&& edit)
    {
        undo_.beginUndoGrouping();
        edit();
        undo_.endUndoGrouping();
    }

    QByteArray archive() const
    {
        // XML puts the saved state on separate lines, which difference relies on. A failed
        // encoding is recorded as a test failure and gives an empty array, so two failed archives
        // compare equal but the test still fails.
        const auto encoded = ProjectArchive::encodeDocument({ slideshow_ }, QStringLiteral("1"), mv::PlistFormat::Xml);
        EXPECT_TRUE(encoded.ok()) << encoded.error().toStdString();
        return encoded.ok() ? encoded.value() : QByteArray();
    }

    // The first lines where two archives differ, to read in a failure.
    static std::string difference(const QByteArray& actual, const QByteArray& expected)
    {
        const QList<QByteArray> a = actual.split('\n');
        const QList<QByteArray> b = expected.split('\n');
        std::string text;
        int shown = 0;
        // Lines are compared by position without realigning, so one inserted line can make all the
        // later ones differ; the limit of six keeps the message short. Equal archives give an
        // empty string.
        for (qsizetype i = 0; i < std::max(a.size(), b.size()) && shown < 6; ++i) {
            const QByteArray left = i < a.size() ? a[i] : QByteArray("<none>");
            const QByteArray right = i < b.size() ? b[i] : QByteArray("<none>");
            if (left == right)
                continue;
            // Trimming is for display only. Lines that differ just in indentation are reported
            // although their printed texts look the same.
            text += "line " + std::to_string(i) + ": " + left.trimmed().toStdString() + "  expected  "
                + right.trimmed().toStdString() + "\n";
            ++shown;
        }
        return text;
    }

    BundleFixture fixture_;
    QString bundle_;
    int draw_ = 0;
    KDSlideshowPtr slideshow_ = std::make_shared<KDSlideshow>();
    mv::UndoManager undo_;
    std::vector<Document::Change> changes_;
    FakeToolBar toolBar_;
    FakeDurationPanel* panel_ = nullptr;
    TimelineWaveforms::Sampler sampler_ = [](const QString&) { return std::nullopt; };
    // Declared last so that it is destroyed first, before the undo manager, tool bar and slideshow
    // it works on, even if TearDown has not reset it.
    std::unique_ptr<TimelineViewController> controller_;
};
