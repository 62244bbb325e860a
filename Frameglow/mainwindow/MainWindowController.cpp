/*
 * Builds the main window, stores its frame and answers the media browser's styling callbacks.
 * Loading runs in a fixed order: window and boxes, the edition's first hook, start frame,
 * slideshow 0, then the parts, which are wired together before an opened project is copied in.
 * Later a resize goes through layoutSubviews() to virtual frame methods, and moves and resizes
 * store the frame unless the window is maximised, full screen or being fitted. The base class
 * holds this sequence and the shared state, while HBWindowController supplies the geometry, top
 * bar and extra tracks.
 */
#include "MainWindowController.h"

#include "BrowserStyle.h"
#include "KDConfig.h"
#include "PlaceholderParts.h"
#include "WindowFrameRules.h"

#include <Check.h>
#include <KDConstWidthView.h>
#include <KDSkin.h>
#include <Localization.h>
#include <Log.h>
#include <OVQConfig.h>
#include <OVQMediaType.h>
#include <UserDefaults.h>
#include <VRImageBrowserView.h>
#include <VRTreeView.h>
#include <VRView.h>

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QScreen>
#include <QSplitter>
#include <QTimer>
#include <QWindow>

namespace {

// Set by the constructor and cleared by the destructor; it doesn't own the controller.
MainWindowController* liveController = nullptr;

QRectF yDownToYUp(const QRect& rect, const QRect& mainScreen)
{
    return WindowFrameRules::toYUp(QRectF(rect), QRectF(mainScreen));
}

} // namespace

MainWindowController* MainWindowController::windowController()
{
    return liveController;
}

MainWindowController::MainWindowController(Parts parts)
    : slideshows_(std::move(parts.slideshows))
    , makers_(withPlaceholders(std::move(parts.makers)))
    , screens_(std::move(parts.screens))
    , openSlideshow_(std::move(parts.openSlideshow))
    , folistraDictionay_(BrowserStyle::folistraPropertyList())
{
    // The slideshow array is required: firstSlideshow(), createSlideshow() and windowDidLoad() use
    // it without a null test.
    MV_CHECK(slideshows_);
    liveController = this;
    // A property list without this key gives 0 here, since an invalid QVariant converts to 0.
    OVQConfig::setScrollerSize(static_cast<int>(folistraDictionay_.value(QStringLiteral("ScrollerSize")).toLongLong()));
    OVQConfig::setSpliterLineColor(BrowserStyle::optionalColorOf(folistraDictionay_, QStringLiteral("SpliterLineColor")));
}

MainWindowController::~MainWindowController()
{
    MV_LOG_INFO("Destroy MainWindowController...");
    // The content watch goes first because its callback reads slideshow 0 and the hint label,
    // which must not happen halfway through the teardown.
    contentWatch_.reset();
    if (timeline_) {
        if (const KDSlideshowPtr first = firstSlideshow())
            timeline_->stopObservingSlideshow(first);
    }
    if (toolBar_) {
        // The tool bar holds plain pointers to the other parts and to this controller, so they are
        // cleared while those objects are still alive.
        toolBar_->setTimelineViewController(nullptr);
        toolBar_->setPlayViewController(nullptr);
        toolBar_->setMediaViewController(nullptr);
        toolBar_->setPlayerContainer(nullptr);
        toolBar_->setDelegate(nullptr);
    }
    // The tool bar is the delegate of both the timeline and the preview, so they let go of it
    // before it is deleted.
    if (timeline_)
        timeline_->setDelegate(nullptr);
    if (preview_)
        preview_->setDelegate(nullptr);
    // The parts' views belong to the window's widgets; each goes before the window does.
    toolBar_.reset();
    mediaViewController_.reset();
    preview_.reset();
    timeline_.reset();
    window_.reset();
    // A controller constructed after this one has already taken the pointer over, and must keep
    // it.
    if (liveController == this)
        liveController = nullptr;
}

// The order matters: the main screen comes first, and mainScreen() relies on that. A supplied
// screen list replaces the system's screens completely.
QList<QRect> MainWindowController::screens() const
{
    if (screens_)
        return screens_();
    QList<QRect> list;
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        list << primary->availableGeometry();
    for (const QScreen* screen : QGuiApplication::screens()) {
        // The primary screen was put in front above, so it is skipped here to keep it from
        // appearing twice.
        if (screen != QGuiApplication::primaryScreen())
            list << screen->availableGeometry();
    }
    return list;
}

