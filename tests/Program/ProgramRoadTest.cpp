// The program as a person uses it, from a fresh start to a built movie, driven from outside:
// photos from a file manager and from the media browser, a movie clip and music, clips selected
// and deleted, a clip trimmed, a title edited and its edit undone and redone, play in the window
// and in full screen, save, quit, a new start and the reopen, and the movie built and looked at.
// Every input reaches the program through the X server; every check reads what the screen shows,
// the saved file or the built movie. Each step leaves a screenshot in the build folder.
#include "Looks.h"
#include "ProgramMedia.h"
#include "RoadFixture.h"

#include <X11/keysym.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace hands;

namespace {

// A clip looks selected against a picture of the screen taken while nothing was: its picture is
// drawn anew, with the selection's border around it.
bool drawnSelected(const QImage& unselected, const QImage& now, const QRect& clip)
{
    return clipChangedShare(unselected, now, clip) > 0.03;
}

// The project file as saved holds the text, in any of the encodings a property list uses.
bool fileHolds(const QString& path, const QString& text)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    QByteArray utf16;
    for (const QChar c : text) {
        utf16.append(char(c.unicode() >> 8));
        utf16.append(char(c.unicode() & 0xff));
    }
    return bytes.contains(text.toUtf8()) || bytes.contains(utf16);
}

// The movie's frames side by side, ten a row, for a person to look at.
void saveContactSheet(const QList<QPair<double, QImage>>& frames, const QString& path)
{
    constexpr int kPerRow = 10;
    const QSize cell = frames.front().second.size();
    QImage sheet(cell.width() * kPerRow, cell.height() * int((frames.size() + kPerRow - 1) / kPerRow), QImage::Format_RGB32);
    sheet.fill(Qt::black);
    QPainter painter(&sheet);
    for (qsizetype i = 0; i < frames.size(); ++i)
        painter.drawImage(QPoint(int(i % kPerRow) * cell.width(), int(i / kPerRow) * cell.height()), frames[i].second);
    painter.end();
    sheet.save(path);
}

class ProgramRoad : public RoadFixture {
protected:
    void startAndDropPhotosFromAFileManager();
    void playWithSpaceRightAway();
    void dragASelectionFromTheBrowser();
    void addTheClipAndTheMusic();
    void selectClipsByClicking();
    void deleteByKeyAndByButton();
    void selectAllFromTheMenu();
    void trimTheClip();
    void editATitleThenUndoAndRedoTwice();
    void playInFullScreenAfterStop();
    void saveQuitAndReopen();
    void buildTheMovie();
    void quitWithItsKeys();
    void checkTheMovie();

    // The screen while nothing on the timeline is selected.
    QImage unselected_;
    QList<int> photos_;
    QString projectPath_;
    QString moviePath_;
    QString titleText_ = QStringLiteral("Road Trip");
    double trimmedStart_ = 0;
};

void ProgramRoad::startAndDropPhotosFromAFileManager()
{
    makeMedia();
    const int failures = fatalFailures();
    startProgram();
    if (fatalFailures() > failures)
        return;
    EXPECT_EQ(notWhole(windowId()).toStdString(), "") << "the program's window at its start";
    shot(QStringLiteral("started"));
    // Before anything else, as a new user does: photos from the file manager onto the timeline.
    const QPoint target = laneEnd(Lane::Video);
    ASSERT_TRUE(dropFromFileManager(managerPhotos_, target, [&] { return lanePhotos() == kManagerHues; }))
        << "the video lane shows " << lanePhotos().size() << " of the three photos";
    shot(QStringLiteral("photos-from-a-file-manager"));
}

