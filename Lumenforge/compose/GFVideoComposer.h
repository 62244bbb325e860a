#pragma once
// Renders one object of the storyboard video track: an effect object (motion, Ken Burns,
// transition, theme, "None") or a movie clip. It holds the object's composition renderer and
// feeds it the object's photos, the Ken Burns rectangles, the progress through the object and,
// for a movie clip, the movie's file, streams, rotation and time; a transition takes its boundary
// framing from the motion beside it and live frames from the movie clip beside it.
//
// Loading, unloading and rendering run on the composer's render thread; model changes arrive on
// the changing thread, which never waits for the render thread: what a change asks of the
// renderer is handed to the render thread, and a frame drawn before it ran shows the state before
// the change. Locks, outermost first: the composer's own lock (crop reloads), the media
// list lock (never held while another composer's lock is taken or a thread is waited for), the
// renderer object's lock, the process-wide renderer lock.

#include <Locked.h>
#include "GFComposer.h"
#include "GFImage.h"
#include "GFPhotoCache.h"
#include "GFRenderer.h"
#include "GFVideoComposerDataSource.h"

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class GFVideoComposer final : public GFComposer,
                              public GFImageDelegate,
                              public std::enable_shared_from_this<GFVideoComposer> {
public:
    // qtzType values.
    static constexpr int kOnePhotoType = 1;
    static constexpr int kSeveralPhotosType = 2;
    static constexpr int kMovieType = 5;

    GFVideoComposer() = default;
    ~GFVideoComposer() override;

    // ---- frames ----
    // Renders the frame at timeline time `seconds` on the render thread (the caller waits);
    // NO without a renderer (the composer is not loaded).
    bool renderAtTime(double seconds, bool playing) override;
    // Renders the movie at movie time `movieSeconds` and keeps the frame in seekSnapshotImage.
    void seekMovieAtTime(double movieSeconds, bool playing);
    // Warm-up: one frame at time 0 once loaded.
    void makeRenerReady();
    void seekTo(double seconds);
    void gotoBegin();

    // ---- loading (render thread) ----
    void prepareData();
    void destroyData();
    void updateFirstImage();
    void updateLastImage();
    void fixMotion();

    // Runs `work` on the render thread (at once when called there or without a thread).
    void performOnRenderThread(std::function<void()> work, bool wait);
    // The loading steps above, handed to the render thread.
    void performPrepareData(bool wait);
    void performDestroyData(bool wait);
    void performUpdateFirstImage(bool wait);
    void performUpdateLastImage(bool wait);
    // Waits while an unload of this composer is under way on its render thread.
    void waitWhileCancelLoading();

    // ---- media objects ----
    // Appends the object and makes the composer its delegate; nothing for nothing.
    void addObject(GFObjectPtr object);
    GFObjectPtr firstObject() const;
    // The object at needImageCount - 1, or nothing while the list is shorter.
    GFObjectPtr lastObject() const;
    int64_t countOfImageObject() const;
    GFObjectPtr imageObjectAtIndex(int64_t index) const;
    GFObjectPtr objectEqaulToPath(const QString& path) const;
    // Whether `object` is one of this composer's photos.
    bool holdsObject(const GFObjectPtr& object) const;
    // Hands the crops of `object`, a photo this composer lets go of, to the nearest composer that
    // holds it too, looking a few composers outwards from `previous` and `next`: half way through
    // a change of the model a shared photo need not be at a neighbour's end yet, nor in a
    // neighbour at all. None found: to nobody. A photo that reports to another composer keeps
    // doing so.
    void handOverPhoto(const GFObjectPtr& object, const std::shared_ptr<GFVideoComposer>& previous,
        const std::shared_ptr<GFVideoComposer>& next) const;
    // Whether this composer's last photo is `next`'s first (a shared cell).
    bool connectToVideoComposer(const GFVideoComposer& next) const;
    void replaceLastObjectWithObject(GFObjectPtr object);
    bool checkDelegateIsEqaulTo(const GFImageDelegate* delegate) const;
    bool needUpdateFirstImage();
    bool needUpdateLastImage();
    // The values set on the photo inputs of the media objects, skipping empty ones.
    std::vector<QImage> renderImages() const;

    // The photo index in focus at timeline time `seconds`.
    int64_t indexObjectAtTime(double seconds) const;

    // ---- following the model (changing thread) ----
    void insertObjectAtIndex(int64_t index);
    void removeObjectAtIndex(int64_t index);
    void replaceObjectAtIndex(int64_t index);
    void imageDidCroped(GFImage& image) override;
    void observeValue(const QString& key, mv::Observable& object, const mv::Change& change) override;

    // ---- questions through the data source ----
    bool isMovieComposer() const;
    bool isMotion() const;
    bool isKenburns() const;
    std::shared_ptr<GFVideoComposer> previousVideoComposer() const;
    std::shared_ptr<GFVideoComposer> nextVideoComposer() const;
    QSize thumbnailSize() const;

    // ---- pure rules ----
    static int64_t photoIndexAtElapsed(double elapsedSeconds, double duration, int64_t needImageCount);
    // A Ken Burns rectangle narrowed to the picture's shape in the photo's pixels.
    static QRectF fixMotionRect(const QRectF& rect, QSizeF photo, QSizeF picture);
    // The "SubtitleIndex" value: the index as an unsigned number, -1 as the not-found value.
    static quint64 subtitleInputValue(int64_t subtitleIndex);

    // ---- fields ----
    GFVideoComposerDataSource* datasource() const { return datasource_; }
    void setDatasource(GFVideoComposerDataSource* datasource) { datasource_ = datasource; }

    int qtzType() const { return qtzType_; }
    void setQtzType(int type) { qtzType_ = type; }
    float rotation() const { return rotation_; }
    void setRotation(float degrees) { rotation_ = degrees; }
    int64_t needImageCount() const { return needImageCount_; }
    void setNeedImageCount(int64_t count) { needImageCount_ = count; }
    int64_t actualNeedImageCount() const { return actualNeedImageCount_; }
    void setActualNeedImageCount(int64_t count) { actualNeedImageCount_ = count; }
    int64_t interpolation() const { return interpolation_; }
    void setInterpolation(int64_t value) { interpolation_ = value; }
    double trimStart() const { return trimStart_; }
    void setTrimStart(double seconds) { trimStart_ = seconds; }
    double trimStop() const { return trimStop_; }
    void setTrimStop(double seconds) { trimStop_ = seconds; }
    double realTrackStart() const { return realTrackStart_; }
    void setRealTrackStart(double seconds) { realTrackStart_ = seconds; }
    int64_t subtitleIndex() const { return subtitleIndex_; }
    void setSubtitleIndex(int64_t index) { subtitleIndex_ = index; }
    bool cancelLoading() const { return cancelLoading_; }
    bool dataReady() const { return dataReady_; }
    void setDataReady(bool ready) { dataReady_ = ready; }

    QString movieLocation() const { return movieLocation_.get(); }
    void setMovieLocation(const QString& path) { movieLocation_.set(path); }
    QString pluginSubtitle() const { return pluginSubtitle_.get(); }
    void setPluginSubtitle(const QString& path) { pluginSubtitle_.set(path); }
    QRectF beginPosition() const { return beginPosition_.get(); }
    void setBeginPosition(const QRectF& rect) { beginPosition_.set(rect); }
    QRectF endPosition() const { return endPosition_.get(); }
    void setEndPosition(const QRectF& rect) { endPosition_.set(rect); }
    QImage seekSnapshotImage() const { return seekSnapshotImage_.get(); }
    void setSeekSnapshotImage(const QImage& image) { seekSnapshotImage_.set(image); }
    // The photo cache: the prepared photo of each photo input; nothing while unloaded.
    std::optional<std::vector<QImage>> images() const;
    void setImages(std::optional<std::vector<QImage>> images);

private:
    void rendering(double seconds, bool playing);
    void seeking(double movieSeconds, bool playing);
    // The start and end rectangles of a motion into its renderer, narrowed to the picture's shape.
    void framingSetting();
    void kenburnsSetting();
    void otherSetting();
    void loadImageAndSetting();
    void loadImageAndSettingAtIndex(int64_t index, bool insert);
    void saveImage(const QImage& image, int64_t index, bool insert);
    bool updateTemplateImage();
    void updateInsert(int64_t index);
    void updateRemove(int64_t index);
    void updateReplace(int64_t index);
    void dynamicUpdateMovieAtIndex(int64_t index, double seconds, bool playing);
    void setCancelLoading(bool cancel);
    // Sets a renderer input on the render thread, when the composer is loaded and the input is
    // there.
    void setRendererValueLater(const QVariant& value, const QString& key);
    void setPhotoInput(GFRenderer& renderer, int64_t index, const QImage& image);
    // Empties the photo input `index` (where the composition has it) and loads its photo again.
    void reloadPhotoInput(GFRenderer& renderer, int64_t index, bool insert);
    std::weak_ptr<GFImageDelegate> selfAsDelegate();

    std::atomic<GFVideoComposerDataSource*> datasource_ { nullptr };
    std::atomic<int> qtzType_ { kOnePhotoType };
    std::atomic<float> rotation_ { 0.0F };
    std::atomic<int64_t> needImageCount_ { 0 };
    std::atomic<int64_t> actualNeedImageCount_ { 0 };
    std::atomic<int64_t> interpolation_ { 0 };
    std::atomic<double> trimStart_ { 0.0 };
    std::atomic<double> trimStop_ { 0.0 };
    std::atomic<double> realTrackStart_ { 0.0 };
    std::atomic<int64_t> subtitleIndex_ { -1 };
    std::atomic<bool> dataReady_ { false };
    // A frame asked for before the composer is loaded is named in the log once, not at every tick
    // until the load is done.
    std::atomic<bool> namedUnloaded_ { false };

    // The composer's own lock (crop reloads).
    std::recursive_mutex composerMutex_;

    // The media list and the object in focus.
    mutable std::recursive_mutex listMutex_;
    std::vector<GFObjectPtr> objects_;
    GFObjectPtr focusObject_;

    mv::Locked<QString> movieLocation_;
    mv::Locked<QString> pluginSubtitle_;
    mv::Locked<QRectF> beginPosition_;
    mv::Locked<QRectF> endPosition_;
    mv::Locked<QImage> seekSnapshotImage_;
    GFPhotoCache cache_;

    std::atomic<bool> cancelLoading_ { false };
    std::mutex cancelMutex_;
    std::condition_variable cancelCleared_;
};

using GFVideoComposerPtr = std::shared_ptr<GFVideoComposer>;
