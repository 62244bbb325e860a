#pragma once
// What the edit tool bar mediates between, each a small port of its own:
//  - the preview (satisfied by the preview controller): play, pause, stop, seek, preload;
//  - the timeline's root view (satisfied by TLTimeLineView through TimelineRootPort);
//  - the media browser: its tab, icon size and camera files;
//  - the project: lengths, fit to music, the blank frame, placing a recorded sound, the menus.
// The preview reports back through the tool bar's playerViewController* methods.

#include <UndoManager.h>

#include <QString>

#include <cstdint>
#include <functional>

class QWidget;

class EditPreviewPort {
public:
    virtual ~EditPreviewPort() = default;
    // Whether the preview plays; any thread.
    virtual bool isRunning() const = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    // On the timeline's seek thread, or the main thread.
    virtual void seekTo(double seconds) = 0;
    virtual void fullScreen() = 0;
    // Forget the preloaded objects; preload objects `begin`..`end`.
    virtual void clear() = 0;
    virtual void loadDataFromQuartzIndex(int64_t begin, int64_t end) = 0;
    virtual void blankScreen() = 0;
    // Main thread: the preview's view in the player box, and whether its player redraws.
    virtual QWidget* view() = 0;
    virtual void setCanUpdate(bool canUpdate) = 0;
};

class EditTimelinePort {
public:
    virtual ~EditTimelinePort() = default;
    // Main thread.
    virtual void moveSliderToTime(double seconds) = 0;
    virtual void beginRun() = 0;
    virtual void endRun() = 0;
    virtual double currentTime() const = 0;
    virtual void zoomBySliderProgress(double percent) = 0;
    virtual double zoomSlideProgress() const = 0;
    virtual void deleteSelected() = 0;
    // Every clip of the lane that holds the selection.
    virtual void selectAll() = 0;
    // Whether the timeline lets the user delete and seek.
    virtual void setDeleteAble(bool on) = 0;
    virtual void setSeekAble(bool on) = 0;
};

class EditMediaBrowserPort {
public:
    virtual ~EditMediaBrowserPort() = default;
    // `tag` is a media-type number, the index of the browser's tab.
    virtual void selectMediaType(int tag) = 0;
    virtual void updateIconSize(double size, int tag) = 0;
    virtual double iconSizeForMedia(int tag) const = 0;
};

struct EditProjectPort {
    // Seconds; main thread.
    std::function<double()> videoTrackDuration;
    std::function<double()> slideshowDuration;
    std::function<double()> timelineDuration;
    // Fits the pictures to the music (no undo step).
    std::function<void()> synchronize;
    std::function<void()> addBlankImage;
    // A recorded sound file on sound track `trackIndex` at `trackStart` (no undo step).
    std::function<void(const QString& path, double trackStart, int64_t trackIndex)> insertAudio;
    // The main menu's Edit and Build menus.
    std::function<void(bool enabled)> setEditAndBuildMenusEnabled;
    // Opens the recording window (the record button).
    std::function<void()> openRecordingWindow;
    // The current document's undo manager (none without a document), and the document's edited
    // state following a step of the tool bar's: done, undone or redone.
    std::function<mv::UndoManager*()> undoManager;
    enum class StepChange { Done, Undone, Redone };
    std::function<void(StepChange)> stepChanged;
};
