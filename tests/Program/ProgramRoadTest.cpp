// The program as a person uses it, from a fresh start to a built movie: photos, a movie clip and
// music brought in from the media browser and from a file manager, the storyboard edited,
// played, saved, reopened after a new start, and built. Each step leaves a screenshot in the
// build folder's "screenshots".
#include "ProgramHands.h"
#include "ProgramMedia.h"

#include <Document.h>
#include <ExportWindowController.h>
#include <JYConfig.h>
#include <KDAudio.h>
#include <KDAudioTrack.h>
#include <KDQuartzMovie.h>
#include <KDSlideshow.h>
#include <KDTitle.h>
#include <KDTitleTrack.h>
#include <KDVideoTrack.h>
#include <MainWindowController.h>
#include <MiddleToolViewController.h>
#include <MovieSavePanel.h>
#include <MyDocumentController.h>
#include <OVQMediaType.h>
#include <OVQMediaViewController.h>
#include <OutputSettingViewController.h>
#include <Setwell.h>
#include <TLTimeLineView.h>
#include <ToolBarPart.h>
#include <VRImageBrowserView.h>

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QToolButton>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using namespace hands;

namespace {


constexpr double kPhotoSeconds = 2.0;
constexpr double kTransitionSeconds = 1.0;
constexpr double kFrameRate = 30000.0 / 1001.0;

// The project as the model holds it, one line per object: what it is, where and how long, and
// what it shows or plays.
QStringList describe(const KDSlideshow& slideshow)
{
    QStringList lines;
    const auto time = [](double seconds) { return QString::number(seconds, 'f', 3); };
    const KDVideoTrackPtr video = slideshow.videoTrack();
    for (int64_t i = 0; i < video->quartzObjectCount(); ++i) {
        const KDQuartzObjectPtr object = video->quartzObjectAtIndex(i);
        const QString kind = object->isVideo() ? QStringLiteral("movie") : QStringLiteral("effect");
        lines << QStringLiteral("video %1 %2 %3 +%4 %5")
                     .arg(kind, object->quartzName(), time(object->trackStart()), time(object->duration()),
                          object->imagePaths().join(QLatin1Char(',')));
    }
    for (const auto& track : slideshow.titleTracks())
        for (const KDObjectPtr& item : track->medias()) {
            const auto title = std::dynamic_pointer_cast<KDTitle>(item);
            lines << QStringLiteral("title %1 %2 +%3 %4")
                         .arg(title ? title->quartzName() : QString(), time(item->trackStart()), time(item->duration()),
                              title ? title->textArray().join(QLatin1Char('|')) : QString());
        }
    for (const auto& track : slideshow.audioTracks())
        for (const KDObjectPtr& item : track->medias()) {
            const auto sound = std::dynamic_pointer_cast<KDAudio>(item);
            lines << QStringLiteral("sound %1 +%2 %3")
                         .arg(time(item->trackStart()), time(item->duration()), sound ? sound->file() : QString());
        }
    return lines;
}

// Pixels that are not near black.
qint64 litPixels(const QImage& picture)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    qint64 count = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            count += std::max({qRed(line[x]), qGreen(line[x]), qBlue(line[x])}) > 40 ? 1 : 0;
    }
    return count;
}

class ProgramRoad : public ::testing::Test {
protected:
    // ---- what the window holds ------------------------------------------------------------
    QMainWindow* window() const { return run_->window(); }
    HBWindowController& windowController() const { return run_->windowController(); }
    KDSlideshowPtr slideshow() const { return windowController().firstSlideshow(); }
    KDVideoTrackPtr video() const { return slideshow()->videoTrack(); }
    MiddleToolViewController& bar() const
    {
        return dynamic_cast<ToolBarPart*>(windowController().middleToolViewController())->bar();
    }
    TLTimeLineView* timeline() const { return find<TLTimeLineView>(window()); }
    OVQMediaViewController* browser() const { return windowController().mediaViewController(); }
    Document* document() const { return run_->session().documents().documentController()->currentDocument(); }

