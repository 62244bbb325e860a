// The Ken Burns editing view with real mouse events on the offscreen platform: the rectangles it
// takes from its data source, presses, drags and releases, the mode buttons, the Swap button,
// its undo steps and what it draws in each mode.
#include "KenBurnsFixture.h"

#include <KDKenBurnsButton.h>
#include <KDKenBurnsView.h>
#include <KenBurnsGeometry.h>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

namespace {

class RecordingDelegate final : public KDKenBurnsViewDelegate {
public:
    void kenBurnsDone() override { said.push_back("done"); }
    void kenBurnsPreview() override { said.push_back("preview"); }
    void kenBurnsCancel() override { said.push_back("cancel"); }
    std::vector<std::string> said;
};

class KenBurnsViewTest : public testing::Test {
protected:
    // A 400 by 200 photo in a 400 by 300 view at ratio 2: the photo fills (0, 50, 400, 200), y-up.
    void SetUp() override { makeView(true); }

    void makeView(bool cropFit)
    {
        view.reset();
        view = std::make_unique<KDKenBurnsView>(
            KDKenBurnsView::Services { [cropFit] { return cropFit; }, [this] { return &undo; } }, nullptr, 2.0f);
        view->setDataSource(&source);
        view->setDelegate(&delegate);
        view->resize(400, 300);
        view->show();
        QCoreApplication::processEvents();
    }

