// The tool bar opening the editors through their ports: the Ken Burns editor in the preview's
// place with play, seeking and the abilities off until it closes, the title editor over the
// preview under one undo step, and the trim editors made once and kept.
#include "FakeEditors.h"

#include <EditPortAdapters.h>
#include <KDAudio.h>
#include <KDSlideshow.h>
#include <KDTitle.h>

#include <QCoreApplication>

namespace {

// The null observer route sets only the rectangle on the photo. A cropped cell is what makes the
// menus choose crop over fit: object 2 below, built with cell(true), opens as "crop, Ken Burns
// offered", while ZoomIn with a plain cell opens as "fit, Ken Burns offered".
KDImagePtr cell(bool croped = false)
{
    auto photo = std::make_shared<KDImage>();
    if (croped)
        photo->setCropRectWithNoObserver(QRectF(0, 0, 40, 25));
    return photo;
}

// The image count is taken from `cells` before the vector is moved into the object; swapping those
// two steps would read a moved-from vector. One cell makes a motion or None, two a transition such
// as Fade.
KDQuartzObjectPtr effect(const QString& name, std::vector<KDImagePtr> cells)
{
    auto object = std::make_shared<KDQuartzObject>();
    object->setQuartzName(name);
    object->setNeedImageCount(static_cast<qint64>(cells.size()));
    object->setImages(std::move(cells));
    object->setDuration(4);
    return object;
}

// Play, stop, full screen, record, delete and trim.
std::vector<const EditBarButton*> transportAndEdits(const MiddleToolViewController& bar)
{
    // The settings button is left out on purpose of this list's use: the test selects a sound
    // clip, for which that button stays off even after the editor closes, so it is checked on its
    // own.
    return {bar.playButton(),        bar.stopButton(),   bar.fullButton(),
            bar.soundRecordButton(), bar.deleteButton(), bar.trimButton()};
}

} // namespace

class EditorOpenersTest : public ToolBarTest {
protected:
    void SetUp() override
    {
        ToolBarTest::SetUp();
        // 0 Ken Burns | 1 Fade, sharing its first photo with 0 | 2 None | 3 movie | 4 ZoomIn.
        const KDImagePtr shared = cell();
        // The same pointer goes into objects 0 and 1, so Fade's photo 0 is the Ken Burns motion's
        // photo. The shared-photo test relies on this to tell the two forms of the bar apart.
        video_->addMedia(effect("Ken Burns", {shared}));
        video_->addMedia(effect("Fade", {shared, cell()}));
        video_->addMedia(effect("None", {cell(true)}));
        auto movie = std::make_shared<KDQuartzMovie>();
        movie->setQuartzName("Movie");
        movie->setNeedImageCount(1);
        movie->setDuration(6);
        video_->addMedia(movie);
        video_->addMedia(effect("ZoomIn", {cell()}));

        auto title = std::make_shared<KDTitle>();
        title->setTextArray({QStringLiteral("Hello"), QStringLiteral("World")});
        title->setFontSize(100);
        // Start 10 and length 4 put the middle of the title at 12, the time the title test expects
        // in "seek 12".
        title->setTrackStart(10);
        title->setDuration(4);
        slideshow_->firstTitleTrack()->addMedia(title);
        title_ = title;

        slideshow_->addSoundTrack();
        // The start differs by track, 3 s on track 0 and 4 s on track 1, so a line such as "music
        // 0 at 4 s" shows which track the clip came from although both clips have index 0.
        for (int64_t t = 0; t < 2; ++t) {
            auto clip = std::make_shared<KDAudio>();
            clip->setTrackStart(3.0 + static_cast<double>(t));
            clip->setDuration(5);
            slideshow_->audioTrackAtIndex(t)->addMedia(clip);
        }

        // The box is the parent and deletes this widget. The geometry must stay equal to the
        // rectangle boxShows() compares with.
        previewView_ = new QWidget(&box_);
        previewView_->setGeometry(0, 0, 400, 250);
        preview_.previewView = previewView_;
    }