    int64_t photoCount() const
    {
        QStringList paths;
        for (int64_t i = 0; i < video()->quartzObjectCount(); ++i)
            if (!video()->quartzObjectAtIndex(i)->isVideo())
                paths << video()->quartzObjectAtIndex(i)->imagePaths();
        paths.removeDuplicates();
        return paths.size();
    }
    int64_t movieCount() const
    {
        int64_t count = 0;
        for (int64_t i = 0; i < video()->quartzObjectCount(); ++i)
            count += video()->quartzObjectAtIndex(i)->isVideo() ? 1 : 0;
        return count;
    }
    int64_t soundCount() const
    {
        int64_t count = 0;
        for (const auto& track : slideshow()->audioTracks())
            count += track->countOfMedias();
        return count;
    }
    int64_t titleCount() const { return hands::titleCount(*slideshow()); }

    // ---- where things are on the timeline, in the window's coordinates ----------------------
    QPoint onTimeline(QPointF rootYUp) const { return hands::onTimeline(window(), rootYUp); }
    QScrollBar* timelineScroller() const { return hands::timelineScroller(window()); }
    QPoint laneEnd(TLTrackView* lane) const { return hands::laneEnd(window(), lane, video()->duration()); }
    QPoint clipCentre(TLTrackView* lane, int64_t index) const { return hands::clipCentre(window(), lane, index); }

    // ---- the media browser -------------------------------------------------------------------
    // Clicks the tool bar's tab of a media type and waits for its grid to list `atLeast` items.
    QAbstractItemView* openBrowserTab(MediaTypeTag tag, const QString& mediaType, int atLeast)
    {
        click(bar().tab(static_cast<int>(tag)));
        EXPECT_TRUE(waitFor([&] { return browser()->selectedMediaType() == mediaType; }, 5000)) << mediaType.toStdString();
        EXPECT_TRUE(waitFor([&] { return browser()->shownItems(mediaType).size() >= atLeast; }, 30000))
            << mediaType.toStdString() << " lists " << browser()->shownItems(mediaType).size();
        return browser()->browserForMedia(mediaType);
    }
    // Drags a browser item to the point; an item whose picture is still being read gives no drag
    // yet, so the user tries again once it shows.
    Qt::DropAction dragFromBrowser(QAbstractItemView* grid, int row, QPoint to)
    {
        return dragItemOutOnceShown(grid, row, window(), to);
    }
    int rowOf(const QString& mediaType, const std::function<bool(const OVQMediaItem&)>& wanted) const
    {
        const QList<OVQMediaItem> items = browser()->shownItems(mediaType);
        for (int row = 0; row < items.size(); ++row)
            if (wanted(items[row]))
                return row;
        return -1;
    }
    // Picks the item with that title in the browser's grid (a source chosen first when asked).
    void chooseSource(const QString& mediaType, int source)
    {
        browser()->selectSource(mediaType, source);
        QApplication::processEvents();
    }

    // ---- answers to the program's questions ----------------------------------------------------
    static QMessageBox* openMessage()
    {
        return visibleTopLevel<QMessageBox>();
    }
    static void answerMessage(QMessageBox* box, QMessageBox::ButtonRole role)
    {
        for (QAbstractButton* button : box->buttons())
            if (box->buttonRole(button) == role) {
                click(button);
                return;
            }
        ADD_FAILURE() << "no button of role " << role << " on " << box->text().toStdString();
    }
    static bool chooseComboItem(QComboBox* combo, const QString& containing)
    {
        for (int i = 0; i < combo->count(); ++i) {
            if (!combo->itemText(i).contains(containing))
                continue;
            if (combo->currentIndex() == i)
                return true;
            click(combo);
            QAbstractItemView* list = combo->view();
            if (!waitFor([list] { return list->isVisible(); }, 5000))
                return false;
            const QRect item = list->visualRect(list->model()->index(i, 0));
            QTest::mouseMove(list->viewport(), item.center());
            click(list->viewport(), item.center());
            if (!waitFor([list] { return !list->isVisible(); }, 2000))
                QTest::keyClick(list, Qt::Key_Return);
            return waitFor([combo, list, i] { return combo->currentIndex() == i && !list->isVisible(); }, 5000);
        }
        return false;
    }

