/*
 * Draws the timeline's sound and title lanes in several states, with made-up clips in place of a
 * project. Lanes builds a fresh timeline for each picture: it writes the settings, connects the
 * view to the fake controller, loads it, reports the clips and hands out the waveform. The cases
 * then call the lanes' mouse and drag methods directly and grab the scroll area before any release
 * or drop, so the unfinished gesture is what shows. Each case has its own scope, because the
 * settings are shared and the next Lanes replaces them.
 */
#include "SoundTitleLaneGallery.h"

#include <FakeTimeline.h>
#include <TLAudioTrackView.h>
#include <TLConfig.h>
#include <TLTimeLineView.h>
#include <TLTitleTrackView.h>
#include <UserDefaults.h>

#include <QMimeData>
#include <QScrollArea>
#include <QUrl>

#include <cmath>
#include <functional>

namespace {

// The cases below count on this arrangement: sound lane 0 has a second clip that stops a move of
// the first, title lane 0 has two titles so that one can be moved past the other, and sound lane 1
// has a single clip with free room after it.
FakeStoryboard soundAndTitles()
{
    FakeStoryboard s = FakeStoryboard::K();
    s.audioTracks[0] = { FakeAudioItem { 0.5, 2.0, 11.0, 20.0, QStringLiteral("/music/intro.mp3") },
                         FakeAudioItem { 12.0, 0.0, 75.0, 80.0, QStringLiteral("/music/long.mp3") } };
    s.audioTracks[1] = { FakeAudioItem { 3.0, 0.0, 6.0, 20.0, QStringLiteral("/music/voice.m4a") } };
    s.titleTracks[0] = { FakeTitleItem { 1.0, 4.0, QStringLiteral("Banner"),
                                         { QStringLiteral("Hello"), QStringLiteral("and welcome") } },
                         FakeTitleItem { 8.0, 6.0, QStringLiteral("Classic"), { QStringLiteral("Summer 2026") } } };
    s.titleTracks[1] = { FakeTitleItem { 16.0, 5.0, QStringLiteral("Credits"), { QStringLiteral("The end") } } };
    return s;
}

QImage solid(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

// The controller with the skin's sound and title clip backgrounds.
class SkinnedLanes : public FakeTimelineController {
public:
    using FakeTimelineController::FakeTimelineController;
    // Plain colours take the place of skin pictures. The selected ones are two pixels taller than
    // the normal ones (36 to 34 for sound, 28 to 26 for titles) and have the same colour, 250,
    // 200, 60, that Lanes sets as the selection colour.
    std::optional<QImage> timelineNormalMusicBackground(int64_t) override { return solid({ 30, 34 }, { 0x3c, 0x5a, 0x4a }); }
    std::optional<QImage> timelineSelectedMusicBackground(int64_t) override
    {
        return solid({ 30, 36 }, { 0xfa, 0xc8, 0x3c });
    }
    std::optional<QImage> timelineNormalTitleBackground(int64_t) override { return solid({ 30, 26 }, { 0x5a, 0x4a, 0x7a }); }
    std::optional<QImage> timelineSelectedTitleBackground(int64_t) override
    {
        return solid({ 30, 28 }, { 0xfa, 0xc8, 0x3c });
    }
};

// One timeline in its scroll area, ready to be grabbed when the constructor returns. The
// constructor replaces the standard defaults store, so two of these with different settings should
// not be alive together.
struct Lanes {
    explicit Lanes(int waveStyle, const std::function<void()>& settings = {})
        : fake(soundAndTitles())
    {
        mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>());
        TLConfig::setSelectedColor(QColor(250, 200, 60));
        // Runs on the new, empty store but before the fixed settings below: a value it gives to
        // one of those is overwritten, while other keys keep what it sets.
        if (settings)
            settings();
        TLConfig::setPixelsPerSecond(20.0);
        TLConfig::setShowMusicTime(true);
        TLConfig::setShowAudioWaveasForground(true);
        // Ten samples a second at 20 pixels a second leave two pixels for each sample.
        TLConfig::setAudioWaveSamples(10);
        TLConfig::setAudioWaveStyle(waveStyle);
        TLConfig::setAudioWaveMainColor(QColor(90, 150, 210));
        TLConfig::setAudioWaveSubColor(QColor(200, 230, 255));
        area.setAttribute(Qt::WA_DontShowOnScreen);
        area.setFrameShape(QFrame::NoFrame);
        area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view = new TLTimeLineView;
        view->resize(560, 260);
        view->setDatasource(&fake);
        view->setDelegate(&fake);
        // Sound lanes have to be TLAudioTrackView, since the code below casts them to it without a
        // check. A kind not named here gets the plain track view.
        view->setLaneFactory([](TLLaneKind kind) -> std::unique_ptr<TLTrackView> {
            if (kind == TLLaneKind::Audio)
                return std::make_unique<TLAudioTrackView>();
            if (kind == TLLaneKind::Title)
                return std::make_unique<TLTitleTrackView>();
            return std::make_unique<TLTrackView>(kind);
        });
        // The scroll area takes ownership of the view and deletes it; `view` is only a borrowed
        // pointer.
        area.setWidget(view);
        area.resize(560, 260);
        area.show();
        view->loadView();
        view->videoTrackView()->setClipTimes(fake.storyboard.objectTimes());
        const auto sounds = view->audioTrackGroup();
        // Each lane of the view is matched with the storyboard's list at the same index, and its
        // clips are reported in rising order, so that every insertion goes at the end of those
        // already there.
        for (size_t t = 0; t < sounds.size(); ++t) {
            for (size_t i = 0; i < fake.storyboard.audioTracks[t].size(); ++i)
                sounds[t]->insertSubviewAtIndex(static_cast<int64_t>(i));
        }
        const auto titles = view->titleTrackGroup();
        for (size_t t = 0; t < titles.size(); ++t) {
            for (size_t i = 0; i < fake.storyboard.titleTracks[t].size(); ++i)
                titles[t]->insertSubviewAtIndex(static_cast<int64_t>(i));
        }
        // A 20 s file sampled ten times a second: a swelling and fading wave.
        std::vector<int32_t> wave;
        // 800 values at ten a second last 80 s, enough for the longest sound. The factor climbs
        // from 60 to 232.8 over 97 samples and then falls back to 60, so the peaks swell and drop
        // while the sine takes them through zero.
        for (int i = 0; i < 800; ++i)
            wave.push_back(static_cast<int32_t>(std::abs(std::sin(i * 0.21)) * (60 + (i % 97) * 1.8)));
        for (TLTrackView* lane : sounds) {
            auto* sound = static_cast<TLAudioTrackView*>(lane);
            for (int64_t i = 0; i < sound->clipCount(); ++i)
                sound->musicViewAtIndex(i)->copyWaveValue(wave.data(), static_cast<int32_t>(wave.size()));
        }
        view->updateTimelineView();
    }

    // Declared before `area`, so it is destroyed after it: the view, deleted with the area, has
    // its data source and delegate to the end.
    SkinnedLanes fake;
    QScrollArea area;
    TLTimeLineView* view = nullptr;
};

} // namespace