QRect MainWindowController::mainScreen() const
{
    const QList<QRect> list = screens();
    // With no screen at all the frame calculations still get a non-empty area, 1440 by 900.
    return list.isEmpty() ? QRect(0, 0, 1440, 900) : list.first();
}

QSizeF MainWindowController::mainScreenShape() const
{
    // The whole size is taken rather than the available area, so a task bar or dock doesn't change
    // the preview's proportions. With supplied screens the first area stands in for it.
    if (!screens_) {
        if (const QScreen* primary = QGuiApplication::primaryScreen())
            return QSizeF(primary->size());
    }
    return QSizeF(mainScreen().size());
}

QWidget* MainWindowController::mainView() const
{
    return mainView_;
}

KDSlideshowPtr MainWindowController::firstSlideshow() const
{
    // Index 0 is the slideshow that the window edits, so windowDidLoad() has to call
    // createSlideshow() before it asks for this.
    return slideshows_->at(0);
}

QStringList MainWindowController::mediaTypes() const
{
    return OVQAllMediaTypes();
}

void MainWindowController::createSlideshow()
{
    slideshows_->append(std::make_shared<KDSlideshow>());
}

QRectF MainWindowController::timelineViewFrame() const
{
    // The base class has no geometry of its own. A subclass must override the three frame methods
    // before layoutSubviews() can run.
    MV_CHECK(false && "timelineViewFrame");
    return {};
}

QRectF MainWindowController::playerViewFrame() const
{
    MV_CHECK(false && "playerViewFrame");
    return {};
}

QRectF MainWindowController::mediaViewFrame() const
{
    MV_CHECK(false && "mediaViewFrame");
    return {};
}

// In y-up coordinates the bar rests on the timeline's upper edge: a timeline at y 0 with height
// 200 puts the bar at y 200. The timeline's frame comes from the virtual method, so the bar
// follows the edition's layout.
QRectF MainWindowController::middleToolViewFrame() const
{
    const QRectF timeline = timelineViewFrame();
    return {timeline.x(), timeline.y() + timeline.height(), timeline.width(),
            double(KDSkin::imageNamed(QStringLiteral("Middle_Bar.png")).height())};
}

double MainWindowController::frameResizeFactor()
{
    return WindowFrameRules::kFrameResizeFactor;
}

