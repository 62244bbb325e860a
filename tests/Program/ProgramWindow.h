#pragma once
// Where the program draws what a user looks for: its menus, the buttons of its bars, the media
// browser's cells, the timeline's lanes and clips, the preview, the buttons of a window. Each
// answer is read on the main thread and given in screen coordinates, the ones the X server and
// the hands use; nothing here makes the program do anything. A thing not drawn (hidden, scrolled
// away, missing) is an empty rectangle.

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace hands {

class ProgramRun;

// A control as drawn: where, what it says (its text, else its tool tip) and whether it is drawn
// enabled.
struct DrawnControl {
    QRect rect;        // the part drawn, inside its parents
    QRect whole;       // all of it, drawn or cut off by a parent
    QString text;
    QString className;
    bool enabled = true;
};

// The tool bar's buttons, by what they do.
enum class BarButton { Play, Stop, FullScreen, Delete, Settings, Trim, Record, ZoomOutTimeline };
// The lanes of the timeline.
enum class Lane { Video, Sound, Title };

class ProgramWindow {
public:
    explicit ProgramWindow(const ProgramRun& run)
        : run_(run)
    {
    }

    QRect window() const;
    // ---- menus ----------------------------------------------------------------------------------
    // The title of a menu of the menu bar ("File").
    QRect menuTitle(const QString& title) const;
    // An item of the menu that is open (the innermost one shown), by its text without mnemonic
    // and ellipsis; "Quit" finds "Quit Montavio".
    std::optional<DrawnControl> openMenuItem(const QString& text) const;
    // The items of the open menu, for messages.
    QStringList openMenuItems() const;

    // ---- bars -----------------------------------------------------------------------------------
    DrawnControl barButton(BarButton button) const;
    // The top bar's tab of a media type (0 photos, 1 sound, 2 movies, 3 effects, 4 titles).
    QRect mediaTab(int tag) const;

    // ---- media browser --------------------------------------------------------------------------
    // The cells of the shown grid in its order, each with its title; only those in sight.
    std::vector<DrawnControl> browserCells() const;

    // ---- preview and timeline -------------------------------------------------------------------
    QRect preview() const;
    // The box the preview shows in, where the Ken Burns, crop and fit editor takes its place.
    QRect playerBox() const;
    // The timeline's part in sight.
    QRect timeline() const;
    // The band of a lane in sight; empty when the lane is not there.
    QRect lane(Lane lane, int index = 0) const;
    // The clips of a lane from the first to the last: the span of each across the lane's band,
    // in sight or not (timeline() is the part in sight).
    std::vector<QRect> clips(Lane lane, int index = 0) const;
    // The x of a time on the timeline's ruler.
    int timeX(double seconds) const;

private:
    const ProgramRun& run_;
};

// ---- any window of the program -----------------------------------------------------------------
// The class and title of the top-level widget shown in the X window; empty when none.
QString widgetOfWindow(unsigned long xWindow);
// The buttons drawn in the X window's widget (push, tool and skinned buttons), visible ones.
std::vector<DrawnControl> buttonsOf(unsigned long xWindow);
// The visible top-level widgets that are windows of their own, by class and title, for messages.
QString shownWindows();
// The widgets of a class drawn in the X window (a trim window's range strip, say).
std::vector<DrawnControl> widgetsOf(unsigned long xWindow, const QString& className);
// The text fields drawn in the X window (line edits, spin boxes, text edits).
std::vector<DrawnControl> fieldsOf(unsigned long xWindow);

} // namespace hands