GallerySheet soundTitleLaneSheet()
{
    GallerySheet sheet(QStringLiteral("TLAudioTrackView"));
    {
        Lanes lanes(0);
        sheet.add(QStringLiteral("sound and title clips, mirrored waveform of the used part"), lanes.area);
    }
    {
        Lanes lanes(1);
        sheet.add(QStringLiteral("bar waveform"), lanes.area);
    }
    {
        Lanes lanes(0);
        auto* sound = static_cast<TLAudioTrackView*>(lanes.view->audioTrackGroup()[0]);
        const QRectF clip = sound->clipFrameAtIndex(0);
        // Two pixels inside the right edge, to grab the edge and not the middle. The drag ends 60
        // left of the edge, so it covers 58 pixels, or 2.9 s at 20 a second.
        const QPointF grab(clip.right() - 2.0, clip.center().y());
        sound->mouseDown(grab, false, false, 1);
        sound->draggedMouse(QPointF(clip.right() - 60.0, clip.center().y()));
        lanes.view->update();
        sheet.add(QStringLiteral("right trim of the first sound clip in progress"), lanes.area);
    }
    {
        Lanes lanes(0);
        auto* sound = static_cast<TLAudioTrackView*>(lanes.view->audioTrackGroup()[0]);
        const QRectF clip = sound->clipFrameAtIndex(0);
        sound->mouseDown(clip.center(), false, false, 1);
        // The press comes first, because movePasteboard() is not told which clip to take.
        // TLLaneDrag gets a bare pointer, so `move` stays alive beyond the call.
        const std::unique_ptr<QMimeData> move = sound->movePasteboard();
        sound->draggingUpdated(TLLaneDrag { move.get(), clip.center() + QPointF(100.0, 0.0), true });
        lanes.view->update();
        sheet.add(QStringLiteral("moving the first sound clip 100 to the right: its copy stops at the next clip"),
                  lanes.area);
    }
    {
        Lanes lanes(0);
        TLTrackView* title = lanes.view->titleTrackGroup()[0];
        const QRectF clip = title->clipFrameAtIndex(0);
        title->mouseDown(clip.center(), false, false, 1);
        const std::unique_ptr<QMimeData> move = title->movePasteboard();
        // Measured from the last title, not the dragged one: 20 pixels, or 1 s, beyond its right
        // edge.
        const double pastLast = title->clipFrameAtIndex(title->clipCount() - 1).right() + 20.0;
        title->draggingUpdated(TLLaneDrag { move.get(), QPointF(pastLast, clip.center().y()), true });
        TLTrackView* voice = lanes.view->audioTrackGroup()[1];
        QMimeData song;
        song.setUrls({ QUrl::fromLocalFile(QStringLiteral("/music/new.mp3")) });
        const double afterVoice = voice->clipFrameAtIndex(0).right() + 40.0;
        voice->draggingUpdated(TLLaneDrag { &song, QPointF(afterVoice, voice->frame().center().y()), false });
        lanes.view->update();
        sheet.add(QStringLiteral("a title moved past the last title and a song dragged over sound lane 1: the "
                                 "insertion lines mark where they go"),
                  lanes.area);
    }
    {
        Lanes lanes(0, [] {
            TLConfig::setShowSubtitleEffectName(true);
        });
        auto* voice = static_cast<TLAudioTrackView*>(lanes.view->audioTrackGroup()[1]);
        // The slider is placed before the temporary view is added, as that call is given no time
        // of its own.
        lanes.view->moveSliderToTime(10.0);
        voice->addAudioRecordTemporaryView();
        voice->updateAudioRecordTemporaryView(4.0);
        voice->updateAudioRecordTemporaryView(6.0);
        lanes.view->update();
        sheet.add(QStringLiteral("titles with their template names; a recording in progress on "
                                 "sound lane 1"),
                  lanes.area);
    }
    return sheet;
}
