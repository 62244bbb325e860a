// What sound and title clips look like: their icons against their setting controls, and the
// picture a move of them drags.

#include <FakeTimeline.h>
#include <SoundTitleTimeline.h>

#include <TLAudioTrackView.h>
#include <TLConfig.h>
#include <TLMusicView.h>
#include <TLTimeLineView.h>
#include <TLTitleTrackView.h>
#include <TLTitleView.h>
#include <UserDefaults.h>
#include <YUpPainter.h>

#include <QPainter>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Neither skin passes the test in pureRedPixels, so skin is not mistaken for the icon: the normal
// one has red 40, the selected one red 250 but green 200.
const QColor kNormalSkin(40, 90, 60);
const QColor kSelectedSkin(250, 200, 60);

// One clip on sound lane 0 and one title.
FakeStoryboard oneSoundOneTitle()
{
    FakeStoryboard s = FakeStoryboard::K();
    s.audioTracks[0] = { FakeAudioItem { 1.0, 0.0, 8.0, 20.0, QStringLiteral("/music/intro.mp3") } };
    s.titleTracks[0] = { FakeTitleItem { 2.0, 6.0, QStringLiteral("Banner"), { QStringLiteral("Hello") } } };
    return s;
}

class SoundTitlePictureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The new in-memory store goes in before any setting is written, and the zoom is set
        // before the timeline loads.
        mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>());
        TLConfig::setPixelsPerSecond(50.0);
        loadSoundTitleTimeline(view_, fake_);
        // Item 0 of each lane gets its clip view here; the tests fetch those views by index and
        // need them to exist.
        sound()->insertSubviewAtIndex(0);
        title()->insertSubviewAtIndex(0);
    }

    TLAudioTrackView* sound() { return static_cast<TLAudioTrackView*>(view_.audioTrackGroup().at(0)); }
    TLTitleTrackView* title() { return static_cast<TLTitleTrackView*>(view_.titleTrackGroup().at(0)); }

    // Declared before view_, so it is destroyed after it and outlives the view that was loaded
    // with it.
    SkinnedSoundTitles fake_ { oneSoundOneTitle(), kNormalSkin, kSelectedSkin };
    TLTimeLineView view_;
};

// The clip drawn alone, in a picture of its frame's size.
QImage drawn(TLMediaView& clip)
{
    const QRectF f = clip.frame();
    QImage image(f.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    // Takes the clip's frame to the picture's corner. The vertical shift is plus f.y() because y
    // counts upwards in the painter made next: with a frame at y 5 and 40 high, the lower edge at
    // 5 lands 35 down, and the shift of 5 brings it to 40, the picture's bottom.
    painter.translate(-f.x(), f.y());
    YUpPainter yUp(painter, f.height());
    clip.paint(yUp);
    return image;
}

int pureRedPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            count += qRed(p) > 200 && qGreen(p) < 40 && qBlue(p) < 40 ? 1 : 0;
        }
    }
    return count;
}

TEST_F(SoundTitlePictureTest, IconsGiveWayToTheSettingControlWhileSelected)
{
    QTemporaryDir dir;
    const QString iconPath = dir.filePath("icon.png");
    QImage icon(12, 12, QImage::Format_ARGB32);
    icon.fill(Qt::red);
    ASSERT_TRUE(icon.save(iconPath));
    TLConfig::setShowAudioWaveasForground(false);

    struct Case {
        const char* what;
        bool titleClip;
        // A function, not a value, because the switches are global: it has to run after the loop
        // has reset them, not while the table is built.
        std::function<void()> settings;
        bool iconWhileSelected;
    };
    const Case cases[] = {
        { "sound clip with its setting control", false, [] { TLConfig::setShowSettingForMusic(true); }, false },
        { "sound clip without one", false, [] { TLConfig::setShowSettingForMusic(false); }, true },
        { "title with its setting control", true, [] { TLConfig::setShowSettingForTitle(true); }, false },
        { "title without one", true, [] { TLConfig::setShowSettingForTitle(false); }, true },
        { "title whose edit button lies over the icon", true,
          [] {
              // The setting control alone hides a selected title's icon, as in the third case;
              // with the effect name on as well, the icon is expected to stay.
              TLConfig::setShowSettingForTitle(true);
              TLConfig::setShowSubtitleEffectName(true);
          },
          true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TLConfig::setShowSettingForMusic(false);
        TLConfig::setShowSettingForTitle(false);
        TLConfig::setShowSubtitleEffectName(false);
        c.settings();
        TLMediaView* clip = c.titleClip ? static_cast<TLMediaView*>(title()->titleViewAtIndex(0))
                                        : static_cast<TLMediaView*>(sound()->musicViewAtIndex(0));
        ASSERT_NE(clip, nullptr);
        clip->setForegroundImagePath(iconPath);
        clip->setShowForegroundImage(true);

        // The same clip view serves several cases and is still selected from the last one, so it
        // is deselected first.
        clip->setIsSelected(false);
        // The icon file holds 12 x 12 = 144 red pixels; asking for more than 100 leaves room for
        // edges blended with the skin.
        EXPECT_GT(pureRedPixels(drawn(*clip)), 100);
        clip->setIsSelected(true);
        EXPECT_EQ(pureRedPixels(drawn(*clip)) > 100, c.iconWhileSelected);
    }
}

TEST_F(SoundTitlePictureTest, AMoveDragsTheClipAsItIsDrawn)
{
    for (TLTrackView* lane : { static_cast<TLTrackView*>(sound()), static_cast<TLTrackView*>(title()) }) {
        SCOPED_TRACE(lane->laneClassName().toStdString());
        const QRectF f = lane->clipFrameAtIndex(0);
        lane->mouseDown(f.center(), false, false, 1);
        ASSERT_EQ(lane->selectedCount(), 1);

        // The selected clip at its own size: its selected skin, half opaque, no badge.
        const QImage picture = lane->dragImage();
        EXPECT_EQ(picture.size(), f.size().toSize());
        const QRgb skin = picture.pixel(picture.width() / 4, picture.height() - 5);
        // Colour is halved along with opacity, as in premultiplied pixels: the selected skin gives
        // red 125 and green 100 at alpha 128. The normal skin would give 20 and 45, so these
        // values also show which skin was drawn.
        EXPECT_NEAR(qAlpha(skin), 128, 2);
        EXPECT_NEAR(qRed(skin), kSelectedSkin.red() / 2, 2);
        EXPECT_NEAR(qGreen(skin), kSelectedSkin.green() / 2, 2);
        lane->unHightlightAll();
    }
}

} // namespace
