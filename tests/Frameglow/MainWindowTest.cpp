/*
 * The tests build the main window from fake parts that write what the window asks of them into one
 * Record, then check the wiring, the layout, the stored frame and the closing from that record and
 * from the controller. The fixture's make() supplies the maker functions, a pretend screen and the
 * list of slideshows, and runs windowDidLoad(). The record and the list belong to the fixture and
 * outlive the controller, so a test can destroy the window and still read what its teardown did.
 * The title bar and the directory parsers are also tested, the parsers without a window.
 */
#include "SettingsFixture.h"

#include <FolistraParsers.h>
#include <Localization.h>
#include <MainWindowController.h>
#include <OVQMediaType.h>
#include <QuartzManager.h>
#include <VRImageBrowserView.h>

#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QSizeGrip>
#include <QTest>
#include <QWindow>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Who is whose delegate, and what the window asked of each part.
struct Record {
    // These pointers own nothing and are written by the fakes' setters, so one goes back to null
    // when the window itself passes null on its way out.
    MainToolPart* timelineDelegate = nullptr;
    MainToolPart* previewDelegate = nullptr;
    MainTimelinePart* toolTimeline = nullptr;
    MainPreviewPart* toolPreview = nullptr;
    OVQMediaViewController* toolBrowser = nullptr;
    OVQMediaViewController* topBarBrowser = nullptr;
    QWidget* toolPlayerBox = nullptr;
    MainWindowController* toolDelegate = nullptr;
    // The first two are what the makers were given, the third is what the timeline was told to
    // observe; the wiring test wants one and the same object in them.
    KDSlideshowPtr timelineSlideshow;
    KDSlideshowPtr previewSlideshow;
    KDSlideshowPtr observed;
    // Set by a test, not by a fake: it is the answer FakePreview gives to isRunning().
    bool previewRunning = false;
    // Calls in the order they came, across the parts. Building the window already logs some, so a
    // test that compares the whole list clears it first.
    QStringList calls;
};

class FakeTimeline final : public MainTimelinePart {
public:
    explicit FakeTimeline(Record& record) : record_(record) { }
    QWidget* view() override { return &view_; }
    void setDelegate(MainToolPart* toolBar) override { record_.timelineDelegate = toolBar; }
    void observeSlideshow(const KDSlideshowPtr& slideshow) override { record_.observed = slideshow; }
    // Drops whatever is observed, whichever slideshow is passed, so a null "observed" means that
    // the window did ask to stop.
    void stopObservingSlideshow(const KDSlideshowPtr&) override { record_.observed.reset(); }

private:
    Record& record_;
    QWidget view_;
};

// Stopping is logged but leaves previewRunning as the test set it, so isRunning() can still say
// true after stop().
class FakePreview final : public MainPreviewPart {
public:
    explicit FakePreview(Record& record) : record_(record) { }
    QWidget* view() override { return &view_; }
    void setDelegate(MainToolPart* toolBar) override { record_.previewDelegate = toolBar; }
    void setCanUpdate(bool canUpdate) override { record_.calls << QStringLiteral("canUpdate %1").arg(canUpdate); }
    bool isRunning() const override { return record_.previewRunning; }
    void stop() override { record_.calls << QStringLiteral("stop"); }

private:
    Record& record_;
    QWidget view_;
};

class FakeToolBar final : public MainToolPart {
public:
    explicit FakeToolBar(Record& record) : record_(record) { }
    QWidget* view() override { return &view_; }
    void setTimelineViewController(MainTimelinePart* timeline) override { record_.toolTimeline = timeline; }
    void setPlayViewController(MainPreviewPart* preview) override { record_.toolPreview = preview; }
    void setMediaViewController(OVQMediaViewController* browser) override { record_.toolBrowser = browser; }
    void setPlayerContainer(QWidget* playerBox) override { record_.toolPlayerBox = playerBox; }
    void setDelegate(MainWindowController* window) override { record_.toolDelegate = window; }
    void updateMediaTypeContanerPosition() override { record_.calls << QStringLiteral("media buttons"); }
    void stopKenburnsPreview() override { record_.calls << QStringLiteral("stop Ken Burns"); }
    void closeSubtitleEditor() override { record_.calls << QStringLiteral("close title editor"); }

private:
    Record& record_;
    QWidget view_;
};