    // A y-up view point as the widget's own.
    QPoint at(double x, double y) const { return QPoint(qRound(x), qRound(300 - y)); }
    void press(double x, double y) { QTest::mousePress(view.get(), Qt::LeftButton, {}, at(x, y)); }
    void release(double x, double y) { QTest::mouseRelease(view.get(), Qt::LeftButton, {}, at(x, y)); }
    void drag(double x, double y)
    {
        QMouseEvent move(
            QEvent::MouseMove, at(x, y), view->mapToGlobal(at(x, y)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view.get(), &move);
    }
    // Ends the event-loop turn, so the next undo step is a group of its own.
    static void nextTurn() { QCoreApplication::processEvents(); }

    KenBurnsPhotoFile photo { QSize(400, 200) };
    FakeViewSource source { photo.path() };
    RecordingDelegate delegate;
    mv::UndoManager undo;
    std::unique_ptr<KDKenBurnsView> view;
};

} // namespace

TEST_F(KenBurnsViewTest, RectanglesComeFromTheDataSourceOrTheDefaults)
{
    view->kenburnsClick();
    EXPECT_EQ(view->imageDrawRect(), QRectF(0, 50, 400, 200));
    EXPECT_EQ(view->beginPosition(), QRectF()); // not set until asked for
    EXPECT_EQ(view->beginRect(), QRectF(0, 50, 400, 200)); // no position: the largest at the ratio
    EXPECT_EQ(view->endRect(), QRectF(40, 70, 320, 160)); // four fifths, centred in the view
    EXPECT_EQ(view->beginPosition(), QRectF(0, 0, 1, 1));

    source.begin = QRectF(0.25, 0.5, 0.5, 0.25);
    source.end = QRectF(0, 0, 0.5, 0.5);
    view->cropClick(); // a switch takes them again
    EXPECT_EQ(view->beginRect(), QRectF(100, 150, 200, 50));
    EXPECT_EQ(view->endPosition(), QRectF(0, 0, 0.5, 0.5));

    source.path = "/nonexistent/photo.jpg";
    view->resetView();
    EXPECT_TRUE(view->imageDrawRect().isEmpty());
    EXPECT_TRUE(view->image().isNull());
    EXPECT_EQ(view->beginPosition(), QRectF());
}

TEST_F(KenBurnsViewTest, PressDragReleaseMovesTheSelectedRectangleAndUndoPutsItBack)
{
    source.begin = QRectF(0.25, 0.25, 0.5, 0.5); // (100, 100, 200, 100) in the view
    source.end = QRectF(0.5, 0.5, 0.5, 0.5); // (200, 150, 200, 100)
    view->kenburnsClick();
    nextTurn();

    press(150, 120); // the begin rectangle only
    EXPECT_TRUE(view->beginRectSelected());
    EXPECT_FALSE(view->endRectSelected());
    EXPECT_EQ(view->selectedPosition(), KenBurnsGeometry::kGrabMove);
    drag(130, 110);
    EXPECT_TRUE(view->isDragging());
    drag(-200, 110); // past the photo's left side: it stops there
    release(-200, 110);
    EXPECT_FALSE(view->isDragging());
    EXPECT_EQ(view->beginRect(), QRectF(0, 90, 200, 100));
    EXPECT_EQ(view->endRect(), QRectF(200, 150, 200, 100));
    const QSize swap = view->changeButton()->imageSize(); // inside the selected rectangle's corner
    EXPECT_EQ(view->changeButton()->geometry(), view->widgetRect(QRectF(5, 95, swap.width(), swap.height())));

    nextTurn();
    undo.undo();
    EXPECT_EQ(view->beginRect(), QRectF(100, 100, 200, 100));
    undo.redo();
    EXPECT_EQ(view->beginRect(), QRectF(0, 90, 200, 100));
}

TEST_F(KenBurnsViewTest, AClickOnTheOverlapPassesTheSelectionOnButADragKeepsIt)
{
    source.begin = QRectF(0.25, 0.25, 0.5, 0.5); // (100, 100, 200, 100)
    source.end = QRectF(0.375, 0.375, 0.5, 0.5); // (150, 125, 200, 100)
    view->kenburnsClick();

    press(250, 150);
    release(250, 150);
    EXPECT_FALSE(view->beginRectSelected()); // nothing selected before: the end rectangle gets it
    EXPECT_TRUE(view->endRectSelected());
    press(250, 150);
    release(250, 150);
    EXPECT_TRUE(view->beginRectSelected());

    press(250, 150);
    drag(255, 150);
    release(255, 150);
    EXPECT_TRUE(view->beginRectSelected());
    EXPECT_EQ(view->beginRect(), QRectF(105, 100, 200, 100));

    press(5, 290); // outside both: nothing selected, a drag does nothing
    EXPECT_FALSE(view->beginRectSelected());
    EXPECT_FALSE(view->endRectSelected());
    EXPECT_EQ(view->selectedPosition(), KenBurnsGeometry::kGrabNone);
    drag(50, 200);
    release(50, 200);
    EXPECT_EQ(view->beginRect(), QRectF(105, 100, 200, 100));
    EXPECT_TRUE(view->changeButton()->geometry().isEmpty());
}

TEST_F(KenBurnsViewTest, InFitModeAPressRegistersAStepButChangesNothing)
{
    view->fixClick();
    nextTurn();
    const bool couldUndo = undo.canUndo();
    EXPECT_TRUE(couldUndo); // Fit itself registers one
    press(200, 150);
    drag(300, 200);
    release(300, 200);
    EXPECT_FALSE(view->beginRectSelected());
    EXPECT_EQ(view->beginPosition(), QRectF()); // Fit never sets the begin rectangle
}

TEST_F(KenBurnsViewTest, ModeButtonsShowWhatEachModeNeeds)
{
    view->setSupportKenburns(true);
    view->updateButtonState();
    QTest::mouseClick(view->cropButton(), Qt::LeftButton);
    EXPECT_EQ(view->viewState(), KenBurnsModes::kCrop);
    EXPECT_TRUE(view->previewButton()->isHidden());
    EXPECT_FALSE(view->kenburnsButton()->isHidden()); // Ken Burns offered: kept in sight
    QTest::mouseClick(view->kenburnsButton(), Qt::LeftButton);
    EXPECT_EQ(view->viewState(), KenBurnsModes::kKenburns);
    EXPECT_FALSE(view->previewButton()->isHidden());
    QTest::mouseClick(view->fixButton(), Qt::LeftButton);
    EXPECT_EQ(view->viewState(), KenBurnsModes::kFit);
    EXPECT_TRUE(view->cropButton()->isChecked() == false && view->fixButton()->isChecked());

    view->setSupportKenburns(false);
    view->cropClick();
    EXPECT_TRUE(view->kenburnsButton()->isHidden());

    // The buttons sit in the top corners, ten in.
    EXPECT_EQ(view->doneButton()->geometry().topRight(), QPoint(400 - 10 - 1, 10));
    EXPECT_EQ(view->fixButton()->geometry().topLeft(), QPoint(10, 10));
    EXPECT_EQ(view->kenburnsButton()->width(), 103);
}

TEST_F(KenBurnsViewTest, WithoutKenBurnsBesideCropTheKenBurnsButtonIsACancelButton)
{
    makeView(false);
    view->updateButtonState();
    view->cropClick();
    EXPECT_TRUE(view->kenburnsButton()->isHidden());
    view->kenburnsClick();
    EXPECT_FALSE(view->kenburnsButton()->isHidden());
    EXPECT_TRUE(view->fixButton()->isHidden());
    EXPECT_EQ(view->kenburnsButton()->geometry().topLeft(), QPoint(10, 10)); // in Fit's place
    QTest::mouseClick(view->kenburnsButton(), Qt::LeftButton);
    QTest::mouseClick(view->doneButton(), Qt::LeftButton);
    QTest::mouseClick(view->previewButton(), Qt::LeftButton);
    EXPECT_EQ(delegate.said, (std::vector<std::string> { "cancel", "done", "preview" }));
}

TEST_F(KenBurnsViewTest, FitAndSwapRegisterTheRectanglesOfBefore)
{
    source.begin = QRectF(0.25, 0.25, 0.5, 0.5);
    source.end = QRectF(0.5, 0.5, 0.5, 0.5);
    view->kenburnsClick();
    const QRectF begin = view->beginRect();
    const QRectF end = view->endRect();
    nextTurn();

    press(150, 120);
    release(150, 120);
    nextTurn();
    QTest::mouseClick(view->changeButton(), Qt::LeftButton);
    EXPECT_EQ(view->beginRect(), end);
    EXPECT_EQ(view->endRect(), begin);
    nextTurn();
    undo.undo();
    EXPECT_EQ(view->beginRect(), begin);

    view->fixClick();
    EXPECT_EQ(view->beginPosition(), QRectF());
    nextTurn();
    undo.undo(); // the mode stays Fit, the rectangles of before come back
    EXPECT_EQ(view->viewState(), KenBurnsModes::kFit);
    EXPECT_EQ(view->beginPosition(), QRectF(0.25, 0.25, 0.5, 0.5));
}

TEST_F(KenBurnsViewTest, GoingAwayTakesItsStepsWithIt)
{
    view->kenburnsClick();
    press(200, 150);
    nextTurn();
    ASSERT_TRUE(undo.canUndo());
    view.reset();
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(KenBurnsViewTest, EachModeDrawsItsRectanglesOverThePhoto)
{
    source.begin = QRectF(0.1, 0.1, 0.3, 0.3); // (40, 70, 120, 60)
    source.end = QRectF(0.55, 0.55, 0.3, 0.3); // (220, 160, 120, 60)
    const auto pixel = [this](double x, double y) { return view->grab().toImage().pixelColor(at(x, y)); };
    const QColor grey = photo.colour();

    view->fixClick();
    ASSERT_TRUE(waitForPhoto(*view));
    EXPECT_EQ(pixel(40, 100), grey); // no rectangle
    EXPECT_EQ(pixel(200, 20), QColor(Qt::black)); // the band below the photo

    view->cropClick();
    ASSERT_TRUE(waitForPhoto(*view));
    EXPECT_EQ(pixel(40, 100), QColor(Qt::red));
    EXPECT_EQ(pixel(220, 190), grey); // no end rectangle in crop mode
    EXPECT_TRUE(view->changeButton()->geometry().isEmpty());

    view->kenburnsClick();
    ASSERT_TRUE(waitForPhoto(*view));
    EXPECT_EQ(pixel(40, 100), QColor(Qt::red));
    EXPECT_EQ(pixel(220, 190), QColor(Qt::green));
    EXPECT_EQ(pixel(190, 145), QColor(Qt::yellow)); // on the shaft between the centres

    press(100, 100); // select the begin rectangle: the photo outside it darkens, the end's too
    release(100, 100);
    EXPECT_LT(pixel(300, 100).value(), grey.value());
    EXPECT_LT(pixel(260, 175).value(), grey.value());
    EXPECT_EQ(pixel(100, 80), grey);
}

TEST_F(KenBurnsViewTest, APhotoStillOnItsWayAfterAResetIsNotShown)
{
    const KenBurnsPhotoFile other(QSize(200, 200), QColor(200, 40, 40));
    view->cropClick();
    view->image(); // the first photo is asked for
    source.path = other.path();
    view->resetView(); // and replaced before it came
    EXPECT_EQ(view->imageDrawRect(), QRectF(50, 0, 300, 300)); // the size is known at once
    ASSERT_TRUE(waitForPhoto(*view));
    for (int turn = 0; turn < 20; ++turn) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    EXPECT_EQ(view->image().size(), QSize(200, 200));
    EXPECT_EQ(view->image().pixelColor(0, 0), QColor(200, 40, 40));
}

TEST_F(KenBurnsViewTest, ThePointerShowsWhatAPressWouldGrab)
{
    source.begin = QRectF(0.25, 0.25, 0.5, 0.5); // (100, 100, 200, 100)
    source.end = QRectF(0.75, 0.75, 0.25, 0.25); // (300, 200, 100, 50)
    view->kenburnsClick();
    const auto cursorAt = [this](double x, double y) {
        QTest::mouseMove(view.get(), at(x, y));
        QCoreApplication::processEvents();
        return view->cursor().shape();
    };
    EXPECT_EQ(cursorAt(200, 150), Qt::ArrowCursor); // nothing selected yet
    press(200, 150);
    release(200, 150);
    ASSERT_TRUE(view->beginRectSelected());
    struct Case {
        double x, y;
        Qt::CursorShape expected;
    };
    const Case cases[] = {
        { 99, 99, Qt::CrossCursor },
        { 200, 101, Qt::SizeVerCursor },
        { 301, 150, Qt::SizeHorCursor },
        { 200, 150, Qt::OpenHandCursor },
        { 20, 60, Qt::ArrowCursor },
    };
    for (const Case& c : cases)
        EXPECT_EQ(cursorAt(c.x, c.y), c.expected) << c.x << ", " << c.y;
}

TEST_F(KenBurnsViewTest, InCropModeTheHiddenEndRectangleCannotBeGrabbed)
{
    source.begin = QRectF(0, 0, 0.5, 0.5); // (0, 50, 200, 100)
    source.end = QRectF(0.5, 0.5, 0.5, 0.5); // (200, 150, 200, 100), not shown in crop mode
    view->cropClick();
    press(300, 200);
    drag(250, 180);
    release(250, 180);
    EXPECT_FALSE(view->beginRectSelected());
    EXPECT_FALSE(view->endRectSelected());
    EXPECT_EQ(view->endRect(), QRectF(200, 150, 200, 100));
    press(100, 100);
    EXPECT_TRUE(view->beginRectSelected());
}

TEST_F(KenBurnsViewTest, ALargePhotoIsDecodedNoLargerThanTwiceTheScreenKeepingItsShape)
{
    const KenBurnsPhotoFile large(QSize(6000, 1500));
    source.path = large.path();
    view->cropClick();
    ASSERT_TRUE(waitForPhoto(*view));
    const QSize screen = QGuiApplication::primaryScreen()->size() * 2;
    const QSize decoded = view->image().size();
    EXPECT_LE(decoded.width(), screen.width());
    EXPECT_LE(decoded.height(), screen.height());
    EXPECT_NEAR(double(decoded.width()) / decoded.height(), 4.0, 0.02);
    EXPECT_EQ(view->imageDrawRect(), QRectF(0, 100, 400, 100)); // placed by the file's own size
}
