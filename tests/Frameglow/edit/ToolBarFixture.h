/*
 * Turns calls on the tool bar's ports into short lines of text in one log shared by the three
 * fakes, so a test can compare the order of calls across preview, timeline and browser. A test
 * builds a controller from ports(), usually empties the log with take(), acts, and compares the
 * next take(). What the controller asks is answered from plain fields or constants and leaves no
 * line. The ports point into the fixture, so a controller must not outlive it.
 */
#pragma once
// Fakes of the tool bar's ports that record what they were asked, and an in-memory settings
// store.

#include <MiddleToolViewController.h>
#include <TopBarViewController.h>
#include <UserDefaults.h>

#include <QStringList>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

// Locked because tests call the bar from other threads, and those calls can log from there.
class CallLog {
public:
    void add(const QString& call)
    {
        std::lock_guard lock(mutex_);
        calls_.append(call);
    }
    QStringList take()
    {
        std::lock_guard lock(mutex_);
        // Reads and empties under one lock, so a call logged meanwhile lands in this list or the
        // next, never in both or neither.
        return std::exchange(calls_, {});
    }

private:
    std::mutex mutex_;
    QStringList calls_;
};

class FakePreview final : public EditPreviewPort {
public:
    explicit FakePreview(CallLog& log)
        : log_(log)
    {
    }
    bool isRunning() const override { return running.load(); }
    void play() override
    {
        running = true;
        log_.add("play");
    }
    void pause() override
    {
        running = false;
        log_.add("pause");
    }
    void stop() override
    {
        running = false;
        log_.add("stop");
    }
    // Whole numbers print without decimals: 3.5 gives "seek 3.5" and 0.0 gives "seek 0".
    void seekTo(double s) override { log_.add(QStringLiteral("seek %1").arg(s)); }
    void fullScreen() override { log_.add("full screen"); }
    void clear() override { log_.add("clear"); }
    void loadDataFromQuartzIndex(int64_t b, int64_t e) override { log_.add(QStringLiteral("preload %1-%2").arg(b).arg(e)); }
    void blankScreen() override { log_.add("blank"); }
    QWidget* view() override { return previewView; }
    void setCanUpdate(bool on) override { log_.add(on ? "preview updates" : "preview still"); }

    // Atomic because play() and progress can come from different threads. Tests also clear it
    // directly to act out a preview that ended by itself.
    std::atomic<bool> running {false};
    QWidget* previewView = nullptr;

private:
    CallLog& log_;
};

class FakeRoot final : public EditTimelinePort {
public:
    explicit FakeRoot(CallLog& log)
        : log_(log)
    {
    }
    void moveSliderToTime(double s) override { log_.add(QStringLiteral("play-head %1").arg(s)); }
    void beginRun() override { log_.add("begin run"); }
    void endRun() override { log_.add("end run"); }
    double currentTime() const override { return playHead; }
    void zoomBySliderProgress(double p) override { log_.add(QStringLiteral("zoom %1").arg(p)); }
    // Stays 30 whatever zoom was logged, so it only serves as the starting value of the slider.
    double zoomSlideProgress() const override { return 30; }
    void deleteSelected() override { log_.add("delete"); }
    void selectAll() override { log_.add("select all"); }
    void setDeleteAble(bool on) override { log_.add(on ? "timeline deletes" : "timeline keeps"); }
    void setSeekAble(bool on) override { log_.add(on ? "timeline seeks" : "timeline stays"); }

    // Set by the tests alone; moveSliderToTime() logs the new time but does not store it here.
    double playHead = 0;

private:
    CallLog& log_;
};

class FakeBrowser final : public EditMediaBrowserPort {
public:
    explicit FakeBrowser(CallLog& log)
        : log_(log)
    {
    }
    void selectMediaType(int tag) override { log_.add(QStringLiteral("browser tab %1").arg(tag)); }
    void updateIconSize(double size, int tag) override { log_.add(QStringLiteral("icons %1 for %2").arg(size).arg(tag)); }
    double iconSizeForMedia(int) const override { return 0.25; }

private:
    CallLog& log_;
};

class ToolBarTest : public ::testing::Test {
protected:
    // A fresh store before and after each test keeps a remembered media type from reaching the
    // next one.
    void SetUp() override { mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>()); }
    void TearDown() override { mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>()); }

    MiddleToolViewController::Ports ports()
    {
        MiddleToolViewController::Ports p;
        p.preview = &preview_;
        p.timeline = &root_;
        p.mediaBrowser = &browser_;
        // The lengths are read on each call, so a test can change them after the bar is built.
        p.project.videoTrackDuration = [this] { return videoLength; };
        p.project.slideshowDuration = [this] { return projectLength; };
        p.project.timelineDuration = [this] { return projectLength; };
        p.project.setEditAndBuildMenusEnabled = [this](bool on) { log_.add(on ? "menus on" : "menus off"); };
        p.project.insertAudio = [this](const QString& path, double at, int64_t track) {
            log_.add(QStringLiteral("sound %1 at %2 on %3").arg(path).arg(at).arg(track));
        };
        return p;
    }

    double videoLength = 40;
    double projectLength = 0;
    // Must stay above the fakes: members are initialised in order, and each fake takes a reference
    // to it.
    CallLog log_;
    FakePreview preview_ {log_};
    FakeRoot root_ {log_};
    FakeBrowser browser_ {log_};
};
