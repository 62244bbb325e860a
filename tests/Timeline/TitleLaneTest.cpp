/*
 * Drives title lanes and title views through mouse drags, drops, menus and settings, using a fake
 * controller that records the calls it receives. The fixture loads a timeline view from the fake
 * storyboard, inserts a view for each title of lane 0 and clears the call log, so a test then
 * reads the log to see which edits a gesture sent and with what times. The later layout tests use
 * no lane gestures: they place one title view on skins of a known height and compare its text
 * rectangles. Settings are global, so a fresh in-memory store is installed before they are
 * changed.
 */
#include <FakeTimeline.h>
#include <SoundTitleTimeline.h>

#include <TLConfig.h>
#include <TLPasteboard.h>
#include <TLTimeLineView.h>
#include <TLTitleTrackView.h>
#include <Localization.h>
#include <UserDefaults.h>

#include <QMimeData>

#include <gtest/gtest.h>

namespace {

// Title lane 0: "Hello" 1 s .. 4 s, then "World" (with a second line) 6 s .. 10 s.
FakeStoryboard twoTitles()
{
    // A title is given as start, duration, template name and lines, so 6.0 and 4.0 put "World" at
    // 6 s to 10 s. Lane 1 is left empty for the tests that drop or insert there.
    FakeStoryboard board = FakeStoryboard::K();
    board.titleTracks = { { { 1.0, 3.0, "Classic", { "Hello" } }, { 6.0, 4.0, "Banner", { "World", "again" } } },
                          {} };
    return board;
}

class TitleLaneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The store is replaced before the first setting is written, so switches turned on by an
        // earlier test do not reach this one.
        mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>());
        TLConfig::setPixelsPerSecond(50.0);
        loadSoundTitleTimeline(view_, fake_);
        // The title views are inserted by hand in ascending order, so that view i stands for title
        // i of the storyboard.
        for (int64_t i = 0; i < 2; ++i)
            lane(0)->insertSubviewAtIndex(i);
        // The scale is read back from the view because it need not equal the configured 50;
        // time-to-pixel sums in the tests have to use the view's own value.
        pps_ = view_.pixelsPerSecond();
        // Loading also talks to the fake, so the log is emptied to let tests count just the calls
        // they cause.
        fake_.clearCalls();
    }

    TLTitleTrackView* lane(size_t index) { return static_cast<TLTitleTrackView*>(view_.titleTrackGroup().at(index)); }

    // Plays a whole trim gesture: press 2 pixels inside the chosen edge, drag to the wanted time,
    // then finish with updateForMouseDragged. An ASSERT that fails here leaves this helper but not
    // the test that called it.
    void trim(int64_t index, bool rightEdge, double toSeconds)
    {
        TLTitleTrackView* l = lane(0);
        const QRectF f = l->clipFrameAtIndex(index);
        // The press has to fall within the trim zone at the clip's edge; a press in the middle
        // would not arm a bound.
        const QPointF grab(rightEdge ? f.right() - 2.0 : f.left() + 2.0, f.center().y());
        l->mouseDown(grab, false, false, 1);
        ASSERT_TRUE(rightEdge ? l->readyToDragRightBound() : l->readyToDragLeftBound());
        // The edge follows the pointer's absolute position, without the 2 pixels of the grab:
        // dragging to 5 s is expected to give 5.0 within a thousandth.
        l->draggedMouse(QPointF(toSeconds * pps_, f.center().y()));
        ASSERT_TRUE(l->isSubTitleBeDragged());
        l->updateForMouseDragged();
        EXPECT_FALSE(l->isSubTitleBeDragged());
    }

    // Declared before view_, so it is destroyed after the view that was loaded with it.
    FakeTimelineController fake_ { twoTitles() };
    TLTimeLineView view_;
    double pps_ = 0.0;
};

// The first line of a title becomes the sub title string and the second the sub context, while the
// template name is read separately as the effect name.
TEST_F(TitleLaneTest, ClipViewsShowTheTitlesLines)
{
    const TLTitleView* second = lane(0)->titleViewAtIndex(1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->subTitleString(), "World");
    EXPECT_EQ(second->subContext(), "again");
    EXPECT_EQ(second->effectName(), "Banner");
    EXPECT_EQ(lane(0)->indexOfClipView(second), 1);
}

