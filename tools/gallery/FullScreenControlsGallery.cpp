/*
 * Pictures the full-screen control bar in several playback states over a transport that only
 * stores what it is told. Each state gets its own controls, window and bar, built by one helper
 * that may then press a button or move a slider before the picture. Nothing carries over from one
 * state to the next.
 */
#include "FullScreenControlsGallery.h"

#include <KDConfig.h>
#include <KDFullScreenControls.h>
#include <QWidget>
#include <VRConverWinView.h>
#include <functional>

namespace {

// Time does not advance by itself: the position changes only through seekTo() or by setting the
// field. The fixed 125 seconds appear as 02:05 and a position of 62.5 as 01:02.
class GalleryTransport final : public KDFullScreenTransport {
public:
    bool isRunning() const override { return running; }
    void play() override { running = true; }
    void pause() override { running = false; }
    void seekTo(double seconds) override { current = seconds; }
    double currentTime() const override { return current; }
    double totalDuration() const override { return 125.0; }
    void exitFullScreen() override { }
    void fullScreenDidPlayed() override { }
    void fullScreenDidPaused() override { }
    float outputVolume() const override { return volume; }
    void setOutputVolume(float value) override { volume = value; }

    bool running = false;
    double current = 0.0;
    float volume = 0.7F;
};

// The bar as the overlay window holds it, in the state `prepare` leaves it.
void addState(GallerySheet& sheet, const QString& caption, GalleryTransport transport, bool isRXTarget,
    const std::function<void(KDFullScreenControls&)>& prepare = {})
{
    // The transport came in by value, so muting or a volume change alters this copy alone and the
    // next state starts from 0.7 again.
    KDFullScreenControls controls(transport, [isRXTarget] { return isRXTarget; });
    QWidget window;
    // Only the size of the configured rectangle is used; its position on the screen is dropped.
    const QRect frame(QPoint(0, 0), KDConfig::flowRect().size().toSize());
    window.resize(frame.size());
    // The same controls object fills two of the bar's roles, and it is declared earlier so that it
    // outlives the bar.
    VRConverWinView bar(frame, &controls, &controls, &window);
    if (prepare)
        prepare(controls);
    sheet.add(caption, bar);
}

} // namespace

GallerySheet fullScreenControlsSheet()
{
    GallerySheet sheet(QStringLiteral("Full-screen controls"));
    addState(sheet, QStringLiteral("paused at the start"), GalleryTransport {}, false);
    GalleryTransport playing;
    playing.running = true;
    playing.current = 62.5;
    addState(sheet, QStringLiteral("playing, 01:02 of 02:05"), playing, false);
    addState(sheet, QStringLiteral("muted"), playing, false,
        [](KDFullScreenControls& controls) { controls.buttonUp(controls.voiceLogoButton()); });
    addState(sheet, QStringLiteral("volume dragged to 0.005"), playing, false, [](KDFullScreenControls& controls) {
        // A real drag both moves the slider and reports the new value, so both are done by hand
        // here.
        controls.voiceSlider()->setSliderPos(0.005);
        controls.sliderDraged(controls.voiceSlider(), 0.005);
    });
    addState(sheet, QStringLiteral("stored-rectangle target, nothing stored"), playing, true);
    return sheet;
}
