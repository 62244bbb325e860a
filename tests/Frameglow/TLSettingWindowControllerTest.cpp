/*
 * Drives the timeline's duration panel with real key presses and window changes and checks what
 * reaches the slideshow. The controller gets the panel from makeDurationPanel and shows the chosen
 * object's duration in it. Typing changes only the panel; Return, or another window becoming
 * active, writes the value to the object at the index the panel was opened for. written_ counts
 * the writes that took effect, and archive() shows whether the document changed at all. The rules
 * for reading the text come first and need no window.
 */
#include "TimelineFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <TLSettingWindowController.h>
#include <TLTimeLineView.h>
#include <TLTrackView.h>
#include <clocale>
#include <cmath>
#include <limits>
#include <string>

namespace {

// The field's reading of typed text, under a comma-decimal locale (Qt's and the C library's), so
// that any reading or writing that follows the locale shows.
TEST(TLSettingWindowControllerRulesTest, TheFieldReadsTheLeadingNumberWithADotUnderEveryLocale)
{
    const QLocale previousQt;
    // Copied into a string because the next setlocale() call may overwrite the buffer it returns.
    const std::string previousC = std::setlocale(LC_ALL, nullptr);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "the de_DE.UTF-8 locale must be installed";

    const double infinity = std::numeric_limits<double>::infinity();
    // Reading stops where the text no longer continues a number: "2,5" gives 2 at the comma, "2e"
    // and "3e-x" lose an exponent without digits, and "s2" has no leading number and gives 0. Too
    // large a number becomes an infinity, too small a one 0.
    const struct {
        const char* text;
        double value;
    } cases[] = {
        { "2.5s", 2.5 }, { "abc", 0 }, { "", 0 }, { "-1", -1 }, { "  4", 4 }, { ".5", 0.5 }, { "+3", 3 },
        { "2,5", 2 }, { "1e1", 10 }, { "2e", 2 }, { "3e-x", 3 }, { "-", 0 }, { ".", 0 }, { "s2", 0 },
        { "1e999", infinity }, { "-1e999", -infinity }, { "1e-999", 0 },
    };
    for (const auto& entry : cases)
        EXPECT_EQ(TLSettingWindowController::doubleValue(QString::fromUtf8(entry.text)), entry.value) << entry.text;
    EXPECT_EQ(TimelineViewController::durationText(2.5), QStringLiteral("2.5"));

    // Infinity and NaN are refused along with 0 and negative numbers, so "1e999", read as infinity
    // above, cannot become a duration.
    for (const double good : { 2.5, 0.001, 4.0 })
        EXPECT_TRUE(TLSettingWindowController::isDuration(good)) << good;
    for (const double bad : { 0.0, -1.0, infinity, std::nan("") })
        EXPECT_FALSE(TLSettingWindowController::isDuration(bad)) << bad;

    QLocale::setDefault(previousQt);
    std::setlocale(LC_ALL, previousC.c_str());
}

// The real panel, opened by the controller as the timeline's menus open it, typed into with keys.
class TLSettingWindowControllerTest : public TimelineTest {
protected:
    void TearDown() override
    {
        elsewhere_.reset();
        TimelineTest::TearDown();
    }

    // Builds the controller with a factory that notes the panel in settings_ before giving it
    // away. The pointer does not own the panel, and it stays null until the factory has run.
    TimelineViewController& makeControllerWithPanel()
    {
        TimelineViewController::Parts parts;
        parts.document.undoManager = [this] { return &undo_; };
        parts.document.changed = [this](Document::Change change) { changes_.push_back(change); };
        parts.makeDurationPanel = [this]() -> std::unique_ptr<TimelineDurationPanel> {
            auto panel = TLSettingWindowController::windowController([this] { ++written_; });
            settings_ = panel.get();
            return panel;
        };
        parts.sampler = sampler_;
        controller_ = TimelineViewController::timelineViewController(slideshow_, std::move(parts));
        controller_->setDelegate(&toolBar_);
        return *controller_;
    }

    // Waits until the panel is the active window with its field focused.
    void waitForPanel()
    {
        ASSERT_NE(settings_, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(settings_));
        // An active window does not yet mean a focused field, and keys typed before that would not
        // test what a user sees.
        ASSERT_TRUE(QTest::qWaitFor([&] { return settings_->textFiled()->hasFocus(); }));
    }

    // Replaces the field's text key by key, as a user does after selecting all.
    void type(const QString& text)
    {
        QLineEdit* field = settings_->textFiled();
        field->selectAll();
        // The panel judges the text after each key, not at the end: "2.5" passes through "2" and
        // "2.", which both read as 2. A text starting with "0" would be put back at its first key.
        QTest::keyClicks(field, text);
    }
    void pressReturn() { QTest::keyClick(settings_->textFiled(), Qt::Key_Return); }

