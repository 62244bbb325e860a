/*
 * Makes the edits the lanes would send to the controller and checks that undo and redo give back
 * exactly the project of that moment. An edit runs inside act(), which makes its controller calls
 * one step, and archive() before and after it is compared as bytes, so that a value no single
 * check names still counts. Where a gesture has a timelineWillModify call, that comes first and
 * the new value follows in the same act(). Other tests read the lanes, which must follow the model
 * at once, or the stack and changes_, which must stay empty when an edit is refused. The last test
 * mixes all these edits at random.
 */
#include "TimelineFixture.h"

#include <KDEditScope.h>
#include <QScopeGuard>
#include <TLAudioTrackView.h>
#include <TLMusicView.h>
#include <TLTimeLineView.h>
#include <TLTitleTrackView.h>
#include <TLTitleView.h>
#include <TLTrackView.h>
#include <random>
#include <sstream>

namespace {

class TimelineEditsTest : public TimelineTest {
protected:
    // Photos 1..n appended to the storyboard.
    void addPhotos(int count)
    {
        // Numbering starts at 1 on each call, so a second call adds the same photos again, as
        // further objects behind those already there.
        for (int i = 1; i <= count; ++i)
            slideshow_->videoTrack()->addImage(photo(i));
    }
    KDAudioTrack& sound(int64_t index = 0) { return *slideshow_->audioTrackAtIndex(index); }
    TLTrackView* soundLane(size_t index = 0) { return controller_->timelineView()->audioTrackGroup().at(index); }
    // Start and length of each object in track order. Comparing these shows which object moved,
    // which a difference between two archives does not tell.
    std::vector<TLTimeRange> objectTimes()
    {
        std::vector<TLTimeRange> times;
        for (const auto& item : slideshow_->videoTrack()->medias())
            times.push_back({ item->trackStart(), item->duration() });
        return times;
    }
};

TEST_F(TimelineEditsTest, DeletingTwoSoundClipsUndoesAndRedoesAsOneStep)
{
    TimelineViewController& controller = makeController();
    for (const char* name : { "a", "b", "c" })
        sound().addAudio(QStringLiteral("/music/%1.mp3").arg(QLatin1String(name)), 20);
    const QByteArray before = archive();

    // What the lane sends for a selection of clips 0 and 2: the deletion, then each removal.
    act([&] {
        // Clip 2 goes before clip 0. The other way round, c would have moved to index 1 by the
        // second call, and index 2 would name nothing.
        controller.timelineDeleteSelectedMediasAtTrackView(soundLane());
        controller.timelineRemoveAudioAtIndex(2, 0);
        controller.timelineRemoveAudioAtIndex(0, 0);
    });
    ASSERT_EQ(sound().countOfMedias(), 1);
    EXPECT_EQ(sound().audioAtIndex(0)->file(), QStringLiteral("/music/b.mp3"));
    EXPECT_EQ(soundLane()->clipCount(), 1);
    EXPECT_TRUE(toolBar_.calls.contains(QStringLiteral("mouseDown none %1 %1").arg(mv::kNotFound)));
    EXPECT_TRUE(toolBar_.calls.contains(QStringLiteral("musicChanged")));
    const QByteArray after = archive();

    undo_.undo();
    EXPECT_EQ(archive(), before);
    EXPECT_EQ(soundLane()->clipCount(), 3);
    // One undo has emptied the stack, which proves that the three calls above made a single step.
    EXPECT_FALSE(undo_.canUndo());
    undo_.redo();
    EXPECT_EQ(archive(), after);
    EXPECT_EQ(soundLane()->clipCount(), 1);
    EXPECT_TRUE(undo_.canUndo());
    // One change per step, so that undoing brings the document back to unedited.
    EXPECT_EQ(changes_, (std::vector { Document::Change::Done, Document::Change::Undone, Document::Change::Redone }));
}

TEST_F(TimelineEditsTest, ScalingAnObjectUndoesItsTimesAndThoseOfEveryLaterObject)
{
    addPhotos(4);
    slideshow_->videoTrack()->addVideo(QStringLiteral("/movies/clip10.mov"));
    addPhotos(1);
    TimelineViewController& controller = makeController();
    const auto timesBefore = objectTimes();
    const QByteArray before = archive();
    // The movie is wanted behind the scaled object, so that its times shift as well.
    ASSERT_GT(timesBefore.size(), 4u);

    act([&] {
        controller.timelineWillModifyQuartzViewFrameAtIndex(1);
        controller.timelineSetQuartzObject(1, 9.0);
    });
    const auto timesAfter = objectTimes();
    ASSERT_NE(timesAfter, timesBefore);
    // Only the scaled object and those after it may change; the one before it keeps its start and
    // length.
    EXPECT_EQ(timesAfter[0], timesBefore[0]);
    const QByteArray after = archive();

    undo_.undo();
    EXPECT_EQ(objectTimes(), timesBefore);
    EXPECT_EQ(archive(), before); // the movie's picture start too
    undo_.redo();
    EXPECT_EQ(archive(), after);
}

TEST_F(TimelineEditsTest, AnExtendingTrimUndoesTheNeighbourItPushed)
{
    // The 60 s file is cut to its first 10 s and b starts right there. Any longer stop for a must
    // therefore push b.
    sound().addAudio(QStringLiteral("/music/a.mp3"), 60);
    ASSERT_TRUE(sound().updateAudioMediaStop(0, 10));
    sound().insertAudio(QStringLiteral("/music/b.mp3"), 10, 30);
    TimelineViewController& controller = makeController();
    const QByteArray before = archive();

    act([&] {
        // Only clip 0 is announced, although the trim also moves clip 1 from 10 to 15 s. The undo
        // has to bring back both.
        controller.timelineWillModifyAudios(mv::IndexSet { 0 }, 0);
        controller.timelineUpdateAudioMediaStop(0, 0, 15);
    });
    ASSERT_DOUBLE_EQ(sound().audioAtIndex(1)->trackStart(), 15);

    undo_.undo();
    EXPECT_DOUBLE_EQ(sound().audioAtIndex(0)->soundStop(), 10);
    EXPECT_DOUBLE_EQ(sound().audioAtIndex(1)->trackStart(), 10);
    EXPECT_EQ(archive(), before);
}

// The lanes follow every change of their clips: a trim, the neighbour it pushes, its undo, and a
// title's new text and length, at once rather than when the project is opened again.
TEST_F(TimelineEditsTest, TheLanesShowTrimsPushedNeighboursAndEditedTitlesAtOnce)
{
    // The controller comes first here, so the lanes start without these clips and learn of each
    // one through the model's changes.
    TimelineViewController& controller = makeController();
    sound().addAudio(QStringLiteral("/music/a.mp3"), 60);
    ASSERT_TRUE(sound().updateAudioMediaStop(0, 10));
    sound().insertAudio(QStringLiteral("/music/b.mp3"), 10, 30);
    slideshow_->firstTitleTrack()->insertTitle(QStringLiteral("Banner"), 2, 4);
    ASSERT_EQ(soundLane()->clipTime(0), (TLTimeRange { 0, 10 }));

    act([&] {
        controller.timelineWillModifyAudios(mv::IndexSet { 0 }, 0);
        controller.timelineUpdateAudioMediaStop(0, 0, 15);
    });
    EXPECT_EQ(soundLane()->clipTime(0), (TLTimeRange { 0, 15 }));
    // The second number is a length, not an end: b now runs from 15 to 45 s.
    EXPECT_EQ(soundLane()->clipTime(1), (TLTimeRange { 15, 30 }));
    auto* music = dynamic_cast<TLAudioTrackView*>(soundLane())->musicViewAtIndex(0);
    EXPECT_EQ(music->endTimeString(), QStringLiteral("0:15.00"));
    undo_.undo();
    EXPECT_EQ(soundLane()->clipTime(0), (TLTimeRange { 0, 10 }));
    EXPECT_EQ(soundLane()->clipTime(1), (TLTimeRange { 10, 30 }));

    const KDTitlePtr title = slideshow_->firstTitleTrack()->titleAtIndex(0);
    // Text and times are changed on the model itself, with no controller call between, so the
    // title view can only know of them by following the track.
    title->replaceObjectInTextArrayAtIndex(0, QStringLiteral("Summer Holiday"));
    ASSERT_TRUE(slideshow_->firstTitleTrack()->updateObjectAtIndex(0, 3, 6));
    auto* titles = dynamic_cast<TLTitleTrackView*>(controller.timelineView()->titleTrackGroup().at(0));
    EXPECT_EQ(titles->titleViewAtIndex(0)->mainContext(), QStringLiteral("Summer Holiday"));
    EXPECT_EQ(titles->clipTime(0), (TLTimeRange { 3, 6 }));
}

TEST_F(TimelineEditsTest, AnEditTheModelRefusesLeavesNoStepAndTheDocumentUnedited)
{
    sound().addAudio(QStringLiteral("/music/a.mp3"), 60);
    sound().insertAudio(QStringLiteral("/music/b.mp3"), 70, 30);
    TimelineViewController& controller = makeController();
    // Each edit is one the model turns down: a stop before the clip's head, a negative start, a
    // missing track or title, an effect name other than Ken Burns. In the first, the announcement
    // has already been made when the refusal comes, and it must not leave an empty step behind.
    const struct {
        const char* what;
        std::function<void()> edit;
    } cases[] = {
        { "trim past the head",
            [&] {
                controller.timelineWillModifyAudios(mv::IndexSet { 0 }, 0);
                controller.timelineUpdateAudioMediaStop(0, 0, -5);
            } },
        { "move before the start", [&] { controller.timelineMoveAudios(mv::IndexSet { 1 }, -3, 0); } },
        { "a sound track that does not exist", [&] { controller.timelineMoveAudios(mv::IndexSet { 0 }, 4, 7); } },
        { "a title that does not exist", [&] { controller.timelineUpdateSubTitleDuration(3, 4, 0); } },
        { "Ken Burns under another name", [&] { controller.timelineApplyKenburns(QStringLiteral("ZoomIn"), 0); } },
    };
    // Taken once for all cases, since each of them has to leave the project as it found it.
    const QByteArray before = archive();
    for (const auto& entry : cases) {
        act(entry.edit);
        EXPECT_FALSE(undo_.canUndo()) << entry.what;
        EXPECT_TRUE(changes_.empty()) << entry.what;
        EXPECT_EQ(archive(), before) << entry.what;
    }
}

TEST_F(TimelineEditsTest, KenBurnsUndoesTheEffectAndThePhotosRectangles)
{
    TimelineViewController& controller = makeController();
    addPhotos(2);
    // Looks the object up anew at each use, so the checks hold even if undo or redo puts another
    // object in its place.
    const auto object = [this] { return slideshow_->videoTrack()->quartzObjectAtIndex(0); };
    // The object must be one that takes a single photo, the condition under which the random test
    // below applies Ken Burns too.
    ASSERT_EQ(object()->needImageCount(), 1);
    object()->setQuartzName(QStringLiteral("ZoomIn"));
    // A value set beforehand, so that an undo which brings back the name alone would fail.
    object()->setInterpolation(3);
    const QByteArray before = archive();

    act([&] { controller.timelineApplyKenburns(QStringLiteral("Ken Burns"), 0); });
    ASSERT_EQ(object()->quartzName(), QStringLiteral("Ken Burns"));
    const QByteArray after = archive();
    undo_.undo();
    EXPECT_EQ(object()->quartzName(), QStringLiteral("ZoomIn"));
    EXPECT_EQ(object()->interpolation(), 3);
    EXPECT_EQ(archive(), before) << difference(archive(), before);
    undo_.redo();
    EXPECT_EQ(archive(), after) << difference(archive(), after);
}

TEST_F(TimelineEditsTest, EditsWithoutAStepOfTheirOwnNeverLeaveAWrongUndo)
{
    addPhotos(5);
    TimelineViewController& controller = makeController();

    // Splitting and dragging effects give the whole track back.
    for (const auto& edit :
        std::vector<std::function<void()>> { [&] { controller.timelineSpinOffQuartzObjectAtIndex(1); },
            [&] { controller.timelineDragQuarztObject(1, 4); } }) {
        const QByteArray before = archive();
        act(edit);
        // An edit that changed nothing may rightly leave no step, so there is nothing to undo for
        // it.
        if (archive() == before)
            continue;
        ASSERT_TRUE(undo_.canUndo());
        undo_.undo();
        EXPECT_EQ(archive(), before);
    }

    // The duration panel writes durations itself: the steps naming objects by index go.
    undo_.removeAllActions();
    act([&] {
        controller.timelineWillModifyQuartzViewFrameAtIndex(0);
        controller.timelineSetQuartzObject(0, 2.5);
    });
    ASSERT_TRUE(undo_.canUndo());
    // Opening the panel is enough to drop the steps; no duration has to be changed in it. The
    // panel still shows the 2.5 s that the dropped step had set.
    controller.timelineSettingDurationForQuartzViewAtIndex(0);
    EXPECT_FALSE(undo_.canUndo());
    ASSERT_NE(panel_, nullptr);
    EXPECT_EQ(panel_->shown, QStringList { QStringLiteral("video - 0 2.5 2.5") });
}

TEST_F(TimelineEditsTest, AControllerGoneTakesItsStepsWithIt)
{
    addPhotos(2);
    makeController();
    act([&] { controller_->timelineApplyAllQuartzWithTransition(QStringLiteral("Wipe")); });
    ASSERT_TRUE(undo_.canUndo());
    // The stack belongs to the fixture and outlives the controller, so the steps have to be taken
    // off it when the controller ends.
    controller_.reset();
    EXPECT_FALSE(undo_.canUndo());
}

// Seeded sequences of the timeline's edits through the controller, as the lanes send them. Each
// edit that changes the project can be undone to the project as it was before it; undoing all
// gives back the first project exactly and redoing all the last.
TEST_F(TimelineEditsTest, AnySequenceOfEditsUndoesToTheFirstProjectAndRedoesToTheLast)
{
    const QString effects[] = { QStringLiteral("Fade"), QStringLiteral("Wipe"), QStringLiteral("Album"),
        QStringLiteral("ZoomIn"), QStringLiteral("Ken Burns") };
    for (unsigned seed = 1; seed <= 12; ++seed) {
        // Each seed starts with an empty stack and a new slideshow, so the checks for an empty
        // stack at the end count this seed's steps only.
        undo_.removeAllActions();
        slideshow_ = std::make_shared<KDSlideshow>();
        slideshow_->addSoundTrack();
        addPhotos(6);
        slideshow_->videoTrack()->addVideo(QStringLiteral("/movies/clip10.mov"));
        addPhotos(2);
        // Tracks take turns: clips of 20 and 30 s land on track 0 and one of 25 s on track 1. The
        // titles below start at 0, 8 and 16 s and last 5 s, which leaves 3 s gaps to trim and move
        // into.
        for (int i = 0; i < 3; ++i)
            sound(i % 2).addAudio(QStringLiteral("/music/s%1.mp3").arg(i), 20 + 5 * i);
        for (int i = 0; i < 3; ++i)
            slideshow_->firstTitleTrack()->insertTitle(QStringLiteral("Banner"), 8.0 * i, 5);
        TimelineViewController& controller = makeController();

        // One seed gives one sequence of edits, so a failure can be repeated from the seed in its
        // message. Adding a draw or a case changes everything that follows it, and another
        // standard library may map the same engine to other numbers.
        std::mt19937 engine(seed);
        // Draws from 0 to n - 1. For an empty range it gives 0 without a draw, so on an empty
        // track the edits below name a clip that is not there, and the controller has to cope.
        const auto upTo
            = [&](int64_t n) { return n <= 0 ? 0 : std::uniform_int_distribution<int64_t>(0, n - 1)(engine); };
        // history[n] is the project after step n and history[0] the untouched one. The empty first
        // entry in steps keeps both lists on the same index.
        std::vector<QByteArray> history { archive() };
        std::vector<std::string> steps { "" };
        for (int op = 0; op < 40; ++op) {
            const int64_t objects = slideshow_->videoTrack()->quartzObjectCount();
            const int64_t i = upTo(objects);
            const auto object = slideshow_->videoTrack()->quartzObjectAtIndex(i);
            const int64_t k = object ? upTo(object->imageCount()) : 0;
            const int64_t t = upTo(2);
            const int64_t clips = sound(t).countOfMedias();
            const auto titles = slideshow_->firstTitleTrack();
            const QString effect = effects[upTo(5)];
            std::ostringstream what;
            what << "seed " << seed << " op " << op << ": ";
            // Different for each edit, so a step left by an earlier one can't be taken for this
            // one's.
            const QString label = QStringLiteral("edit %1").arg(op);
            act([&] {
                // The label marks the group the edit leaves, after the edit names its step.
                const auto markStep = qScopeGuard([&] { undo_.setActionName(label); });
                // The cases take draws 0 to 12; 13 falls to the default.
                switch (upTo(14)) {
                case 0:
                    what << "delete photo " << i << "," << k;
                    controller.timelineDeleteSelectedMediasAtTrackView(controller.timelineView()->videoTrackView());
                    controller.timelineRemoveImageAtIndex(i, k);
                    break;
                case 1: {
                    // The photo is named twice, by its object and by its offset within that
                    // object. The target may equal the object count, which is the place behind the
                    // last object.
                    KDMoveSelection selection;
                    selection.quartzIndexes.insert(i);
                    selection.imageIndexes[i].insert(k);
                    int64_t toIndex = upTo(objects + 1);
                    int64_t toOffset = 0;
                    what << "move photo " << i << "," << k << " to " << toIndex;
                    controller.timelineMoveImages(selection, toIndex, toOffset);
                    break;
                }
                case 2:
                    what << "scale " << i;
                    controller.timelineWillModifyQuartzViewFrameAtIndex(i);
                    controller.timelineSetQuartzObject(i, 1.0 + static_cast<double>(upTo(8)));
                    break;
                case 3:
                    what << "transition " << effect.toStdString() << " " << i << "," << k;
                    // On the last object, i + 1 lies past the end of the track. The theme below
                    // reaches further still, to i + 3, so both also try ranges that are cut short.
                    controller.timelineInsertTransition(effect, i, k, i + 1, 0);
                    break;
                case 4:
                    what << "motion " << i << "," << k;
                    controller.timelineInsertMotion(QStringLiteral("ZoomIn"), i, k, i, k);
                    break;
                case 5:
                    what << "Ken Burns / replace " << i;
                    // Ken Burns goes only to an object that takes one photo. All others, and a
                    // missing object, get the replacement by name.
                    if (object && object->needImageCount() == 1)
                        controller.timelineApplyKenburns(QStringLiteral("Ken Burns"), i);
                    else
                        controller.timelineReplaceQuartzAtIndex(i, QStringLiteral("Wipe"));
                    break;
                case 6:
                    what << "theme " << i;
                    controller.timelineMergeQuartzFromIndex(i, 0, i + 3, 0, QStringLiteral("Album"));
                    break;
                case 7:
                    what << "apply to all " << effect.toStdString();
                    controller.timelineApplyAllQuartzWithTransition(effect);
                    break;
                case 8:
                    what << "split / drag " << i;
                    if (upTo(2))
                        controller.timelineSpinOffQuartzObjectAtIndex(i);
                    else
                        controller.timelineDragQuarztObject(i, upTo(objects + 1));
                    break;
                case 9:
                    what << "delete sound " << t;
                    controller.timelineDeleteSelectedMediasAtTrackView(controller.timelineView()->audioTrackGroup()[t]);
                    controller.timelineRemoveAudioAtIndex(upTo(clips), t);
                    break;
                case 10:
                    what << "move sound " << t;
                    // Starts from 0 to 59 s often fall on another clip, so moves that collide or
                    // are refused come up as well.
                    controller.timelineMoveAudios(mv::IndexSet { upTo(clips) }, static_cast<double>(upTo(60)), t);
                    break;
                case 11: {
                    const int64_t c = upTo(clips);
                    what << "trim sound " << t << " clip " << c;
                    controller.timelineWillModifyAudios(mv::IndexSet { c }, t);
                    const double seconds = static_cast<double>(upTo(30));
                    switch (upTo(3)) {
                    case 0:
                        controller.timelineUpdateAudioMediaStop(c, t, seconds);
                        break;
                    case 1:
                        // A trim of the left edge changes two values, where the sound begins and
                        // where the clip stands. Both belong to one step, so a single undo must
                        // restore them together.
                        controller.timelineUpdateAudioMediaStart(c, t, seconds / 4);
                        controller.timelineUpdateAudioTrackStart(c, t, seconds);
                        break;
                    default:
                        controller.timelineUpdateAudioTrackStart(c, t, seconds);
                        break;
                    }
                    break;
                }
                case 12: {
                    const int64_t c = upTo(titles->countOfMedias());
                    what << "trim / move title " << c;
                    if (upTo(2)) {
                        controller.timelineWillModifySubtitles(mv::IndexSet { c }, 0);
                        // Lengths run from 1 to 12 s, so with titles starting 8 s apart some reach
                        // into the next one.
                        controller.timelineUpdateSubTitleDuration(c, 1.0 + static_cast<double>(upTo(12)), 0);
                    } else {
                        controller.timelineMoveTitles(mv::IndexSet { c }, static_cast<double>(upTo(40)), 0);
                    }
                    break;
                }
                default:
                    what << "delete title";
                    controller.timelineDeleteSelectedMediasAtTrackView(controller.timelineView()->titleTrackGroup()[0]);
                    controller.timelineRemoveTitleAtIndex(upTo(titles->countOfMedias()), 0);
                    break;
                }
            });
            const QByteArray now = archive();
            // The label on top of the stack means that this edit left a step, which is then
            // recorded. Without it the project must equal the last recorded one, or a change would
            // have slipped in that no undo can take back.
            if (undo_.undoActionName() == label) {
                history.push_back(now);
                steps.push_back(what.str());
            } else {
                ASSERT_EQ(now, history.back()) << what.str() << " changed the project without a step\n"
                                               << difference(now, history.back());
            }
        }
        // Walks down from the last step and compares after every undo, so a wrong step is named at
        // once rather than hidden by those below it. With no step recorded, the loop is skipped.
        for (size_t n = history.size() - 1; n > 0; --n) {
            ASSERT_TRUE(undo_.canUndo()) << "seed " << seed << " step " << n;
            undo_.undo();
            ASSERT_EQ(archive(), history[n - 1]) << steps[n] << " undoing step " << n << "\n"
                                                 << difference(archive(), history[n - 1]);
        }
        // The stack must hold exactly the recorded steps; one more here would be a step that the
        // label check missed.
        EXPECT_FALSE(undo_.canUndo());
        // Starts at 1, because redoing step n leads from history[n - 1] to history[n].
        for (size_t n = 1; n < history.size(); ++n) {
            ASSERT_TRUE(undo_.canRedo()) << "seed " << seed << " step " << n;
            undo_.redo();
            ASSERT_EQ(archive(), history[n]) << steps[n] << " redoing step " << n << "\n"
                                             << difference(archive(), history[n]);
        }
        EXPECT_FALSE(undo_.canRedo());
        // The controller ends before the next seed replaces the slideshow it works on.
        controller_.reset();
    }
}

} // namespace
