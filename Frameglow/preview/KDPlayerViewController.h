#pragma once
// The live preview's controller. It answers the preview player view's questions by translating
// the slideshow into render objects, binds every render track the view makes to the model track
// it follows, is the thin transport the tool bar drives (play, pause, seek, full screen, the
// preload range), reports progress and the end of play to its delegate, supplies the full-screen
// controls, and pushes the user's watermark into the view when it loads.
//
// Threads: the view and the transport belong to the main thread, except seekTo (any thread);
// progress and the end of play arrive on the view's frame clock thread; the model questions
// arrive on whichever thread changed the model. Preload ranges go to the view from a worker of
// the controller's own, the newest range winning; the main thread never waits for it.

#include "KDEffectFacts.h"
#include "KDFullScreenControls.h"
#include "KDOutputGain.h"
#include "KDPreloadWorker.h"
#include "KDPreviewTranslation.h"

#include <GFPlayerDataSource.h>
#include <GFPlayerDelegate.h>
#include <GFTimelinePlayerView.h>
#include <KDSlideshow.h>
#include <Locked.h>
#include <QPointer>
#include <QSize>
#include <functional>
#include <memory>

class KDPlayerViewController;

// The tool bar hears the preview through this. Every method takes the controller first.
class KDPlayerViewControllerDelegate {
public:
    virtual ~KDPlayerViewControllerDelegate() = default;
    // The played fraction while not in full screen, on the frame clock's thread.
    virtual void playerViewControllerProgress(KDPlayerViewController* controller, double progress) = 0;
    // Play reached the end while not in full screen, after the controller stopped the view.
    virtual void playerViewControllerDidCompleted(KDPlayerViewController* controller) = 0;
    virtual void playerViewControllerFullScreenDidPlayed(KDPlayerViewController* controller) { (void)controller; }
    virtual void playerViewControllerFullScreenDidPaused(KDPlayerViewController* controller) { (void)controller; }
    virtual void mouseEnterToPlayerArea(KDPlayerViewController* controller) { (void)controller; }
    virtual void mouseExitOffPlayerArea(KDPlayerViewController* controller) { (void)controller; }
};

class KDPlayerViewController final : public GFPlayerDataSource, public GFPlayerDelegate, private KDFullScreenTransport {
public:
    // The player view's size when it loads, before the window places it.
    static constexpr QSize kLoadedViewSize { 640, 360 };

    // What the controller asks of its surroundings; each has the program's own answer.
    struct Services {
        std::shared_ptr<const KDEffectFacts> effects; // the effect catalogue
        std::function<bool()> isRXTarget; // the media browser's target setting; NO when unset
        std::function<bool()> canShowFullScreen; // "App_kShowFlowPlayAndFullButtonKey"
        std::function<QImage(const QString&)> applicationImage; // images by name
    };

    // A controller for `slideshow`; its view loads when first asked for.
    static std::unique_ptr<KDPlayerViewController> viewController(KDSlideshowPtr slideshow, Services services = {});
    explicit KDPlayerViewController(KDSlideshowPtr slideshow, Services services = {});
    // Stops the preload worker, then lets the view go (its threads stop first).
    ~KDPlayerViewController() override;
    KDPlayerViewController(const KDPlayerViewController&) = delete;
    KDPlayerViewController& operator=(const KDPlayerViewController&) = delete;

    // The preview's view: made, bound to the model and given the watermark on the first request.
    // The controller owns it; the window places it and must let the controller go first or take
    // the view back out of its layout.
    GFTimelinePlayerView* view();
    // The view once loaded, else nothing.
    GFTimelinePlayerView* player() const { return player_; }

    KDPlayerViewControllerDelegate* delegate() const { return delegate_; }
    void setDelegate(KDPlayerViewControllerDelegate* delegate) { delegate_ = delegate; }
    KDSlideshowPtr slideshow() const { return slideshow_.get(); }
    void setSlideshow(KDSlideshowPtr slideshow) { slideshow_.set(std::move(slideshow)); }