// The button position request is left out of the log, unlike the tool bar's similar one, so it
// can't turn up in a compared call list.
class FakeTopBar final : public MainTopBarPart {
public:
    explicit FakeTopBar(Record& record) : record_(record) { }
    QWidget* view() override { return &view_; }
    void setMediaViewController(OVQMediaViewController* browser) override { record_.topBarBrowser = browser; }
    void updateMediaButtonPosition() override { }

private:
    Record& record_;
    QWidget view_;
};

class MainWindowTest : public SettingsTest {
protected:
    // Builds a loaded window on one screen of the given size. The makers capture the fixture and
    // the fakes keep a reference to its record, so the controller must be destroyed before the
    // fixture; as a local of the test body it is.
    std::unique_ptr<HBWindowController> make(QRect screen = QRect(0, 0, 1440, 900))
    {
        MainWindowController::Parts parts;
        parts.slideshows = slideshows_;
        parts.makers.timeline = [this](const KDSlideshowPtr& slideshow) {
            record_.timelineSlideshow = slideshow;
            return std::make_unique<FakeTimeline>(record_);
        };
        parts.makers.preview = [this](const KDSlideshowPtr& slideshow) {
            record_.previewSlideshow = slideshow;
            return std::make_unique<FakePreview>(record_);
        };
        parts.makers.toolBar = [this] { return std::make_unique<FakeToolBar>(record_); };
        parts.makers.topBar = [this] { return std::make_unique<FakeTopBar>(record_); };
        // Frames are worked out from this rectangle and not from the real monitor, which is what
        // lets the tests expect exact numbers on any machine.
        parts.screens = [screen] { return QList<QRect> {screen}; };
        parts.openSlideshow = [this](KDSlideshowPtr opened) { opened_.push_back(std::move(opened)); };
        auto controller = std::make_unique<HBWindowController>(std::move(parts));
        // The parts are moved into the controller above, so they can't be changed from here on;
        // loading is a separate call that the tests need before they look at the window.
        controller->windowDidLoad();
        return controller;
    }

    // Shared with the window, which fills it: it starts empty and holds one slideshow once make()
    // returns.
    SlideshowArrayPtr slideshows_ = std::make_shared<SlideshowArray>();
    Record record_;
    std::vector<KDSlideshowPtr> opened_;
};

} // namespace

