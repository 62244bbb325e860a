// The Ken Burns editor's controller: what it answers the view in each mode, what Done writes into
// the model and undoes as one step, Cancel, the easing pop-up, and the preview played through the
// preview's engine.
#include "KenBurnsFixture.h"

#include <KDKenBurnsViewController.h>
#include <KenBurnsGeometry.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Keeps the delegate calls in the order they arrive, so a test can compare the whole sequence at
// once and notice a call that is missing, doubled or out of turn.
class RecordingDelegate final : public KDKenBurnsViewControllerDelegate {
public:
    explicit RecordingDelegate(std::function<void(const char*)> heard = {})
        : heard_(std::move(heard))
    {
    }
    void kenBurnsViewWillClose() override { say("will close"); }
    void kenBurnsViewDidClosed() override { say("did close"); }
    void kenBurnsBeginPreview() override { say("begin preview"); }
    void kenBurnsEndPreview() override { say("end preview"); }
    std::vector<std::string> said;

private:
    void say(const char* what)
    {
        // The entry is stored before the callback runs, so a callback that looks at said finds its
        // own event as the last one.
        said.push_back(what);
        if (heard_)
            heard_(what);
    }
    std::function<void(const char*)> heard_;
};

// Counts the value changes of the observed keys.
class ChangeCounter final : public mv::Observer {
public:
    // The key is recorded whatever the change was, so an empty list means that no notification
    // arrived at all.
    void observeValue(const QString& key, mv::Observable&, const mv::Change&) override { keys.push_back(key); }
    std::vector<QString> keys;
};

// Holds one photo in one object with a known path: from the whole photo to its middle half, easing
// 3. Tests change the photo, the object, cropFit or track and then drive the controller. Those
// that need other services call makeController again.
class KenBurnsViewControllerTest : public testing::Test {
protected:
    void SetUp() override
    {
        cell = std::make_shared<KDImage>();
        cell->setPath(photo.path());
        object = std::make_shared<KDQuartzObject>();
        object->setQuartzName(QStringLiteral("Ken Burns"));
        object->setNeedImageCount(1);
        object->setDuration(3);
        object->addImages({ cell }); // places a path of its own first
        object->setBeginPosition(QRectF(0, 0, 1, 1));
        object->setEndPosition(QRectF(0.25, 0.25, 0.5, 0.5));
        object->setInterpolation(3);
        makeController();
    }

    // Builds a fresh editor on the current object. The old controller goes first, and its view
    // takes its own undo steps along, so the new editor does not start on top of them. Set track
    // before calling this, because the service for it is handed over only when a track exists.
    void makeController()
    {
        controller.reset();
        KDKenBurnsViewController::Services services;
        // The services capture the fixture and read its members when called, so they answer with
        // the present cropFit, undo manager and track.
        services.kenburnsCropFit = [this] { return cropFit; };
        services.undoManager = [this] { return &undo; };
        services.changed = [this](Document::Change change) { changes.push_back(change); };
        services.imageRatio = 2.0f;
        if (track)
            services.videoTrack = [this] { return track; };
        controller = KDKenBurnsViewController::viewController(std::move(services));
        controller->setDelegate(&delegate);
        controller->setQuartzObj(object, 0);
        controller->setImageIndex(0);
        controller->view()->resize(400, 300); // the photo fills (0, 50, 400, 200), y-up
        controller->view()->show();
        QCoreApplication::processEvents();
    }

