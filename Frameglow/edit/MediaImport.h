#pragma once
// Adds dropped media to the project: photos and movies on the video track, sound files on a
// sound track, title templates on a title track, the blank frame, and a recorded sound file.
//
// Files are fetched (camera items through the media browser, web addresses by a safe download)
// and typed off the main thread: on the caller's thread when a worker calls (the timeline's drop
// worker), else on the import's own worker. Each model edit goes to the main thread as a queued
// call, inside one edit scope, after the one undo step that covers the whole import, so one Undo
// removes everything an import added, also when it was cancelled half way. Cancel is checked
// before each file. The files that could not be added are named in one alert at the end.
//
// The target, the alert function and the progress must outlive the import. Destroying the import
// drops the edits still queued and ends its worker.

#include "MediaImportPorts.h"
#include "WebFetch.h"

#include <QString>
#include <QStringList>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class MediaImport {
public:
    struct Ports {
        MediaImportTarget* target = nullptr;
        MediaImportProgress* progress = nullptr;
        // Main thread; the files in the order they were taken.
        std::function<void(const QList<UnusableFile>&)> showUnusable;
        // Worker thread: the local path of a camera item's file (empty when it failed), by the
        // file name behind the item's last "/".
        std::function<QString(const QString& fileName)> fetchCameraFile;
        // Where web files go; empty: the timeline's download folder.
        QString downloadFolder;
        WebFetchLimits webLimits;
        // Where "Blank.png" is; empty: the skin's.
        QString blankImagePath;
    };

    explicit MediaImport(Ports ports);
    ~MediaImport();
    MediaImport(const MediaImport&) = delete;
    MediaImport& operator=(const MediaImport&) = delete;

    // Photos and movies dropped on slot `offset` of object `atIndex`: inserted there from the
    // last file to the first when `atIndex` is below the object count, else appended in order.
    // From a worker thread it runs there and returns when every file was taken; from the main
    // thread it is handed to the import's worker.
    void timelineVideoTrackAddMedias(const QStringList& paths, int64_t atIndex, int64_t offset);
    // Sound files dropped on sound track `trackIndex` at `atTrackTime` (main thread).
    void timelineAddMusics(const QStringList& paths, double atTrackTime, int64_t trackIndex);
    // Title templates dropped on title track `trackIndex` (main thread).
    void timelineAddSubTitles(const QStringList& templateNames, double atTrackTime, int64_t trackIndex);
    // Appends the skin's blank photo (main thread).
    void addBlankImage();
    // A recorded sound file as a new clip on sound track `trackIndex` at `trackStart`, its length
    // from the codec layer; no undo step (main thread).
    void timelineInsertAudio(const QString& path, double trackStart, int64_t trackIndex);

    // Waits until the import's own worker has nothing left to do (tests).
    void waitForWorker();

    // The progress values of an import of `count` files after each file, 0..100.
    static double progressAfter(int64_t taken, int64_t count);

    // What the import's work shares with the queued main-thread calls (internal).
    struct Shared;

private:
    using Job = std::function<void()>;

    void enqueue(Job job);
    void runWorker(std::stop_token stop);

    std::shared_ptr<Shared> shared_;
    std::mutex jobsMutex_;
    std::condition_variable_any jobsChanged_;
    std::deque<Job> jobs_;
    bool busy_ = false;
    std::jthread worker_; // last: it starts once the rest exists
};