TEST_F(MainWindowTest, AssemblesTheSlideshowThePartsAndWhoIsWhoseDelegate)
{
    auto controller = make();
    // An assertion that ends the test, because at(0) below needs an entry.
    ASSERT_EQ(slideshows_->count(), 1);
    const KDSlideshowPtr first = slideshows_->at(0);
    EXPECT_EQ(first->audioTracks().size(), 2u);
    EXPECT_EQ(first->titleTracks().size(), 2u);
    EXPECT_EQ(record_.timelineSlideshow, first);
    EXPECT_EQ(record_.previewSlideshow, first);
    EXPECT_EQ(record_.observed, first);

    // The record holds what the parts were told and the controller says what it has; comparing the
    // two shows that each part was given the window's own neighbours and not some other object.
    MainToolPart* toolBar = controller->middleToolViewController();
    EXPECT_EQ(record_.timelineDelegate, toolBar);
    EXPECT_EQ(record_.previewDelegate, toolBar);
    EXPECT_EQ(record_.toolTimeline, controller->timelineViewController());
    EXPECT_EQ(record_.toolPreview, controller->playViewController());
    EXPECT_EQ(record_.toolBrowser, controller->mediaViewController());
    EXPECT_EQ(record_.topBarBrowser, controller->mediaViewController());
    EXPECT_EQ(record_.toolPlayerBox, controller->playerBox());
    EXPECT_EQ(record_.toolDelegate, controller.get());
    // Looks for the entry without comparing the whole list, as the order and number of calls while
    // loading are not what is tested here.
    EXPECT_TRUE(record_.calls.contains(QStringLiteral("media buttons")));
    EXPECT_EQ(MainWindowController::windowController(), controller.get());
    EXPECT_EQ(controller->mediaViewController()->mediaTypes(), OVQAllMediaTypes());

    // The parts sit in their boxes, laid out as the layout rules say.
    EXPECT_EQ(controller->timelineViewController()->view()->parentWidget(), controller->timelineBox());
    EXPECT_EQ(controller->playViewController()->view()->parentWidget(), controller->playerBox());
    // The layout frames are y-up, with the origin at the bottom, so turning them into widget
    // rectangles takes the height of the view they lie in.
    const double height = controller->mainView()->height();
    // On the 1440 x 900 screen the default leaves 100 free on either side, 1440 - 200 = 1240, and
    // starts at the top. The height of 697.5 is rounded to 698.
    EXPECT_EQ(controller->window()->geometry(), QRect(100, 0, 1240, 698));
    EXPECT_EQ(controller->playerBox()->geometry(),
              MainWindowLayoutRules::toWidgetRect(controller->playerViewFrame(), height));
    EXPECT_EQ(controller->mediaViewController()->geometry(),
              MainWindowLayoutRules::toWidgetRect(controller->mediaViewFrame(), height));
    // Two empty rectangles would also pass the comparisons above, so the sizes are checked to be
    // real.
    EXPECT_GT(controller->playerBox()->width(), 0);
    EXPECT_GT(controller->mediaViewController()->width(), 0);

    // Destroying the window must take back what it handed out: the parts' delegates, the observed
    // slideshow and the static pointer to the controller, which would otherwise point at a dead
    // object.
    controller.reset();
    EXPECT_EQ(MainWindowController::windowController(), nullptr);
    EXPECT_EQ(record_.observed, nullptr);
    EXPECT_EQ(record_.timelineDelegate, nullptr);
    EXPECT_EQ(record_.toolDelegate, nullptr);
}

// Two slideshows go in and one comes out: the window replaces the list's content with a slideshow
// of its own, a different object with its two audio tracks, and hands the first project to
// openSlideshow. The second is neither kept nor passed on.
TEST_F(MainWindowTest, AProjectReadBeforeTheWindowIsCopiedIntoTheWindowsOwnSlideshow)
{
    auto project = std::make_shared<KDSlideshow>();
    auto second = std::make_shared<KDSlideshow>();
    slideshows_->append(std::vector<KDSlideshowPtr> {project, second});
    auto controller = make();
    ASSERT_EQ(slideshows_->count(), 1);
    EXPECT_NE(slideshows_->at(0), project);
    EXPECT_EQ(slideshows_->at(0)->audioTracks().size(), 2u);
    EXPECT_EQ(opened_, std::vector<KDSlideshowPtr> {project});
}