// The drop point is given in pixels and has to reach the controller as a time, together with the
// index of the lane that took the drop, here 1.
TEST_F(TitleLaneTest, DropLandsAtThePointersTimeOnItsOwnLane)
{
    lane(1)->dropTitles({ "Classic" }, 300.0f);
    const auto calls = fake_.callsNamed("timelineAddSubTitles");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_DOUBLE_EQ(calls[0].args[1].toDouble(), view_.pixel2Time(300.0f));
    EXPECT_EQ(calls[0].args[2].toLongLong(), 1);
}

// The title's end stays at 10 s while its left edge moves, so start and duration change together.
// Dragging to 2 s is held at 4 s and gives a duration of 6 s; dragging to 9.5 s is held at 9 s and
// leaves 1 s.
TEST_F(TitleLaneTest, LeftEdgeStopsAtThePreviousTitlesEnd)
{
    // The fake lets the second title's left edge go up to 9 s; the first title ends at 4 s.
    struct Case {
        const char* name;
        double toSeconds;
        double start;
    };
    const Case cases[] = {
        { "inside", 5.0, 5.0 },
        { "over the previous title", 2.0, 4.0 },
        { "past the maximum", 9.5, 9.0 },
    };
    for (const Case& c : cases) {
        // Without this the second case would find two updates and the size check would stop the
        // test.
        fake_.clearCalls();
        trim(1, false, c.toSeconds);
        const auto update = fake_.callsNamed("timelineUpdateSubTitleTrackStartDuration");
        ASSERT_EQ(update.size(), 1u) << c.name;
        EXPECT_NEAR(update[0].args[1].toDouble(), c.start, 1e-3) << c.name;
        EXPECT_NEAR(update[0].args[2].toDouble(), 10.0 - c.start, 1e-3) << c.name;
        // The log is reduced to announcements and updates, since other queries may lie between
        // them. What remains must be one announcement followed by one update: the controller is
        // told of the change before it happens.
        std::vector<QString> edits;
        for (const FakeCall& call : fake_.calls()) {
            if (call.name.startsWith("timelineWillModify") || call.name.startsWith("timelineUpdate"))
                edits.push_back(call.name);
        }
        EXPECT_EQ(edits, (std::vector<QString> { "timelineWillModifySubtitles", "timelineUpdateSubTitleTrackStartDuration" }))
            << c.name;
    }
}

// "Hello" starts at 1 s, so an end held at the 2 s minimum gives a duration of 1 s. An end at 30 s
// gives 29 s although "World" starts at 6 s: the following title does not limit this edge.
TEST_F(TitleLaneTest, RightEdgeHasOnlyALowerLimit)
{
    trim(0, true, 0.5); // the fake's minimum: 2 s
    trim(0, true, 30.0);
    const auto update = fake_.callsNamed("timelineUpdateSubTitleDuration");
    // The log is not cleared between the two trims, so their updates are read in order as entries
    // 0 and 1.
    ASSERT_EQ(update.size(), 2u);
    EXPECT_NEAR(update[0].args[1].toDouble(), 1.0, 1e-3);
    EXPECT_NEAR(update[1].args[1].toDouble(), 29.0, 1e-3);
}

TEST_F(TitleLaneTest, SelectedTitlesMoveWithinTheirLane)
{
    TLTitleTrackView* l = lane(0);
    // A single click in the middle selects the title, which moveSelectedBy depends on.
    l->mouseDown(l->clipFrameAtIndex(0).center(), false, false, 1);
    l->moveSelectedBy(static_cast<float>(5.0 * pps_)); // stops against "World" at 6 s
    const auto moves = fake_.callsNamed("timelineMoveTitles");
    ASSERT_EQ(moves.size(), 1u);
    // "Hello" ends at 4 s and has 2 s of room before 6 s, so the 5 s asked for shrink to 2 and the
    // new start is 1 + 2 = 3 s.
    EXPECT_NEAR(moves[0].args[1].toDouble(), 3.0, 1e-3);

    QMimeData pasteboard;
    TLDeclareTrackMove(pasteboard, TLTitleTrackViewClassName);
    EXPECT_TRUE(l->acceptsMove(pasteboard, l));
    // Both lanes have the same class, so the class name alone does not make a move acceptable: the
    // source must be the lane itself.
    EXPECT_FALSE(lane(1)->acceptsMove(pasteboard, l));
    // Declaring again replaces the earlier class name on the same pasteboard. The source is still
    // this lane, so it is the name that causes the refusal.
    TLDeclareTrackMove(pasteboard, TLAudioTrackViewClassName);
    EXPECT_FALSE(l->acceptsMove(pasteboard, l));
}