    void shot(const QString& step) { screenshot(window(), step); }

    // ---- the steps -----------------------------------------------------------------------------
    void prepareMedia();
    void startOnAFreshMachine();
    void addMediaFromTheBrowserAndAFileManager();
    void changeATransitionAndAMotion();
    void changeAKenBurnsDuration();
    void addATitleThenUndoAndRedo();
    void playSeekAndGoFullScreen();
    void saveAndQuit();
    void startAgainAndReopenFromTheRecentList();
    void buildTheMovie();
    void checkTheMovie();

    std::unique_ptr<ProgramRun> run_;
    QStringList browserPhotos_;
    QStringList droppedPhotos_;
    QString clip_;
    QString music_;
    QString projectPath_;
    QStringList savedProject_;
    double projectSeconds_ = 0;
    double titleStart_ = 0;
    double titleStop_ = 0;
    QString moviePath_;
    std::unique_ptr<OpenedUrls> opened_;
};

void ProgramRoad::prepareMedia()
{
    const ProgramHome& home = ProgramHome::current();
    // Six photos in the pictures folder the browser lists, six elsewhere that a file manager
    // hands over; the large one among the first.
    browserPhotos_ = writePhotos(home.picturesFolder(), QStringLiteral("holiday"), 6, true, 0);
    droppedPhotos_ = writePhotos(home.path(QStringLiteral("Downloads/Camera")), QStringLiteral("camera"), 6, false, 190);
    ASSERT_EQ(browserPhotos_.size(), 6);
    ASSERT_EQ(droppedPhotos_.size(), 6);
    clip_ = writeClip(QDir(home.videosFolder()).filePath(QStringLiteral("walk.mp4")), 3.0);
    ASSERT_FALSE(clip_.isEmpty()) << "ffmpeg made no clip";
    music_ = writeMusic(QDir(home.musicFolder()).filePath(QStringLiteral("tune.m4a")), 60.0);
    ASSERT_FALSE(music_.isEmpty()) << "ffmpeg made no music";
}

void ProgramRoad::startOnAFreshMachine()
{
    // What a user sets before the first start: short photos and transitions, and a text watermark
    // for movies.
    JYConfig::setImageDefaultDuration(kPhotoSeconds);
    JYConfig::setTransitionDefaultDuration(kTransitionSeconds);
    Setwell::useWatermarkChanged(true);
    Setwell::setWaterMarkType(0);
    Setwell::setWaterTextContent(QStringLiteral("Montavio"));
    Setwell::setWaterMarkPosition(6);
    Setwell::saveTextColor(QColor(255, 220, 0));

    run_ = std::make_unique<ProgramRun>();
    ASSERT_NE(window(), nullptr);
    ASSERT_TRUE(window()->isVisible());
    ASSERT_NE(timeline(), nullptr);
    EXPECT_EQ(video()->quartzObjectCount(), 0);
    EXPECT_EQ(soundCount(), 0);
    EXPECT_EQ(titleCount(), 0);
    shot(QStringLiteral("started"));
}