TEST_F(MainWindowTest, CloseStopsARunningPreviewAndTheFrameIsStoredAtResize)
{
    auto controller = make();
    // With the preview reported as running, closing has to stop it. The log is cleared next, so
    // the list below holds the calls of the closing alone, in their order: updates go off before
    // the stop.
    record_.previewRunning = true;
    record_.calls.clear();
    controller->windowWillClose();
    EXPECT_EQ(record_.calls, (QStringList {QStringLiteral("canUpdate 0"), QStringLiteral("stop"),
                                            QStringLiteral("close title editor")}));

    // The user's size is kept as it is, and stored y-up.
    controller->window()->resize(1000, 640);
    // Pins the top edge at 0, which the expected y below counts on.
    controller->window()->move(100, 0);
    controller->windowDidResize();
    EXPECT_EQ(controller->window()->size(), QSize(1000, 640));
    // Stored as x, y, width and height, where y is the distance from the screen's bottom to the
    // window's lower edge: 900 - 0 - 640 = 260.
    const QVariantList stored = defaults().object(QStringLiteral("windowframe"))->toList();
    ASSERT_EQ(stored.size(), 4);
    EXPECT_FLOAT_EQ(stored[0].toFloat(), 100);
    EXPECT_FLOAT_EQ(stored[1].toFloat(), 900 - 640);
    EXPECT_FLOAT_EQ(stored[2].toFloat(), 1000);
    EXPECT_FLOAT_EQ(stored[3].toFloat(), 640);
    // Only moved (as a window manager ends a maximised window's way back), it is stored too.
    controller->showWindow();
    // The window has to be on screen before the move, since the storing is now left to the
    // window's own events and no handler is called by hand.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(controller->window()));
    controller->window()->move(140, 20);
    // The move reaches the window through the event loop, so the test waits up to two seconds for
    // it. The new y is 900 - 20 - 640 = 240, and the size stays as it was.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return defaults().object(QStringLiteral("windowframe"))->toList() == QVariantList {140.f, 240.f, 1000.f, 640.f};
    }, 2000));
    controller.reset();

    // The next window takes the stored frame; a bad one falls back to the default.
    auto again = make();
    // The way back from the stored y: 900 - 240 - 640 = 20 from the top.
    EXPECT_EQ(again->window()->geometry(), QRect(140, 20, 1000, 640));
    again.reset();
    // The text reads as a float that is not a number, so the frame can't be used although the list
    // has its four entries.
    defaults().setObject(QStringLiteral("windowframe"), QVariantList {QStringLiteral("nan"), 0, 1000, 500});
    auto fallback = make();
    EXPECT_EQ(fallback->window()->geometry(), QRect(100, 0, 1240, 698));
}

// The window stored on a 1440 x 900 screen, started again on a 1024 x 768 one: it takes the
// whole screen, maximised, with every part in it and nothing cut off.
TEST_F(MainWindowTest, OnASmallScreenTheWindowTakesTheScreenAndAFrameStoredOnABiggerOneIsLeft)
{
    // This frame touches the top of a 900 high screen, 202.5 + 697.5 = 900, and ends at x = 1340,
    // well past the right edge of a 1024 wide one.
    defaults().setObject(QStringLiteral("windowframe"), QVariantList {100.f, 202.5f, 1240.f, 697.5f});
    auto controller = make(QRect(0, 0, 1024, 768));
    EXPECT_TRUE(controller->startsMaximized());
    KDTitleBarWindow* window = controller->window();
    EXPECT_EQ(window->geometry(), QRect(0, 0, 1020, 720));
    // A minimum size above the 1020 x 720 frame would make the toolkit enlarge the window again
    // and push parts of it off the screen.
    EXPECT_LE(window->minimumWidth(), 1020);
    EXPECT_LE(window->minimumHeight(), 720);
    controller->showWindow();
    EXPECT_TRUE(window->windowState().testFlag(Qt::WindowMaximized));
    // Laid out in the window it has: the preview at least 200 high, the browser beside it.
    EXPECT_GE(controller->playerBox()->height(), 200);
    EXPECT_GE(controller->mediaViewController()->width(), 380);
    EXPECT_FALSE(controller->mediaViewController()->geometry().intersects(controller->playerBox()->geometry()));
    // Maximised, the window stores no frame: the one of the bigger screen is kept for that screen.
    ASSERT_TRUE(window->isMaximized());
    // Called by hand on the maximised window, this is the step that would overwrite the stored
    // frame if the maximised state were not looked at.
    controller->windowDidResize();
    EXPECT_EQ(defaults().object(QStringLiteral("windowframe"))->toList(), (QVariantList {100.f, 202.5f, 1240.f, 697.5f}));
}