void ProgramRoad::playWithSpaceRightAway()
{
    // No menu opened yet: Space plays and pauses in the fresh window.
    activateProgram();
    const QRect preview = window().preview();
    ASSERT_FALSE(preview.isEmpty());
    hands_.key(XK_space);
    EXPECT_TRUE(changesWithin(preview, 30000, 0.02)) << "Space did not start play";
    shot(QStringLiteral("playing-after-space"));
    hands_.key(XK_space);
    EXPECT_TRUE(holdsStill(preview, 20000)) << "Space did not pause";
    shot(QStringLiteral("paused-after-space"));
}

void ProgramRoad::dragASelectionFromTheBrowser()
{
    // Photos from here on with a Ken Burns motion each and nothing between them.
    ASSERT_TRUE(chooseMenu({QStringLiteral("Effect"), QStringLiteral("Ken Burns only, nothing between photos")}));
    std::vector<DrawnControl> cells = openBrowserTab(0, int(kBrowserHues.size()), QStringLiteral("holiday01"));
    ASSERT_GE(cells.size(), std::size_t(kBrowserHues.size()));
    // The first three photos: a click on the first, Shift and a click on the third.
    const std::optional<DrawnControl> first = browserCell(QStringLiteral("holiday01"));
    const std::optional<DrawnControl> second = browserCell(QStringLiteral("holiday02"));
    const std::optional<DrawnControl> third = browserCell(QStringLiteral("holiday03"));
    ASSERT_TRUE(first && second && third) << "the browser does not show the holiday photos whole";
    hands_.click(first->rect.center());
    hands_.click(third->rect.center(), kShift);
    shot(QStringLiteral("browser-selection"));
    // Dragged by the middle one, all three travel, in the browser's order.
    const QList<int> before = lanePhotos();
    const QList<int> expected = before + kBrowserHues.mid(0, 3);
    const QPoint target = laneEnd(Lane::Video);
    // A photo whose picture is still being read gives no drag yet; the user tries again.
    bool added = false;
    for (int attempt = 0; attempt < 4 && !added; ++attempt) {
        const std::optional<DrawnControl> cell = browserCell(QStringLiteral("holiday02"));
        ASSERT_TRUE(cell);
        hands_.drag(cell->rect.center(), target);
        added = waitUntil([&] { return lanePhotos().size() > before.size(); }, 30000);
    }
    ASSERT_TRUE(added) << "nothing was added by the drag from the browser";
    EXPECT_TRUE(waitUntil([&] { return lanePhotos() == expected; }, 60000))
        << "the lane shows " << lanePhotos().size() << " photos, not the three selected after the others";
    photos_ = lanePhotos();
    shot(QStringLiteral("selection-from-the-browser"));
}

void ProgramRoad::addTheClipAndTheMusic()
{
    openBrowserTab(2, 1, QStringLiteral("count"));
    const std::optional<DrawnControl> clip = browserCell(QStringLiteral("count"));
    ASSERT_TRUE(clip) << "the movies tab does not show the clip";
    const std::size_t clips = window().clips(Lane::Video).size();
    bool added = false;
    for (int attempt = 0; attempt < 4 && !added; ++attempt) {
        hands_.drag(browserCell(QStringLiteral("count"))->rect.center(), laneEnd(Lane::Video));
        added = waitUntil([&] { return window().clips(Lane::Video).size() > clips; }, 30000);
    }
    ASSERT_TRUE(added) << "the clip was not added";
    // The clip's first picture is near black: it is the last clip of the lane.
    const int last = int(window().clips(Lane::Video).size()) - 1;
    EXPECT_TRUE(waitUntil([&] {
        const QRect clip = clipInSight(Lane::Video, last);
        const std::optional<double> level = greyLevel(grab(QRect(clip.left() + 8, clip.center().y() - 5, clip.width() - 16, 10)));
        return level && *level < clipLevel(0.5);
    }, 60000)) << "the lane's last clip does not show the movie";
    shot(QStringLiteral("clip-added"));

    openBrowserTab(1, 1, QStringLiteral("tune"));
    const std::optional<DrawnControl> tune = browserCell(QStringLiteral("tune"));
    ASSERT_TRUE(tune) << "the music tab does not show the music";
    // At the start of the sound lane: the timeline scrolled back to its start.
    clipInSight(Lane::Video, 0);
    const QRect soundLane = window().lane(Lane::Sound);
    ASSERT_FALSE(soundLane.isEmpty()) << "no sound lane in sight";
    added = false;
    for (int attempt = 0; attempt < 4 && !added; ++attempt) {
        const QRect band = window().lane(Lane::Sound);
        hands_.drag(browserCell(QStringLiteral("tune"))->rect.center(), QPoint(window().timeX(0.5), band.center().y()));
        added = waitUntil([&] { return !window().clips(Lane::Sound).empty(); }, 30000);
    }
    ASSERT_TRUE(added) << "the music was not added to the sound lane";
    shot(QStringLiteral("music-added"));
}