    KDKenBurnsView& view() { return controller->kenBurnsView(); }
    // Turns a y-up point into the widget's y-down one: y = 125 becomes 175. The 300 is the view
    // height set in makeController, and the two must change together.
    QPoint at(double x, double y) const { return QPoint(qRound(x), qRound(300 - y)); }
    void click(double x, double y)
    {
        QTest::mousePress(&view(), Qt::LeftButton, {}, at(x, y));
        QTest::mouseRelease(&view(), Qt::LeftButton, {}, at(x, y));
        // Running the event loop ends the turn, so that whatever undo step comes next forms a
        // group of its own.
        QCoreApplication::processEvents();
    }
    // Presses at a point, drags by (dx, dy) and releases.
    void dragBy(double fromX, double fromY, double dx, double dy)
    {
        QTest::mousePress(&view(), Qt::LeftButton, {}, at(fromX, fromY));
        // A move has no button of its own, so the first button argument is NoButton. The held left
        // button goes into the second one, which is what makes this a drag and not a hover.
        QMouseEvent move(QEvent::MouseMove, at(fromX + dx, fromY + dy), view().mapToGlobal(at(fromX + dx, fromY + dy)),
            Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&view(), &move);
        QTest::mouseRelease(&view(), Qt::LeftButton, {}, at(fromX + dx, fromY + dy));
        QCoreApplication::processEvents();
    }

    // The photo has the same 2 to 1 shape as imageRatio, so the largest rectangle at that ratio is
    // the whole photo, (0, 0, 1, 1).
    KenBurnsPhotoFile photo { QSize(400, 200) };
    KDImagePtr cell;
    KDQuartzObjectPtr object;
    KDVideoTrackPtr track;
    bool cropFit = true;
    // Declared before the controller and so destroyed after it. The controller's view removes its
    // steps from this manager when it goes away, which needs the manager to be still there.
    mv::UndoManager undo;
    std::vector<Document::Change> changes;
    RecordingDelegate delegate;
    std::unique_ptr<KDKenBurnsViewController> controller;
};

} // namespace

TEST_F(KenBurnsViewControllerTest, TheViewStartsFromTheCropOrTheKenBurnsPathAsTheModeSays)
{
    // As fractions of the photo this is x = 0.25 * 400 = 100, y = 50 + 0 * 200 = 50 and a size of
    // 200 by 100 in the view, which is the rectangle expected below.
    cell->setCropRect(QRectF(0.25, 0, 0.5, 0.5));
    controller->doCrop(true);
    EXPECT_TRUE(controller->isCropView());
    EXPECT_EQ(controller->kenBurnsViewEditedImageFile(), photo.path());
    // The position is filled in when beginRect is first asked for, so this check has to come
    // before the next one.
    EXPECT_EQ(view().beginPosition(), QRectF()); // not asked yet
    EXPECT_EQ(view().beginRect(), QRectF(100, 50, 200, 100));
    // In crop mode the end position is answered with the crop too, not with the object's end of
    // the path.
    EXPECT_EQ(controller->kenBurnsViewInitEndPosition(), cell->cropRect());

    controller->doKenburns();
    EXPECT_FALSE(controller->isCropView());
    EXPECT_EQ(controller->kenBurnsViewInitBeginPosition(), object->beginPosition());
    // The object's end (0.25, 0.25, 0.5, 0.5) gives y = 50 + 0.25 * 200 = 100.
    EXPECT_EQ(view().endRect(), QRectF(100, 100, 200, 100));

    controller->setImageIndex(5); // no such photo: the view's defaults
    EXPECT_EQ(controller->kenBurnsViewInitBeginPosition(), QRectF());
    EXPECT_EQ(controller->kenBurnsViewEditedImageFile(), QString());
}

TEST_F(KenBurnsViewControllerTest, ThePopupShowsTheObjectsEasingWhenTheEditorOpens)
{
    controller->doKenburns();
    EXPECT_EQ(controller->popupItems().count(), 13);
    // The index in the list is the interpolation value itself, so the order of the items is part
    // of what gets stored: the object's 3 selects item 3.
    EXPECT_EQ(controller->popupItems().currentIndex(), 3);
    EXPECT_EQ(controller->popupItems().itemText(0), QStringLiteral("Linear"));
    EXPECT_EQ(controller->popupItems().itemText(12), QStringLiteral("Sinusoidal In-Out"));
    EXPECT_FALSE(controller->popupItems().isHidden());
    // A value outside the list falls back to index 0, Linear. The pop-up takes the value again on
    // a mode switch, even on one that hides it.
    object->setInterpolation(99); // not a value the pop-up lists
    controller->doCrop(false);
    EXPECT_EQ(controller->popupItems().currentIndex(), 0);
    EXPECT_TRUE(controller->popupItems().isHidden());
}