void MainWindowController::windowDidLoad()
{
    // showWindow() calls this each time, so a second call must not build another window or empty
    // the slideshow array again.
    if (loaded_)
        return;
    loaded_ = true;
    window_ = std::make_unique<KDTitleBarWindow>(nullptr, KDTitleBarWindow::Chrome::WindowManager);
    window_->setObjectName(QStringLiteral("MainWindow"));
    // The main view and both boxes are children of the window, which deletes them; the members are
    // plain pointers and are valid only as long as window_ is.
    mainView_ = new VRView(window_.get());
    mainView_->setObjectName(QStringLiteral("mainView"));
    window_->setCentralWidget(mainView_);
    timelineBox_ = new QWidget(mainView_);
    timelineBox_->setObjectName(QStringLiteral("timelineBox"));
    playerBox_ = new QWidget(mainView_);
    playerBox_->setObjectName(QStringLiteral("playerBox"));
    // This hook has to run before initWindowSize(): the edition makes its top bar here, and
    // chromeHeight() takes that bar's minimum height into account.
    windowWillLoad();

    // The resize and move callbacks aren't installed yet, so placing the window neither stores a
    // frame nor lays out parts that don't exist.
    initWindowSize();
    // A project read before the window existed is copied into the window's own slideshow.
    std::vector<KDSlideshowPtr> opened = slideshows_->takeAll();
    // The array was just emptied, so the new slideshow lands at index 0. The call is virtual and
    // lets the edition add its tracks before the timeline and preview receive the slideshow.
    createSlideshow();
    const KDSlideshowPtr first = firstSlideshow();

    timeline_ = makers_.timeline(first);
    timeline_->view()->setParent(timelineBox_);
    // Paired with stopObservingSlideshow() in the destructor, which uses slideshow 0 again; that
    // entry should stay the same slideshow while the window lives.
    timeline_->observeSlideshow(first);

    preview_ = makers_.preview(first);
    preview_->view()->setParent(playerBox_);

    // The browser gets this controller as its delegate. Its styling callbacks read
    // folistraDictionay_, which the constructor has already filled.
    mediaViewController_ = OVQMediaViewController::mediaViewControllerWithMediaTypes(mediaTypes(), this);
    mediaViewController_->setParent(mainView_);

    toolBar_ = makers_.toolBar();
    // The tool bar is the hub: it receives the three parts and the player's container, becomes the
    // delegate of timeline and preview, and reports to this controller itself.
    toolBar_->setTimelineViewController(timeline_.get());
    toolBar_->setPlayViewController(preview_.get());
    toolBar_->setMediaViewController(mediaViewController_.get());
    toolBar_->setPlayerContainer(playerBox_);
    timeline_->setDelegate(toolBar_.get());
    preview_->setDelegate(toolBar_.get());
    toolBar_->setDelegate(this);
    toolBar_->view()->setParent(mainView_);

    // The project is copied in after the parts are connected, so they are already in place for the
    // new content. Only the first opened slideshow is used.
    if (!opened.empty()) {
        if (openSlideshow_)
            openSlideshow_(opened.front());
        else
            first->copyFromSlideshow(*opened.front());
    }

    mainView_->setBackGroundImage(KDSkin::imageNamed(QStringLiteral("App_Background.png")));
    // The edition attaches its top bar to the media browser here, which must exist by now, and
    // before the first layout below places that bar.
    windowDidAssemble();

    // A new user meets an empty window: the timeline says where the media go.
    emptyHint_ = new QLabel(timelineBox_);
    emptyHint_->setObjectName(QStringLiteral("emptyTimelineHint"));
    const QString hint = mv::localizedString(QStringLiteral("Lan_EmptyTimelineTip"));
    emptyHint_->setText(hint.isEmpty() ? QStringLiteral("Drag photos, movies and music here") : hint);
    emptyHint_->setAlignment(Qt::AlignCenter);
    // The label covers the whole timeline box, so without this attribute it would take the clicks
    // and drops meant for the timeline under it.
    emptyHint_->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont hintFont = emptyHint_->font();
    hintFont.setPointSizeF(15);
    emptyHint_->setFont(hintFont);
    QPalette hintText = emptyHint_->palette();
    hintText.setColor(QPalette::WindowText, QColor(150, 152, 158));
    emptyHint_->setPalette(hintText);
    contentWatch_ = std::make_unique<SlideshowContentWatch>(first, [this] { updateEmptyTimelineHint(); });
    // The watch reports later changes; this call sets the state for the content present now, such
    // as a project copied in above.
    updateEmptyTimelineHint();

    // A sheet shown and hidden again before the window manager gave it the keyboard (the progress
    // sheet of a quick import) is activated by the window system after it went: the keyboard stays
    // with the main window, which must then be the active window again, or none of its keys (Space,
    // Delete, Ctrl+Q) would reach it until a click.
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, window_.get(), [this](QWindow* activated) {
        // The check is put off to the event loop so that the change of focus is finished first;
        // takeBackActivation() then looks afresh at which window is active.
        if (activated && !activated->isVisible())
            QTimer::singleShot(0, window_.get(), [this] { takeBackActivation(); });
    });

    // These callbacks are installed after the parts exist, because a resize leads to
    // layoutSubviews(), which uses the timeline, preview, browser and tool bar without null tests.
    window_->setWillClose([this] { windowWillClose(); });
    window_->setWillMiniaturize([this] { windowWillMiniaturize(); });
    window_->setDidResize([this] { windowDidResize(); });
    // The window manager moves and resizes in steps of their own (a maximised window's way back
    // ends with its move): the frame is stored after either.
    window_->setDidMove([this] {
        if (window_->windowState() == Qt::WindowNoState && !fitting_)
            markWindowFrame(windowFrame());
        if (fitPending_)
            fitFrameToScreen();
    });
    // The base class returns an empty size, which means no minimum. The title bar's height is
    // added because the limit applies to the window, while the edition's figure covers the main
    // view alone.
    if (const QSizeF least = minimumMainViewSize(); !least.isEmpty())
        window_->setMinimumSize(QSizeF(least.width(), least.height() + window_->titleBarHeight()).toSize());
    // Activating the layout gives the main view its real size now; layoutSubviews() needs that
    // height to turn y-up frames into widget positions.
    window_->layout()->activate();
    layoutSubviews();
}

