/*
 * Checks where the timeline gets its looks and how it sorts media. TimelineConfigure spreads a
 * skin's key list over TLConfig and CodaraConfig and returns the lane heights; TimelineMediaTyping
 * judges a file by its name and, where that is not enough, by a probe that the tests replace;
 * HBTimelineViewController places lanes and headers and picks skin images. Settings, probe, memo,
 * bundle folders and skin cache are shared by the whole process, so the tests set or clear them
 * around their checks.
 */
#include "TimelineFixture.h"

#include <CodaraConfig.h>
#include <HBTimelineViewController.h>
#include <KDSkin.h>
#include <QFileInfo>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <TLTimeLineView.h>
#include <TimelineLaneHeaders.h>
#include <TLConfig.h>
#include <TLMediaType.h>
#include <TimelineConfigure.h>
#include <TimelineMediaTyping.h>
#include <VRCustomScroller.h>

namespace {

// ---- the skin's timeline list ------------------------------------------------------------------

class TimelineConfigureTest : public ::testing::Test {
protected:
    // A new store in memory for each test keeps the settings of one from showing up in the next.
    void SetUp() override { mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>()); }
};

TEST_F(TimelineConfigureTest, KeysReachTheSettingsStoresAndTheLaneHeights)
{
    // The five heights come back as the result, while the other keys go to the settings stores.
    // Numbers may arrive as whole or as fractional values.
    const TimelineLaneHeights heights = TimelineConfigure::apply({
        { QStringLiteral("rulerHeight"), 16.5 },
        { QStringLiteral("videoTrackHeight"), 80 },
        { QStringLiteral("audioTrackHeight"), 40 },
        { QStringLiteral("titleTrackHeight"), 30 },
        { QStringLiteral("effectTrackHeight"), 20 },
        { QStringLiteral("pixelsPerSecond"), 24.5 },
        { QStringLiteral("sliderColor"), QStringLiteral("255:0:0:1") },
        { QStringLiteral("soundTextColor"), QStringLiteral("0:0:255:0.5") },
        { QStringLiteral("useRuler"), true },
        { QStringLiteral("showAudioWaveasForground"), true },
        { QStringLiteral("mediaTextOffsetX"), 3.5 },
        { QStringLiteral("imagePosition"), 2 },
        { QStringLiteral("audioWaveSamples"), 20 },
        { QStringLiteral("mouseSeekAble"), true },
    });
    EXPECT_FLOAT_EQ(heights.ruler, 16.5f);
    EXPECT_FLOAT_EQ(heights.video, 80);
    EXPECT_FLOAT_EQ(heights.effect, 20);
    EXPECT_FLOAT_EQ(heights.audio, 40);
    EXPECT_FLOAT_EQ(heights.title, 30);
    EXPECT_DOUBLE_EQ(TLConfig::pixelsPerSecond(), 24.5);
    // A colour is written as red, green and blue from 0 to 255 and an opacity up to 1, parted by
    // colons: "255:0:0:1" is opaque red.
    EXPECT_EQ(TLConfig::sliderColor(), QColor(255, 0, 0));
    EXPECT_EQ(TLConfig::soundTextColor()->blue(), 255);
    EXPECT_TRUE(TLConfig::useRuler());
    EXPECT_TRUE(TLConfig::showAudioWaveasForground());
    EXPECT_TRUE(TLConfig::mouseSeekAble());
    EXPECT_FLOAT_EQ(TLConfig::mediaTextOffsetX(), 3.5f);
    EXPECT_EQ(TLConfig::imagePosition(), 2);
    EXPECT_EQ(TLConfig::audioWaveSamples(), 20);
    // One key feeds two stores: audioWaveSamples has to arrive in TLConfig, checked above, and
    // here as well.
    EXPECT_EQ(CodaraConfig::audioWaveSamples(), 20);
}

TEST_F(TimelineConfigureTest, AMissingKeyWritesItsNeutralValueExceptTheOptionalColoursAndTheZoom)
{
    const QColor kept(10, 20, 30);
    // Values other than the neutral ones go in first. On an empty store a neutral result could not
    // be told from a setting that was left alone.
    TLConfig::setEffectTextColor(kept);
    TLConfig::setMusicTextColor(kept);
    TLConfig::setSoundTextColor(kept);
    TLConfig::setSubtitleTextColor(kept);
    TLConfig::setSubtitle2TextColor(kept);
    TLConfig::setSliderColor(kept);
    TLConfig::setUseRuler(true);
    TLConfig::setMediaTextOffsetY(7);
    TLConfig::setPixelsPerSecond(30);

    const TimelineLaneHeights heights = TimelineConfigure::apply({});
    EXPECT_FLOAT_EQ(heights.video, 0);
    // The five text colours are optional and keep what was stored. The slider colour below is not
    // one of them and falls back to white.
    for (const auto& colour : { TLConfig::effectTextColor(), TLConfig::musicTextColor(), TLConfig::soundTextColor(),
             TLConfig::subtitleTextColor(), TLConfig::subtitle2TextColor() })
        EXPECT_EQ(colour, kept);
    EXPECT_EQ(TLConfig::sliderColor(), QColor(Qt::white));
    EXPECT_FALSE(TLConfig::useRuler());
    EXPECT_FLOAT_EQ(TLConfig::mediaTextOffsetY(), 0);
    // A zoom of 0 would leave the timeline without a width: the stored one stays.
    EXPECT_DOUBLE_EQ(TLConfig::pixelsPerSecond(), 30);
}