TEST_F(KenBurnsViewControllerTest, DoneInFitClearsTheCropAndUndoBringsItBackInOneStep)
{
    object->setQuartzName(QStringLiteral("Drift"));
    cell->setCropRect(QRectF(0.25, 0, 0.5, 0.5));
    controller->doFix(true);
    // Ending the turn here closes Fit's rectangle step as a group of its own. Without that it
    // could share a group with Done, and the single undo below would not show that Done had
    // removed it.
    QCoreApplication::processEvents();
    controller->done();
    EXPECT_EQ(cell->cropRect(), QRectF());
    EXPECT_EQ(object->quartzName(), QStringLiteral("Drift")); // a motion other than Ken Burns stays
    EXPECT_EQ(delegate.said, (std::vector<std::string> { "will close", "did close" }));
    // Done reports its change once. The undo and redo that follow report theirs through the same
    // service, as the last entry shows.
    EXPECT_EQ(changes, std::vector<Document::Change> { Document::Change::Done });

    undo.undo();
    EXPECT_EQ(cell->cropRect(), QRectF(0.25, 0, 0.5, 0.5));
    EXPECT_FALSE(undo.canUndo()); // Fit's own rectangle step went with Done
    undo.redo();
    EXPECT_EQ(cell->cropRect(), QRectF());
    EXPECT_EQ(changes.back(), Document::Change::Redone);
}

TEST_F(KenBurnsViewControllerTest, DoneInCropReplacesKenBurnsByNoneAndUndoRestoresEverything)
{
    controller->doCrop(true);
    QCoreApplication::processEvents();
    // The drag leaves the rectangle where it was, so Done writes the whole photo as (0, 0, 1, 1).
    // That is a different value from the empty rectangle of a photo never cropped, which the undo
    // must bring back.
    dragBy(200, 150, 0, -30); // the default crop, (0, 50, 400, 200) at ratio 2, cannot move
    controller->done();
    EXPECT_EQ(object->quartzName(), QStringLiteral("None"));
    EXPECT_EQ(cell->cropRect(), QRectF(0, 0, 1, 1));

    undo.undo(); // the whole edit at once, its rectangle steps gone
    EXPECT_EQ(object->quartzName(), QStringLiteral("Ken Burns"));
    EXPECT_EQ(object->beginPosition(), QRectF(0, 0, 1, 1));
    EXPECT_EQ(object->endPosition(), QRectF(0.25, 0.25, 0.5, 0.5));
    EXPECT_EQ(object->interpolation(), 3);
    EXPECT_EQ(cell->cropRect(), QRectF());
    EXPECT_FALSE(undo.canUndo());

    // The undo above has already put the Ken Burns motion back on the object, so the second editor
    // starts from it and must leave its name alone.
    cropFit = false; // without Ken Burns beside crop, the motion stays
    makeController();
    controller->doCrop(false);
    controller->done();
    EXPECT_EQ(object->quartzName(), QStringLiteral("Ken Burns"));
}