    // The ports capture the fixture, so a bar made from them must be gone before it; the tests
    // keep their bars local. Without makers the slideshow, facts and undo manager are still wired,
    // and only the editors are absent.
    MiddleToolViewController::Ports editorPorts(bool withMakers = true)
    {
        MiddleToolViewController::Ports p = ports();
        p.slideshow = slideshow_;
        p.videoFacts = &facts_;
        p.project.undoManager = [this] { return &undo_; };
        p.project.stepChanged = [this](EditProjectPort::StepChange change) {
            // Indexed by the enum's numeric value, so the order of these texts has to follow the
            // order of StepChange.
            const char* names[] = {"document edited", "document undone", "document redone"};
            log_.add(names[static_cast<int>(change)]);
        };
        if (!withMakers)
            return p;
        p.editors.kenBurns = [this] {
            ++made_["Ken Burns"];
            auto editor = std::make_unique<FakeKenBurnsEditor>(log_);
            // The raw pointer is taken before ownership passes to the bar. It is good only as long
            // as that bar keeps the editor, and a later call of the maker replaces it.
            kenBurns_ = editor.get();
            return editor;
        };
        p.editors.title = [this] {
            ++made_["title"];
            // No pointer to the title editor is kept: it writes the preview it was given into
            // titleOver_ through a reference, so the test can read that after the editor is gone.
            return std::make_unique<FakeTitleEditor>(log_, titleOver_);
        };
        p.editors.musicTrim = [this] {
            ++made_["music"];
            auto editor = std::make_unique<FakeTrimEditors>(log_);
            music_ = editor.get();
            return editor;
        };
        p.editors.movieTrim = [this] {
            ++made_["movie"];
            return std::make_unique<FakeTrimEditors>(log_);
        };
        return p;
    }

    // Whether the player box shows `widget` and nothing else of the preview and the editor.
    bool boxShows(const QWidget* widget) const
    {
        const QWidget* shown = nullptr;
        // isVisibleTo() asks whether the widget would show if the box did, so the check works
        // while the box itself has never been shown. Widgets with another parent do not count.
        for (const QWidget* w : std::initializer_list<const QWidget*> {
                 previewView_, kenBurns_ ? kenBurns_->view() : nullptr, kenBurns_ ? kenBurns_->player() : nullptr})
            if (w && w->parentWidget() == &box_ && w->isVisibleTo(&box_)) {
                // A second visible widget fails the check at once, which catches an editor laid
                // over a preview that was not hidden.
                if (shown)
                    return false;
                shown = w;
            }
        return shown == widget && widget->geometry() == QRect(0, 0, 400, 250);
    }

    // Declaration order matters here: video_ is read from slideshow_, and facts_ is built from
    // video_.
    KDSlideshowPtr slideshow_ = std::make_shared<KDSlideshow>();
    KDVideoTrackPtr video_ = slideshow_->videoTrack();
    VideoTrackSelectionFacts facts_ {video_};
    KDTitlePtr title_;
    mv::UndoManager undo_;
    QWidget box_;
    QWidget* previewView_ = nullptr;
    std::map<std::string, int> made_;
    FakeKenBurnsEditor* kenBurns_ = nullptr;
    FakeTrimEditors* music_ = nullptr;
    QWidget* titleOver_ = nullptr;
};

