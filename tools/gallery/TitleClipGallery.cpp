/*
 * Pictures title clips at three heights, normal and selected, and the images that a drag of a
 * sound clip or a title carries. Timeline sets up one view over a storyboard with a sound and a
 * title in lane 0 and creates their clip views. titleClip() resizes and paints that title view
 * alone, while the sheet's last block presses on the clips and takes their drag images. The
 * TLConfig switches decide what a clip shows, so they are set before the first picture.
 */
#include "TitleClipGallery.h"

#include <SoundTitleTimeline.h>
#include <TLAudioTrackView.h>
#include <TLConfig.h>
#include <TLTimeLineView.h>
#include <TLTitleTrackView.h>
#include <TLTitleView.h>
#include <UserDefaults.h>
#include <YUpPainter.h>

#include <QPainter>

namespace {

// One sound clip and one title with two lines.
FakeStoryboard oneSoundOneTitle()
{
    FakeStoryboard s = FakeStoryboard::K();
    s.audioTracks[0] = { FakeAudioItem { 1.0, 0.0, 8.0, 20.0, QStringLiteral("/music/intro.mp3") } };
    s.titleTracks[0] = { FakeTitleItem { 1.0, 6.0, QStringLiteral("Centered Fade"),
                                         { QStringLiteral("Summer 2026"), QStringLiteral("at the sea") } } };
    return s;
}

// Title skins `titleHeight` high.
struct Timeline {
    explicit Timeline(int titleHeight)
        : fake(oneSoundOneTitle(), QColor(0x5a, 0x4a, 0x7a), QColor(0xfa, 0xc8, 0x3c), titleHeight)
    {
        loadSoundTitleTimeline(view, fake);
        // Clip view 0 must exist in both lanes before titleClip() asks for it and before a press.
        sound()->insertSubviewAtIndex(0);
        title()->insertSubviewAtIndex(0);
    }
    TLAudioTrackView* sound() { return static_cast<TLAudioTrackView*>(view.audioTrackGroup().at(0)); }
    TLTitleTrackView* title() { return static_cast<TLTitleTrackView*>(view.titleTrackGroup().at(0)); }

    // Declared before the view, so it is destroyed after the view that reads from it.
    SkinnedSoundTitles fake;
    TLTimeLineView view;
};

// A title view `height` high, 180 wide, drawn alone.
QImage titleClip(int height, bool selected)
{
    // The skin is 4 px lower than the clip: heights of 30, 44 and 70 give skins of 26, 40 and 66.
    Timeline timeline(height - 4);
    TLTitleView* title = timeline.title()->titleViewAtIndex(0);
    title->setForegroundImagePath(QStringLiteral(":/Timeline/TL_Trans_Normal.png"));
    title->setFrame(QRectF(0, 0, 180, height));
    title->setIsSelected(selected);
    QImage image(180, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0x28, 0x2a, 0x2f));
    QPainter painter(&image);
    YUpPainter yUp(painter, height);
    title->paint(yUp);
    return image;
}

QImage onGround(const QImage& picture)
{
    // A drag image may have see-through parts, so it is laid on the same dark ground the title
    // clips get.
    QImage image(picture.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0x28, 0x2a, 0x2f));
    QPainter painter(&image);
    painter.drawImage(0, 0, picture);
    return image;
}

} // namespace

GallerySheet titleClipSheet()
{
    mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>());
    TLConfig::setPixelsPerSecond(30.0);
    TLConfig::setShowSubtitleEffectName(true);
    TLConfig::setShowSubtitleSubContext(true);
    TLConfig::setShowSubtitleForeground(true);
    TLConfig::setShowSettingForTitle(true);
    TLConfig::setShowSettingForMusic(true);
    TLConfig::setSubtitleTextOffsetY(3.0f);
    TLConfig::setSubtitleTextColor(QColor(255, 245, 225));
    GallerySheet sheet(QStringLiteral("TLTitleView"));
    for (const int height : { 30, 44, 70 }) {
        for (const bool selected : { false, true }) {
            sheet.add(QStringLiteral("template name, icon and two lines, %1 high%2")
                          .arg(height)
                          .arg(selected ? QStringLiteral(", selected") : QString()),
                      titleClip(height, selected));
        }
    }
    {
        Timeline timeline(26);
        TLAudioTrackView* sound = timeline.sound();
        // The press at the clip's centre comes first: it picks the clip that dragImage() then
        // draws.
        sound->mouseDown(sound->clipFrameAtIndex(0).center(), false, false, 1);
        sheet.add(QStringLiteral("what a move of a sound clip drags"), onGround(sound->dragImage()));
        TLTitleTrackView* title = timeline.title();
        title->mouseDown(title->clipFrameAtIndex(0).center(), false, false, 1);
        sheet.add(QStringLiteral("what a move of a title drags"), onGround(title->dragImage()));
    }
    return sheet;
}
