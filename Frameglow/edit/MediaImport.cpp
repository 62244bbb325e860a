/*
 * Brings dropped files into the project: typing and fetching happen off the main thread, changes
 * to the target on it. Public calls made on the main thread put a job in a queue that one worker
 * empties in order; the job types each file and posts the edits through onMain. Titles need no
 * file work and are inserted directly. Jobs and posted edits share ownership of Shared, whose
 * closed flag makes them stop once the import is destroyed.
 */
#include "MediaImport.h"

#include "ImportTyping.h"

#include <KDEditScope.h>
#include <KDSkin.h>
#include <KDVideoTrack.h>
#include <Localization.h>
#include <Log.h>
#include <MainThread.h>
#include <QMMediaInfoManager.h>
#include <TLConfig.h>
#include <algorithm>
#include <atomic>
#include <utility>

// Held by shared_ptr in every job and posted edit, so it outlives the MediaImport that made it.
// The ports are const after construction; closed is atomic because the worker and the main thread
// both read it.
struct MediaImport::Shared {
    explicit Shared(Ports p)
        : ports(std::move(p))
    {
    }
    const Ports ports;
    std::atomic<bool> closed {false};
};

namespace {

// The name shown for a dropped path: what stands behind its last "/".
QString lastPathComponent(const QString& path)
{
    // Trailing slashes go first, or "a/b/" would give an empty name instead of "b".
    QString trimmed = path;
    while (trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    return trimmed.section(QLatin1Char('/'), -1);
}

QString formatted(const char* key, const QString& value)
{
    return mv::localizedString(QLatin1String(key)).replace(QLatin1String("%@"), value);
}

} // namespace

double MediaImport::progressAfter(int64_t taken, int64_t count)
{
    // 1 of 4 gives 25. An empty count answers 100 rather than dividing by zero.
    return count <= 0 ? 100.0 : static_cast<double>(taken) / static_cast<double>(count) * 100.0;
}

// Work for the main thread, dropped when the import went away before it ran.
static void onMain(const std::shared_ptr<MediaImport::Shared>& shared, std::function<void()> work)
{
    mv::runOnMainThread(
        [shared, work = std::move(work)] {
            // Tested when the work runs, not when it is posted, since the import may be destroyed
            // in between.
            if (!shared->closed.load())
                work();
        },
        false);
}

// The local file for a dropped path; an error when a camera item or web file cannot be had.
static mv::Result<QString> fetchFile(const MediaImport::Shared& shared, const QString& path)
{
    if (isDeviceCaptureFile(path)) {
        // Without a fetchCameraFile port the path is empty and ends in the same error as a failed
        // fetch.
        const QString local = shared.ports.fetchCameraFile ? shared.ports.fetchCameraFile(lastPathComponent(path))
                                                           : QString();
        if (local.isEmpty())
            return mv::fail(QStringLiteral("the camera item could not be fetched"));
        return local;
    }
    if (isWebAddress(path))
        return fetchWebFile(path, shared.ports.downloadFolder, shared.ports.webLimits, [&shared] {
            return shared.closed.load() || (shared.ports.progress && shared.ports.progress->canceled());
        });
    return path;
}

static void addVideoMedias(const std::shared_ptr<MediaImport::Shared>& shared, const QStringList& paths,
                           int64_t atIndex, int64_t offset)
{
    const MediaImport::Ports& ports = shared->ports;
    MediaImportProgress* progress = ports.progress;
    // Decided once for the whole drop, before its own files change the count. An atIndex equal to
    // the count means appending.
    const bool inserting = atIndex < ports.target->quartzObjectCount();
    // The one step for the whole drop comes before the first file added: a drop of nothing usable
    // leaves no step and the project unedited.
    bool stepRegistered = false;

    // Every file is inserted with the same atIndex, so the last goes in first: A, B, C are handed
    // over as C, B, A, to end up in the order dropped.
    QStringList order = paths;
    if (inserting)
        std::reverse(order.begin(), order.end());
    QList<UnusableFile> unusable;
    const int64_t count = order.size();
    int64_t taken = 0;
    for (const QString& path : order) {
        if (shared->closed.load())
            return;
        if (progress && progress->canceled()) {
            progress->close();
            break;
        }
        // Unusable files count too, so the progress still reaches 100 at the last file.
        ++taken;
        if (progress)
            progress->setText(formatted(inserting ? "Lan_InsertingTip" : "Lan_AddingTip", lastPathComponent(path)));
        const mv::Result<QString> local = fetchFile(*shared, path);
        // A download stopped by Cancel is no unusable file: the import ends here.
        if (!local && progress && progress->canceled()) {
            progress->close();
            break;
        }
        const TypedFile typed = local ? typeForVideoLane(local.value())
                                      : TypedFile {ImportKind::Unusable, ImportProblem::NotDownloaded};
        if (typed.kind == ImportKind::Image || typed.kind == ImportKind::Movie) {
            const bool movie = typed.kind == ImportKind::Movie;
            if (movie)
                KDVideoTrack::readMovieAhead(local.value());
            // Posted just ahead of the first usable file's edit; exchange() returns false only
            // that once, so later files join the same step.
            if (!std::exchange(stepRegistered, true))
                onMain(shared, [shared] { shared->ports.target->registerVideoTrackUndo(); });
            onMain(shared, [shared, file = local.value(), inserting, movie, atIndex, offset] {
                MediaImportTarget& target = *shared->ports.target;
                KDEditScope scope;
                if (inserting)
                    target.insertFile(file, atIndex, offset, movie);
                else if (!movie)
                    target.addImage(file);
                else if (target.addVideo(file) == -1)
                    MV_LOG_WARN("Failed to add file: {}", file.toStdString());
            });
        } else {
            // The alert names the path as dropped, not the local copy.
            unusable.append({path, problemText(typed.problem)});
        }
        if (progress)
            progress->setValue(MediaImport::progressAfter(taken, count));
    }
    // Cancel leaves the loop by break, so files already added still get this update and the alert
    // below still appears.
    if (!inserting)
        onMain(shared, [shared] { shared->ports.target->updateTimelineData(); });
    if (!unusable.isEmpty() && ports.showUnusable)
        onMain(shared, [shared, unusable] { shared->ports.showUnusable(unusable); });
}

// Takes paths on the disk only, as nothing is fetched here, and registers no undo step: that is
// left to the caller. Each sound is handed the same track time.
static void addSounds(const std::shared_ptr<MediaImport::Shared>& shared, const QStringList& paths,
                      double atTrackTime, int64_t trackIndex, bool showProgress)
{
    MediaImportProgress* progress = showProgress ? shared->ports.progress : nullptr;
    QList<UnusableFile> unusable;
    const int64_t count = paths.size();
    int64_t taken = 0;
    for (const QString& path : paths) {
        if (shared->closed.load())
            return;
        ++taken;
        const TypedFile typed = typeForSoundLane(path);
        if (typed.kind == ImportKind::Sound) {
            // The duration is in microseconds: 2,500,000 becomes 2.5 seconds.
            const double seconds = static_cast<double>(QMMediaInfoManager(path).duration()) / 1'000'000.0;
            onMain(shared, [shared, path, atTrackTime, seconds, trackIndex] {
                KDEditScope scope;
                shared->ports.target->insertAudio(path, atTrackTime, seconds, trackIndex);
            });
            if (progress)
                progress->setValue(MediaImport::progressAfter(taken, count));
        } else {
            unusable.append({path, problemText(typed.problem)});
        }
    }
    if (!unusable.isEmpty() && shared->ports.showUnusable)
        onMain(shared, [shared, unusable] { shared->ports.showUnusable(unusable); });
    if (progress)
        progress->close();
}

// The thread starts before shared_ is set; runWorker itself uses only the queue, and each job
// carries its own copy of the pointer.
MediaImport::MediaImport(Ports ports)
    : worker_([this](std::stop_token stop) { runWorker(stop); })
{
    if (ports.downloadFolder.isEmpty())
        ports.downloadFolder = TLConfig::downloadFolderPath().value_or(QString());
    shared_ = std::make_shared<Shared>(std::move(ports));
}

MediaImport::~MediaImport()
{
    // Set before the stop request: the wait in runWorker still hands out queued jobs after a stop,
    // and this flag makes each of them return at its first file.
    shared_->closed.store(true);
    worker_.request_stop();
    jobsChanged_.notify_all();
}

void MediaImport::enqueue(Job job)
{
    {
        std::lock_guard lock(jobsMutex_);
        jobs_.push_back(std::move(job));
    }
    // The worker and waitForWorker wait on the same condition, so waking just one could wake the
    // wrong one.
    jobsChanged_.notify_all();
}

void MediaImport::runWorker(std::stop_token stop)
{
    while (true) {
        Job job;
        {
            std::unique_lock lock(jobsMutex_);
            busy_ = false;
            jobsChanged_.notify_all();
            if (!jobsChanged_.wait(lock, stop, [this] { return !jobs_.empty(); }))
                return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
            // Set under the lock that removed the job, so waitForWorker can't see an empty queue
            // and an idle worker while a job is about to run.
            busy_ = true;
        }
        // Runs without the lock, so new jobs can be queued meanwhile.
        job();
    }
}

// Covers the queued jobs, not the edits they posted to the main thread. Called from within a job
// it would never return, as busy_ stays true until that job ends.
void MediaImport::waitForWorker()
{
    std::unique_lock lock(jobsMutex_);
    jobsChanged_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void MediaImport::timelineVideoTrackAddMedias(const QStringList& paths, int64_t atIndex, int64_t offset)
{
    if (paths.isEmpty())
        return;
    std::shared_ptr<Shared> shared = shared_;
    // A caller already off the main thread does the work itself, outside the queue, and returns
    // when the files have been gone through.
    if (!mv::isMainThread()) {
        addVideoMedias(shared, paths, atIndex, offset);
        return;
    }
    enqueue([shared, paths, atIndex, offset] { addVideoMedias(shared, paths, atIndex, offset); });
}

void MediaImport::timelineAddMusics(const QStringList& paths, double atTrackTime, int64_t trackIndex)
{
    if (paths.isEmpty())
        return;
    if (MediaImportProgress* progress = shared_->ports.progress)
        progress->start(mv::localizedString(QStringLiteral("Lan_AddingPhotoTip")),
                        mv::localizedString(QStringLiteral("Lan_AddingPhotoTitle")));
    // Registered before any file is typed, so the step exists even if no sound proves usable.
    shared_->ports.target->registerAudioTrackUndo(trackIndex);
    std::shared_ptr<Shared> shared = shared_;
    enqueue([shared, paths, atTrackTime, trackIndex] { addSounds(shared, paths, atTrackTime, trackIndex, true); });
}

void MediaImport::timelineAddSubTitles(const QStringList& templateNames, double atTrackTime, int64_t trackIndex)
{
    if (templateNames.isEmpty())
        return;
    MediaImportTarget& target = *shared_->ports.target;
    target.registerTitleTrackUndo(trackIndex);
    // One scope spans all the titles, where the media imports open one per file.
    KDEditScope scope;
    for (const QString& name : templateNames)
        target.insertTitle(name, atTrackTime, trackIndex);
}

void MediaImport::addBlankImage()
{
    const QString blank = shared_->ports.blankImagePath.isEmpty() ? KDSkin::imagePathNamed(QStringLiteral("Blank.png"))
                                                                  : shared_->ports.blankImagePath;
    // The current count as index makes this an append.
    timelineVideoTrackAddMedias({blank}, shared_->ports.target->quartzObjectCount(), 0);
}

void MediaImport::timelineInsertAudio(const QString& path, double trackStart, int64_t trackIndex)
{
    std::shared_ptr<Shared> shared = shared_;
    // Shows no progress and registers no undo step, unlike timelineAddMusics.
    enqueue([shared, path, trackStart, trackIndex] { addSounds(shared, {path}, trackStart, trackIndex, false); });
}