void ProgramRoad::selectClipsByClicking()
{
    ASSERT_EQ(photos_.mid(3), kBrowserHues.mid(0, 3));
    // Empty space after the last clip: nothing selected. The timeline shows its end, and with
    // it the three photos from the browser, side by side before the movie clip.
    activateProgram();
    const QPoint empty = laneEnd(Lane::Video);
    hands_.click(empty);
    QRect a, b, c;
    const QRect sight = window().timeline();
    for (const QRect& clip : window().clips(Lane::Video)) {
        if (!sight.contains(clip))
            continue;
        const int photo = photoIn(clip);
        if (photo == kBrowserHues[0])
            a = clip;
        else if (photo == kBrowserHues[1])
            b = clip;
        else if (photo == kBrowserHues[2])
            c = clip;
    }
    ASSERT_FALSE(a.isEmpty() || b.isEmpty() || c.isEmpty())
        << "the three photos are not in sight together: " << a.x() << " " << b.x() << " " << c.x() << " in " << sight.left()
        << ".." << sight.right();
    unselected_ = x_.grab();
    const DrawnControl deleteButton = window().barButton(BarButton::Delete);

    // A click selects the clip alone, and the tool bar offers to delete it.
    hands_.click(a.center());
    EXPECT_TRUE(waitUntil([&] { return drawnSelected(unselected_, x_.grab(), a); }, 10000)) << "a click does not select";
    EXPECT_FALSE(drawnSelected(unselected_, x_.grab(), b));
    EXPECT_TRUE(waitUntil([&] {
        return changedShare(unselected_.copy(deleteButton.rect), grab(deleteButton.rect)) > 0.05;
    }, 5000)) << "the delete button stays grey with a clip selected";
    shot(QStringLiteral("clip-clicked"));

    // Shift and a click: every clip from the first to the clicked one.
    hands_.click(c.center(), kShift);
    EXPECT_TRUE(waitUntil([&] {
        const QImage now = x_.grab();
        return drawnSelected(unselected_, now, a) && drawnSelected(unselected_, now, b) && drawnSelected(unselected_, now, c);
    }, 10000)) << "Shift and a click do not select the range";
    shot(QStringLiteral("range-shift-clicked"));

    // A click in empty space: nothing.
    hands_.click(empty);
    EXPECT_TRUE(waitUntil([&] {
        const QImage now = x_.grab();
        return !drawnSelected(unselected_, now, a) && !drawnSelected(unselected_, now, b) && !drawnSelected(unselected_, now, c);
    }, 10000)) << "a click in empty space keeps a selection";

    // Ctrl and clicks: the first and the third, not the one between.
    hands_.click(a.center());
    hands_.click(c.center(), kControl);
    EXPECT_TRUE(waitUntil([&] {
        const QImage now = x_.grab();
        return drawnSelected(unselected_, now, a) && !drawnSelected(unselected_, now, b) && drawnSelected(unselected_, now, c);
    }, 10000)) << "Ctrl and a click do not add to the selection";
    shot(QStringLiteral("ctrl-clicked"));
}

