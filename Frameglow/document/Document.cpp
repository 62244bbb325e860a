/*
 * Holds one project's state and acts on it for the window and the menus: it encodes and saves the
 * slideshows, takes in projects already read, counts changes and hands movies to the output host.
 * Opening goes through readProject(), which fills an empty list at once or starts a merge whose
 * end comes back as a queued call to mergeFinished(). Output requests pass through runOutput(),
 * the one place that checks for an output host, and branch there to a local movie, an export or an
 * upload with a temporary file.
 */
#include "Document.h"

#include "KDConfig.h"
#include "ProjectMerge.h"
#include "UnfinishedFiles.h"

#include <JYConfig.h>
#include <Localization.h>
#include <Log.h>
#include <ProjectArchive.h>
#include <SafeFile.h>
#include <SystemPaths.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>

Document::Document(SlideshowArrayPtr slideshows, Parts parts)
    : slideshows_(std::move(slideshows))
    , parts_(parts)
{
}

Document::~Document()
{
    MV_LOG_INFO("Destroy Document...");
    // The merge works on the same slideshow list, so it is let go before the list is emptied. The
    // list is shared by pointer: its other holders see it empty too.
    merge_.reset();
    clearSlideshows();
}

KDSlideshowPtr Document::currentSlideshow() const
{
    return slideshows_->at(static_cast<int64_t>(indexOfcurrentSlideshow_));
}

bool Document::isEmptyDocument() const
{
    const auto first = firstSlideshow();
    return first && first->isEmpty();
}

void Document::clearSlideshows()
{
    slideshows_->clearAll();
}

void Document::setDocumentPath(const QString& path)
{
    documentPath_ = path;
    notifyState();
}

QString Document::displayName() const
{
    // Only the last extension goes: "Trip.v2.montavio" shows as "Trip.v2".
    return documentPath_.isEmpty() ? QStringLiteral("Untitled") : QFileInfo(documentPath_).completeBaseName();
}

// A negative count also means edited: an Undone straight after Cleared gives -1, and the Redone
// that follows brings it back to 0.
void Document::updateChangeCount(Change change)
{
    switch (change) {
    case Change::Done:
    case Change::Redone:
        ++changeCount_;
        break;
    case Change::Undone:
        --changeCount_;
        break;
    case Change::Cleared:
        changeCount_ = 0;
        break;
    }
    notifyState();
}

void Document::notifyState()
{
    if (stateObserver_)
        stateObserver_();
}

// ---- the file ----

QString Document::version()
{
    return QCoreApplication::applicationVersion();
}

mv::Result<QByteArray> Document::projectData() const
{
    return ProjectArchive::encodeDocument(slideshows_->slideshows(), version());
}

// Encodes first, so that a project that cannot be encoded does not touch the file. The change
// count stays as it is even after a good save; clearing it is a separate call to
// updateChangeCount().
mv::Result<bool> Document::writeToFile(const QString& path, SaveOperation operation)
{
    auto data = projectData();
    if (!data)
        return mv::fail(data.error());
    // A crash during the write leaves its temporary file, which the next start removes.
    const auto note = UnfinishedFiles::shared().note(path);
    if (auto written = mv::writeFileSafely(path, data.value()); !written) {
        MV_LOG_ERROR("cannot save the project {}: {}", path.toStdString(), written.error().toStdString());
        // Both texts go into one arg() call, which fills the places in a single pass, so a file
        // name that holds "%2" is not taken for a place.
        return mv::fail(mv::localizedString(QStringLiteral("Lan_ProjectNotSaved"))
                            .arg(QFileInfo(path).fileName(), written.error()));
    }
    // An autosave leaves path and stamp alone, since the project still belongs to its own file.
    // The stamp is taken before setDocumentPath(), which tells the observer.
    if (operation != SaveOperation::Autosave) {
        fileStamp_ = FileStamp::of(path);
        setDocumentPath(path);
    }
    return true;
}

bool Document::fileChangedOnDisk() const
{
    if (documentPath_.isEmpty() || !fileStamp_.isKnown())
        return false;
    const FileStamp now = FileStamp::of(documentPath_);
    // A file that is gone is written anew: nothing of anyone's is lost.
    return now.isKnown() && now != fileStamp_;
}