TEST_F(TitleLaneTest, SettingItemsEditTheTitleOrItsDuration)
{
    TLConfig::setShowSettingForTitle(true);
    TLTitleView* second = lane(0)->titleViewAtIndex(1);
    const QString edit = mv::localizedString("Lan_Subtitle_Edit");
    const QString duration = mv::localizedString("Lan_SetDuration");
    // Selecting twice in a row must not add the menu items twice; the check below expects exactly
    // two entries.
    second->setIsSelected(true);
    second->setIsSelected(true);
    EXPECT_EQ(second->settingMenuTitles(), (QStringList { edit, duration }));

    // An item is recognised by its localized title, and the call it causes carries the title's
    // index in the lane, 1 for "World".
    second->popupButtonClick(duration);
    second->popupButtonClick(edit);
    const auto durations = fake_.callsNamed("timelineSettingDurationForTitleViewAtIndex");
    ASSERT_EQ(durations.size(), 1u);
    EXPECT_EQ(durations[0].args[0].toLongLong(), 1);
    const auto edits = fake_.callsNamed("timelineEditSubtitleAtIndex");
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_EQ(edits[0].args[0].toLongLong(), 1);
}

TEST_F(TitleLaneTest, WithTheTemplateNameShownTheEditButtonStandsInForTheMenu)
{
    // Both switches are set before the view is made, because the edit button is decided when the
    // title is inserted.
    TLConfig::setShowSubtitleEffectName(true);
    TLConfig::setShowSettingForTitle(true);
    // A title without lines, made now, reads the placeholder and shows its edit button at once.
    fake_.storyboard.titleTracks[1] = { { 2.0, 3.0, "Classic", {} } };
    // The storyboard gets the title first and the view is inserted afterwards, as the new view is
    // filled from the model at that index.
    lane(1)->insertSubviewAtIndex(0);
    TLTitleView* made = lane(1)->titleViewAtIndex(0);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->mainContext(), "Please input text here");
    EXPECT_TRUE(made->editButtonVisible());
    made->setIsSelected(true);
    // The title is selected and its setting control is on, yet the menu stays empty, as the edit
    // button takes its place.
    EXPECT_TRUE(made->settingMenuTitles().isEmpty());

    // With the titles' setting control switched off a new title shows no edit button.
    TLConfig::setShowSettingForTitle(false);
    auto& titles = fake_.storyboard.titleTracks[1];
    // Put in front of the title at 2 s, the new one has index 0 and the lane stays in time order.
    titles.insert(titles.begin(), { 0.0, 1.0, "Classic", {} });
    lane(1)->insertSubviewAtIndex(0);
    ASSERT_NE(lane(1)->titleViewAtIndex(0), nullptr);
    EXPECT_FALSE(lane(1)->titleViewAtIndex(0)->editButtonVisible());
}

// The controller with title skins 40 high (or `normalHeight`), 4 more when selected.
class SkinnedTitles : public FakeTimelineController {
public:
    explicit SkinnedTitles(FakeStoryboard board, int normalHeight = 40)
        : FakeTimelineController(std::move(board))
        , normalHeight_(normalHeight)
    {
    }
    // Each title gets the same skin whatever its index, so the layout depends on the height alone.
    std::optional<QImage> timelineNormalTitleBackground(int64_t) override { return skin(normalHeight_); }
    std::optional<QImage> timelineSelectedTitleBackground(int64_t) override { return skin(normalHeight_ + 4); }

private:
    int normalHeight_;
    static QImage skin(int height)
    {
        // A new QImage has undefined pixels until it is filled.
        QImage image(30, height, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::gray);
        return image;
    }
};

// A title "Hello" of the template "Banner", 300 wide and `frameHeight` high, on title skins
// `skinHeight` high (4 more when selected).
struct TitleOnSkin {
    // The order matters: the view needs its datasource before loadView, and the title's lane can
    // be taken from the track group only once the view is loaded.
    TitleOnSkin(int skinHeight, double frameHeight)
        : fake(twoTitles(), skinHeight)
    {
        view.resize(1000, 260);
        view.setDatasource(&fake);
        view.setDelegate(&fake);
        view.loadView();
        title.setTimelineView(&view);
        title.setTrackView(view.titleTrackGroup().at(0));
        title.setFrame(QRectF(0, 0, 300, frameHeight));
        title.setEffectName("Banner");
        title.setMainContext("Hello");
    }