TEST_F(EditorOpenersTest, TheKenBurnsEditorTakesThePreviewsPlaceAndClosingGivesEverythingBack)
{
    HBMiddleToolViewController bar(editorPorts());
    bar.setPlayerContainer(&box_);
    // A sound clip can be deleted and trimmed but has no settings, hence {true, true, false}.
    // Starting from a mix rather than all true lets the end of the test show that these very
    // values come back.
    bar.timelineMouseDownAtTrack(SelectionTrack::Sound, 0, 0, mv::kNotFound);
    const EditAbilities before = bar.abilities();
    ASSERT_EQ(before, (EditAbilities {true, true, false}));
    log_.take();

    bar.timelinePopupMenuClickAtQuartzIndex(0);
    // The timeline and the preview are quietened first; then the editor gets its object, its photo
    // and last the mode to work in.
    EXPECT_EQ(log_.take(), (QStringList {"timeline keeps", "timeline stays", "preview still",
                                         "Ken Burns editor on Ken Burns 0", "photo 0", "Ken Burns"}));
    ASSERT_NE(kenBurns_, nullptr);
    EXPECT_EQ(kenBurns_->delegate, &bar);
    EXPECT_TRUE(boxShows(kenBurns_->view()));
    EXPECT_EQ(bar.abilities(), EditAbilities {});
    for (const EditBarButton* button : transportAndEdits(bar))
        EXPECT_FALSE(button->isEnabled()) << button->toolTip().toStdString();

    // Play is refused and timeline seeks stay away from the preview.
    bar.playNpause();
    bar.timelineSliderMovetoTime(5);
    EXPECT_TRUE(log_.take().isEmpty());

    // Another photo while the editor is open: the same editor, and the abilities saved at the
    // first opening are still the ones given back.
    bar.timelinePopupMenuClickAtQuartzIndex(2);
    // The timeline and preview lines are missing this time because the editor is already open.
    // None with a cropped photo leads to crop rather than fit.
    EXPECT_EQ(log_.take(), (QStringList {"Ken Burns editor on None 2", "photo 0", "crop, Ken Burns offered"}));
    EXPECT_EQ(made_["Ken Burns"], 1);

    // The window lays the box and the preview out anew: the editor follows.
    box_.show();
    // Qt holds back resize events for hidden widgets, so the box is shown first and the events are
    // then processed. Afterwards the old size is restored, because boxShows() expects 400 by 250.
    box_.resize(500, 320);
    previewView_->setGeometry(0, 0, 500, 320);
    QCoreApplication::processEvents();
    EXPECT_EQ(kenBurns_->view()->geometry(), QRect(0, 0, 500, 320));
    box_.resize(400, 250);
    previewView_->setGeometry(0, 0, 400, 250);
    QCoreApplication::processEvents();

    kenBurns_->delegate->kenBurnsBeginPreview();
    EXPECT_TRUE(boxShows(kenBurns_->player()));
    kenBurns_->delegate->kenBurnsEndPreview();
    EXPECT_TRUE(boxShows(kenBurns_->view()));
    kenBurns_->delegate->kenBurnsBeginPreview();
    // With rendering set, stopKenburnsPreview() has something to stop, and the fake logs it. The
    // begin and end calls before it log nothing, so one line is expected for the whole passage.
    kenBurns_->rendering = true;
    bar.stopKenburnsPreview();
    EXPECT_TRUE(boxShows(kenBurns_->view()));
    EXPECT_EQ(log_.take(), (QStringList {"preview of the motion stopped"}));

    // Closing has two stages: the first puts the preview back in the box and updates it, the
    // second returns the abilities and lets the timeline delete and seek again. The log is taken
    // between them to pin down which stage does what.
    kenBurns_->delegate->kenBurnsViewWillClose();
    EXPECT_TRUE(boxShows(previewView_));
    EXPECT_EQ(log_.take(), (QStringList {"preview updates"}));
    kenBurns_->delegate->kenBurnsViewDidClosed();
    EXPECT_EQ(bar.abilities(), before);
    EXPECT_EQ(log_.take(), (QStringList {"timeline deletes", "timeline seeks"}));
    for (const EditBarButton* button : transportAndEdits(bar))
        EXPECT_TRUE(button->isEnabled()) << button->toolTip().toStdString();
    EXPECT_FALSE(bar.settingButton()->isEnabled());

    bar.timelineSliderMovetoTime(5);
    bar.playNpause();
    // Only the first two entries are compared; whatever else playing logs is left open.
    EXPECT_EQ(log_.take().mid(0, 2), (QStringList {"seek 5", "play"}));
}

TEST_F(EditorOpenersTest, ASelectionMadeWhileTheKenBurnsEditorIsOpenTakesEffectWhenItCloses)
{
    HBMiddleToolViewController bar(editorPorts());
    bar.setPlayerContainer(&box_);
    bar.timelineMouseDownAtTrack(SelectionTrack::Sound, 0, 0, mv::kNotFound);
    bar.timelinePopupMenuClickAtImageIndex(0, 0);
    // The title is selected while everything is off, so nothing changes yet. On closing, the
    // abilities must be the title's {true, false, true} and not the sound clip's {true, true,
    // false} from before the opening.
    bar.timelineMouseDownAtTrack(SelectionTrack::Title, 0, 0, mv::kNotFound);
    EXPECT_EQ(bar.abilities(), EditAbilities {});
    EXPECT_FALSE(bar.settingButton()->isEnabled());
    kenBurns_->delegate->kenBurnsViewWillClose();
    kenBurns_->delegate->kenBurnsViewDidClosed();
    EXPECT_EQ(bar.abilities(), (EditAbilities {true, false, true}));
    EXPECT_TRUE(bar.settingButton()->isEnabled());
}