TEST_F(KenBurnsViewControllerTest, DoneInKenBurnsRenamesTheMotionAndWritesThePath)
{
    object->setQuartzName(QStringLiteral("Drift"));
    controller->doKenburns();
    QCoreApplication::processEvents();
    // Both rectangles contain this point. The click hands the selection to the end rectangle on
    // release, and the drag that follows then keeps it. The end moves from x = 100 to 200, and 200
    // / 400 gives the 0.5 expected below.
    click(150, 125); // on the overlap: the end rectangle (100, 100, 200, 100) takes the selection
    dragBy(150, 125, 100, 0); // and moves right
    controller->popupItems().setCurrentIndex(7);
    controller->done();

    EXPECT_EQ(object->quartzName(), QStringLiteral("Ken Burns"));
    EXPECT_EQ(object->beginPosition(), QRectF(0, 0, 1, 1));
    EXPECT_EQ(object->endPosition(), QRectF(0.5, 0.25, 0.5, 0.5));
    EXPECT_EQ(object->interpolation(), 7);
    EXPECT_EQ(cell->endPosition(), QRectF(0.5, 0.25, 0.5, 0.5)); // the photo keeps its own copy
    EXPECT_EQ(cell->interpolation(), 7);

    // With the controller gone, the undo and redo below can work only if the step holds what it
    // needs by itself.
    controller.reset(); // the step outlives the editor
    undo.undo();
    EXPECT_EQ(object->quartzName(), QStringLiteral("Drift"));
    EXPECT_EQ(object->endPosition(), QRectF(0.25, 0.25, 0.5, 0.5));
    EXPECT_EQ(object->interpolation(), 3);
    undo.redo();
    EXPECT_EQ(object->quartzName(), QStringLiteral("Ken Burns"));
    EXPECT_EQ(object->endPosition(), QRectF(0.5, 0.25, 0.5, 0.5));
}