    // Members are destroyed in reverse, so the title goes before the view it points to, and the
    // view before its controller.
    SkinnedTitles fake;
    TLTimeLineView view;
    TLTitleView title;
};

TEST(TitleViewLayout, TheTemplateNameTakesTheUpperHalfAndTheFirstLineTheLower)
{
    mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>());
    TitleOnSkin clip(40, 50);
    TLTitleView& title = clip.title;
    // Unselected, the lines lie over the skin at its selected height: 4 taller, the top kept.
    const QRectF normal = title.backGroundRect();
    // The rectangles below are built on this height, so the test stops here if it differs.
    ASSERT_EQ(normal.height(), 40.0);
    // The rectangle reaches 4 lower and ends at the same top: normal y + 40 equals (normal y - 4)
    // + 44. Its centre is thus 18 above the normal skin's lower edge, not 20.
    const QRectF skin(normal.x(), normal.y() - 4.0, normal.width(), 44.0);

    // Alone, the first line is centred on the skin.
    EXPECT_NEAR(title.titleRect().center().y(), skin.center().y(), 0.5);

    TLConfig::setShowSubtitleEffectName(true);
    const QRectF name = title.effectNameRect();
    const QRectF line = title.titleRect();
    // y up: a rectangle's y is its lower edge.
    EXPECT_GE(name.y(), skin.center().y() - 0.5);
    EXPECT_LE(line.y() + line.height(), skin.center().y() + 0.5);
    // The name's strip narrows to its text, centred.
    EXPECT_LT(name.width(), skin.width());
    EXPECT_NEAR(name.center().x(), skin.center().x(), 0.5);

    // With the second line shown, the name keeps to the top third and the second line lies
    // under the first.
    TLConfig::setShowSubtitleSubContext(true);
    // Two thirds of 44 is about 29.3, so the name may not reach lower than that above the skin's
    // lower edge.
    EXPECT_GE(title.effectNameRect().y(), skin.y() + skin.height() * 2.0 / 3.0 - 0.5);
    // QRectF's bottom() is y plus height, which with y up is the upper edge; the second line's top
    // therefore meets the first line's lower edge.
    EXPECT_DOUBLE_EQ(title.subTextRect().bottom(), title.titleRect().y());
}

// y up: whether two strips share any height.
bool overlap(const QRectF& a, const QRectF& b)
{
    // The comparisons are strict, so strips that merely touch do not overlap: 0 to 10 and 10 to 20
    // give false.
    return a.y() < b.y() + b.height() && b.y() < a.y() + a.height();
}

TEST(TitleViewLayout, TheFirstLineComesFirstWhenTheSkinHasNoRoomForTheOthers)
{
    struct Case {
        const char* what;
        int skinHeight;
        bool roomForAll;
    };
    const Case cases[] = {
        { "a skin one line high", 24, false },
        { "a skin of many lines", 120, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each pass starts from a fresh store; otherwise the second would measure the line alone
        // with both switches still on from the first.
        mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>());
        TLConfig::setSubtitleTextOffsetY(3.0f);
        TitleOnSkin clip(c.skinHeight, c.skinHeight + 6);
        TLTitleView& title = clip.title;
        title.setSubContext("and welcome");
        // Measured before the switches are set, as the reference for the skin that has no room.
        const QRectF alone = title.titleRect();

        TLConfig::setShowSubtitleEffectName(true);
        TLConfig::setShowSubtitleSubContext(true);
        // The switches only ask for the extra lines; whether they are shown also depends on the
        // skin's height.
        EXPECT_EQ(title.showsEffectName(), c.roomForAll);
        EXPECT_EQ(title.showsSubContext(), c.roomForAll);
        if (!c.roomForAll) {
            // The first line keeps the place it has alone.
            EXPECT_EQ(title.titleRect(), alone);
            continue;
        }
        const QRectF skin = title.backGroundRect();
        const QRectF name = title.effectNameRect();
        const QRectF line = title.titleRect();
        const QRectF second = title.subTextRect();
        EXPECT_FALSE(overlap(name, line));
        EXPECT_FALSE(overlap(line, second));
        EXPECT_GT(name.y(), line.y());
        // With y up, bottom() is the upper edge, so this keeps the name below the top of the skin.
        EXPECT_LE(name.bottom(), skin.bottom());
        // The text is laid out over the selected height, which reaches 4 below the normal skin, so
        // the second line may go that far down.
        EXPECT_GE(second.y(), skin.y() - 4.0);
    }
}

} // namespace