void MainWindowController::showWindow()
{
    windowDidLoad();
    // A maximised start needs no fitting. Otherwise the flag stays set until a move or resize
    // arrives with the window manager's frame known, or the timer below gives up after two
    // seconds.
    fitPending_ = !startsMaximized_;
    if (startsMaximized_)
        window_->showMaximized();
    else
        window_->show();
    // The new window takes the keyboard at once: its keys work before anything was clicked.
    window_->raise();
    window_->activateWindow();
    // A window manager that never tells its frame leaves the frame as it was placed.
    QTimer::singleShot(2000, window_.get(), [this] { fitPending_ = false; });
}

void MainWindowController::initWindowSize()
{
    const QRect screen = mainScreen();
    QList<QRectF> areas;
    // Screen areas are y-down in Qt and the frame rules work y-up, so each area is flipped against
    // the main screen, the same reference that turns the result back below.
    for (const QRect& each : screens())
        areas << yDownToYUp(each, screen);
    const std::optional<QVariant> stored = mv::UserDefaults::standard().object(kWindowFrameKey);
    const WindowFrameRules::StartFrame start
        = WindowFrameRules::initWindowSize(stored.value_or(QVariant()), areas, chromeHeight());
    // This test serves the log alone; initWindowSize() of the rules has already chosen the frame,
    // with an empty QVariant standing for nothing stored.
    if (!stored || !WindowFrameRules::storedFrame(*stored, areas))
        MV_LOG_INFO("the main window takes its default frame");
    startsMaximized_ = start.maximized;
    // The content's size, and the outer frame's corner where the window manager puts it: its title
    // bar stays on the screen whatever its height.
    const QRect frame = WindowFrameRules::fromYUp(start.frame, QRectF(screen)).toAlignedRect();
    window_->resize(frame.size());
    window_->move(frame.topLeft());
}

QRectF MainWindowController::windowFrame() const
{
    // The mix of outer corner and inner size matches QWidget's move() and resize(), which
    // initWindowSize() calls, so a stored frame comes back without growing by the decoration at
    // each start.
    const QRectF frame(QPointF(window_->frameGeometry().topLeft()), QSizeF(window_->size()));
    return WindowFrameRules::toYUp(frame, QRectF(mainScreen()));
}

void MainWindowController::markWindowFrame(const QRectF& frame)
{
    mv::UserDefaults::standard().setObject(kWindowFrameKey, WindowFrameRules::markWindowFrame(frame));
}

void MainWindowController::windowDidResize()
{
    // While the window is being deleted window_ is already null, and the parts it would lay out
    // are gone.
    if (!window_)
        return;
    window_->layout()->activate();
    layoutSubviews();
    // A maximised or full-screen window keeps the frame it had before for its next start.
    if (window_->windowState() == Qt::WindowNoState && !fitting_)
        markWindowFrame(windowFrame());
    if (fitPending_)
        fitFrameToScreen();
}