void ProgramRoad::deleteByKeyAndByButton()
{
    // The Delete key removes the two selected photos.
    const QList<int> before = lanePhotos();
    ASSERT_GE(before.size(), 4);
    QList<int> expected = before;
    expected.removeAll(kBrowserHues[0]);
    expected.removeAll(kBrowserHues[2]);
    hands_.key(XK_Delete);
    EXPECT_TRUE(waitUntil([&] { return lanePhotos() == expected; }, 20000)) << "the Delete key deleted something else";
    shot(QStringLiteral("deleted-by-key"));

    // The trash button removes a clicked one.
    const int victim = expected.last();
    const QRect clip = photoClip(victim);
    ASSERT_FALSE(clip.isEmpty());
    hands_.click(clip.center());
    clickBarButton(BarButton::Delete);
    expected.removeAll(victim);
    EXPECT_TRUE(waitUntil([&] { return lanePhotos() == expected; }, 20000)) << "the trash button did not delete the clip";
    photos_ = lanePhotos();
    shot(QStringLiteral("deleted-by-button"));
}

void ProgramRoad::selectAllFromTheMenu()
{
    // Nothing selected; the photos in sight looked at.
    hands_.click(laneEnd(Lane::Video));
    const QRect sight = window().timeline();
    std::vector<QRect> photos;
    for (const QRect& clip : window().clips(Lane::Video))
        if (sight.contains(clip) && photoIn(clip) >= 0)
            photos.push_back(clip);
    ASSERT_GE(photos.size(), std::size_t(2));
    const QImage none = x_.grab();
    const auto all = [&](bool selected) {
        return waitUntil([&] {
            const QImage now = x_.grab();
            return std::all_of(photos.begin(), photos.end(), [&](const QRect& clip) { return drawnSelected(none, now, clip) == selected; });
        }, 10000);
    };
    // Select All selects every clip of the lane a click chose.
    hands_.click(photos.front().center());
    const ::testing::AssertionResult chosen = chooseMenu({QStringLiteral("Edit"), QStringLiteral("Select All")});
    EXPECT_TRUE(chosen);
    if (chosen) {
        EXPECT_TRUE(all(true)) << "Edit, Select All does not select every clip";
        shot(QStringLiteral("all-selected"));
    }
    hands_.click(laneEnd(Lane::Video));
    EXPECT_TRUE(all(false));
    // Its keys do the same.
    hands_.click(photos.back().center());
    hands_.key(XK_a, kControl);
    EXPECT_TRUE(all(true)) << "Ctrl+A does not select every clip";
    hands_.click(laneEnd(Lane::Video));
}

void ProgramRoad::trimTheClip()
{
    // The movie clip clicked, then the tool bar's trim button: its trim window opens.
    activateProgram();
    const int last = int(window().clips(Lane::Video).size()) - 1;
    const QRect clip = clipInSight(Lane::Video, last);
    ASSERT_FALSE(clip.isEmpty());
    const QSet<unsigned long> before = windowsNow();
    hands_.click(clip.center());
    clickBarButton(BarButton::Trim);
    const std::optional<XClientWindow> trim = newWindow(before, 60000);
    ASSERT_TRUE(trim) << "the clip clicked and the trim button opened no trim window; " << shownWindows().toStdString();
    EXPECT_EQ(notWhole(trim->id).toStdString(), "") << "the trim window";
    shot(QStringLiteral("trim-window"));
    // A click on the range strip a third of the way along puts the play-head there (the strip
    // spans the clip's six seconds); "Start Here" starts the clip at it; Trim keeps the trim.
    const std::vector<DrawnControl> strips = widgetsOf(trim->id, QStringLiteral("KDTrimView"));
    const std::optional<DrawnControl> startHere = buttonOf(trim->id, QStringLiteral("Start Here"));
    const std::optional<DrawnControl> keep = buttonOf(trim->id, QStringLiteral("Trim"));
    if (strips.empty() || !startHere || !keep) {
        ADD_FAILURE() << (strips.empty() ? "the trim window shows no range strip; " : "")
                      << (startHere ? "" : "the trim window has no Start Here button; ")
                      << (keep ? "" : "the trim window has no Trim button");
        closeWindow(*trim);
        return;
    }
    const QRect strip = strips.front().rect;
    trimmedStart_ = 2.0;
    hands_.click(QPoint(strip.left() + int(strip.width() * trimmedStart_ / 6.0), strip.center().y()));
    hands_.click(startHere->rect.center());
    shot(QStringLiteral("trim-start-set"));
    hands_.click(keep->rect.center());
    EXPECT_TRUE(waitUntil([&] { return !x_.clientWindow(trim->id).viewable; }, 20000)) << "Trim leaves the trim window open";
    shot(QStringLiteral("trimmed"));
}