void ProgramRoad::addMediaFromTheBrowserAndAFileManager()
{
    // New photos get Ken Burns motions with transitions between them.
    ASSERT_TRUE(chooseMenuItem(window(), {QStringLiteral("Effect"), QStringLiteral("Ken Burns, with transitions")}));
    const QAction* option = menuAction(window(), {QStringLiteral("Effect"), QStringLiteral("Ken Burns, with transitions")});
    ASSERT_NE(option, nullptr);
    EXPECT_TRUE(option->isChecked());

    QAbstractItemView* photos = openBrowserTab(MediaTypeTag::Image, kOVQMediaTypeImage, 6);
    ASSERT_NE(photos, nullptr);
    shot(QStringLiteral("browser-photos"));
    for (const QString& path : browserPhotos_) {
        const int row = rowOf(kOVQMediaTypeImage, [&](const OVQMediaItem& item) { return item.path == path; });
        ASSERT_GE(row, 0) << path.toStdString();
        const int64_t before = photoCount();
        ASSERT_NE(dragFromBrowser(photos, row, laneEnd(timeline()->videoTrackView())), Qt::IgnoreAction)
            << path.toStdString();
        ASSERT_TRUE(waitFor([&] { return photoCount() == before + 1; }, 60000)) << path.toStdString();
    }
    shot(QStringLiteral("photos-from-browser"));

    // From a file manager, all six at once.
    ASSERT_NE(dropFiles(window(), laneEnd(timeline()->videoTrackView()), droppedPhotos_), Qt::IgnoreAction);
    ASSERT_TRUE(waitFor([&] { return photoCount() == 12; }, 60000)) << photoCount();
    shot(QStringLiteral("photos-dropped"));

    // The storyboard as the option makes it: a Ken Burns motion for every photo, transitions
    // between them.
    int64_t transitions = 0;
    int64_t kenBurns = 0;
    for (int64_t i = 0; i < video()->quartzObjectCount(); ++i) {
        const KDQuartzObjectPtr object = video()->quartzObjectAtIndex(i);
        transitions += object->needTransition() ? 1 : 0;
        kenBurns += object->isKenburns() ? 1 : 0;
    }
    EXPECT_EQ(kenBurns, 12);
    EXPECT_GE(transitions, 11);

    QAbstractItemView* movies = openBrowserTab(MediaTypeTag::Movie, kOVQMediaTypeMovie, 1);
    ASSERT_NE(movies, nullptr);
    const int clipRow = rowOf(kOVQMediaTypeMovie, [&](const OVQMediaItem& item) { return item.path == clip_; });
    ASSERT_GE(clipRow, 0);
    ASSERT_NE(dragFromBrowser(movies, clipRow, laneEnd(timeline()->videoTrackView())), Qt::IgnoreAction);
    ASSERT_TRUE(waitFor([&] { return movieCount() == 1; }, 60000));
    shot(QStringLiteral("clip-added"));

    QAbstractItemView* sounds = openBrowserTab(MediaTypeTag::Sound, kOVQMediaTypeAudio, 1);
    ASSERT_NE(sounds, nullptr);
    const int musicRow = rowOf(kOVQMediaTypeAudio, [&](const OVQMediaItem& item) { return item.path == music_; });
    ASSERT_GE(musicRow, 0);
    ASSERT_FALSE(timeline()->audioTrackGroup().empty());
    TLTrackView* soundLane = timeline()->audioTrackGroup().front();
    if (QScrollBar* scroller = timelineScroller())
        scroller->setValue(0);
    QApplication::processEvents();
    const QPoint soundStart = onTimeline(QPointF(timeline()->time2Pixel(0.0) + 4, soundLane->frame().center().y()));
    ASSERT_NE(dragFromBrowser(sounds, musicRow, soundStart), Qt::IgnoreAction);
    ASSERT_TRUE(waitFor([&] { return soundCount() == 1; }, 60000));
    shot(QStringLiteral("music-added"));
}