TEST_F(TimelineConfigureTest, TheListIsReadFromTheSkinBundle)
{
    BundleFixture fixture;
    const QString bundle = fixture.makeBundle(QStringLiteral("skin"), QStringLiteral("com.skin"));
    ASSERT_TRUE(mv::writePropertyListFile(bundle + QStringLiteral("/TimelineConfigure.plist"),
        QVariantMap { { QStringLiteral("audioTrackHeight"), 44 } }, mv::PlistFormat::Xml));
    ResourceBundle::setSearchFolders({ fixture.root() });
    EXPECT_FLOAT_EQ(TimelineConfigure::loadTimelinePropertyList().audio, 44);
    // Without a bundle the list counts as empty, so the height is 0 as for a missing key. It also
    // shows that the 44 read before is not kept.
    ResourceBundle::setSearchFolders({ QStringLiteral("/nonexistent") });
    EXPECT_FLOAT_EQ(TimelineConfigure::loadTimelinePropertyList().audio, 0);
    // Clears the folders again so that later tests do not search the nonexistent one.
    ResourceBundle::setSearchFolders({});
}

TEST(TimelineScrollerDressingTest, SmallScrollersForKnobsUpToNinePointsAndCentredKnobs)
{
    // The limit lies between 9 and 10, so both neighbours are tried.
    const struct {
        int knobHeight;
        bool small;
    } cases[] = { { 8, true }, { 9, true }, { 10, false }, { 12, false } };
    for (const auto& entry : cases) {
        const auto dressing
            = TimelineScrollerDressing::from({ 30, 14 }, { 30, entry.knobHeight }, { 14, 30 }, { 10, 30 });
        EXPECT_EQ(dressing.small, entry.small) << entry.knobHeight;
        // The knob is centred across the bar: 14 - 8 leaves 6, so 3 on either side. A 9 point knob
        // gives 2.5, which the division by 2.0 preserves.
        EXPECT_DOUBLE_EQ(dressing.yDetal, (14 - entry.knobHeight) / 2.0);
        // This comes from the vertical pair of sizes, (14 - 10) / 2, and so does not depend on the
        // knob height under test.
        EXPECT_DOUBLE_EQ(dressing.xDetal, 2);
    }
}

// ---- media typing ------------------------------------------------------------------------------

class MediaTypingTest : public ::testing::Test {
protected:
    // Installs a probe that notes the name of the file it is asked about and answers from words in
    // the path: "unreadable" has no facts, "song" has sound without picture, and anything else has
    // both, with a width of 1918 or 1920.
    void SetUp() override
    {
        TimelineMediaTyping::setProbe([this](const QString& path) -> std::optional<TimelineMediaTyping::MediaFacts> {
            asked.append(QFileInfo(path).fileName());
            if (path.contains(QStringLiteral("unreadable")))
                return std::nullopt;
            if (path.contains(QStringLiteral("song")))
                return TimelineMediaTyping::MediaFacts { false, true, 0 }; // a cover picture is no picture stream
            return TimelineMediaTyping::MediaFacts { true, true, path.contains(QStringLiteral("1918")) ? 1918 : 1920 };
        });
    }
    // The probe holds a pointer to this test object and must not outlive it.
    void TearDown() override { TimelineMediaTyping::setProbe({}); }
    QStringList asked;
};

TEST_F(MediaTypingTest, FilesAreTypedByPictureSoundAndWidth)
{
    // Pictures, .vob and .SWF files are settled by their suffix in either case, without asking the
    // probe. The others depend on its answer: a picture makes a video unless its width is 1918,
    // sound alone makes music, and no answer makes none.
    const struct {
        const char* path;
        int32_t code;
        bool asksCodec;
    } cases[] = {
        { "", TLMediaTypeNone, false },
        { "/p/photo.JPG", TLMediaTypeImage, false },
        { "/p/photo.png", TLMediaTypeImage, false },
        { "/m/film.vob", TLMediaTypeNone, false },
        { "/m/film.SWF", TLMediaTypeNone, false },
        { "/m/film.mov", TLMediaTypeVideo, true },
        { "/m/film-1918.mov", TLMediaTypeNone, true },
        { "/s/song.m4a", TLMediaTypeMusic, true },
        { "/x/unreadable.mov", TLMediaTypeNone, true },
    };
    for (const auto& entry : cases) {
        // Each case starts without a memo, so that asked shows what this path alone needs.
        TimelineMediaTyping::forgetMemo();
        asked.clear();
        EXPECT_EQ(TimelineMediaTyping::checkMediaFileTypeByPath(QLatin1String(entry.path)), entry.code) << entry.path;
        EXPECT_EQ(!asked.isEmpty(), entry.asksCodec) << entry.path;
    }
}