// The parsers turn the catalogues of effects and titles into media items, each naming its source.
// The two title parsers differ in the category they stand for: the first takes the catalogue's
// category 0, the second category 1.
TEST(FolistraParsers, TransitionsThemesAndTheTwoTitleCategories)
{
    const QStringList effects = OVQParserController::parserClassNames(QString(kOVQMediaTypeEffect));
    EXPECT_TRUE(effects.contains(QStringLiteral("TransitionDirectoryParser")));
    EXPECT_TRUE(effects.contains(QStringLiteral("ThemesDirectoryParser")));

    // The braces matter: with round brackets the line would declare a function that takes a
    // QString, not a parser.
    const TransitionDirectoryParser transitions {QString(kOVQMediaTypeEffect)};
    const ThemesDirectoryParser themes {QString(kOVQMediaTypeEffect)};
    EXPECT_EQ(transitions.mediaSource(), QStringLiteral("Transition"));
    EXPECT_EQ(themes.mediaSource(), QStringLiteral("Themes"));
    EXPECT_FALSE(transitions.custom());
    const QList<OVQMediaItem> listed = transitions.items();
    ASSERT_FALSE(listed.isEmpty());
    const auto catalogue = QuartzManager::effectQuartzResourceManager();
    // Equal sizes mean that no transition of the catalogue is dropped or listed twice over in
    // total, and the path below is the one the catalogue gives for the same name.
    EXPECT_EQ(listed.size(), catalogue->quartzNamesByType(QStringLiteral("Transition"))->size());
    EXPECT_EQ(listed.first().qtzType, QStringLiteral("effect"));
    EXPECT_EQ(listed.first().path, catalogue->quartzPathByName(listed.first().qtzName));
    EXPECT_FALSE(listed.first().path.isEmpty());

    const SubtitleDirectoryParser1 first {QString(kOVQMediaTypeSubtitle)};
    const SubtitleDirectoryParser2 second {QString(kOVQMediaTypeSubtitle)};
    const QStringList categories = QuartzManager::subtitleQuartzResourceManager()->category();
    // Ends the test early when there are fewer than two categories, as at(1) would be out of
    // range.
    ASSERT_GE(categories.size(), 2);
    EXPECT_EQ(first.mediaSource(), categories.at(0));
    EXPECT_EQ(second.mediaSource(), categories.at(1));
    ASSERT_FALSE(second.items().isEmpty());
    EXPECT_EQ(second.items().first().qtzType, QStringLiteral("subtitle"));
}

TEST_F(MainWindowTest, TheWindowManagerFramesTheWindowAndTheSkinnedBarCarriesTheMenus)
{
    auto controller = make();
    KDTitleBarWindow* window = controller->window();
    // The window manager's title bar, with the buttons users expect.
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(window->chrome(), KDTitleBarWindow::Chrome::WindowManager);
    window->setWindowTitle(QStringLiteral("Trip[*]"));
    window->setWindowModified(true);
    // Asking for the id creates the native window; before that windowHandle() can be null.
    window->winId();
    // The toolkit replaces the "[*]" in the title with a star while the window is marked as
    // modified.
    EXPECT_EQ(window->windowHandle()->title(), QStringLiteral("Trip*"));
    const Qt::WindowFlags buttons = window->windowHandle()->flags();
    // Either the close button is asked for by name, or the buttons are not customised and the
    // window manager gives its usual set.
    EXPECT_TRUE(buttons.testFlag(Qt::WindowCloseButtonHint) || !buttons.testFlag(Qt::CustomizeWindowHint));
    EXPECT_EQ(window->findChildren<QSizeGrip*>().size(), 0);

    // Under it the skinned bar, the window's menu bar.
    EXPECT_EQ(window->menuBar(), window->titleBarView());
    EXPECT_EQ(window->titleBarView()->height(), 22);
    window->menuBar()->addMenu(QStringLiteral("File"));
    // The menu was added through menuBar() and is counted on the title bar view: both are one
    // widget, which had no menu before.
    EXPECT_EQ(window->titleBarView()->actions().size(), 1);

    // Minimising stops the Ken Burns preview.
    record_.calls.clear();
    controller->windowWillMiniaturize();
    EXPECT_EQ(record_.calls, QStringList {QStringLiteral("stop Ken Burns")});
}