void ProgramRoad::changeATransitionAndAMotion()
{
    QAbstractItemView* effects = openBrowserTab(MediaTypeTag::Effect, kOVQMediaTypeEffect, 1);
    ASSERT_NE(effects, nullptr);
    TLTrackView* lane = timeline()->videoTrackView();

    // A transition dragged onto the first transition of the storyboard takes its place.
    int64_t transitionIndex = -1;
    for (int64_t i = 0; i < video()->quartzObjectCount() && transitionIndex < 0; ++i)
        if (video()->quartzObjectAtIndex(i)->needTransition())
            transitionIndex = i;
    ASSERT_GE(transitionIndex, 0);
    const QString oldTransition = video()->quartzObjectAtIndex(transitionIndex)->quartzName();
    chooseSource(kOVQMediaTypeEffect, 0);
    ASSERT_TRUE(waitFor([&] { return !browser()->shownItems(kOVQMediaTypeEffect).isEmpty(); }, 10000));
    const int transitionRow = rowOf(kOVQMediaTypeEffect, [&](const OVQMediaItem& item) { return item.qtzName != oldTransition; });
    ASSERT_GE(transitionRow, 0);
    const QString newTransition = browser()->shownItems(kOVQMediaTypeEffect)[transitionRow].qtzName;
    ASSERT_NE(dragFromBrowser(effects, transitionRow, clipCentre(lane, transitionIndex)), Qt::IgnoreAction);
    EXPECT_TRUE(waitFor([&] { return video()->quartzObjectAtIndex(transitionIndex)->quartzName() == newTransition; }, 10000))
        << "still " << video()->quartzObjectAtIndex(transitionIndex)->quartzName().toStdString();
    shot(QStringLiteral("transition-changed"));

    // A theme dragged onto a photo's motion replaces it.
    int64_t motionIndex = -1;
    for (int64_t i = 0; i < video()->quartzObjectCount() && motionIndex < 0; ++i) {
        const KDQuartzObjectPtr object = video()->quartzObjectAtIndex(i);
        if (!object->isVideo() && !object->needTransition())
            motionIndex = i;
    }
    ASSERT_GE(motionIndex, 0);
    const QString oldMotion = video()->quartzObjectAtIndex(motionIndex)->quartzName();
    chooseSource(kOVQMediaTypeEffect, 1);
    ASSERT_TRUE(waitFor([&] { return !browser()->shownItems(kOVQMediaTypeEffect).isEmpty(); }, 10000));
    const int themeRow = rowOf(kOVQMediaTypeEffect, [&](const OVQMediaItem& item) { return item.qtzName != oldMotion; });
    ASSERT_GE(themeRow, 0);
    const QString theme = browser()->shownItems(kOVQMediaTypeEffect)[themeRow].qtzName;
    ASSERT_NE(dragFromBrowser(effects, themeRow, clipCentre(lane, motionIndex)), Qt::IgnoreAction);
    EXPECT_TRUE(waitFor([&] {
        for (int64_t i = 0; i < video()->quartzObjectCount(); ++i)
            if (video()->quartzObjectAtIndex(i)->quartzName() == theme)
                return true;
        return false;
    }, 10000)) << "no object shows " << theme.toStdString();
    shot(QStringLiteral("motion-changed"));
}

void ProgramRoad::changeAKenBurnsDuration()
{
    // Select a photo's motion as a whole, open the duration panel from its setting menu, type a
    // new length. A click on the clip lands on its photo and selects the photo alone, so the
    // motion is selected the way the lane selects a whole clip.
    TLTrackView* lane = timeline()->videoTrackView();
    int64_t motionIndex = -1;
    for (int64_t i = 0; i < video()->quartzObjectCount() && motionIndex < 0; ++i)
        if (video()->quartzObjectAtIndex(i)->isKenburns())
            motionIndex = i;
    ASSERT_GE(motionIndex, 0);
    const double before = video()->quartzObjectAtIndex(motionIndex)->duration();
    clickAt(window(), clipCentre(lane, motionIndex));
    lane->selectIndex(motionIndex, mv::kNotFound);
    // The selected clip shows its setting button; its menu's "Set duration" entry opens the panel.
    QAction* setDuration = nullptr;
    ASSERT_TRUE(waitFor([&] {
        for (QToolButton* button : timeline()->findChildren<QToolButton*>()) {
            if (!button->isVisible() || !button->menu())
                continue;
            for (QAction* action : button->menu()->actions())
                if (action->text().contains(QStringLiteral("duration"), Qt::CaseInsensitive))
                    setDuration = action;
        }
        return setDuration != nullptr;
    }, 5000));
    setDuration->trigger();
    QWidget* panel = nullptr;
    ASSERT_TRUE(waitFor([&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->isVisible() && widget->objectName() == QStringLiteral("TLSettingWindowController"))
                panel = widget;
        return panel != nullptr;
    }, 5000)) << "shown: " << visibleWindows().toStdString();
    shot(QStringLiteral("duration-panel"));
    // The length typed into the panel's field, then confirmed.
    QWidget* field = panel->findChild<QAbstractSpinBox*>();
    if (!field)
        field = panel->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, QString::number(before + 1.0));
    QTest::keyClick(field, Qt::Key_Return);
    if (auto* buttons = panel->findChild<QDialogButtonBox*>(); buttons && panel->isVisible())
        for (QAbstractButton* button : buttons->buttons())
            if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
                click(button);
    EXPECT_TRUE(waitFor([&] { return std::abs(video()->quartzObjectAtIndex(motionIndex)->duration() - (before + 1.0)) < 0.05; }, 5000))
        << video()->quartzObjectAtIndex(motionIndex)->duration();
    // Back to the main window: the panel closes.
    window()->activateWindow();
    EXPECT_TRUE(waitFor([&] { return !panel->isVisible(); }, 5000));
    shot(QStringLiteral("ken-burns-longer"));
}