    // The user clicks another window: the panel stops being the active one.
    void clickElsewhere()
    {
        if (!elsewhere_) {
            elsewhere_ = std::make_unique<QWidget>();
            elsewhere_->resize(200, 100);
        }
        elsewhere_->show();
        elsewhere_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(elsewhere_.get()));
        // The panel hides in answer to losing its active state, which may come after the other
        // window is active, so this is waited for separately.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !settings_->isVisible(); }));
    }

    void addPhotos(int count)
    {
        for (int i = 1; i <= count; ++i)
            slideshow_->videoTrack()->addImage(photo(i));
    }
    KDAudioTrack& sound() { return *slideshow_->audioTrackAtIndex(0); }
    // The index counts quartz objects, and transitions are among them, so it is not the number of
    // a photo.
    double objectDuration(int64_t index) { return slideshow_->videoTrack()->quartzObjectAtIndex(index)->duration(); }

    TLSettingWindowController* settings_ = nullptr;
    // A write that leaves the duration as it was, or that finds no object at its index, is not
    // counted.
    int written_ = 0;
    std::unique_ptr<QWidget> elsewhere_;
};

TEST_F(TLSettingWindowControllerTest, ReturnWritesTheTypedDurationAndLeavingThePanelWritesItAgainAndClosesIt)
{
    addPhotos(3);
    TimelineViewController& controller = makeControllerWithPanel();
    const double before = objectDuration(1);
    // With a duration of 2.5 from the start, the checks after Return would prove nothing.
    ASSERT_NE(before, 2.5);
    controller.timelineSettingDurationForQuartzViewAtIndex(1);
    waitForPanel();
    EXPECT_EQ(settings_->windowTitle(), QStringLiteral("Set Duration"));
    EXPECT_EQ(settings_->lanTextFiled()->text(), QStringLiteral("Duration:"));
    EXPECT_EQ(settings_->textFiled()->text(), TimelineViewController::durationText(before));

    type(QStringLiteral("2.5"));
    EXPECT_DOUBLE_EQ(objectDuration(1), before); // nothing before editing ends
    pressReturn();
    EXPECT_DOUBLE_EQ(objectDuration(1), 2.5);
    // The following object has moved along: it starts where the shortened one now ends.
    EXPECT_DOUBLE_EQ(slideshow_->videoTrack()->quartzObjectAtIndex(2)->trackStart(),
        slideshow_->videoTrack()->quartzObjectAtIndex(1)->trackStart() + 2.5);
    EXPECT_TRUE(settings_->isVisible()); // the panel stays open after Return
    EXPECT_EQ(written_, 1);

    // Changed meanwhile: leaving the panel writes the field's value once more.
    ASSERT_TRUE(slideshow_->videoTrack()->updateQuartzObjectAtIndex(1, 6));
    clickElsewhere();
    EXPECT_DOUBLE_EQ(objectDuration(1), 2.5);
    // Neither Return nor closing the panel leaves a step on the undo stack.
    EXPECT_FALSE(undo_.canUndo());
}

TEST_F(TLSettingWindowControllerTest, TextThatIsNoPositiveNumberBringsTheLastDurationBackAndWritesNothing)
{
    addPhotos(3);
    TimelineViewController& controller = makeControllerWithPanel();
    const QString archived = QString::fromUtf8(archive());
    controller.timelineSettingDurationForQuartzViewAtIndex(0);
    waitForPanel();
    const QString shown = settings_->textFiled()->text();

    // An emptied field reads as 0, which is no duration, so the old text returns at once.
    QTest::keyClick(settings_->textFiled(), Qt::Key_Backspace); // the selected text goes
    EXPECT_EQ(settings_->textFiled()->text(), shown);
    for (const char* typed : { "0", "-", "x" }) {
        type(QString::fromUtf8(typed));
        EXPECT_EQ(settings_->textFiled()->text(), shown) << typed;
    }
    // A positive number becomes the value that comes back.
    type(QStringLiteral("3"));
    type(QStringLiteral("0"));
    // What comes back is the 3 typed just before, not the duration the panel opened with.
    EXPECT_EQ(settings_->textFiled()->text(), QStringLiteral("3"));
    EXPECT_DOUBLE_EQ(settings_->duration(), 3);
    // Even the accepted 3 has not reached the document, since neither Return was pressed nor the
    // panel left.
    EXPECT_EQ(QString::fromUtf8(archive()), archived);
    EXPECT_EQ(written_, 0);
}