TEST_F(EditorOpenersTest, APhotoSharedWithTheKenBurnsMotionOpensItsEditor)
{
    // The plain bar opens Ken Burns on the photo's own object; the edition's bar on the motion.
    for (const bool edition : {false, true}) {
        SCOPED_TRACE(edition ? "edition" : "plain");
        auto bar = edition ? std::make_unique<HBMiddleToolViewController>(editorPorts())
                           : std::make_unique<MiddleToolViewController>(editorPorts());
        bar->setPlayerContainer(&box_);
        log_.take();
        bar->timelinePopupMenuClickAtImageIndex(1, 0);
        const QStringList calls = log_.take();
        EXPECT_TRUE(calls.contains(edition ? "Ken Burns editor on Ken Burns 0" : "Ken Burns editor on Fade 1"));
        // Only the tail is compared, since the lines that quieten the timeline and the preview
        // come before it.
        EXPECT_EQ(calls.mid(calls.size() - 2), (QStringList {"photo 0", "Ken Burns"}));
        EXPECT_FALSE(bar->canPlay());
        EXPECT_FALSE(bar->canSeek());
    }
}

TEST_F(EditorOpenersTest, TheButtonsAndTheTimelineOpenTheEditorTheirClipNames)
{
    HBMiddleToolViewController bar(editorPorts());
    bar.setPlayerContainer(&box_);
    log_.take();

    bar.timelineMouseDownAtTrack(SelectionTrack::Video, 0, 3, 0);
    bar.trimButton()->click();
    bar.timelineEditMovieAtIndex(3);
    bar.timelineEditMovieAtIndex(2); // not a movie
    // The connected duration is read from the track instead of written out, so the expectation
    // follows the track's own calculation. The button and the direct call must give the same line,
    // and object 2 none.
    const QString movie = QStringLiteral("movie 3 of 6 s, connected %1 s").arg(video_->connectedDurationAtIndex(3));
    EXPECT_EQ(log_.take(), (QStringList {movie, movie}));
    EXPECT_EQ(made_["movie"], 1);

    // A second music edit reuses the editor, with the new clip, index and track.
    bar.timelineEditMusicAtIndex(0, 0);
    ASSERT_NE(music_, nullptr);
    EXPECT_EQ(music_->lastTrack, KDTrackPtr(slideshow_->audioTrackAtIndex(0)));
    // Argument orders differ: the mouse-down takes the track before the clip, while
    // timelineEditMusicAtIndex() takes the clip before the track. Here it is clip 0 on track 1.
    bar.timelineMouseDownAtTrack(SelectionTrack::Sound, 1, 0, mv::kNotFound);
    bar.doTrim();
    EXPECT_EQ(music_->lastTrack, KDTrackPtr(slideshow_->audioTrackAtIndex(1)));
    bar.timelineEditMusicAtIndex(4, 1); // no such clip
    bar.timelineEditMusicAtIndex(0, 7); // no such track
    EXPECT_EQ(log_.take(), (QStringList {"music 0 at 3 s", "music 0 at 4 s"}));
    EXPECT_EQ(made_["music"], 1);

    // The settings button on a plain motion: fit of its photo, Ken Burns offered.
    bar.timelineMouseDownAtTrack(SelectionTrack::Video, 0, 4, 0);
    bar.settingButton()->click();
    const QStringList calls = log_.take();
    EXPECT_EQ(calls.mid(calls.size() - 3), (QStringList {"Ken Burns editor on ZoomIn 4", "photo 0", "fit, Ken Burns offered"}));
}

TEST_F(EditorOpenersTest, ATitleEditSeeksToItsMiddleAndOneStepGivesTheTitleBack)
{
    HBMiddleToolViewController bar(editorPorts());
    bar.setPlayerContainer(&box_);
    log_.take();

    bar.timelineMouseDownAtTrack(SelectionTrack::Title, 0, 0, mv::kNotFound);
    bar.doSetting();
    // The step is registered before the editor opens, so it holds the title as it was; the fake
    // changes text and size as soon as it is called.
    EXPECT_EQ(log_.take(), (QStringList {"document edited", "seek 12", "title editor on Hello"}));
    EXPECT_EQ(titleOver_, previewView_) << "the panel lies over the preview";
    ASSERT_EQ(title_->mainText(), "Edited");

    QCoreApplication::processEvents(); // the event-loop turn closes the step
    ASSERT_TRUE(undo_.canUndo());
    undo_.undo();
    EXPECT_EQ(title_->textArray(), (QStringList {"Hello", "World"}));
    EXPECT_EQ(title_->fontSize(), 100u);
    undo_.redo();
    EXPECT_EQ(title_->mainText(), "Edited");
    EXPECT_EQ(title_->fontSize(), 180u);
    undo_.undo();
    EXPECT_EQ(title_->mainText(), "Hello");
    EXPECT_EQ(log_.take(), (QStringList {"document undone", "document redone", "document undone"}));

    // Each title edit has an editor of its own; with seeking off the preview stays where it is.
    bar.setCanSeek(false);
    bar.timelineEditSubtitleAtIndex(0, 0);
    bar.closeSubtitleEditor();
    EXPECT_EQ(log_.take(), (QStringList {"document edited", "title editor on Hello", "title editor closed"}));
    EXPECT_EQ(made_["title"], 2);
    bar.timelineEditSubtitleAtIndex(1, 0);
    bar.timelineEditSubtitleAtIndex(0, 3);
    EXPECT_TRUE(log_.take().isEmpty()) << "no such title";
}