TEST_F(KenBurnsViewControllerTest, TheStepsOfDoneActOnTheObjectTheTrackHoldsWhenTheyRun)
{
    // The track is set before makeController, so this controller gets the videoTrack service and
    // its steps can look the object up instead of holding on to the one edited.
    track = std::make_shared<KDVideoTrack>();
    track->addMedia(object);
    makeController();
    controller->doKenburns();
    QCoreApplication::processEvents();
    click(150, 125);
    dragBy(150, 125, 100, 0);
    controller->popupItems().setCurrentIndex(7);
    controller->done();
    controller.reset();

    // Undoing and redoing the track's own edits gives the track a copy of the object in its place.
    const auto again = [this] {
        // Copying the track and reading the copy back replaces its objects by new ones. The
        // pointer returned is the object the track holds from then on, and any earlier one is
        // stale.
        const KDTrackPtr saved = track->copy();
        track->copyFromSource(*saved);
        return track->quartzObjectAtIndex(0);
    };
    undo.undo();
    KDQuartzObjectPtr shown = again();
    // Guards the test itself: if the track still held the same object, the checks below would pass
    // even for a step that kept the old pointer.
    ASSERT_NE(shown, object);
    EXPECT_EQ(shown->endPosition(), QRectF(0.25, 0.25, 0.5, 0.5));
    undo.redo();
    EXPECT_EQ(shown->endPosition(), QRectF(0.5, 0.25, 0.5, 0.5)) << "the redo reaches the object the track shows";
    EXPECT_EQ(shown->interpolation(), 7);
    // The object is replaced once more between the redo and the undo, so the lookup has to happen
    // on every run and not just on the first.
    shown = again();
    undo.undo();
    EXPECT_EQ(shown->interpolation(), 3);
    // With the track empty the redo finds no object. It must neither fail nor leave a step behind
    // that could be undone.
    track->clearAll();
    undo.redo(); // nothing left to act on
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(KenBurnsViewControllerTest, DoneWithoutAChangeTellsNoChangeOfThePath)
{
    ChangeCounter counter;
    // The observer is added before the mode switch, so notifications caused by opening the editor
    // are counted as well as those from Done.
    object->addObserver(&counter);
    controller->doKenburns();
    QCoreApplication::processEvents();
    controller->done();
    // The counter is a local that the object knows by address, so it is removed before the test
    // ends; the object lives on in the fixture.
    object->removeObserver(&counter);
    EXPECT_TRUE(counter.keys.empty());
    // The photo is still expected to hold the path, even though the object told of no change.
    EXPECT_EQ(cell->beginPosition(), QRectF(0, 0, 1, 1));
}

TEST_F(KenBurnsViewControllerTest, CancelWritesNothingAndKeepsTheRectangleSteps)
{
    cell->setCropRect(QRectF(0.25, 0, 0.5, 0.5));
    controller->doFix(true);
    controller->kenBurnsCancel();
    EXPECT_EQ(delegate.said, (std::vector<std::string> { "will close", "did close" }));
    EXPECT_EQ(cell->cropRect(), QRectF(0.25, 0, 0.5, 0.5));
    EXPECT_TRUE(changes.empty());
    // Ends the turn so that Fit's step is a finished group before canUndo is asked. Unlike Done,
    // Cancel leaves that step in place until the view is destroyed.
    QCoreApplication::processEvents();
    EXPECT_TRUE(undo.canUndo()); // Fit's rectangle step
    controller.reset();
    EXPECT_FALSE(undo.canUndo()); // gone with its view
}

TEST_F(KenBurnsViewControllerTest, DoneWithAPhotoThatCannotBeReadKeepsTheCrop)
{
    // The object shares this photo, so changing the path here reaches the editor already open. The
    // mode switch below then meets a file it cannot read.
    cell->setPath(QStringLiteral("/nonexistent/photo.jpg"));
    cell->setCropRect(QRectF(0.25, 0, 0.5, 0.5));
    controller->doFix(true);
    controller->done();
    // With a readable photo Done in Fit clears the crop. Here it must stay, while the editor still
    // closes with both delegate calls.
    EXPECT_EQ(cell->cropRect(), QRectF(0.25, 0, 0.5, 0.5));
    EXPECT_EQ(delegate.said, (std::vector<std::string> { "will close", "did close" }));
}

TEST_F(KenBurnsViewControllerTest, PreviewPlaysThePathOnceAndReportsItsEnd)
{
    controller->doKenburns();
    QCoreApplication::processEvents();
    // The pop-up says 5 while the object still holds 3. The preview must play what the editor
    // shows now, without Done having written it.
    controller->popupItems().setCurrentIndex(5);
    controller->preview();
    EXPECT_EQ(delegate.said, std::vector<std::string> { "begin preview" });
    const KDQuartzObjectPtr played = controller->kenburnsPlayer().playedObject();
    ASSERT_NE(played, nullptr);
    EXPECT_EQ(played->quartzName(), QStringLiteral("Ken Burns"));
    EXPECT_EQ(played->beginPosition(), QRectF(0, 0, 1, 1));
    EXPECT_EQ(played->endPosition(), QRectF(0.25, 0.25, 0.5, 0.5));
    EXPECT_EQ(played->interpolation(), 5);
    EXPECT_EQ(played->imageAtIndex(0)->path(), photo.path());
    EXPECT_TRUE(controller->isRendering());

    QElapsedTimer timer;
    timer.start();
    // The loop runs until the second delegate call or for at most 20 seconds, so a preview that
    // never ends fails the next check instead of hanging. Events are processed here because the
    // test holds the thread that runs the event loop.
    while (delegate.said.size() < 2 && timer.elapsed() < 20000) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    EXPECT_EQ(delegate.said, (std::vector<std::string> { "begin preview", "end preview" }));
    // The path plays for its two seconds: an empty show would end at the first frame.
    EXPECT_GE(timer.elapsed(), 1500);
    EXPECT_FALSE(controller->isRendering());
}

TEST_F(KenBurnsViewControllerTest, APreviewWithoutAPhotoEndsAtOnce)
{
    controller->doKenburns();
    controller->setImageIndex(3); // no such photo
    // Even with nothing to play the delegate gets its begin and end as a pair, so a listener that
    // reacts to the beginning is released again. The calls are compared after a turn of the event
    // loop, which leaves room for an end that is delivered later.
    controller->preview();
    EXPECT_FALSE(controller->isRendering());
    QCoreApplication::processEvents();
    EXPECT_EQ(delegate.said, (std::vector<std::string> { "begin preview", "end preview" }));
}
