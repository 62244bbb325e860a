#pragma once
// The controls of the full-screen preview: a bar of its own (the shared overlay window) over the
// full-screen picture with play/pause, mute, volume, progress, elapsed and remaining time and a
// leave-full-screen button. It shows on entering full screen and on mouse moves, goes on the
// eleventh idle second, keeps the progress and the labels in step with play, and mutes through
// the program's own output level. Main thread only.

#include "FullScreenRules.h"

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <VRButton.h>
#include <VRConverWinView.h>
#include <VRSlider.h>
#include <VRSliderA.h>
#include <VRView.h>
#include <functional>
#include <memory>

// What the controls drive: the preview's transport and the program's output level.
class KDFullScreenTransport {
public:
    virtual ~KDFullScreenTransport() = default;
    virtual bool isRunning() const = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void seekTo(double seconds) = 0;
    virtual double currentTime() const = 0;
    virtual double totalDuration() const = 0;
    virtual void exitFullScreen() = 0;
    // The overlay or the space key started or paused play.
    virtual void fullScreenDidPlayed() = 0;
    virtual void fullScreenDidPaused() = 0;
    // The program's own output level, 0..1.
    virtual float outputVolume() const = 0;
    virtual void setOutputVolume(float volume) = 0;
    // The full-screen window the bar rides on; none: the bar floats on its own.
    virtual QWidget* fullScreenWindow() const { return nullptr; }
};

class KDFullScreenControls final : public QObject,
                                   public VRConvertWinViewDataSource,
                                   public VRConvertWinViewDelegate,
                                   public VRButtonDelegate,
                                   public VRSliderDelegate {
    Q_OBJECT
public:
    // `isRXTarget`: whether the bar takes the stored control rectangles (nothing: it does not).
    explicit KDFullScreenControls(KDFullScreenTransport& transport, std::function<bool()> isRXTarget = {});
    // Takes the bar down.
    ~KDFullScreenControls() override;

    // ---- showing and hiding ----
    // Shows the bar, or brings it to the front and restarts the idle count.
    void refreshConverWin();
    // Takes the bar down: the timer stops, the controls go with the window.
    void takeDown();
    // A click on the full-screen picture: down when shown, else shown.
    void toggle();
    bool isShown() const;
    // One second of the idle timer.
    void hideFullControl();
    int64_t autoTime() const { return autoTime_; }

    // ---- play ----
    void playOrPause();
    // State 1 shows pause, any other play.
    void setFullScreenPlayerButtonState(int state);
    // The played fraction, and the end of play: slider and labels follow.
    void showProgress(double fraction);
    void showCompleted();

    // ---- mute ----
    bool isMuteVoice() const { return bIsMuteVoice_; }
    void clickVoiceLogoButton();

    // ---- the controls, while shown (tests, the gallery) ----
    VRButton* playButton() const { return fullPlayOrPauseButton_; }
    VRButton* voiceLogoButton() const { return fullVoiceLogo_; }
    VRButton* exitButton() const { return fullExitFullPlayerButton_; }
    VRSliderA* progressSlider() const { return fullPrgSlider_; }
    VRSliderA* voiceSlider() const { return fullVoiceSlider_; }
    QLabel* leftLabel() const { return fullLeftTimeField_; }
    QLabel* rightLabel() const { return fullRightTimeField_; }

    // ---- the bar's data source ----
    QWidget* backgroundView(VRConverWinView* view) override;
    QWidget* playController(VRConverWinView* view) override;
    QWidget* voiceLogoController(VRConverWinView* view) override;
    QWidget* voiceSliderController(VRConverWinView* view) override;
    QWidget* exitFullScreenController(VRConverWinView* view) override;
    QWidget* nextController(VRConverWinView* view) override;
    QWidget* previousController(VRConverWinView* view) override;
    QWidget* progressController(VRConverWinView* view) override;
    QWidget* leftLabelController(VRConverWinView* view) override;
    QWidget* rightLabelController(VRConverWinView* view) override;
    void restoreAutoHideTime() override { autoTime_ = 0; }

    // ---- button and slider reports ----
    void buttonUp(VRButton* button) override;
    void sliderChanged(VRSlider* slider) override;
    bool answersSliderDraged() const override { return true; }
    void sliderDraged(VRSlider* slider, double position) override;

private:
    bool rxTarget() const { return isRXTarget_ && isRXTarget_(); }
    fullscreen::ControlRects rects(const VRConverWinView* view) const;
    QRect geometryIn(const VRConverWinView* view, const QRectF& rect) const;
    void updateVoiceLogoButton();
    void updateSliderPos(double fraction);
    void updateTimeLabel(double fraction);
    void seekToFraction(double fraction);
    void setVolumeFromSlider(double volume);
    QLabel* makeTimeLabel(VRConverWinView* view, const QRectF& rect, Qt::Alignment alignment);

    KDFullScreenTransport& transport_;
    std::function<bool()> isRXTarget_;

    // The bar's controls, owned by its window while it is shown.
    QPointer<VRView> fullBgView_;
    QPointer<VRButton> fullVoiceLogo_;
    QPointer<VRButton> fullPlayOrPauseButton_;
    QPointer<VRButton> fullExitFullPlayerButton_;
    QPointer<VRSliderA> fullPrgSlider_;
    QPointer<VRSliderA> fullVoiceSlider_;
    QPointer<QLabel> fullLeftTimeField_;
    QPointer<QLabel> fullRightTimeField_;
    bool bIsMuteVoice_ = false;
    float volumnValue_ = 1.0F;
    std::unique_ptr<QTimer> autoHideTimer_;
    int64_t autoTime_ = 0;
};