    // ---- transport ----
    void play() override;
    void pause() override;
    void stop();
    bool isRunning() const override;
    void seekTo(double seconds) override;
    // Seeks to the time shown again.
    void update();
    // While nothing plays: draws the play-head's frame again after the project's clips changed,
    // or a blank picture when the project has nothing to show (a new project).
    void showStillFrame();
    // Enters full screen, or leaves it; the full-screen setting is not consulted here.
    void fullScreen();
    // Keeps the composers of effect objects first..last loaded (either not found: none); nothing
    // while the view unloads every composer. Handed over on the preload worker.
    void loadDataFromQuartzIndex(int64_t first, int64_t toIndex);
    void clear();
    double totalDuration() const override;
    // Pauses a playing preview and tells the delegate as the full-screen controls would.
    void pausePlay();

    KDFullScreenControls& fullScreenControls() { return *controls_; }
    // The program's own output level (nothing without a sound device).
    KDOutputGain* outputGain() const { return outputGain_.get(); }

    // ---- the player view's data source ----
    int64_t countOfSubtitleTracksForPlayer(GFTimelinePlayerView* player) override;
    int64_t countOfAudioTracksForPlayer(GFTimelinePlayerView* player) override;
    std::shared_ptr<GFVideoComposer> playerVideoComposerAtIndex(GFTimelinePlayerView* player, int64_t index) override;
    std::shared_ptr<GFSubtitleComposer> playerSubtitleComposerAtIndex(
        GFTimelinePlayerView* player, int64_t index, uint64_t ofTrackIndex) override;
    GFObjectPtr playerVideoComposerObjectAtIndex(
        GFTimelinePlayerView* player, GFVideoComposer& videoComposer, int64_t index) override;
    QString playerPathForComposer(GFTimelinePlayerView* player, const QString& quartzName) override;
    bool playerComposerIsKenburns(GFTimelinePlayerView* player, const QString& quartzName) override;
    bool playerComposerIsMotion(GFTimelinePlayerView* player, const QString& quartzName) override;
    int64_t playerActualNeedImageCountOfTransition(GFTimelinePlayerView* player, const QString& quartzName) override;
    tagAudioTrackObject audioTrackDidChangedParseObject(const KDObjectPtr& item) override;

    // ---- the player view's delegate ----
    void playerDidCreatedVideoTrack(GFTimelinePlayerView* player, const std::shared_ptr<GFVideoTrack>& track) override;
    void playerDidCreatedSubtitleTrack(
        GFTimelinePlayerView* player, const std::shared_ptr<GFSubtitleTrack>& track, int64_t atTrackIndex) override;
    void audioTrack(GFAudioTrack* track, int64_t didCreatedAtIndex) override;
    void audio(GFAudio* clip, int64_t didCreatedAtTrack, int64_t ofArray) override;
    void playerProgress(GFTimelinePlayerView* player, double progress) override;
    void playerDidCompleted(GFTimelinePlayerView* player) override;
    void playerMouseDown(GFTimelinePlayerView* player) override;
    bool needFullScreen(GFTimelinePlayerView* player) override;
    void playerMouseMoved(GFTimelinePlayerView* player) override;
    void enterPlayerArea(GFTimelinePlayerView* player) override;
    void exitPlayerArea(GFTimelinePlayerView* player) override;
    void playerBlankSpaceKeyDown(GFTimelinePlayerView* player) override;
    void playerEnterFullMode() override;
    void playerExitFullMode() override;

private:
    // ---- the full-screen controls' transport ----
    double currentTime() const override;
    void exitFullScreen() override;
    void fullScreenDidPlayed() override;
    void fullScreenDidPaused() override;
    float outputVolume() const override;
    void setOutputVolume(float volume) override;
    QWidget* fullScreenWindow() const override;

    bool inFullScreen() const;
    void bind(GFTrack& render, const KDTrackPtr& model);

    Services services_;
    KDPreviewTranslation translation_;
    mv::Locked<KDSlideshowPtr> slideshow_;
    std::atomic<KDPlayerViewControllerDelegate*> delegate_ { nullptr };
    // The render video track the view made, asked for neighbours while translating.
    mv::Locked<std::weak_ptr<GFVideoTrack>> renderVideoTrack_;

    std::unique_ptr<KDFullScreenControls> controls_;
    QPointer<GFTimelinePlayerView> view_;
    std::atomic<GFTimelinePlayerView*> player_ { nullptr };
    std::unique_ptr<KDOutputGain> outputGain_;
    // Last: it hands ranges to the view until it goes.
    std::unique_ptr<KDPreloadWorker> preloadWorker_;
};