// Runs from the move and resize callbacks until it succeeds once. It returns early as long as the
// outer and content rectangles are equal, leaving fitPending_ set so that a later callback tries
// again.
void MainWindowController::fitFrameToScreen()
{
    const QRect outer = window_->frameGeometry();
    const QRect content = window_->geometry();
    if (!window_->isVisible() || outer == content)
        return; // not framed yet
    // Cleared before the resize and move below, whose callbacks would otherwise enter this method
    // again.
    fitPending_ = false;
    if (window_->windowState() != Qt::WindowNoState)
        return;
    QRect area = mainScreen();
    // The window may have opened on another screen than the main one, so its own screen's area
    // counts. Supplied screens take precedence and keep the main area.
    if (const QScreen* screen = window_->screen(); screen && !screens_)
        area = screen->availableGeometry();
    if (area.contains(outer))
        return;
    const QRect fitted = WindowFrameRules::fittedOuterFrame(QRectF(outer), QRectF(area)).toAlignedRect();
    // QWidget::resize() takes the content's size, so the decoration is subtracted. With an outer
    // size of 1000 by 640 and a content of 990 by 600 it is 10 by 40, and a fitted outer size of
    // 900 by 600 leaves a content of 890 by 560.
    const QSize decoration = outer.size() - content.size();
    // The flag keeps the callbacks from storing the half-way frame between resize and move; the
    // final one is stored once at the end.
    fitting_ = true;
    window_->resize(fitted.size() - decoration);
    window_->move(fitted.topLeft());
    fitting_ = false;
    markWindowFrame(windowFrame());
}

void MainWindowController::takeBackActivation()
{
    const QWidget* active = QApplication::activeWindow();
    // Activation is taken back only from a window that is hidden. With no active window the user
    // may be in another program, so nothing happens, and a minimised main window stays minimised.
    if (active && !active->isVisible() && window_->isVisible() && !window_->isMinimized())
        QApplication::setActiveWindow(window_.get());
}

void MainWindowController::updateEmptyTimelineHint()
{
    if (emptyHint_)
        emptyHint_->setVisible(firstSlideshow()->isEmpty());
}

// Frames arrive y-up in the main view and are flipped with its height. Views inside a box get the
// box's size at its origin, since their coordinates start at the box. The edition's hook comes
// last, after the base parts have their places.
void MainWindowController::layoutSubviews()
{
    using MainWindowLayoutRules::toWidgetRect;
    const double height = mainView_->height();
    timelineBox_->setGeometry(toWidgetRect(timelineViewFrame(), height));
    timeline_->view()->setGeometry(QRect(QPoint(), timelineBox_->size()));
    if (emptyHint_) {
        emptyHint_->setGeometry(QRect(QPoint(), timelineBox_->size()));
        // The hint and the timeline's view are siblings of equal size, so the label has to be on
        // top to be seen.
        emptyHint_->raise();
    }
    playerBox_->setGeometry(toWidgetRect(playerViewFrame(), height));
    preview_->view()->setGeometry(QRect(QPoint(), playerBox_->size()));
    mediaViewController_->setGeometry(toWidgetRect(mediaViewFrame(), height));
    toolBar_->view()->setGeometry(toWidgetRect(middleToolViewFrame(), height));
    // Called after the bar's geometry is set, so that the position is worked out from the new
    // size.
    toolBar_->updateMediaTypeContanerPosition();
    didResizeSubviews();
}

void MainWindowController::windowWillClose()
{
    if (!preview_)
        return;
    // Updates are switched off before the preview is stopped, so stopping finds no further updates
    // allowed.
    preview_->setCanUpdate(false);
    if (preview_->isRunning())
        preview_->stop();
    toolBar_->closeSubtitleEditor();
}

void MainWindowController::windowWillMiniaturize()
{
    if (toolBar_)
        toolBar_->stopKenburnsPreview();
}

QColor MainWindowController::folistraColor(const QString& key) const
{
    return BrowserStyle::colorOf(folistraDictionay_, key);
}

bool MainWindowController::parserControllerShouldLoadParser(const QString& parserName, const QString&)
{
    // One parser is refused by name, whatever the media type; other names are accepted.
    return parserName != QLatin1String("OVQFacebookParser");
}

QWidget* MainWindowController::libraryTopView()
{
    return BrowserStyle::makeLibraryTopView(folistraDictionay_);
}

void MainWindowController::libraryControllerAwakeFromView(VRTreeView* sources)
{
    QPalette palette = sources->palette();
    palette.setColor(QPalette::Base, folistraColor(QStringLiteral("OutlineViewBackgroundColor")));
    palette.setColor(QPalette::Window, folistraColor(QStringLiteral("OutlineViewBackgroundColor")));
    palette.setColor(QPalette::Text, folistraColor(QStringLiteral("OutlineViewUnSelectNodeTextColor")));
    palette.setColor(QPalette::HighlightedText, folistraColor(QStringLiteral("OutlineViewNodeTextColor")));
    const QColor selection = folistraColor(QStringLiteral("OutlineViewSelectItemColor"));
    // The selection colour is kept in two places, this palette and OVQConfig below; a change has
    // to reach both.
    palette.setColor(QPalette::Highlight, selection);
    sources->setPalette(palette);
    sources->viewport()->setAutoFillBackground(true);
    QFont font = sources->font();
    font.setPointSizeF(12);
    sources->setFont(font);
    OVQConfig::setOutlineSelectItemColor(selection);
}