TEST_F(EditorOpenersTest, TheTitleStepsActOnTheTitleTheTrackHoldsWhenTheyRun)
{
    HBMiddleToolViewController bar(editorPorts());
    bar.setPlayerContainer(&box_);
    bar.timelineEditSubtitleAtIndex(0, 0);
    QCoreApplication::processEvents();
    ASSERT_EQ(title_->mainText(), "Edited");

    // Undoing and redoing the title's drop gives the track a copy of the title in its place.
    const KDTrackPtr track = slideshow_->firstTitleTrack();
    // Copying the track onto itself by way of a saved copy replaces its titles by new objects. The
    // lambda returns the new one, and title_ no longer belongs to the track.
    const auto again = [&] {
        const KDTrackPtr saved = track->copy();
        track->copyFromSource(*saved);
        return std::dynamic_pointer_cast<KDTitle>(track->mediaAtIndex(0));
    };
    undo_.undo();
    KDTitlePtr shown = again();
    ASSERT_NE(shown, title_);
    EXPECT_EQ(shown->mainText(), "Hello");
    undo_.redo();
    EXPECT_EQ(shown->mainText(), "Edited") << "the redo reaches the title the track shows";
    EXPECT_EQ(shown->fontSize(), 180u);
    shown = again();
    undo_.undo();
    EXPECT_EQ(shown->textArray(), (QStringList {"Hello", "World"}));
    EXPECT_EQ(shown->fontSize(), 100u);

    // A title gone from the track leaves the step with nothing to do.
    track->clearAll();
    undo_.redo();
    // A redo that changes a title can itself be undone, as the earlier test shows. This one finds
    // no title, so it must leave no entry behind.
    EXPECT_FALSE(undo_.canUndo());
}

TEST_F(EditorOpenersTest, AnEditorWithoutAMakerOpensNothing)
{
    HBMiddleToolViewController bar(editorPorts(false));
    bar.setPlayerContainer(&box_);
    log_.take();
    bar.timelinePopupMenuClickAtQuartzIndex(0);
    bar.timelinePopupMenuClickAtImageIndex(2, 0);
    bar.timelineEditSubtitleAtIndex(0, 0);
    bar.timelineEditMovieAtIndex(3);
    bar.timelineEditMusicAtIndex(0, 0);
    bar.stopKenburnsPreview();
    bar.closeSubtitleEditor();
    // An undo step closes on a turn of the event loop, so one turn is run before checking that
    // none was left.
    QCoreApplication::processEvents();
    EXPECT_TRUE(log_.take().isEmpty());
    EXPECT_FALSE(undo_.canUndo());
    EXPECT_TRUE(bar.canPlay());
    EXPECT_TRUE(bar.canSeek());
    EXPECT_TRUE(boxShows(previewView_));
}

TEST_F(EditorOpenersTest, TheEditorsWidgetsLeaveThePlayerBoxThatGoesFirst)
{
    auto box = std::make_unique<QWidget>();
    HBMiddleToolViewController bar(editorPorts());
    bar.setPlayerContainer(box.get());
    bar.timelinePopupMenuClickAtQuartzIndex(0);
    ASSERT_EQ(kenBurns_->view()->parentWidget(), box.get());
    // The container must be taken away before the box is deleted: QWidget deletes its children,
    // but the editor's view is a member of the fake and not a heap object of its own.
    bar.setPlayerContainer(nullptr);
    EXPECT_EQ(kenBurns_->view()->parentWidget(), nullptr);
    box.reset();
    kenBurns_->delegate->kenBurnsViewWillClose();
    kenBurns_->delegate->kenBurnsViewDidClosed();
    EXPECT_TRUE(bar.canPlay());
}