void ProgramRoad::editATitleThenUndoAndRedoTwice()
{
    openBrowserTab(4, 1, QStringLiteral("Centered Fade"));
    const std::vector<DrawnControl> cells = window().browserCells();
    ASSERT_FALSE(cells.empty() || cells.front().rect.isEmpty());
    // Over the first second of the movie: the timeline brought back to its start.
    clipInSight(Lane::Video, 0);
    const QRect band = window().lane(Lane::Title);
    ASSERT_FALSE(band.isEmpty()) << "no title lane in sight";
    const QPoint at(window().timeX(1.0), band.center().y());
    bool added = false;
    for (int attempt = 0; attempt < 3 && !added; ++attempt) {
        hands_.drag(window().browserCells().front().rect.center(), at);
        added = waitUntil([&] { return !window().clips(Lane::Title).empty(); }, 20000);
    }
    ASSERT_TRUE(added) << "the title was not added at " << at.x() << "," << at.y() << " on the title lane at " << band.x() << ","
                       << band.y() << " " << band.width() << "x" << band.height();
    shot(QStringLiteral("title-added"));

    // A double click on the title opens its editor over the preview; the new words replace the
    // old, and a click back on the timeline ends the editing.
    const QRect title = clipInSight(Lane::Title, 0);
    ASSERT_TRUE(fieldsOverPreview().empty());
    hands_.doubleClick(title.center());
    std::vector<DrawnControl> fields;
    ASSERT_TRUE(waitUntil([&] { return !(fields = fieldsOverPreview()).empty(); }, 30000))
        << "a double click opened no title editor over the preview; " << shownWindows().toStdString();
    hands_.click(fields.front().rect.center());
    hands_.key(XK_a, kControl);
    hands_.type(titleText_);
    shot(QStringLiteral("title-typed"));
    hands_.click(laneEnd(Lane::Video));
    EXPECT_TRUE(waitUntil([&] { return fieldsOverPreview().empty(); }, 20000)) << "the title editor stays";
    const QRect edited = clipInSight(Lane::Title, 0);
    const QImage editedLook = grab(edited);
    shot(QStringLiteral("title-edited"));

    // Undone twice (the edit, then the title), redone twice: the title comes back edited. Once
    // from the Edit menu, once by the keys.
    activateProgram();
    EXPECT_TRUE(chooseMenu({QStringLiteral("Edit"), QStringLiteral("Undo")}));
    hands_.key(XK_z, kControl);
    EXPECT_TRUE(waitUntil([&] { return window().clips(Lane::Title).empty(); }, 20000)) << "two undos leave the title";
    shot(QStringLiteral("title-undone-twice"));
    EXPECT_TRUE(chooseMenu({QStringLiteral("Edit"), QStringLiteral("Redo")}));
    hands_.key(XK_z, kControl | kShift);
    ASSERT_TRUE(waitUntil([&] { return !window().clips(Lane::Title).empty(); }, 20000)) << "two redos do not bring the title back";
    EXPECT_TRUE(waitUntil([&] { return changedShare(editedLook, grab(clipInSight(Lane::Title, 0))) < 0.03; }, 20000))
        << "after two redos the title does not show its edit";
    shot(QStringLiteral("title-redone-twice"));
}