void ProgramRoad::addATitleThenUndoAndRedo()
{
    QAbstractItemView* titles = openBrowserTab(MediaTypeTag::Title, kOVQMediaTypeSubtitle, 1);
    ASSERT_NE(titles, nullptr);
    ASSERT_FALSE(timeline()->titleTrackGroup().empty());
    TLTrackView* titleLane = timeline()->titleTrackGroup().front();
    if (QScrollBar* scroller = timelineScroller())
        scroller->setValue(0);
    QApplication::processEvents();
    // Over the first photos, well clear of the movie clip at the end.
    const QPoint at = onTimeline(QPointF(timeline()->time2Pixel(1.0), titleLane->frame().center().y()));
    ASSERT_NE(dragFromBrowser(titles, 0, at), Qt::IgnoreAction);
    ASSERT_TRUE(waitFor([&] { return titleCount() == 1; }, 10000));
    shot(QStringLiteral("title-added"));

    ASSERT_TRUE(chooseMenuItem(window(), {QStringLiteral("Edit"), QStringLiteral("Undo")}));
    EXPECT_TRUE(waitFor([&] { return titleCount() == 0; }, 5000));
    shot(QStringLiteral("title-undone"));
    ASSERT_TRUE(chooseMenuItem(window(), {QStringLiteral("Edit"), QStringLiteral("Redo")}));
    ASSERT_TRUE(waitFor([&] { return titleCount() == 1; }, 5000));
    // And once more with the keys.
    activate(window());
    key(window(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(waitFor([&] { return titleCount() == 0; }, 5000));
    key(window(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(waitFor([&] { return titleCount() == 1; }, 5000));
    shot(QStringLiteral("title-redone"));
}

void ProgramRoad::playSeekAndGoFullScreen()
{
    activate(window());
    click(bar().playButton());
    ASSERT_TRUE(waitFor([&] { return bar().playButton()->isChecked(); }, 5000));
    EXPECT_TRUE(waitFor([&] { return timeline()->currentTime() > 0.5; }, 20000)) << timeline()->currentTime();
    // The preview shows the pictures it plays.
    QWidget* player = windowController().playViewController()->view();
    EXPECT_TRUE(waitFor([&] { return litPixels(player->grab().toImage()) > player->width() * player->height() / 10; }, 30000))
        << "the preview stays black while playing";
    shot(QStringLiteral("playing"));
    key(window(), Qt::Key_Space);
    EXPECT_TRUE(waitFor([&] { return !bar().playButton()->isChecked(); }, 5000));

    // A click on the ruler moves the play-head there.
    if (QScrollBar* scroller = timelineScroller())
        scroller->setValue(0);
    QApplication::processEvents();
    const double target = 5.0;
    const QRectF ruler = timeline()->rulerView().frame();
    clickAt(window(), onTimeline(QPointF(timeline()->time2Pixel(target), ruler.center().y())));
    EXPECT_TRUE(waitFor([&] { return std::abs(timeline()->currentTime() - target) < 0.2; }, 5000)) << timeline()->currentTime();
    shot(QStringLiteral("seeked"));

    // Full screen and back.
    click(bar().fullButton());
    QWidget* full = nullptr;
    ASSERT_TRUE(waitFor([&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->isVisible() && widget->isFullScreen() && widget != window())
                full = widget;
        return full != nullptr;
    }, 10000));
    QTest::qWait(500);
    screenshot(full, QStringLiteral("full-screen"));
    activate(full);
    QTest::keyClick(full->focusWidget() ? full->focusWidget() : full, Qt::Key_Escape);
    EXPECT_TRUE(waitFor([&] { return !full->isVisible() || !full->isFullScreen(); }, 10000));
    EXPECT_TRUE(window()->isVisible());
    shot(QStringLiteral("back-from-full-screen"));
}

void ProgramRoad::saveAndQuit()
{
    projectPath_ = ProgramHome::current().path(QStringLiteral("Documents/Road trip.") + QLatin1String(Document::kProjectExtension));
    QDir().mkpath(QFileInfo(projectPath_).absolutePath());
    auto answered = whenDialogOpens<QFileDialog>([this](QFileDialog* dialog) {
        screenshot(dialog, QStringLiteral("save-panel"));
        acceptFileDialog(dialog, projectPath_);
    });
    ASSERT_TRUE(chooseMenuItem(window(), {QStringLiteral("File"), QStringLiteral("Save")}));
    ASSERT_TRUE(waitFor([&] { return *answered; }, 20000));
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(projectPath_) && !document()->isDocumentEdited(); }, 30000));
    savedProject_ = describe(*slideshow());
    projectSeconds_ = video()->duration();
    for (const auto& track : slideshow()->titleTracks())
        for (const KDObjectPtr& item : track->medias()) {
            titleStart_ = item->trackStart();
            titleStop_ = item->trackStart() + item->duration();
        }
    shot(QStringLiteral("saved"));
    run_->quit();
    run_.reset();
}