void Document::readProject(std::vector<KDSlideshowPtr> project)
{
    // With no live slideshow to refill, the project's own are appended at once and no worker is
    // needed.
    if (slideshows_->count() == 0) {
        slideshows_->append(project);
        if (window_ && !project.empty())
            window_->setSyncAble(DocumentRules::existAudios(*project.front()));
        return;
    }
    // Assigning the new merge alone would construct it while the old one still exists on the same
    // list; the reset destroys the old one first.
    merge_.reset();
    // The end of a merge reaches the main thread later, when another may have taken its place;
    // it must not end that one, whose worker may be waiting for the main thread.
    const std::uint64_t merge = ++mergeCount_;
    merge_ = std::make_unique<ProjectMerge>(slideshows_, std::move(project), parts_.progress, parts_.runningWork, [this, merge] {
        QMetaObject::invokeMethod(&mainThreadContext_, [this, merge] { mergeFinished(merge); }, Qt::QueuedConnection);
    });
}

void Document::mergeFinished(std::uint64_t merge)
{
    // For example, merge 1 ends and queues its call, but merge 2 starts before the call is
    // delivered: 1 is not 2, so merge 2 goes on.
    if (merge != mergeCount_)
        return;
    merge_.reset();
    // The merge may have changed which audio the slideshow holds, so the window's sync state is
    // worked out again.
    if (window_) {
        if (const auto first = firstSlideshow())
            window_->setSyncAble(DocumentRules::existAudios(*first));
    }
    notifyState();
}

bool Document::isMerging() const
{
    return merge_ && !merge_->isFinished();
}

void Document::reopenProject(const std::vector<KDSlideshowPtr>& project)
{
    // Pairs by index up to the shorter list: with 3 live slideshows and a project of 2, the third
    // stays as it is, and surplus slideshows of the project are ignored.
    const auto live = slideshows_->slideshows();
    for (size_t i = 0; i < live.size() && i < project.size(); ++i)
        live[i]->copyFromSlideshow(*project[i]);
}

// ---- menu actions ----

uint64_t Document::setEffectOption()
{
    // effectOption() is virtual, so a subclass can supply another first value; a choice already
    // stored is kept.
    if (JYConfig::effectOption() == JYConfig::kEffectOptionNotSet)
        JYConfig::setEffectOption(effectOption());
    return JYConfig::effectOption();
}

void Document::effectOptionsClick(uint64_t tag)
{
    JYConfig::setEffectOption(tag);
}

bool Document::validateMenuItem(MenuAction action) const
{
    switch (action) {
    case MenuAction::DeleteSelected:
        return window_ && window_->deleteAble();
    case MenuAction::SelectAll:
        return window_ && window_->hasSelectedObject();
    case MenuAction::SyncDuration: {
        const auto first = firstSlideshow();
        return first && DocumentRules::canSyncDuration(*first);
    }
    }
    return false;
}

void Document::selectAll()
{
    if (window_)
        window_->selectAll();
}

void Document::deleteSelected()
{
    if (window_)
        window_->deleteSelected();
}

void Document::syncDuration()
{
    if (window_)
        window_->syncAudioDuration();
}

void Document::buildMovieAtIndex(int64_t index)
{
    const auto first = firstSlideshow();
    const auto action = DocumentRules::outputActionForIndex(index);
    if (!first || first->isEmpty() || !action)
        return;
    runOutput(*action);
}

void Document::runOutput(DocumentRules::OutputAction action)
{
    // doExportToFolder() and doShare() use the host unchecked and rely on this test.
    if (!parts_.output)
        return;
    switch (action) {
    case DocumentRules::OutputAction::LocalMovie:
        KDConfig::showFlowPlayAndFullButton(false);
        parts_.output->buildLocalMovie(slideshows_, KDConfig::exportDirectory().value_or(QString()), displayName());
        break;
    case DocumentRules::OutputAction::Disc:
    case DocumentRules::OutputAction::MediaLibrary:
        doExportToFolder(action);
        break;
    case DocumentRules::OutputAction::YouTube:
        doShare(Upload::YouTube);
        break;
    case DocumentRules::OutputAction::Facebook:
        doShare(Upload::Facebook);
        break;
    }
}