void ProgramRoad::playInFullScreenAfterStop()
{
    // Stop first takes the play-head back to the start, where the last click on the timeline had
    // left it at the end; Play plays from there.
    activateProgram();
    clickBarButton(BarButton::Stop);
    holdsStill(window().preview(), 10000);
    clickBarButton(BarButton::Play);
    EXPECT_TRUE(changesWithin(window().preview(), 30000, 0.02)) << "the play button did not start play";
    clickBarButton(BarButton::Stop);
    EXPECT_TRUE(holdsStill(window().preview(), 20000)) << "Stop did not stop play";
    shot(QStringLiteral("stopped"));

    const QSet<unsigned long> withoutFullScreen = windowsNow();
    clickBarButton(BarButton::FullScreen);
    std::optional<XClientWindow> full;
    ASSERT_TRUE(waitUntil([&] {
        for (const XClientWindow& shown : x_.clientWindows())
            if (shown.viewable && shown.fullScreen)
                full = shown;
        return full.has_value();
    }, 30000)) << "no full-screen window";
    const QRect screen(QPoint(0, 0), x_.screenSize());
    EXPECT_EQ(full->client, screen);
    // The picture's middle, away from the overlay's bar.
    const QRect picture(screen.width() / 4, screen.height() / 6, screen.width() / 2, screen.height() / 3);
    shot(QStringLiteral("full-screen"));
    hands_.key(XK_space);
    EXPECT_TRUE(changesWithin(picture, 30000, 0.02)) << "Space does not play in full screen after Stop";
    shot(QStringLiteral("full-screen-playing"));
    hands_.key(XK_space);
    EXPECT_TRUE(holdsStill(picture, 20000)) << "Space does not pause in full screen";

    // The overlay shows on a move of the mouse: a bar of its own over the picture, its play button
    // in the middle of its top row. It plays.
    hands_.moveTo(screen.center() + QPoint(0, screen.height() / 4));
    std::optional<DrawnControl> play;
    EXPECT_TRUE(waitUntil([&] {
        for (const XClientWindow& shown : x_.clientWindows()) {
            if (!shown.viewable || shown.id == full->id || withoutFullScreen.contains(shown.id))
                continue;
            const QPoint middle(shown.client.center().x(), shown.client.top() + shown.client.height() / 4);
            for (const DrawnControl& button : buttonsOf(shown.id))
                if (!button.rect.isEmpty() && button.rect.center().y() < shown.client.center().y()
                    && (!play || std::abs(button.rect.center().x() - middle.x()) < std::abs(play->rect.center().x() - middle.x())))
                    play = button;
        }
        return play.has_value();
    }, 10000)) << "the overlay shows no play button; " << shownWindows().toStdString();
    if (play) {
        shot(QStringLiteral("full-screen-overlay"));
        hands_.click(play->rect.center());
        EXPECT_TRUE(changesWithin(picture, 30000, 0.02)) << "the overlay's Play does not play after Stop";
    }
    hands_.key(XK_Escape);
    EXPECT_TRUE(waitUntil([&] { return !x_.clientWindow(full->id).viewable || !x_.clientWindow(full->id).fullScreen; }, 20000))
        << "Escape does not leave full screen";
    activateProgram();
    clickBarButton(BarButton::Stop);
    shot(QStringLiteral("back-from-full-screen"));
}