void ProgramRoad::startAgainAndReopenFromTheRecentList()
{
    run_ = std::make_unique<ProgramRun>();
    ASSERT_NE(window(), nullptr);
    shot(QStringLiteral("started-again"));
    ASSERT_TRUE(chooseMenuItem(window(), {QStringLiteral("File"), QStringLiteral("Open Recent"), QFileInfo(projectPath_).fileName()}))
        << "the recent list does not hold " << projectPath_.toStdString();
    ASSERT_TRUE(waitFor([&] { return describe(*slideshow()).size() == savedProject_.size(); }, 60000));
    waitFor([&] { return describe(*slideshow()) == savedProject_; }, 10000);
    EXPECT_EQ(describe(*slideshow()), savedProject_);
    shot(QStringLiteral("reopened"));
}

void ProgramRoad::buildTheMovie()
{
    opened_ = std::make_unique<OpenedUrls>(QStringLiteral("file"));
    QString movieBase = ProgramHome::current().path(QStringLiteral("Videos/Road trip"));
    auto answered = whenDialogOpens<MovieSavePanel>([this, movieBase](MovieSavePanel* panel) {
        OutputSettingViewController* settings = panel->settingsView();
        EXPECT_TRUE(chooseComboItem(settings->resolutionPopUpButton(), QStringLiteral("1080")));
        screenshot(panel, QStringLiteral("build-panel"));
        acceptFileDialog(panel, movieBase);
        moviePath_ = panel->moviePath();
        screenshot(window(), QStringLiteral("build-panel-accepted"));
    });
    ASSERT_TRUE(chooseMenuItem(window(), {QStringLiteral("Build"), QStringLiteral("Build a Movie File")}));
    ASSERT_TRUE(waitFor([&] { return *answered; }, 20000));
    ASSERT_FALSE(moviePath_.isEmpty());

    ExportWindowController* sheet = nullptr;
    ASSERT_TRUE(waitFor([&] { return (sheet = visibleTopLevel<ExportWindowController>()) != nullptr
                                  || (sheet = find<ExportWindowController>(window())) != nullptr; }, 20000))
        << "shown: " << visibleWindows().toStdString();
    QPointer<ExportWindowController> guard(sheet);
    ASSERT_TRUE(waitFor([&] { return !guard || guard->progressIndicator()->value() > 10; }, 600000));
    ASSERT_TRUE(guard);
    shot(QStringLiteral("building"));
    screenshot(guard, QStringLiteral("build-sheet"));

    // Pause: the sheet asks whether to stop; no, go on.
    click(guard->cancelButton());
    QMessageBox* ask = nullptr;
    ASSERT_TRUE(waitFor([&] { return (ask = openMessage()) != nullptr; }, 10000));
    const int paused = guard->progressIndicator()->value();
    QTest::qWait(1000);
    EXPECT_LE(guard->progressIndicator()->value(), paused + 1) << "the build went on while asking";
    screenshot(ask, QStringLiteral("build-paused"));
    answerMessage(ask, QMessageBox::RejectRole);

    // The end: the offer to show the movie, taken.
    QMessageBox* built = nullptr;
    ASSERT_TRUE(waitFor([&] { return (built = openMessage()) != nullptr; }, 1200000)) << "the build did not end";
    screenshot(built, QStringLiteral("built"));
    answerMessage(built, QMessageBox::AcceptRole);
    ASSERT_TRUE(waitFor([&] { return !opened_->urls().isEmpty(); }, 10000)) << "the movie was not shown";
    EXPECT_EQ(opened_->urls().front().toLocalFile(), QFileInfo(moviePath_).absolutePath());
    EXPECT_TRUE(QFileInfo::exists(moviePath_)) << moviePath_.toStdString();
}

