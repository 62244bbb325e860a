/*
 * Drives the real program through X: it makes test media, starts the program, works its menus,
 * bars, browser and timeline with mouse and keys, and judges the outcome from drawn geometry and
 * grabbed pixels. A test calls makeMedia and startProgram first, since the helpers after them use
 * the paths in the media members and the objects behind run_ and window_. Doing helpers look up a
 * control through window(), then hand its screen position to hands_. Positions go stale when the
 * timeline scrolls or a window moves, so they are read again in each polling round.
 */
#include "RoadFixture.h"

#include "Looks.h"
#include "ProgramMedia.h"

#include <X11/keysym.h>

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace hands {

namespace {

QString screenTag(QSize size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// An empty rectangle counts as not whole, so a thing that is not drawn is reported as a fault.
// Edges may touch: a window filling the screen exactly is whole.
bool whole(const QRect& inner, const QRect& outer)
{
    return !inner.isEmpty() && outer.contains(inner);
}

// For the fault messages: a 300 by 40 rectangle at x 10, y 20 reads "10,20 300x40".
QString text(const QRect& rect)
{
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

} // namespace

// An ASSERT inside a helper returns from that helper alone, and its caller runs on. Comparing this
// count before and after the call tells the caller to stop too. It needs a running test, because
// current_test_info() is null outside one.
int fatalFailures()
{
    const ::testing::TestResult* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
    int count = 0;
    for (int i = 0; i < result->total_part_count(); ++i)
        count += result->GetTestPartResult(i).fatally_failed() ? 1 : 0;
    return count;
}

RoadFixture::RoadFixture()
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // One folder for each screen size and test name, so runs on different screens keep their
    // pictures apart. Without an X server the size is a default QSize, which gives the tag
    // "-1x-1".
    screenshots_ = QDir(QStringLiteral(PROGRAM_SCREENSHOT_DIR))
                       .filePath(QStringLiteral("%1/%2").arg(screenTag(x_.ok() ? x_.screenSize() : QSize()),
                                                              QString::fromLatin1(test ? test->name() : "road")));
    // Emptied first, so that pictures of an earlier run with more steps do not mix with the new
    // ones.
    QDir(screenshots_).removeRecursively();
    QDir().mkpath(screenshots_);
}

RoadFixture::~RoadFixture() = default;

void RoadFixture::TearDown()
{
    // The picture is taken before Escape is pressed, while the state that failed is still on the
    // screen.
    if (HasFailure() && x_.ok()) {
        shot(QStringLiteral("failed"));
        std::printf("windows shown: %s\n", qPrintable(shownWindows()));
    }
    // A failed road may leave a menu or a dialog open; Escape closes what it can before the end.
    if (run_ && HasFailure())
        for (int i = 0; i < 3; ++i)
            hands_.key(XK_Escape);
    // window_ holds a reference to the ProgramRun, so it goes before run_.
    window_.reset();
    run_.reset();
}

// ---- the run ----------------------------------------------------------------------------------

void RoadFixture::makeMedia()
{
    ASSERT_TRUE(x_.ok()) << "no X server with XTest at DISPLAY";
    const ProgramHome& home = ProgramHome::current();
    // A second call in the same fixture keeps the photos it already has.
    if (!managerPhotos_.isEmpty())
        return;
    managerPhotos_ = writePhotos(home.path(QStringLiteral("Downloads/Camera")), QStringLiteral("camera"), kManagerHues, false);
    browserPhotos_ = writePhotos(home.picturesFolder(), QStringLiteral("holiday"), kBrowserHues, true);
    ASSERT_EQ(managerPhotos_.size(), kManagerHues.size());
    ASSERT_EQ(browserPhotos_.size(), kBrowserHues.size());
    clip_ = QDir(home.videosFolder()).filePath(QStringLiteral("count.mp4"));
    // A clip left in the videos folder is used again, which saves an ffmpeg run; the music below
    // is handled the same way.
    if (!QFileInfo::exists(clip_))
        clip_ = writeTimeClip(clip_, 6.0);
    ASSERT_FALSE(clip_.isEmpty()) << "ffmpeg made no clip";
    music_ = QDir(home.musicFolder()).filePath(QStringLiteral("tune.m4a"));
    if (!QFileInfo::exists(music_))
        music_ = writeMusic(music_, 20.0);
    ASSERT_FALSE(music_.isEmpty()) << "ffmpeg made no music";
}

void RoadFixture::startProgram()
{
    // If no window shows, the ASSERT returns with run_ set and window_ still null, so a caller
    // must check for a fatal failure before it uses window().
    run_ = std::make_unique<ProgramRun>(x_);
    ASSERT_NE(run_->windowId(), 0u) << "the program's window did not show; " << shownWindows().toStdString();
    window_ = std::make_unique<ProgramWindow>(*run_);
    // The window manager gives the new window the focus.
    EXPECT_TRUE(waitUntil([&] { return x_.activeWindow() == windowId(); }, 30000))
        << "the program's window is not the active one";
}

void RoadFixture::quitProgram()
{
    ASSERT_TRUE(run_);
    activateProgram();
    ASSERT_TRUE(chooseMenu({QStringLiteral("Montavio"), QStringLiteral("Quit")}));
    const unsigned long id = windowId();
    // The program has to take its window away by itself before end() is called; otherwise a Quit
    // that does nothing would go unnoticed.
    ASSERT_TRUE(waitUntil([&] { return !x_.clientWindow(id).viewable; }, 60000))
        << "the window stays after Quit; " << shownWindows().toStdString();
    window_.reset();
    run_->end();
    run_.reset();
}

void RoadFixture::activateProgram()
{
    if (x_.activeWindow() == windowId())
        return;
    // A click on the window manager's title bar; on a window without one, on the empty part of
    // its top bar, right of the media tabs.
    const XClientWindow shown = programWindow();
    const QRect lastTab = window().mediaTab(4);
    // A frame that starts above the client area means there is a title bar. With frame top 0 and
    // client top 24 the click lands at y 12, in the middle of the bar.
    const QPoint at = shown.frame.top() < shown.client.top()
                          ? QPoint(shown.frame.center().x(), (shown.frame.top() + shown.client.top()) / 2)
                          : QPoint(lastTab.right() + 60, lastTab.center().y());
    hands_.click(at);
    EXPECT_TRUE(waitUntil([&] { return x_.activeWindow() == windowId(); }, 10000)) << "the program's window stays inactive";
}

// ---- looking ------------------------------------------------------------------------------------

QImage RoadFixture::shot(const QString& step)
{
    const QImage screen = x_.grab();
    // The number keeps the files in the order of the steps: if shots_ is 4 before the call, the
    // step "project" is saved as "05-project.png".
    const QString name = QStringLiteral("%1-%2.png").arg(++shots_, 2, 10, QLatin1Char('0')).arg(step);
    screen.save(QDir(screenshots_).filePath(name));
    return screen;
}

// Scrolls the timeline until the clip lies in sight and returns its place after that scroll. The
// result is empty for an index outside the lane, or when 60 scrolls do not bring the clip in. The
// timeline stays where it was scrolled to, so the rectangle can be clicked at once, but rectangles
// read earlier may be out of date.
QRect RoadFixture::clipInSight(Lane lane, int index, int lanesIndex)
{
    for (int attempt = 0; attempt < 60; ++attempt) {
        const QRect sight = window().timeline();
        const std::vector<QRect> clips = window().clips(lane, lanesIndex);
        if (index < 0 || index >= int(clips.size()))
            return {};
        const QRect clip = clips[std::size_t(index)];
        if (clip.left() >= sight.left() && clip.right() <= sight.right())
            return clip;
        // A clip wider than the part in sight shows as much of it as fits.
        if (clip.width() > sight.width() && clip.left() <= sight.left() && clip.right() >= sight.right())
            return clip & sight;
        // Comparing centres picks the direction: a clip centred at x 1500 with the sight centred
        // at 900 needs a scroll towards later times.
        const bool later = clip.center().x() > sight.center().x();
        hands_.scroll(QPoint(sight.center().x(), window().lane(lane, lanesIndex).center().y()), later ? 3 : -3);
    }
    return {};
}

namespace {

// The photo a clip of the video lane shows: its picture runs along the middle of the clip's span
// (a transition's small picture does not fill it).
int photoOf(const QImage& middle)
{
    // No dominant hue gives -1, which the callers take as "not a photo".
    const std::optional<int> hue = dominantHue(middle, 0.45);
    return hue ? nearestHue(*hue, kManagerHues + kBrowserHues) : -1;
}

// A strip 12 pixels high, with 6 pixels left off each end to keep clear of the clip's borders. A
// clip from x 100, 80 wide and centred at y 300, gives x 106, y 294, 68 by 12. Callers turn away
// clips narrower than 24, so the strip is at least 12 wide.
QRect middleOf(const QRect& clip)
{
    return QRect(clip.left() + 6, clip.center().y() - 6, clip.width() - 12, 12);
}

} // namespace

// Reads the screen where the clip stands now and does not scroll, so the caller brings the clip in
// sight first.
int RoadFixture::photoIn(const QRect& clip)
{
    return clip.width() < 24 ? -1 : photoOf(grab(middleOf(clip)));
}

// Walks the lane from first to last, scrolling as it goes. Transitions and clips without a clear
// hue are left out, so the list can be shorter than the lane; a photo used twice appears twice.
QList<int> RoadFixture::lanePhotos()
{
    QList<int> photos;
    const int count = int(window().clips(Lane::Video).size());
    for (int index = 0; index < count; ++index) {
        const QRect clip = clipInSight(Lane::Video, index);
        // This also drops the empty rectangle clipInSight gives for a clip it could not reach.
        if (clip.width() < 24)
            continue;
        const int photo = photoOf(grab(middleOf(clip)));
        if (photo >= 0)
            photos << photo;
    }
    return photos;
}

// Returns the first match while the timeline is still scrolled to it, ready for a click; empty
// when no clip shows the photo.
QRect RoadFixture::photoClip(int hue)
{
    const int count = int(window().clips(Lane::Video).size());
    for (int index = 0; index < count; ++index) {
        const QRect clip = clipInSight(Lane::Video, index);
        if (clip.width() >= 24 && photoOf(grab(middleOf(clip))) == hue)
            return clip;
    }
    return {};
}

QPoint RoadFixture::laneEnd(Lane lane, int index)
{
    // Room after the last clip: the timeline scrolled on towards its end, else zoomed out a step,
    // as a user makes room where the clips fill the timeline to its right edge.
    constexpr int kRoom = 24;
    constexpr int kTries = 8;
    // The loop ends through its returns. After kTries rounds the point is given however little
    // room there is.
    for (int attempt = 0;; ++attempt) {
        const std::vector<QRect> clips = window().clips(lane, index);
        const QRect band = window().lane(lane, index);
        if (clips.empty())
            return QPoint(band.left() + 40, band.center().y());
        const QRect last = clipInSight(lane, int(clips.size()) - 1, index);
        const QRect sight = window().timeline();
        const int room = sight.right() - last.right();
        // The point lies half way into the room, between 1 and 40 pixels past the clip: a room of
        // 24 gives 12, a room of 200 gives 40, and no room gives 1.
        if (room >= kRoom || attempt == kTries)
            return QPoint(last.right() + std::clamp(room / 2, 1, 40), band.center().y());
        hands_.scroll(QPoint(sight.center().x(), band.center().y()), 3);
        // A last clip that has moved shows that the scroll took effect, so the room is measured
        // again. If it stays put for a second, scrolling gains nothing and zooming out is tried.
        if (waitUntil([&] { return window().clips(lane, index).back() != clips.back(); }, 1000))
            continue;
        clickBarButton(BarButton::ZoomOutTimeline);
        // The clips get a new width once the zoom is applied; measuring sooner would use the old
        // layout.
        waitUntil([&] { return window().clips(lane, index).back().width() != clips.back().width(); }, 5000);
    }
}

std::vector<DrawnControl> RoadFixture::fieldsOverPreview()
{
    const QRect box = window().playerBox();
    std::vector<DrawnControl> fields;
    // The title editor's fields belong to the main window, so they are told from its other fields
    // by where they lie. Overlapping the box is enough.
    for (const DrawnControl& field : fieldsOf(windowId()))
        if (!field.rect.isEmpty() && box.intersects(field.rect))
            fields.push_back(field);
    return fields;
}

bool RoadFixture::changesWithin(const QRect& area, int ms, double share)
{
    const QImage first = grab(area);
    // Each grab is compared with the first one, not the one before, so a slow change adds up until
    // it passes the share.
    return waitUntil([&] { return changedShare(first, grab(area)) > share; }, ms);
}

bool RoadFixture::holdsStill(const QRect& area, int ms)
{
    QImage last = grab(area);
    // Still: the same picture over the last second of the span.
    int stillFor = 0;
    // True once the picture has held for a second, false when the time runs out first.
    const bool moving = waitUntil([&] {
        Hands::rest(250);
        const QImage now = grab(area);
        // A change of more than 0.2 percent between two grabs starts the count again, so four
        // quiet rounds of 250 ms in a row are needed.
        stillFor = changedShare(last, now) > 0.002 ? 0 : stillFor + 250;
        last = now;
        return stillFor >= 1000;
    }, ms);
    return moving;
}

// ---- doing --------------------------------------------------------------------------------------

::testing::AssertionResult RoadFixture::chooseMenu(const QStringList& path)
{
    if (path.size() < 2)
        return ::testing::AssertionFailure() << "a menu path needs a menu and an item";
    const QRect title = window().menuTitle(path.first());
    if (title.isEmpty())
        return ::testing::AssertionFailure() << "no menu " << path.first().toStdString() << " in the menu bar";
    hands_.click(title.center());
    // Each click either opens the next submenu or triggers the last item. As openMenuItem looks in
    // the innermost open menu, every round waits for the menu the click before it opened.
    for (qsizetype i = 1; i < path.size(); ++i) {
        std::optional<DrawnControl> item;
        if (!waitUntil([&] { return (item = window().openMenuItem(path[i])).has_value() && !item->rect.isEmpty(); }, 10000)) {
            // Read before Escape closes the menu, while there are still items to list.
            const QStringList shown = window().openMenuItems();
            hands_.key(XK_Escape);
            hands_.key(XK_Escape);
            return ::testing::AssertionFailure() << "no item " << path[i].toStdString() << " in the open menu: "
                                                 << shown.join(QStringLiteral(", ")).toStdString();
        }
        if (!item->enabled) {
            hands_.key(XK_Escape);
            hands_.key(XK_Escape);
            return ::testing::AssertionFailure() << path[i].toStdString() << " is disabled";
        }
        hands_.click(item->rect.center());
    }
    // Success means the last item was clicked; waiting for its effect is left to the caller.
    return ::testing::AssertionSuccess();
}

void RoadFixture::clickBarButton(BarButton button)
{
    const DrawnControl control = window().barButton(button);
    // The ASSERT fails the test but returns from this method alone, so the caller goes on without
    // the click.
    ASSERT_FALSE(control.rect.isEmpty()) << "the tool bar's " << control.text.toStdString() << " button is not drawn";
    hands_.click(control.rect.center());
}

std::vector<DrawnControl> RoadFixture::openBrowserTab(int tag, int atLeast, const QString& showing)
{
    const QRect tab = window().mediaTab(tag);
    EXPECT_FALSE(tab.isEmpty()) << "no tab " << tag << " on the top bar";
    if (tab.isEmpty())
        return {};
    hands_.click(tab.center());
    std::vector<DrawnControl> cells;
    // Waits for both the number of cells and the wanted title, because the grid may still show the
    // former tab or be filling. On a timeout the test is marked failed and the cells last seen are
    // returned.
    EXPECT_TRUE(waitUntil([&] {
        cells = window().browserCells();
        int shown = 0;
        bool named = showing.isEmpty();
        for (const DrawnControl& cell : cells) {
            shown += cell.rect.isEmpty() ? 0 : 1;
            named = named || (!cell.rect.isEmpty() && cell.text.startsWith(showing));
        }
        return shown >= atLeast && named;
    }, 60000)) << "the media browser shows " << cells.size() << " cells of tab " << tag;
    return cells;
}

// Looks once, without waiting or scrolling, and takes the first drawn cell whose title begins with
// the text.
std::optional<DrawnControl> RoadFixture::browserCell(const QString& title)
{
    for (const DrawnControl& cell : window().browserCells())
        if (cell.text.startsWith(title) && !cell.rect.isEmpty())
            return cell;
    return std::nullopt;
}

::testing::AssertionResult RoadFixture::dropFromFileManager(const QStringList& files, QPoint target,
                                                            const std::function<bool()>& landed)
{
    // The file manager's window stands at the screen's top right, away from the timeline.
    const QSize screen = x_.screenSize();
    // Placed 260 pixels in from the right edge, so at x 1660 on a screen 1920 wide. The object
    // lives until the method returns, through the drag and the wait for landing.
    FileManager manager(hands_, files, QPoint(screen.width() - 260, 60));
    if (manager.window().isEmpty())
        return ::testing::AssertionFailure() << "the file manager's window did not show";
    // The drop would otherwise fall on the file manager itself.
    if (manager.window().contains(target))
        return ::testing::AssertionFailure() << "the file manager's window covers the target";
    if (!manager.dragTo(target))
        return ::testing::AssertionFailure() << "the drop from the file manager was not taken";
    // Taking the drop and showing its result are separate steps, so the caller's own test decides
    // when the files have arrived.
    if (!waitUntil(landed, 120000))
        return ::testing::AssertionFailure() << "the files dropped from the file manager did not land";
    return ::testing::AssertionSuccess();
}

// Taken before the step that opens a window; newWindow then looks for an id that is not in this
// set.
QSet<unsigned long> RoadFixture::windowsNow() const
{
    QSet<unsigned long> ids;
    for (const XClientWindow& window : x_.clientWindows())
        if (window.viewable)
            ids.insert(window.id);
    return ids;
}

std::optional<XClientWindow> RoadFixture::newWindow(const QSet<unsigned long>& before, int ms)
{
    std::optional<XClientWindow> found;
    waitUntil([&] {
        // The first one opened lies lowest; a message it shows at once lies over it.
        for (const XClientWindow& window : x_.clientWindows())
            if (!found && window.viewable && !before.contains(window.id) && !window.client.isEmpty())
                found = window;
        return found.has_value();
    }, ms);
    // Nothing opened in time; the caller gets an empty optional and words the failure itself.
    if (!found)
        return found;
    // A new window may be laid out again once shown: it is taken where it comes to rest.
    QRect last = found->frame;
    int restingFor = 0;
    waitUntil([&] {
        Hands::rest(100);
        const XClientWindow now = x_.clientWindow(found->id);
        // Any move or resize starts the count again, so the frame must match over five rounds of
        // 100 ms. A window still moving after ten seconds is returned as it then is.
        restingFor = now.frame == last ? restingFor + 100 : 0;
        last = now.frame;
        return restingFor >= 500;
    }, 10000);
    return x_.clientWindow(found->id);
}

// An exact match, apart from case, wins over a partial one: for "OK", a button "Bookmarks" also
// contains the letters but is taken only if no plain "OK" is drawn.
std::optional<DrawnControl> RoadFixture::buttonOf(unsigned long window, const QString& text)
{
    const std::vector<DrawnControl> buttons = buttonsOf(window);
    for (const DrawnControl& button : buttons)
        if (button.text.compare(text, Qt::CaseInsensitive) == 0 && !button.rect.isEmpty())
            return button;
    for (const DrawnControl& button : buttons)
        if (button.text.contains(text, Qt::CaseInsensitive) && !button.rect.isEmpty())
            return button;
    return std::nullopt;
}

bool RoadFixture::closeWindow(const XClientWindow& opened)
{
    // Hidden counts as closed, as the window need not be destroyed.
    const auto gone = [&] { return !x_.clientWindow(opened.id).viewable; };
    // The order matters, since one button is clicked: a window with both Cancel and OK is left
    // through Cancel.
    for (const QString& text : {QStringLiteral("Cancel"), QStringLiteral("Done"), QStringLiteral("Close"), QStringLiteral("OK"),
                                QStringLiteral("✕"), QStringLiteral("×")})
        if (const std::optional<DrawnControl> button = buttonOf(opened.id, text)) {
            hands_.click(button->rect.center());
            break;
        }
    // Each further means is tried only if the window is still there: first Escape, then giving the
    // focus back to the program's main window.
    if (!waitUntil(gone, 5000))
        hands_.key(XK_Escape);
    if (!waitUntil(gone, 5000))
        activateProgram();
    return waitUntil(gone, 20000);
}

// Lists what is cut off or covered, as text for a test's message; an empty string means no fault
// was found. With a part given, the buttons outside it are left out, so an editor can be checked
// apart from the window around it.
QString RoadFixture::notWhole(unsigned long window, const QRect& part)
{
    const QRect screen(QPoint(0, 0), x_.screenSize());
    const XClientWindow shown = x_.clientWindow(window);
    QStringList faults;
    if (!whole(shown.frame, screen))
        faults << QStringLiteral("the window's frame %1 leaves the screen %2").arg(text(shown.frame), text(screen));
    const QRect area = part.isEmpty() ? shown.client : part;
    if (!whole(area, screen))
        faults << QStringLiteral("its part %1 leaves the screen").arg(text(area));
    for (const DrawnControl& button : buttonsOf(window)) {
        if (!part.isEmpty() && !part.intersects(button.whole))
            continue;
        const QString name = button.text.isEmpty() ? button.className : button.text;
        // A drawn part smaller than the whole means a parent cuts the button off: 60 of 100 pixels
        // drawn is a fault even when all 100 would fit on the screen.
        if (button.rect != button.whole || !whole(button.whole, screen) || !whole(button.whole, shown.client))
            faults << QStringLiteral("button \"%1\" at %2 is cut off").arg(name, text(button.whole));
        else if (x_.clientWindowAt(button.whole.center()) != window)
            faults << QStringLiteral("button \"%1\" at %2 is covered by another window").arg(name, text(button.whole));
    }
    return faults.join(QStringLiteral("; "));
}

} // namespace hands
