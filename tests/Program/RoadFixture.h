#pragma once
// What every road through the program shares: the X server and the hands on it, the run of the
// program, the media a user brings, and the steps a user takes often (choosing a menu item,
// waiting for a window that a step opens, looking at the photos on the timeline, dragging from
// the media browser or a file manager). Steps take a screenshot as they go, numbered, into the
// build folder.

#include "FileManager.h"
#include "Hands.h"
#include "ProgramRun.h"
#include "ProgramWindow.h"
#include "XServer.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QSet>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace hands {

// The photos' colours, one hue each: none near the red of the play-head or the blue of the
// selection. The first three come from a file manager, the others from the media browser.
inline const QList<int> kManagerHues {40, 70, 100};
inline const QList<int> kBrowserHues {130, 280, 310, 160};

class RoadFixture : public ::testing::Test {
protected:
    RoadFixture();
    ~RoadFixture() override;

    void TearDown() override;

    // ---- the run ------------------------------------------------------------------------------
    void makeMedia();
    void startProgram();
    // Quits through the application menu's Quit and waits for the window to go.
    void quitProgram();
    ProgramWindow& window() { return *window_; }
    unsigned long windowId() const { return run_ ? run_->windowId() : 0; }
    XClientWindow programWindow() const { return x_.clientWindow(windowId()); }
    // Makes the program window the active one as a user does, by a click on its title bar.
    void activateProgram();

    // ---- looking ------------------------------------------------------------------------------
    // Saves the screen as "<NN>-<step>.png"; answers the picture.
    QImage shot(const QString& step);
    QImage grab(const QRect& area) const { return x_.grab(area); }
    // The photos on the video lane from its start to its end, by hue, brought into sight in turn.
    QList<int> lanePhotos();
    // The on-screen rectangle of the video lane's clip showing the photo of that hue, brought into
    // sight; empty when the lane shows no such photo.
    QRect photoClip(int hue);
    // The photo (its hue) a clip of the video lane in sight shows; -1 for none (a transition,
    // the movie clip).
    int photoIn(const QRect& clip);
    // Scrolls the timeline until the rectangle of clip `index` of the lane is whole in sight.
    QRect clipInSight(Lane lane, int index, int lanesIndex = 0);
    // A point of the lane after its last clip, in sight, with room made there when the clips fill
    // the timeline to its right edge.
    QPoint laneEnd(Lane lane, int index = 0);
    // The text fields drawn over the preview's box: the title editor's, while it is open there.
    std::vector<DrawnControl> fieldsOverPreview();
    // What happens to a part of the screen: waits until it changes (or holds still) over `ms`.
    bool changesWithin(const QRect& area, int ms, double share = 0.01);
    bool holdsStill(const QRect& area, int ms);

    // ---- doing --------------------------------------------------------------------------------
    // Opens the menus of the path from the menu bar with clicks and clicks its last item.
    ::testing::AssertionResult chooseMenu(const QStringList& path);
    void clickBarButton(BarButton button);
    // Clicks the top bar's tab of a media type and waits until the grid shows `atLeast` cells, one
    // of them titled `showing` when given: the tab shown before the click may show as many.
    std::vector<DrawnControl> openBrowserTab(int tag, int atLeast, const QString& showing = {});
    // The grid's cell whose title starts with the text.
    std::optional<DrawnControl> browserCell(const QString& title);
    // Files dragged from a file manager's window to the point; the file manager stays until they
    // have landed, as `landed` sees it.
    ::testing::AssertionResult dropFromFileManager(const QStringList& files, QPoint target,
                                                   const std::function<bool()>& landed);
    // The managed windows now; then the first one shown since `before`, waited for.
    QSet<unsigned long> windowsNow() const;
    std::optional<XClientWindow> newWindow(const QSet<unsigned long>& before, int ms = 60000);
    // The button of the X window whose text (or tool tip) is the text, or contains it.
    std::optional<DrawnControl> buttonOf(unsigned long window, const QString& text);
    // Closes a window as a user would: its Cancel, Done, Close, OK or close-cross button, else
    // Escape, else a click back in the program's window. True once it is gone.
    bool closeWindow(const XClientWindow& opened);
    // Why the window is not whole on the screen (its frame outside it, a button cut off or
    // covered); empty when it is.
    QString notWhole(unsigned long window, const QRect& part = {});

    XServer x_;
    Hands hands_ {x_};
    std::unique_ptr<ProgramRun> run_;
    std::unique_ptr<ProgramWindow> window_;
    QString screenshots_;
    int shots_ = 0;

    QStringList managerPhotos_;
    QStringList browserPhotos_;
    QString clip_;
    QString music_;
};

// The fatal failures of the running test so far.
int fatalFailures();

// A step the road needs: a fatal failure in it ends the road. A step whose fault leaves the
// program usable (an edit that did nothing) lets the road go on, so that one fault does not hide
// the next.
#define STEP(step)                                                                                                     \
    do {                                                                                                               \
        SCOPED_TRACE(#step);                                                                                           \
        const int before = ::hands::fatalFailures();                                                                   \
        step();                                                                                                        \
        if (::hands::fatalFailures() > before)                                                                         \
            return;                                                                                                    \
    } while (false)
#define SIDE_STEP(step)                                                                                                \
    do {                                                                                                               \
        SCOPED_TRACE(#step);                                                                                           \
        step();                                                                                                        \
    } while (false)

} // namespace hands