void MainWindowController::libraryControllerAwakeFromSplitView(QSplitter* splitView)
{
    splitView->setOrientation(Qt::Horizontal);
    BrowserStyle::styleDivider(splitView);
}

void MainWindowController::imageBrowserAwake(VRImageBrowserView* browser)
{
    const QColor background = folistraColor(QStringLiteral("ImageBrowserBackgroundColor"));
    browser->setBackgroundLayerWithColor(background);
    // Without this key the browser keeps the selection colour it has, unlike folistraColor(),
    // which falls back to white.
    if (const auto selection = BrowserStyle::optionalColorOf(folistraDictionay_, QStringLiteral("ImageBrowserCellSelectTextBgColor")))
        browser->setCellSelectedBGColor(*selection);
    BrowserStyle::styleScrollers(browser);
    applyBrowserTitleColors(browser);
    // A grid being destroyed is no longer a grid when its focus goes.
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, browser, [this, browser](Qt::ApplicationState state) {
        // The state is stored first because applyBrowserTitleColors() reads it back from
        // OVQConfig. The connection has the browser as its context and ends with it.
        OVQConfig::setAppInActive(state != Qt::ApplicationActive);
        if (auto* grid = qobject_cast<VRImageBrowserView*>(browser))
            applyBrowserTitleColors(grid);
    });
    QObject::connect(qApp, &QApplication::focusChanged, browser, [this, browser] {
        if (auto* grid = qobject_cast<VRImageBrowserView*>(browser))
            applyBrowserTitleColors(grid);
    });
}

// Title colours depend on three things: whether the program is inactive, whether the cell is
// selected and whether the browser has the focus. Both the normal and the highlighted colour are
// set again whenever the first or last changes.
void MainWindowController::applyBrowserTitleColors(VRImageBrowserView* browser)
{
    QFont font = browser->font();
    font.setPointSizeF(11);
    const bool inactive = OVQConfig::appInActive();
    const bool focused = browser->hasFocus();
    browser->setCellTitleNormalColor(BrowserStyle::cellTextColor(folistraDictionay_, inactive, false, focused), font,
                                     Qt::AlignCenter);
    browser->setCellTitleHighlightedColor(BrowserStyle::cellTextColor(folistraDictionay_, inactive, true, focused), font,
                                          Qt::AlignCenter);
    browser->viewport()->update();
}

void MainWindowController::objectViewControllerAwakeFromView(QWidget* view)
{
    // The content area and the control bar below it; any other view is left as it is.
    const QList<QWidget*> children = view->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    if (children.size() != 2)
        return;
    // Direct children are listed in their stacking order, normally that of creation, so the bar
    // must be added after the content area. Labels and search fields are then found at any depth
    // inside it.
    QWidget* bar = children.at(1);
    BrowserStyle::styleBarBackground(bar, KDSkin::imageNamed(QStringLiteral("Folistra_Controller_Background.png")));
    for (QLabel* count : bar->findChildren<QLabel*>()) {
        QPalette text = count->palette();
        text.setColor(QPalette::WindowText, folistraColor(QStringLiteral("CountFiledTextColor")));
        count->setPalette(text);
    }
    for (QLineEdit* search : bar->findChildren<QLineEdit*>()) {
        QPalette text = search->palette();
        text.setColor(QPalette::Text, folistraColor(QStringLiteral("SearchFiledTextColor")));
        search->setPalette(text);
    }
}

// ---- the edition ----

HBWindowController::HBWindowController(Parts parts)
    : MainWindowController(std::move(parts))
{
    // These settings are global and are made in the constructor, before windowDidLoad() creates
    // the window. The title grey is 187 of 255 per channel, about 0.73.
    KDConfig::setWindowTitleColor(QColor::fromRgbF(187 / 255.0, 187 / 255.0, 187 / 255.0, 1.0));
    KDConfig::setKenburnsCropFit(true);
}