// A click on the bar's empty part never moves the window: under the window manager's title bar the
// bar is a menu bar only, and a skinned window moves only once the pointer has been dragged.
TEST_F(MainWindowTest, TheBarMovesTheWindowOnlyWhenDraggedAndOnlyWithoutTheWindowManagersTitleBar)
{
    // The same click and drag run against both kinds of window; only the outcome of the drag
    // differs.
    for (const KDTitleBarWindow::Chrome chrome : {KDTitleBarWindow::Chrome::WindowManager, KDTitleBarWindow::Chrome::Skinned}) {
        KDTitleBarWindow window(nullptr, chrome);
        window.setGeometry(100, 100, 600, 400);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QWidget* bar = window.titleBarView();
        // Twenty points in from the right end, where no menu lies, since none is added to these
        // windows.
        const QPoint empty(bar->width() - 20, bar->height() / 2);
        const QPoint before = window.pos();

        QTest::mousePress(bar, Qt::LeftButton, {}, empty);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, empty);
        EXPECT_EQ(window.pos(), before) << "a click moved the window";

        QTest::mousePress(bar, Qt::LeftButton, {}, empty);
        // Taken while the window is still where it was pressed, so that the drag's points are
        // fixed on the screen.
        const QPoint pressedAt = bar->mapToGlobal(empty);
        for (int step = 1; step <= 4; ++step) {
            // The pointer goes left on the screen, wherever the window has gone meanwhile.
            const QPoint global = pressedAt - QPoint(10 * step, 0);
            // The local position is worked out afresh at each step, because a skinned window moves
            // under the pointer and the same screen point then lies elsewhere on the bar.
            QMouseEvent move(QEvent::MouseMove, QPointF(bar->mapFromGlobal(global)), QPointF(global), Qt::NoButton,
                             Qt::LeftButton, {});
            QApplication::sendEvent(bar, &move);
        }
        QTest::mouseRelease(bar, Qt::LeftButton, {}, empty - QPoint(40, 0));
        // Four steps of 10 to the left make 40, so a window that stood at x = 100 ends at 60.
        if (chrome == KDTitleBarWindow::Chrome::Skinned)
            EXPECT_EQ(window.pos(), before - QPoint(40, 0)) << "a drag did not move the skinned window";
        else
            EXPECT_EQ(window.pos(), before) << "the menu bar moved a window that has a title bar";
    }
}

// A new user meets an empty window that says where the media go; the hint goes with the first clip
// and comes back when the project is emptied.
TEST_F(MainWindowTest, TheEmptyTimelineHintsWhereTheMediaGo)
{
    auto controller = make();
    controller->showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(controller->window()));
    QWidget* hint = controller->emptyTimelineHint();
    // Ends the test on a null hint, which the lines below would dereference.
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(qobject_cast<QLabel*>(hint)->text(), mv::localizedString(QStringLiteral("Lan_EmptyTimelineTip")));
    EXPECT_TRUE(controller->timelineBox()->rect().contains(hint->geometry()));
    // The label lies over the timeline box, so it must let clicks through to what is beneath it.
    EXPECT_TRUE(hint->testAttribute(Qt::WA_TransparentForMouseEvents));

    const KDSlideshowPtr slideshow = slideshows_->at(0);
    // A sound on the second audio track is enough to count as a clip; the hint does not wait for
    // pictures. The wait below gives the window time to hear of the change.
    slideshow->audioTrackAtIndex(1)->insertAudio(QStringLiteral("/music/song.m4a"), 3.0, 20.0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !hint->isVisible(); }, 2000));
    slideshow->clearAll();
    EXPECT_TRUE(QTest::qWaitFor([&] { return hint->isVisible(); }, 2000));
}