void Document::doExportToFolder(DocumentRules::OutputAction action)
{
    KDConfig::showFlowPlayAndFullButton(false);
    const bool disc = action == DocumentRules::OutputAction::Disc;
    // The application's media folder is the one above the export folder.
    const QString mediaFolder = QFileInfo(KDConfig::exportDirectory().value_or(QString())).path();
    // With the export folder "/home/u/Media/Movies" and the project "Trip", a disc starts from
    // "/home/u/Media/iDVD/Trip.mov" and a library export from "/home/u/Media/iTunes/Trip.mov";
    // rename() then gives the path that is used.
    const QString path = DocumentRules::rename(QStringLiteral("%1/%2/%3.%4")
                                                   .arg(mediaFolder, disc ? QStringLiteral("iDVD") : QStringLiteral("iTunes"),
                                                        displayName(), QStringLiteral("mov")));
    // The last field is the call for the end of the output. It stays empty because this movie is
    // kept, with no temporary file to remove.
    const MovieOutput output {slideshows_, path, disc ? iDVDExportSize() : iTunesExportSize(), QStringLiteral("mov"),
                              kExportQuality, {}};
    if (disc)
        parts_.output->buildToDisc(output);
    else
        parts_.output->exportToMediaLibrary(output);
}

Document::TemporaryFile::TemporaryFile(QString filePath)
    : path(std::move(filePath))
{
    // A movie left by a run that stopped before its upload ended.
    QFile::remove(path);
}

Document::TemporaryFile::~TemporaryFile()
{
    // A missing file is no failure: the upload may have ended before a movie was written.
    if (QFile::exists(path) && !QFile::remove(path))
        MV_LOG_WARN("the temporary movie {} cannot be removed", path.toStdString());
}

QString Document::uploadFilePath(Upload upload) const
{
    // A movie may be larger than the small runtime folder the temporary folder often is.
    const QString folder = mv::privateCacheFolder();
    if (folder.isEmpty())
        return {};
    // One fixed name for each service lets the next upload or run find what an earlier one left.
    return QDir(folder).filePath(upload == Upload::YouTube ? QStringLiteral("~youtube_upload.mp4")
                                                           : QStringLiteral("~facebook_upload.mp4"));
}

void Document::doShare(Upload upload)
{
    const QString path = uploadFilePath(upload);
    // Leaving here, before `held` is reset, keeps the file of an earlier upload.
    if (path.isEmpty()) {
        parts_.questions.showError(QStringLiteral("There is no private folder for the movie to upload."));
        return;
    }
    KDConfig::showFlowPlayAndFullButton(false);
    auto& held = upload == Upload::YouTube ? youtubeUpload_ : facebookUpload_;
    // The new movie goes to the same path, so the earlier upload's file is removed first; the
    // other service's upload is not touched.
    held.reset();
    held = std::make_unique<TemporaryFile>(path);
    // The window may outlive the document: the call reaches it only while it is there.
    auto ended = [alive = QPointer<QObject>(&mainThreadContext_), this, upload] {
        if (alive)
            uploadEnded(upload);
    };
    if (upload == Upload::YouTube) {
        const MovieOutput output {slideshows_, path, youtubeUploadSize(), QStringLiteral("mp4"), kExportQuality, ended};
        MV_LOG_INFO("Youtube temporary file:{}", path.toStdString());
        parts_.output->shareToYoutube(output, clientID(), clientSecret());
    } else {
        const MovieOutput output {slideshows_, path, facebookUploadSize(), QStringLiteral("mp4"), kExportQuality,
                                  ended};
        parts_.output->shareToFacebook(output);
    }
}

// Resetting the holder deletes the movie; a second call finds it empty and does nothing.
void Document::uploadEnded(Upload upload)
{
    (upload == Upload::YouTube ? youtubeUpload_ : facebookUpload_).reset();
}

// The YouTube client pair is configuration, not code: read from the application's settings.
QString Document::clientID() const
{
    // A key that is not set gives an empty string.
    return KDConfig::prefsValueForKey(QStringLiteral("YoutubeClientID")).value_or(QVariant()).toString();
}

QString Document::clientSecret() const
{
    return KDConfig::prefsValueForKey(QStringLiteral("YoutubeClientSecret")).value_or(QVariant()).toString();
}

QString Document::mailBox()
{
    return QStringLiteral("support@montavio.app");
}

QString Document::mailSubject()
{
    return QStringLiteral("%1 Feedback").arg(QCoreApplication::applicationName());
}

QString Document::mailBody()
{
    return QStringLiteral("If you meet crash problem, please paste the crash report here and send to us. "
                          "We will answer you as soon as possible");
}

QString Document::facebookLink()
{
    return QStringLiteral("https://www.facebook.com/montavio");
}

void Document::sendMail()
{
    // FullyEncoded writes the blanks of subject and body as %20, so the link stays in one piece
    // when passed on as text.
    parts_.questions.openURL(DocumentRules::mailURL(mailBox(), mailSubject(), mailBody()).toString(QUrl::FullyEncoded));
}

void Document::accessFaceBookSupport()
{
    parts_.questions.openURL(facebookLink());
}