void ProgramRoad::saveQuitAndReopen()
{
    photos_ = lanePhotos();
    projectPath_ = ProgramHome::current().path(QStringLiteral("Documents/Road trip.montavio"));
    QDir().mkpath(QFileInfo(projectPath_).absolutePath());
    activateProgram();
    const QSet<unsigned long> before = windowsNow();
    ASSERT_TRUE(chooseMenu({QStringLiteral("File"), QStringLiteral("Save")}));
    const std::optional<XClientWindow> panel = newWindow(before, 30000);
    ASSERT_TRUE(panel) << "Save opened no save panel";
    EXPECT_EQ(notWhole(panel->id).toStdString(), "") << "the save panel";
    shot(QStringLiteral("save-panel"));
    // The name field has the keys: the whole path typed over the suggested name.
    hands_.key(XK_a, kControl);
    hands_.type(projectPath_);
    hands_.key(XK_Return);
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(projectPath_); }, 60000)) << "no file was saved";
    EXPECT_TRUE(waitUntil([&] { return !x_.clientWindow(panel->id).viewable; }, 20000));
    EXPECT_TRUE(waitUntil([&] { return fileHolds(projectPath_, titleText_); }, 20000)) << "the saved title lost its edit";
    shot(QStringLiteral("saved"));

    const int failures = fatalFailures();
    quitProgram();
    if (fatalFailures() > failures)
        return;
    startProgram();
    if (fatalFailures() > failures)
        return;
    shot(QStringLiteral("started-again"));
    ASSERT_TRUE(chooseMenu({QStringLiteral("File"), QStringLiteral("Open Recent"), QFileInfo(projectPath_).fileName()}));
    // The project is whole once its lanes are filled.
    waitUntil([&] { return !window().clips(Lane::Title).empty() && !window().clips(Lane::Sound).empty() && lanePhotos() == photos_; },
              120000);
    EXPECT_EQ(lanePhotos(), photos_) << "the reopened project shows other photos";
    EXPECT_FALSE(window().clips(Lane::Title).empty()) << "the reopened project lost its title";
    EXPECT_FALSE(window().clips(Lane::Sound).empty()) << "the reopened project lost its music";
    shot(QStringLiteral("reopened"));
}

void ProgramRoad::buildTheMovie()
{
    activateProgram();
    const QSet<unsigned long> before = windowsNow();
    ASSERT_TRUE(chooseMenu({QStringLiteral("Build"), QStringLiteral("Build a Movie File")}));
    const std::optional<XClientWindow> panel = newWindow(before, 30000);
    ASSERT_TRUE(panel) << "the build opened no panel; " << shownWindows().toStdString();
    EXPECT_EQ(notWhole(panel->id).toStdString(), "") << "the build panel";
    shot(QStringLiteral("build-panel"));
    const QString base = ProgramHome::current().path(QStringLiteral("Movies out/Road trip"));
    QDir().mkpath(QFileInfo(base).absolutePath());
    hands_.key(XK_a, kControl);
    hands_.type(base);
    const QSet<unsigned long> withPanel = windowsNow();
    hands_.key(XK_Return);
    // The panel gives way to the build's progress sheet.
    const std::optional<XClientWindow> sheet = newWindow(withPanel, 60000);
    ASSERT_TRUE(sheet) << "the build shows no progress; " << shownWindows().toStdString();
    shot(QStringLiteral("building"));
    // The end: a message offers to show the movie; later.
    const QSet<unsigned long> building = windowsNow();
    std::optional<DrawnControl> later;
    ASSERT_TRUE(waitUntil([&] {
        for (const XClientWindow& shown : x_.clientWindows())
            if (shown.viewable && !building.contains(shown.id))
                later = buttonOf(shown.id, QStringLiteral("Later"));
        return later.has_value();
    }, 1500000)) << "the build did not end; " << shownWindows().toStdString();
    shot(QStringLiteral("built"));
    hands_.click(later->rect.center());
    // The movie lies beside the name given, with the extension of its kind.
    QDirIterator files(QFileInfo(base).absolutePath(), QDir::Files);
    while (files.hasNext()) {
        const QString file = files.next();
        if (QFileInfo(file).completeBaseName() == QFileInfo(base).fileName())
            moviePath_ = file;
    }
    ASSERT_FALSE(moviePath_.isEmpty()) << "no movie was written beside " << base.toStdString();
    EXPECT_GT(QFileInfo(moviePath_).size(), 0);
}