void ProgramRoad::checkTheMovie()
{
    const std::optional<MovieFacts> facts = probeMovie(moviePath_);
    ASSERT_TRUE(facts) << "ffprobe cannot read " << moviePath_.toStdString();
    EXPECT_EQ(facts->width, 1920);
    EXPECT_EQ(facts->height, 1080);
    EXPECT_EQ(facts->frameRate, QStringLiteral("30000/1001"));
    const double frame = 1.0 / kFrameRate;
    EXPECT_NEAR(double(facts->frames), projectSeconds_ * kFrameRate, 1.0) << "project " << projectSeconds_ << " s";
    EXPECT_NEAR(facts->audioSeconds, facts->videoSeconds, 2 * frame);

    // The title is drawn within its time and not outside it: the photos hold no white.
    ASSERT_LT(titleStart_, titleStop_);
    const QRect watermarkCorner(1920 * 2 / 3, 1080 * 2 / 3, 1920 / 3, 1080 / 3);
    const QImage inside = movieFrame(moviePath_, (titleStart_ + titleStop_) / 2);
    ASSERT_FALSE(inside.isNull());
    // Outside: the middle of a photo's own time after the title, not the movie clip.
    double outsideTime = -1;
    for (int64_t i = 0; i < video()->quartzObjectCount(); ++i) {
        const KDQuartzObjectPtr object = video()->quartzObjectAtIndex(i);
        const double middle = object->trackStart() + object->duration() / 2;
        if (!object->isVideo() && !object->needTransition() && object->trackStart() > titleStop_ + 0.5) {
            outsideTime = middle;
            break;
        }
    }
    ASSERT_GT(outsideTime, 0);
    const QImage outside = movieFrame(moviePath_, outsideTime);
    ASSERT_FALSE(outside.isNull());
    inside.save(QDir(screenshotFolder()).filePath(QStringLiteral("movie-inside-title.png")));
    outside.save(QDir(screenshotFolder()).filePath(QStringLiteral("movie-outside-title.png")));
    EXPECT_GT(brightPixels(inside, 200, watermarkCorner), 500);
    EXPECT_LT(brightPixels(outside, 200, watermarkCorner), 50);
}

#define STEP(step)                                                                                                     \
    do {                                                                                                               \
        SCOPED_TRACE(#step);                                                                                           \
        step();                                                                                                        \
        if (HasFatalFailure())                                                                                         \
            return;                                                                                                    \
    } while (false)

TEST_F(ProgramRoad, PhotosInMovieOut)
{
    STEP(prepareMedia);
    STEP(startOnAFreshMachine);
    STEP(addMediaFromTheBrowserAndAFileManager);
    STEP(changeATransitionAndAMotion);
    STEP(changeAKenBurnsDuration);
    STEP(addATitleThenUndoAndRedo);
    STEP(playSeekAndGoFullScreen);
    STEP(saveAndQuit);
    STEP(startAgainAndReopenFromTheRecentList);
    STEP(buildTheMovie);
    STEP(checkTheMovie);
}

} // namespace