TEST_F(MediaTypingTest, TheSameFileTwiceInARowAsksTheCodecOnce)
{
    TimelineMediaTyping::forgetMemo();
    EXPECT_EQ(TimelineMediaTyping::checkMediaFileTypeByPath(QStringLiteral("/m/a.mov")), TLMediaTypeVideo);
    EXPECT_EQ(TimelineMediaTyping::checkMediaFileTypeByPath(QStringLiteral("/m/a.mov")), TLMediaTypeVideo);
    EXPECT_EQ(asked, QStringList { QStringLiteral("a.mov") });
    // A file typed none is asked again (it may have been written meanwhile), and one memo serves
    // every path: another file in between makes the first one asked again.
    TimelineMediaTyping::checkMediaFileTypeByPath(QStringLiteral("/x/unreadable.mov"));
    TimelineMediaTyping::checkMediaFileTypeByPath(QStringLiteral("/x/unreadable.mov"));
    TimelineMediaTyping::checkMediaFileTypeByPath(QStringLiteral("/m/a.mov"));
    // One question for the first a.mov, two for the unreadable file and one more for a.mov, whose
    // memo was lost in between: 1 + 2 + 1 = 4.
    EXPECT_EQ(asked.size(), 4);
}

TEST_F(MediaTypingTest, TheImportsLighterChecks)
{
    // A path of a capture device counts as an image by its beginning, as it has no suffix to go
    // by.
    EXPECT_TRUE(TimelineMediaTyping::isImageFile(QStringLiteral("DeviceCapture://camera/IMG_1")));
    EXPECT_TRUE(TimelineMediaTyping::isImageFile(QStringLiteral("/p/a.jpeg")));
    EXPECT_FALSE(TimelineMediaTyping::isImageFile(QStringLiteral("/m/a.mov")));
    // The width plays no part here: the full check types a film 1918 wide as none, while this one
    // accepts it.
    EXPECT_TRUE(TimelineMediaTyping::isVideoFile(QStringLiteral("/m/a-1918.mov")));
    EXPECT_FALSE(TimelineMediaTyping::isVideoFile(QStringLiteral("/s/song.mp3")));
    // Sound alone is enough for support, though it does not make a video; a file the probe cannot
    // read is refused.
    EXPECT_TRUE(TimelineMediaTyping::supportFile(QStringLiteral("/s/song.mp3")));
    EXPECT_FALSE(TimelineMediaTyping::supportFile(QStringLiteral("/x/unreadable.mov")));
}

// ---- the edition's controller ------------------------------------------------------------------

class EditionTimelineTest : public TimelineTest {
protected:
    HBTimelineViewController& makeEdition()
    {
        TimelineViewController::Parts parts;
        parts.document.undoManager = [this] { return &undo_; };
        auto made = TimelineViewController::timelineViewController<HBTimelineViewController>(slideshow_, parts);
        // The pointer is taken before the move, which leaves made empty. controller_ owns the
        // object from then on.
        edition_ = made.get();
        controller_ = std::move(made);
        return *edition_;
    }
    HBTimelineViewController* edition_ = nullptr;
};

TEST_F(EditionTimelineTest, TheEffectLaneSitsOnTheVideoLanesBottomEdge)
{
    slideshow_->addSoundTrack();
    slideshow_->addTitleTrack();
    HBTimelineViewController& edition = makeEdition();
    EXPECT_DOUBLE_EQ(edition.timelineFrameForEffectTrackView().y(), 140);
    // Lane frames measure y upwards from the bottom of the timeline, so equal values mean a common
    // bottom edge.
    EXPECT_DOUBLE_EQ(edition.timelineFrameForEffectTrackView().y(), edition.timelineFrameForVideoTrackView().y());

    edition.view()->resize(800, 240);
    edition.view()->show();
    // The container begins at 53, right of the column that holds the lane names, and ends at 53 +
    // 745 = 798 of the 800 pixels.
    EXPECT_EQ(edition.timelineContainer()->geometry(), QRect(53, 0, 745, 240));
    EXPECT_EQ(edition.horzScroller()->maximumHeight(), TimelineScrollerDressing::kRegularThickness);
}

