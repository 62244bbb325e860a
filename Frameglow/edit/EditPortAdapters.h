#pragma once
// The tool bar's and the import's ports over the parts that exist: the timeline's root view,
// the video track (for the selection rules and the choice of editor) and the shared progress sheet.

#include "EditToolBarPorts.h"
#include "EditToolBarRules.h"
#include "EditorOpening.h"
#include "MediaImportPorts.h"

#include <memory>

class KDVideoTrack;
class TLTimeLineView;

class TimelineRootPort final : public EditTimelinePort {
public:
    explicit TimelineRootPort(TLTimeLineView& root)
        : root_(root)
    {
    }
    void moveSliderToTime(double seconds) override;
    void beginRun() override;
    // The root view keeps no run of its own: it asks whether the preview runs. Only a redraw.
    void endRun() override;
    double currentTime() const override;
    void zoomBySliderProgress(double percent) override;
    double zoomSlideProgress() const override;
    void deleteSelected() override;
    void selectAll() override;
    void setDeleteAble(bool on) override;
    void setSeekAble(bool on) override;

private:
    TLTimeLineView& root_;
};

class VideoTrackSelectionFacts final : public EditorFacts {
public:
    explicit VideoTrackSelectionFacts(std::shared_ptr<KDVideoTrack> track)
        : track_(std::move(track))
    {
    }
    int64_t count() const override;
    bool isMovie(int64_t index) const override;
    bool isMotion(int64_t index) const override;
    bool isNoneEffect(int64_t index) const override;
    int64_t needImageCount(int64_t index) const override;
    bool sharesPrev(int64_t index) const override;
    bool sharesNext(int64_t index) const override;
    bool isKenburns(int64_t index) const override;
    bool isCroped(int64_t index, int64_t cell) const override;

private:
    std::shared_ptr<KDVideoTrack> track_;
};

// The shared progress sheet; Cancel shows only for the imports that may be cancelled.
class SheetImportProgress final : public MediaImportProgress {
public:
    void start(const QString& message, const QString& title) override;
    void setValue(double percent) override;
    void setText(const QString& text) override;
    bool canceled() const override;
    void close() override;
};