TEST_F(TLSettingWindowControllerTest, ALengthenedTitlePushesTheTitlesItReachesAndKeepsItsStart)
{
    KDTitleTrack& titles = *slideshow_->firstTitleTrack();
    titles.insertTitle(QStringLiteral("Banner"), 1, 4);
    titles.insertTitle(QStringLiteral("Banner"), 7, 3);
    titles.insertTitle(QStringLiteral("Banner"), 11, 2);
    TimelineViewController& controller = makeControllerWithPanel();
    controller.timelineSettingDurationForTitleViewAtIndex(0, 0);
    waitForPanel();
    EXPECT_EQ(settings_->textFiled()->text(), QStringLiteral("4"));

    type(QStringLiteral("8"));
    pressReturn();
    // The first title now runs from 1 to 9 and reaches the second, which moves from 7 to 9 and
    // ends at 12. That reaches the third, which moves from 11 to 12. Both keep their lengths of 3
    // and 2.
    const std::vector<TLTimeRange> expected { { 1, 8 }, { 9, 3 }, { 12, 2 } };
    for (int64_t i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(titles.titleAtIndex(i)->trackStart(), expected[static_cast<size_t>(i)].start) << i;
        EXPECT_DOUBLE_EQ(titles.titleAtIndex(i)->duration(), expected[static_cast<size_t>(i)].duration) << i;
    }
    EXPECT_EQ(written_, 1);
}

TEST_F(TLSettingWindowControllerTest, ATransitionSharingACellWithAMovieGivesTheMovieItsOldShareBack)
{
    addPhotos(1);
    slideshow_->videoTrack()->addVideo(QStringLiteral("/movies/clip10.mov"));
    TimelineViewController& controller = makeControllerWithPanel();
    controller.timelineInsertTransition(QStringLiteral("Fade"), 0, 0, 1, 0);
    const KDVideoTrackPtr video = slideshow_->videoTrack();
    // Looks for the object directly before the movie clip; -1 remains if there is none.
    int64_t transition = -1;
    for (int64_t i = 0; i + 1 < video->quartzObjectCount(); ++i) {
        if (controller.timelineIsVideoAtIndex(i + 1) && !controller.timelineIsVideoAtIndex(i))
            transition = i;
    }
    ASSERT_GE(transition, 0) << "no object before the movie clip";
    ASSERT_TRUE(controller.timelineHasSameImageWithNextQuartzObjectAtIndex(transition));
    ASSERT_DOUBLE_EQ(objectDuration(transition), 4);
    const double movieBefore = objectDuration(transition + 1);

    controller.timelineSettingDurationForQuartzViewAtIndex(transition);
    waitForPanel();
    type(QStringLiteral("2"));
    pressReturn();
    EXPECT_DOUBLE_EQ(objectDuration(transition), 2);
    // Going from 4 to 2 seconds frees 2 seconds, and the movie gets half of them, 1 second, back.
    EXPECT_DOUBLE_EQ(objectDuration(transition + 1), movieBefore + 1);
}

TEST_F(TLSettingWindowControllerTest, UndoRightAfterADurationChangeUndoesTheStepBeforeIt)
{
    addPhotos(3);
    sound().addAudio(QStringLiteral("/music/a.mp3"), 20);
    TimelineViewController& controller = makeControllerWithPanel();
    // This leaves one step to undo, the removal of the sound. The last check of the test relies on
    // there being no other.
    act([&] {
        controller.timelineDeleteSelectedMediasAtTrackView(controller.timelineView()->audioTrackGroup().at(0));
        controller.timelineRemoveAudioAtIndex(0, 0);
    });
    ASSERT_EQ(sound().countOfMedias(), 0);
    changes_.clear();

    controller.timelineSettingDurationForQuartzViewAtIndex(1);
    waitForPanel();
    type(QStringLiteral("7"));
    clickElsewhere();
    EXPECT_DOUBLE_EQ(objectDuration(1), 7);
    EXPECT_EQ(written_, 1); // the second write changed nothing
    // The duration change registered no step of its own, so undo reaches past it and brings the
    // sound back while the 7 stays.
    undo_.undo();
    EXPECT_EQ(sound().countOfMedias(), 1);
    EXPECT_DOUBLE_EQ(objectDuration(1), 7);
    EXPECT_FALSE(undo_.canUndo());
}

TEST_F(TLSettingWindowControllerTest, AnIndexNoLongerInItsTrackIsNotWritten)
{
    addPhotos(3);
    KDTitleTrack& titles = *slideshow_->firstTitleTrack();
    titles.insertTitle(QStringLiteral("Banner"), 1, 4);
    TimelineViewController& controller = makeControllerWithPanel();
    // The last object is taken so that after its removal no other one moves up to the index the
    // panel holds.
    const int64_t last = slideshow_->videoTrack()->quartzObjectCount() - 1;

    controller.timelineSettingDurationForQuartzViewAtIndex(last);
    waitForPanel();
    slideshow_->videoTrack()->removeObjectFromMediasAtIndex(last);
    // Taken after the removal, so that any difference later can only come from the panel.
    const QByteArray before = archive();
    type(QStringLiteral("9"));
    pressReturn();
    // Leaving the panel is a second attempt to write, which must find nothing either.
    clickElsewhere();
    EXPECT_EQ(archive(), before);

    controller.timelineSettingDurationForTitleViewAtIndex(0, 0);
    waitForPanel();
    titles.removeObjectFromMediasAtIndex(0);
    type(QStringLiteral("9"));
    pressReturn();
    EXPECT_EQ(titles.countOfMedias(), 0);
    EXPECT_EQ(written_, 0);
}

} // namespace
