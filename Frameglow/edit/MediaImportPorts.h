#pragma once
// What the media import needs from the rest of the program, each a small port:
//  - the model and its undo steps (main thread only), satisfied by the timeline controller's
//    slideshow and its whole-track undo steps;
//  - the progress sheet (any thread), satisfied by the shared progress sheet;
//  - the alert naming the files that could not be added (main thread);
//  - the media browser's fetch of a camera item (the import's worker thread).

#include <QString>
#include <QStringList>

#include <cstdint>

class MediaImportTarget {
public:
    virtual ~MediaImportTarget() = default;

    // The number of effect objects of the video track; asked from the import's worker, so the
    // answer must be safe to give on any thread (the model guards its track lists).
    virtual int64_t quartzObjectCount() const = 0;

    // One undo step restoring the whole track as it stands now.
    virtual void registerVideoTrackUndo() = 0;
    virtual void registerAudioTrackUndo(int64_t trackIndex) = 0;
    virtual void registerTitleTrackUndo(int64_t trackIndex) = 0;

    // The model's edits; each answers the new item's index, or -1 when the model refused it.
    virtual int64_t insertFile(const QString& path, int64_t atIndex, int64_t atOffset, bool isMovie) = 0;
    virtual int64_t addImage(const QString& path) = 0;
    virtual int64_t addVideo(const QString& path) = 0;
    virtual int64_t insertAudio(const QString& path, double trackStart, double durationSeconds,
                                int64_t trackIndex)
        = 0;
    virtual int64_t insertTitle(const QString& templateName, double trackStart, int64_t trackIndex) = 0;

    // The timeline reports its visible range again (after files were appended).
    virtual void updateTimelineData() = 0;
};

class MediaImportProgress {
public:
    virtual ~MediaImportProgress() = default;
    // Any thread.
    virtual void start(const QString& message, const QString& title) = 0;
    virtual void setValue(double percent) = 0;
    virtual void setText(const QString& text) = 0;
    virtual bool canceled() const = 0;
    virtual void close() = 0;
};

struct UnusableFile {
    QString path;
    QString reason;
};