void ProgramRoad::quitWithItsKeys()
{
    activateProgram();
    const unsigned long id = windowId();
    hands_.key(XK_q, kControl);
    EXPECT_TRUE(waitUntil([&] { return !x_.clientWindow(id).viewable; }, 60000)) << "Ctrl+Q does not quit";
    shot(QStringLiteral("quit-by-keys"));
}

void ProgramRoad::checkTheMovie()
{
    const std::optional<MovieFacts> facts = probeMovie(moviePath_);
    ASSERT_TRUE(facts) << "ffprobe cannot read " << moviePath_.toStdString();
    EXPECT_GT(facts->width, 0);
    EXPECT_GT(facts->frames, 0);
    EXPECT_NEAR(facts->audioSeconds, facts->videoSeconds, 0.2);

    // The clip follows a photo with nothing between them: its part of the movie begins with its
    // picture at the trimmed start, not at its first second.
    const QList<QPair<double, QImage>> frames = movieFrames(moviePath_, 10, QSize(160, 90));
    ASSERT_FALSE(frames.isEmpty());
    saveContactSheet(frames, QDir(screenshots_).filePath(QStringLiteral("movie-frames.png")));
    // The clip ends the movie: the run of grey frames at its end, from its first frame on.
    std::optional<double> firstShown;
    qsizetype first = frames.size();
    while (first > 0 && greyLevel(frames[first - 1].second))
        --first;
    const double at = first < frames.size() ? frames[first].first : 0;
    if (first < frames.size()) {
        firstShown = clipSeconds(*greyLevel(frames[first].second));
        frames[first].second.save(QDir(screenshots_).filePath(QStringLiteral("movie-clip-first-frame.png")));
    }
    ASSERT_TRUE(firstShown) << "the movie shows no frame of the clip";
    // The strip's handles and the play-head's place are a few pixels wide: half a second either way.
    EXPECT_GE(*firstShown, trimmedStart_ - 0.5) << "the clip starts at " << *firstShown << " s in the movie at " << at << " s";
    EXPECT_LE(*firstShown, trimmedStart_ + 0.5) << "the clip starts at " << *firstShown << " s in the movie at " << at << " s";
    // The photos as the project holds them, each seen in the movie in turn. A photo counts where it
    // fills the frames for half a second: a transition's blend or glow is not taken for one.
    constexpr int kFramesSeen = 5;
    QList<int> seen;
    int showing = -1;
    int run = 0;
    for (const auto& [time, frame] : frames) {
        const std::optional<int> hue = dominantHue(frame, 0.8);
        const int photo = hue ? nearestHue(*hue, kManagerHues + kBrowserHues) : -1;
        run = photo == showing ? run + 1 : 1;
        showing = photo;
        if (photo >= 0 && run == kFramesSeen && (seen.isEmpty() || seen.last() != photo))
            seen << photo;
    }
    EXPECT_EQ(seen, photos_) << "the movie shows other photos than the timeline";
}

TEST_F(ProgramRoad, FromPhotosToAMovie)
{
    STEP(startAndDropPhotosFromAFileManager);
    SIDE_STEP(playWithSpaceRightAway);
    STEP(dragASelectionFromTheBrowser);
    STEP(addTheClipAndTheMusic);
    SIDE_STEP(selectClipsByClicking);
    SIDE_STEP(deleteByKeyAndByButton);
    SIDE_STEP(selectAllFromTheMenu);
    SIDE_STEP(trimTheClip);
    SIDE_STEP(editATitleThenUndoAndRedoTwice);
    SIDE_STEP(playInFullScreenAfterStop);
    STEP(saveQuitAndReopen);
    STEP(buildTheMovie);
    SIDE_STEP(quitWithItsKeys);
    STEP(checkTheMovie);
}

} // namespace
