#pragma once
// What the movie builder asks of the build sheet, answered from one slideshow on the build
// thread: a composer per effect object with its image objects (a photo cell shared by two
// neighbours is one image object lengthened over both), a title composer per title, and sound
// clips for the sound tracks and for the movie clips' own sound, cut where the picture ends.

#include <GFBuildRenderDataSource.h>
#include <KDImage.h>
#include <KDSlideshow.h>

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ExportDataSource final : public GFBuildRenderDataSource {
public:
    // The effect catalogue's answers.
    struct Catalogue {
        std::function<QString(const QString& name)> pathByName;
        std::function<bool(const QString& name)> isMotionEffect;
        std::function<int64_t(const QString& name)> imageCountByName;
        QString kenburnsName;
    };
    // The program's catalogues; a title template's file comes from the title catalogue.
    static Catalogue programCatalogue();

    ExportDataSource(std::shared_ptr<KDSlideshow> slideshow, Catalogue catalogue);

    int64_t renderComposerCountOfVideoTrack() override;
    // Asked by increasing index: a composer whose first cell is the previous one's last takes
    // that composer's last image object.
    std::shared_ptr<GFVideoComposer> renderVideoComposerAtIndex(int64_t index) override;
    int64_t renderCountOfTitleTracks() override;
    int64_t renderTitleCountOfTitleTrack(int64_t trackIndex) override;
    std::shared_ptr<GFSubtitleComposer> renderTitleAtIndex(int64_t index, int64_t ofTrackIndex) override;
    // The sound tracks, then the movie-sound track with the last index.
    int64_t renderCountOfAudioTracks() override;
    int64_t renderAudioCountOfAudioTrack(int64_t trackIndex) override;
    GFAudioPtr renderAudioAtIndex(int64_t index, int64_t ofTrackIndex) override;
    QString renderPathForComposer(const QString& quartzName) override;
    bool renderComposerIsKenburns(const QString& quartzName) override;
    bool renderComposerIsMotion(const QString& quartzName) override;
    int64_t renderActualNeedImageCountOfTransition(const QString& quartzName) override;


private:
    const std::shared_ptr<KDSlideshow> slideshow_;
    const Catalogue catalogue_;
    // The composer handed out last, and its index: the owner of an image object the next one
    // may share.
    std::shared_ptr<GFVideoComposer> previous_;
    int64_t previousIndex_ = -1;
};