// Every lane is named in the column left of the timeline, level with its band, and the names
// follow the lanes when the timeline scrolls up.
TEST_F(EditionTimelineTest, EachLaneIsNamedLevelWithItsBand)
{
    slideshow_->addSoundTrack();
    slideshow_->addTitleTrack();
    HBTimelineViewController& edition = makeEdition();
    edition.view()->resize(800, 150);
    edition.view()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(edition.view()));
    TimelineLaneHeaders* headers = edition.laneHeaders();
    ASSERT_NE(headers, nullptr);
    EXPECT_EQ(headers->geometry(), QRect(0, 0, 53, 150));

    TLTimeLineView& root = *edition.timelineView();
    // Compares names, tops and heights of the headers with the lanes as they stand at the moment
    // of the call, so it can run again after scrolling. The effect lane has no name of its own in
    // the list.
    const auto levelWithTheirLanes = [&] {
        const QList<TimelineLaneHeaders::Header> shown = headers->headers();
        QStringList names;
        for (const auto& header : shown)
            names << header.name;
        EXPECT_EQ(names, QString("Video|Sound 1|Sound 2|Title 1|Title 2").split('|'));
        std::vector<TLTrackView*> lanes { root.videoTrackView() };
        for (TLTrackView* lane : root.audioTrackGroup())
            lanes.push_back(lane);
        for (TLTrackView* lane : root.titleTrackGroup())
            lanes.push_back(lane);
        // Headers and lanes are paired by index in the order video, audio, title. Unequal counts
        // have to stop the comparison before the loop reads past an end.
        ASSERT_EQ(lanes.size(), static_cast<size_t>(shown.size()));
        for (size_t i = 0; i < lanes.size(); ++i) {
            const QRectF frame = lanes[i]->frame();
            // bottom() is y plus height, which is the upper edge on screen because y grows
            // upwards. In a timeline 200 high, a lane at y 140 with height 40 has bottom() 180 and
            // so begins 20 below the top. mapTo() then adds the offset of the scrolled timeline
            // within the view.
            const QPoint top = root.mapTo(edition.view(), QPoint(0, static_cast<int>(root.height() - frame.bottom())));
            EXPECT_EQ(shown[static_cast<qsizetype>(i)].rect.top(), top.y()) << names[static_cast<qsizetype>(i)].toStdString();
            EXPECT_EQ(shown[static_cast<qsizetype>(i)].rect.height(), static_cast<int>(frame.height()));
        }
    };
    levelWithTheirLanes();
    edition.timelineContainer()->verticalScrollBar()->setValue(40);
    // Lets pending events run, so that the headers have caught up with the scrolled lanes before
    // they are compared.
    QCoreApplication::processEvents();
    levelWithTheirLanes();
}

TEST_F(EditionTimelineTest, SkinFilesByKindAndTrack)
{
    // Audio track 0 uses the Music files and track 1 the Sound files. Title track 0 has no number
    // in its file name, while track 2 carries a 2. The flag true picks the Selected variant.
    const struct {
        QString actual;
        const char* expected;
    } cases[] = {
        { HBTimelineViewController::quartzForegroundName(1), "Kenburns.png" },
        { HBTimelineViewController::quartzForegroundName(2), "Trans.png" },
        { HBTimelineViewController::quartzForegroundName(3), "Style.png" },
        { HBTimelineViewController::musicBackgroundName(0, false), "TL_Music_Background.png" },
        { HBTimelineViewController::musicBackgroundName(1, true), "TL_Sound_Background_Selected.png" },
        { HBTimelineViewController::titleBackgroundName(0, true), "TL_Title_Background_Selected.png" },
        { HBTimelineViewController::titleBackgroundName(2, false), "TL_Title_Background2.png" },
        { HBTimelineViewController::musicSettingName(1), "Sound_Setting.png" },
        { HBTimelineViewController::subtitleSettingName(0), "Subtitle_Setting.png" },
    };
    for (const auto& entry : cases)
        EXPECT_EQ(entry.actual, QLatin1String(entry.expected));

    // A movie clip's skins are the media backgrounds, as the skin bundle holds them.
    BundleFixture::writeImage(bundle_ + QStringLiteral("/Images/TL_Media_Background_Selected.png"), Qt::red);
    BundleFixture::writeImage(bundle_ + QStringLiteral("/Images/TL_Media_Background_Normal.png"), Qt::blue);
    // An image or a failed lookup cached earlier could hide the files just written.
    KDSkin::clearCache();
    HBTimelineViewController& edition = makeEdition();
    EXPECT_EQ(edition.timelineImageForSelectedMovieBackground()->pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(edition.timelineImageForMovieBackground()->pixelColor(0, 0), QColor(Qt::blue));
    KDSkin::clearCache();
}

} // namespace
