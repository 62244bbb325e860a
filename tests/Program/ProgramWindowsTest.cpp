// Every editor and the recording window, opened as a user opens them, found whole on the screen
// the test runs on: inside the screen, each of their buttons drawn and on top.
#include "Looks.h"
#include "RoadFixture.h"

#include <X11/keysym.h>

using namespace hands;

namespace {

class ProgramWindows : public RoadFixture {
protected:
    // A project with a photo of each kind of motion, the clip, the music and a title.
    void makeAProject();
    // The window of its own a step opens: checked whole, pictured, then closed.
    void checkWindow(const QString& name, const QSet<unsigned long>& before);
    // The Ken Burns, crop and fit editor a step opens in the preview's place: whole there, pictured,
    // then closed by its Done.
    void checkEditorInPlayerBox(const QString& name);
    void select(const QRect& clip);
};

void ProgramWindows::makeAProject()
{
    makeMedia();
    const int failures = fatalFailures();
    startProgram();
    if (fatalFailures() > failures)
        return;
    EXPECT_EQ(notWhole(windowId()).toStdString(), "") << "the program's window";
    shot(QStringLiteral("started"));
    // The first photo gets a Ken Burns motion, the second none: the tool bar's settings button
    // edits the motion, its trim button crops or fits the plain photo.
    ASSERT_TRUE(chooseMenu({QStringLiteral("Effect"), QStringLiteral("Ken Burns, with transitions")}));
    ASSERT_TRUE(dropFromFileManager(managerPhotos_.mid(0, 1), laneEnd(Lane::Video), [&] { return lanePhotos().size() == 1; }));
    ASSERT_TRUE(chooseMenu({QStringLiteral("Effect"), QStringLiteral("No motion, with transitions")}));
    ASSERT_TRUE(dropFromFileManager(managerPhotos_.mid(1, 1), laneEnd(Lane::Video), [&] { return lanePhotos().size() == 2; }));
    const std::size_t clips = window().clips(Lane::Video).size();
    ASSERT_TRUE(dropFromFileManager({clip_}, laneEnd(Lane::Video), [&] { return window().clips(Lane::Video).size() > clips; }));
    clipInSight(Lane::Video, 0);
    const QRect sound = window().lane(Lane::Sound);
    ASSERT_TRUE(dropFromFileManager({music_}, QPoint(window().timeX(0.5), sound.center().y()),
                                    [&] { return !window().clips(Lane::Sound).empty(); }));
    openBrowserTab(4, 1, QStringLiteral("Centered Fade"));
    clipInSight(Lane::Video, 0);
    const QRect titles = window().lane(Lane::Title);
    bool added = false;
    for (int attempt = 0; attempt < 3 && !added; ++attempt) {
        hands_.drag(window().browserCells().front().rect.center(), QPoint(window().timeX(1.0), titles.center().y()));
        added = waitUntil([&] { return !window().clips(Lane::Title).empty(); }, 20000);
    }
    ASSERT_TRUE(added) << "no title";
    shot(QStringLiteral("project"));
}

void ProgramWindows::select(const QRect& clip)
{
    activateProgram();
    hands_.click(clip.center());
}

void ProgramWindows::checkEditorInPlayerBox(const QString& name)
{
    std::optional<DrawnControl> done;
    ASSERT_TRUE(waitUntil([&] { return (done = buttonOf(windowId(), QStringLiteral("Done"))).has_value(); }, 20000))
        << "no editor showed";
    // Placed once its photo is read.
    const QRect box = window().playerBox();
    holdsStill(box, 10000);
    EXPECT_EQ(notWhole(windowId(), box).toStdString(), "");
    shot(name);
    done = buttonOf(windowId(), QStringLiteral("Done"));
    ASSERT_TRUE(done);
    hands_.click(done->rect.center());
    EXPECT_TRUE(waitUntil([&] { return !buttonOf(windowId(), QStringLiteral("Done")); }, 20000))
        << "Done leaves the editor open";
}

void ProgramWindows::checkWindow(const QString& name, const QSet<unsigned long>& before)
{
    const std::optional<XClientWindow> opened = newWindow(before);
    ASSERT_TRUE(opened) << name.toStdString() << " did not open; " << shownWindows().toStdString();
    EXPECT_EQ(notWhole(opened->id).toStdString(), "") << name.toStdString() << " (" << widgetOfWindow(opened->id).toStdString() << ")";
    shot(name);
    // What it opened, and any message it showed over itself, closed from the top.
    QList<XClientWindow> shown;
    for (const XClientWindow& window : x_.clientWindows())
        if (window.viewable && !before.contains(window.id))
            shown.prepend(window);
    for (const XClientWindow& window : shown)
        EXPECT_TRUE(closeWindow(window)) << widgetOfWindow(window.id).toStdString() << " does not close";
}

TEST_F(ProgramWindows, EveryEditorIsWhole)
{
    STEP(makeAProject);
    const QList<int> photos = lanePhotos();
    ASSERT_EQ(photos.size(), 2);

    {
        SCOPED_TRACE("a click on the title bar");
        // The title bar (the window manager's, else the window's own beside its menus) takes a
        // click and leaves the window where it is when the mouse moves on.
        const XClientWindow shown = programWindow();
        const QPoint title = shown.frame.top() < shown.client.top()
                                 ? QPoint(shown.frame.center().x(), (shown.frame.top() + shown.client.top()) / 2)
                                 : QPoint(shown.client.right() - 40, shown.client.top() + 8);
        hands_.click(title);
        hands_.moveTo(shown.client.center());
        hands_.moveTo(shown.client.center() + QPoint(-150, 120));
        EXPECT_FALSE(waitUntil([&] { return programWindow().frame != shown.frame; }, 2000))
            << "the window follows the mouse after a click on its title bar";
        if (programWindow().frame != shown.frame)
            hands_.click(shown.client.center() + QPoint(-150, 120));
    }

    {
        SCOPED_TRACE("the Ken Burns editor");
        select(photoClip(photos[0]));
        clickBarButton(BarButton::Settings);
        checkEditorInPlayerBox(QStringLiteral("ken-burns-editor"));
    }
    {
        SCOPED_TRACE("the crop or fit editor");
        select(photoClip(photos[1]));
        clickBarButton(BarButton::Trim);
        checkEditorInPlayerBox(QStringLiteral("crop-or-fit-editor"));
    }
    {
        SCOPED_TRACE("the movie trim window");
        const int last = int(window().clips(Lane::Video).size()) - 1;
        select(clipInSight(Lane::Video, last));
        const QSet<unsigned long> before = windowsNow();
        clickBarButton(BarButton::Trim);
        checkWindow(QStringLiteral("movie-trim-window"), before);
    }
    {
        SCOPED_TRACE("the music trim window");
        select(clipInSight(Lane::Sound, 0));
        const QSet<unsigned long> before = windowsNow();
        clickBarButton(BarButton::Trim);
        checkWindow(QStringLiteral("music-trim-window"), before);
    }
    {
        SCOPED_TRACE("the title editor");
        // It lies over the preview in the main window, its text fields and buttons in the box.
        activateProgram();
        hands_.doubleClick(clipInSight(Lane::Title, 0).center());
        EXPECT_TRUE(waitUntil([&] { return !fieldsOverPreview().empty(); }, 30000)) << "no title editor showed";
        EXPECT_EQ(notWhole(windowId(), window().playerBox()).toStdString(), "");
        shot(QStringLiteral("title-editor"));
        // A click back on the timeline ends it.
        hands_.click(laneEnd(Lane::Video));
        EXPECT_TRUE(waitUntil([&] { return fieldsOverPreview().empty(); }, 20000)) << "the title editor stays";
    }
    {
        SCOPED_TRACE("the duration panel");
        // The transition between the photos, selected, shows its setting button; its menu sets the
        // duration.
        QRect clip;
        const int count = int(window().clips(Lane::Video).size());
        for (int index = 0; index + 1 < count && clip.isEmpty(); ++index)
            if (const QRect shown = clipInSight(Lane::Video, index); !shown.isEmpty() && photoIn(shown) < 0)
                clip = shown;
        EXPECT_FALSE(clip.isEmpty()) << "no transition between the photos";
        std::optional<DrawnControl> setting;
        if (!clip.isEmpty()) {
            select(clip);
            EXPECT_TRUE(waitUntil([&] {
                for (const DrawnControl& button : buttonsOf(windowId()))
                    if (!button.rect.isEmpty() && clip.contains(button.rect.center()))
                        setting = button;
                return setting.has_value();
            }, 10000)) << "the selected transition shows no setting button";
        }
        if (setting) {
            const QSet<unsigned long> before = windowsNow();
            hands_.click(setting->rect.center());
            std::optional<DrawnControl> item;
            EXPECT_TRUE(waitUntil([&] { return (item = window().openMenuItem(QStringLiteral("Set duration"))).has_value(); }, 10000))
                << "the setting button's menu: " << window().openMenuItems().join(QStringLiteral(", ")).toStdString();
            if (item) {
                hands_.click(item->rect.center());
                checkWindow(QStringLiteral("duration-panel"), before);
            } else {
                hands_.key(XK_Escape);
            }
        }
    }
    {
        SCOPED_TRACE("the recording window");
        activateProgram();
        const QSet<unsigned long> before = windowsNow();
        clickBarButton(BarButton::Record);
        checkWindow(QStringLiteral("recording-window"), before);
    }
}

} // namespace