HBWindowController::~HBWindowController()
{
    // This runs before the base destructor deletes the media browser and the window, so the top
    // bar lets go of the browser and is deleted while both still exist.
    if (topBar_)
        topBar_->setMediaViewController(nullptr);
    topBar_.reset();
}

MainWindowSkinMetrics HBWindowController::skinMetrics() const
{
    MainWindowSkinMetrics metrics;
    metrics.timelineHeight = KDSkin::imageNamed(QStringLiteral("TL_Timeline_Background.png")).height();
    metrics.middleBarHeight = KDSkin::imageNamed(QStringLiteral("Middle_Bar.png")).height();
    metrics.topBarHeight = KDSkin::imageNamed(QStringLiteral("Top_Bar.png")).height();
    // The top bar's tabs stand taller than its image: the bar is as high as they need, and the
    // parts below it start under them.
    if (topBar_)
        metrics.topBarHeight = std::max(metrics.topBarHeight, double(topBar_->view()->minimumHeight()));
    metrics.playerLineWidth = KDSkin::imageNamed(QStringLiteral("PlayerLeftLine.png")).width();
    return metrics;
}

// Nothing is cached: each frame method works the whole layout out again from the main view's
// present size, so the frames agree with each other within one pass. Before the window is built
// the bounds are empty.
MainWindowLayout HBWindowController::currentLayout() const
{
    const QWidget* view = mainView();
    const QRectF bounds = view ? QRectF(0, 0, view->width(), view->height()) : QRectF();
    return MainWindowLayoutRules::layout(bounds, mainScreenShape(), skinMetrics());
}

double HBWindowController::chromeHeight() const
{
    // The title bar is drawn inside the window here, so its height takes the place of the menu bar
    // height in the rule.
    return MainWindowLayoutRules::chromeHeight(skinMetrics(), KDTitleBarWindow::kTitleBarHeight);
}

QSizeF HBWindowController::minimumMainViewSize() const
{
    return MainWindowLayoutRules::minimumMainViewSize(mainScreenShape(), skinMetrics());
}

QRectF HBWindowController::timelineViewFrame() const
{
    return currentLayout().timelineViewFrame;
}

QRectF HBWindowController::playerViewFrame() const
{
    return currentLayout().playerViewFrame;
}

QRectF HBWindowController::mediaViewFrame() const
{
    return currentLayout().mediaViewFrame;
}

QRectF HBWindowController::topToolViewFrame() const
{
    return currentLayout().topToolViewFrame;
}

QRectF HBWindowController::playerLeftLineRect() const
{
    return currentLayout().playerLeftLineRect;
}

void HBWindowController::createSlideshow()
{
    MainWindowController::createSlideshow();
    // Slideshow 0 is the one just appended only if the array was empty before, as it is after
    // takeAll() in windowDidLoad(). The tracks are added to those a new slideshow brings along.
    const KDSlideshowPtr first = firstSlideshow();
    first->addSoundTrack();
    first->addTitleTrack();
}

void HBWindowController::windowWillLoad()
{
    auto* line = new KDConstWidthView(mainView());
    line->setImage(KDSkin::imageNamed(QStringLiteral("PlayerLeftLine.png")));
    line->setObjectName(QStringLiteral("playerLeftLine"));
    playerLeftLine_ = line;
    // Made this early for its minimum height, which the start frame needs; it joins the main view
    // later, in windowDidAssemble().
    topBar_ = makers().topBar();
}

void HBWindowController::windowDidAssemble()
{
    topBar_->setMediaViewController(mediaViewController());
    topBar_->view()->setParent(mainView());
}

void HBWindowController::didResizeSubviews()
{
    using MainWindowLayoutRules::toWidgetRect;
    const double height = mainView()->height();
    playerLeftLine_->setGeometry(toWidgetRect(playerLeftLineRect(), height));
    topBar_->view()->setGeometry(toWidgetRect(topToolViewFrame(), height));
    // Comes after the bar has its new geometry, on which the buttons' position depends.
    topBar_->updateMediaButtonPosition();
}
