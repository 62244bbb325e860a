/*
 * Drives the shared progress sheet from a worker thread while the main thread spins the event
 * loop, as it would during a long job. One test follows a run from start through updates and
 * cancel to close, the other starts a second run straight after closing the first. Atomics tell
 * the main thread how far the worker has come. As the sheet outlives each test, the fixture
 * attaches it to a fresh window and detaches it afterwards.
 */
#include <KDProgressWinController.h>

#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

class ProgressSheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window_.resize(640, 400);
        window_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
        sheet().setWindowForSheets(&window_);
    }
    void TearDown() override
    {
        // The order matters: close the run, let queued work finish, then detach the sheet before
        // window_ is destroyed, since a Qt parent deletes its child widgets.
        sheet().closeProgressWin();
        QTest::qWait(0);
        sheet().setWindowForSheets(nullptr);
    }

    static KDProgressWinController& sheet() { return KDProgressWinController::shareProgressController(); }

    QMainWindow window_;
};

TEST_F(ProgressSheetTest, AWorkersRunShowsTheSheetTakesValuesAndIsCancelled)
{
    // Steps: 1 the sheet is started, 2 the updates have been sent, 3 the main thread tells the
    // worker to stop waiting, 4 the worker has closed the run.
    std::atomic<int> step {0};
    std::atomic<bool> sawCancel {false};
    std::jthread worker([&] {
        sheet().startUpProgressWin(QStringLiteral("Adding files"), QStringLiteral("Montavio"), true);
        step = 1;
        sheet().updateProgressWinNeedCancel(true);
        sheet().updateProgressWinValue(25.0);
        sheet().updateProgressWinMessage(QStringLiteral("Adding file 2"));
        step = 2;
        while (!sheet().bCanceled() && step < 3)
            std::this_thread::yield();
        // Read before the close, because closing clears the cancel state.
        sawCancel = sheet().bCanceled();
        sheet().closeProgressWin();
        step = 4;
    });

    // The start returned only once the sheet was up, hung on the document window.
    ASSERT_TRUE(QTest::qWaitFor([&] { return step >= 1; }));
    EXPECT_TRUE(sheet().window()->isVisible());
    EXPECT_EQ(sheet().window()->parentWidget(), &window_);
    EXPECT_EQ(sheet().window()->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet().window()->windowTitle(), QStringLiteral("Montavio"));

    ASSERT_TRUE(QTest::qWaitFor([&] { return step >= 2; }));
    // Step 2 only says that the worker's calls have returned; this turn of the event loop lets
    // updates queued to the main thread reach the widgets.
    QTest::qWait(0);
    EXPECT_GT(sheet().progressBar()->maximum(), 0) << "the first value turns the bar determinate";
    // The value is a percentage, so 25.0 must fill a quarter of whatever range the bar uses.
    EXPECT_EQ(sheet().progressBar()->value(), sheet().progressBar()->maximum() / 4);
    EXPECT_EQ(sheet().progressText()->text(), QStringLiteral("Adding file 2"));
    ASSERT_TRUE(sheet().cancelButton()->isVisible());

    QTest::mouseClick(sheet().cancelButton(), Qt::LeftButton);
    // The exchange needs a variable for the expected value. It writes 3 only while step is still
    // 2; overwriting a 4 would make the wait below time out.
    int waiting = 2;
    if (!sheet().bCanceled()) // the click never arrived, or the worker has already closed the run
        step.compare_exchange_strong(waiting, 3); // let a waiting worker end; never undo its step 4
    ASSERT_TRUE(QTest::qWaitFor([&] { return step == 4; }));
    EXPECT_TRUE(sawCancel);
    // The worker may reach step 4 before the main thread has hidden the sheet, so this waits
    // instead of checking once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !sheet().window()->isVisible(); }));
    EXPECT_FALSE(sheet().bCanceled()) << "a closed run leaves no cancel behind";
    EXPECT_FALSE(sheet().cancelButton()->isVisible());
}

TEST_F(ProgressSheetTest, ACloseFollowedAtOnceByAStartLeavesTheNewRunUp)
{
    std::atomic<bool> done {false};
    std::jthread worker([&] {
        sheet().startUpProgressWin(QStringLiteral("first"), QString(), false);
        // The first run is left with a cancel button and a requested cancel, so anything carried
        // over into the second run would show in the checks below.
        sheet().updateProgressWinNeedCancel(true);
        sheet().cancel();
        sheet().closeProgressWin();
        sheet().startUpProgressWin(QStringLiteral("second"), QString(), true);
        done = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done.load(); }));
    // Gives a late hide from the first close the chance to run, so that it would be caught here.
    QTest::qWait(0);
    EXPECT_TRUE(sheet().window()->isVisible());
    EXPECT_EQ(sheet().progressText()->text(), QStringLiteral("second"));
    // A maximum of 0 is Qt's busy indicator, expected until a run reports its first value.
    EXPECT_EQ(sheet().progressBar()->maximum(), 0);
    EXPECT_FALSE(sheet().bCanceled());
    EXPECT_FALSE(sheet().cancelButton()->isVisible());

    // Closed from the main thread, the sheet goes at once.
    sheet().closeProgressWin();
    EXPECT_FALSE(sheet().window()->isVisible());
}

} // namespace
