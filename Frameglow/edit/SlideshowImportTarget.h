/*
 * Lets the import work against its abstract target while the edits land in a KDSlideshow, with
 * undo and the timeline's refresh reached only through callbacks, so neither class depends on
 * whoever supplies them.
 */
#pragma once
// The media import's target over the live slideshow: the model's own edits, and undo steps from
// whoever keeps the document's undo (the timeline controller's whole-track steps).

#include "MediaImportPorts.h"

#include <functional>
#include <memory>

class KDSlideshow;

class SlideshowImportTarget final : public MediaImportTarget {
public:
    // One step for each kind of track that an import changes. The sound and title steps get the
    // track's index; an empty step makes its register call do nothing.
    struct UndoSteps {
        std::function<void()> videoTrack;
        std::function<void(int64_t trackIndex)> audioTrack;
        std::function<void(int64_t trackIndex)> titleTrack;
    };

    SlideshowImportTarget(std::shared_ptr<KDSlideshow> slideshow, UndoSteps undo,
                          std::function<void()> updateTimelineData);

    int64_t quartzObjectCount() const override;
    void registerVideoTrackUndo() override;
    void registerAudioTrackUndo(int64_t trackIndex) override;
    void registerTitleTrackUndo(int64_t trackIndex) override;
    int64_t insertFile(const QString& path, int64_t atIndex, int64_t atOffset, bool isMovie) override;
    int64_t addImage(const QString& path) override;
    int64_t addVideo(const QString& path) override;
    int64_t insertAudio(const QString& path, double trackStart, double durationSeconds, int64_t trackIndex) override;
    int64_t insertTitle(const QString& templateName, double trackStart, int64_t trackIndex) override;
    void updateTimelineData() override;

private:
    // Shared ownership keeps the slideshow alive for as long as this target exists.
    std::shared_ptr<KDSlideshow> slideshow_;
    UndoSteps undo_;
    std::function<void()> updateTimelineData_;
};
