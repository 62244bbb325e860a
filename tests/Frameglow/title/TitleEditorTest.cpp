// The title editor's window driven as a user drives it: typing, dragging, clicking, undoing.
#include "TitleEditorFixture.h"

#include <Observable.h>
#include <QMouseEvent>

namespace {

// These must match the size in the fixture's editorFrame(), since the expected positions are
// computed from them.
constexpr double kWidth = 640;
constexpr double kHeight = 360;

// A title position from a y-up point of the 640 x 360 editor.
QPointF positionAt(double x, double yUp)
{
    // Title positions run from 0 to 1 from the bottom left, so (200, 260) becomes about (0.3125,
    // 0.7222).
    return { x / kWidth, yUp / kHeight };
}

void expectPosition(const KDTitle& title, QPointF expected)
{
    // The editor converts pixels to normalised values and on to title positions, so the last
    // digits may differ from the direct division; 1e-9 is still far below one pixel.
    EXPECT_NEAR(title.position().x(), expected.x(), 1e-9);
    EXPECT_NEAR(title.position().y(), expected.y(), 1e-9);
}

TEST_F(TitleEditorTest, TheEditorLiesOverThePreviewWithAFieldPerLineAndTheFontButtonWhereTheTemplateTakesAFont)
{
    const struct {
        const char* quartzName;
        QStringList lines;
        bool field2Shown;
        bool fontButtonShown;
    } cases[] = {
        { "Two Lines", { QStringLiteral("Summer"), QStringLiteral("By the sea") }, true, true },
        { "Plain", { QStringLiteral("Summer") }, false, false },
        { "Gone", { QStringLiteral("Summer"), QString() }, true, false }, // its template is missing
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.quartzName);
        title_->setQuartzName(QString::fromUtf8(entry.quartzName));
        title_->setTextArray(entry.lines);
        ZNSubTitleEditWindowController& editor = open();
        EXPECT_EQ(editor.window()->geometry(), editorFrame());
        EXPECT_EQ(editor.dragView()->size(), editorFrame().size());
        EXPECT_EQ(editor.mainView()->size(), editorFrame().size());
        EXPECT_TRUE(editor.title1Field()->isVisible());
        EXPECT_EQ(editor.title1Field()->text(), QStringLiteral("Summer"));
        EXPECT_EQ(editor.title2Field()->isVisible(), entry.field2Shown);
        EXPECT_EQ(editor.changeFontBtn()->isVisible(), entry.fontButtonShown);
        const QWidget* lowest = entry.field2Shown ? editor.title2Field() : editor.title1Field();
        // QRect::bottom() is y + height - 1, hence the + 1 here and in the checks below. Widget
        // coordinates run downwards, so 8 above the bottom is 360 - 8 = 352.
        EXPECT_EQ(lowest->geometry().bottom() + 1, editorFrame().height() - 8); // 8 above the bottom
        if (entry.field2Shown) {
            EXPECT_EQ(editor.title2Field()->text(), entry.lines.at(1));
            EXPECT_EQ(editor.title2Field()->y() - editor.title1Field()->geometry().bottom() - 1, 8);
        }
        // The background starts above the fields.
        EXPECT_EQ(
            editor.subTitleView()->geometry().bottom() + 1, editor.title1Field()->y() - (entry.field2Shown ? 16 : 8));
        EXPECT_EQ(editor.subTitleView()->y(), 0);
        // Takes this editor off the shared preview before the next round builds another. The
        // reference `editor` is dead from here on.
        editor_.reset();
    }
}

// What the title's observers (the timeline, the preview's title composer) are told.
class TitleReports final : public mv::Observer {
public:
    // Registers itself for as long as it lives, so the title must outlive it. In the test below
    // that holds, because locals go before the fixture's members.
    explicit TitleReports(KDTitle& title)
        : title_(title)
    {
        title_.addObserver(this);
    }
    ~TitleReports() override { title_.removeObserver(this); }
    // A copy would never have been registered, yet its destructor would remove an observer, so
    // copying is ruled out.
    TitleReports(const TitleReports&) = delete;
    TitleReports& operator=(const TitleReports&) = delete;

    // Turns one notification into one line of text: the key, the indexes it touches and the kind
    // if it is a replacement, such as "textArray 1 replaced". Other keys are recorded too, so
    // comparing the whole list also shows that nothing else was announced.
    void observeValue(const QString& key, mv::Observable&, const mv::Change& change) override
    {
        QString report = key;
        for (const int64_t index : change.indexes)
            report += QStringLiteral(" %1").arg(index);
        if (change.kind == mv::ChangeKind::Replacement)
            report += QStringLiteral(" replaced");
        reports.append(report);
    }

    QStringList reports;

private:
    KDTitle& title_;
};

TEST_F(TitleEditorTest, EachChangeOfAFieldReplacesItsLineAtOnceAndUndoesOneChangeAtATime)
{
    ZNSubTitleEditWindowController& editor = open();
    // Created after the editor is open, so the list holds only what typing causes.
    TitleReports told(*title_);
    QLineEdit* field = editor.title2Field();
    field->setFocus(Qt::MouseFocusReason);
    // With the old text selected, the first key replaces "By the sea" as a whole and leaves just
    // "D".
    field->selectAll();
    const QStringList seen { QStringLiteral("D"), QStringLiteral("Du"), QStringLiteral("Dun"), QStringLiteral("Dune") };
    for (const QString& line : seen) {
        QTest::keyClick(field, line.back().toLatin1());
        EXPECT_EQ(title_->textArray(), QStringList({ QStringLiteral("Summer"), line }));
    }
    QTest::keyClicks(editor.title1Field(), QStringLiteral("!"));
    EXPECT_EQ(title_->mainText(), QStringLiteral("Summer!"));
    // Each change reaches the observers as the replacement of its one line.
    const QString line1 = QStringLiteral("textArray 1 replaced");
    EXPECT_EQ(told.reports, QStringList({ line1, line1, line1, line1, QStringLiteral("textArray 0 replaced") }));

    // Undo takes back one change each, in both fields, and the field shows the line again.
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    // The keys went to the second field but took back the first field's change: both fields share
    // one history, ordered by time, instead of each keeping its own.
    EXPECT_EQ(title_->mainText(), QStringLiteral("Summer"));
    EXPECT_EQ(editor.title1Field()->text(), QStringLiteral("Summer"));
    for (const QString& line :
        { QStringLiteral("Dun"), QStringLiteral("Du"), QStringLiteral("D"), QStringLiteral("By the sea") }) {
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(title_->subText(), line);
        EXPECT_EQ(field->text(), line);
    }
    // Five changes were typed and five undone, so opening the editor and filling its fields left
    // no step behind.
    EXPECT_FALSE(editor.undoManager().canUndo());
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(title_->subText(), QStringLiteral("D"));
    EXPECT_EQ(field->text(), QStringLiteral("D"));
}

TEST_F(TitleEditorTest, TypingIntoALineTheTitleLacksGivesItTheLineInsteadOfLosingTheText)
{
    // Without lines there is no count to lay the fields out by, so both stay visible and the
    // second can be typed into first.
    title_->setTextArray({});
    ZNSubTitleEditWindowController& editor = open();
    ASSERT_TRUE(editor.title2Field()->isVisible()); // no line: the fields as loaded
    QTest::keyClicks(editor.title2Field(), QStringLiteral("x"));
    // Writing line index 1 needs two lines, so an empty first line is added before it.
    EXPECT_EQ(title_->textArray(), QStringList({ QString(), QStringLiteral("x") }));
    QTest::keyClick(editor.title2Field(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(title_->subText(), QString());
}

TEST_F(TitleEditorTest, APressOffTheTitleMovesItFromItsSecondDragEventAndTheReleaseSetsItsPlace)
{
    ZNSubTitleEditWindowController& editor = open();
    ZNTitleDragView* view = editor.dragView();
    // Hovering (the pointer's moves arrive through the X server): the open hand over the title,
    // the arrow elsewhere.
    QTest::mouseMove(view, at(330, 185));
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->cursor().shape() == Qt::OpenHandCursor; }));
    QTest::mouseMove(view, at(100, 300));
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->cursor().shape() == Qt::ArrowCursor; }));

    // The title's centre is at (320, 180), so this press is far outside the grab box. The first
    // move is then ignored and only the second one takes the title along.
    QTest::mousePress(view, Qt::LeftButton, {}, at(100, 300)); // far above the centred title
    QTest::mouseMove(view, at(110, 290));
    expectPosition(*title_, { 0.5, 0.5 });
    QTest::mouseMove(view, at(200, 260));
    expectPosition(*title_, positionAt(200, 260));
    QTest::mouseRelease(view, Qt::LeftButton, {}, at(220, 240));
    expectPosition(*title_, positionAt(220, 240));
    // The drag view keeps the place normalised about its centre: (220 - 320) / 320 = -0.3125
    // across and 60 / 180 = 0.333 up.
    EXPECT_NEAR(view->titlePosition().x(), (220 - 320) / 320.0, 1e-9);
    EXPECT_NEAR(view->titlePosition().y(), (240 - 180) / 180.0, 1e-9);
    EXPECT_TRUE(editor.window()->isVisible());

    // The grab box follows the title: a drag that starts on its new place moves it at once.
    QTest::mousePress(view, Qt::LeftButton, {}, at(230, 245));
    QTest::mouseMove(view, at(232, 246));
    expectPosition(*title_, positionAt(232, 246));
    QTest::mouseMove(view, at(400, 100));
    expectPosition(*title_, positionAt(400, 100));
    QTest::mouseRelease(view, Qt::LeftButton, {}, at(400, 100));

    // Undoing the drag puts the title where its press was made; redo where it was released.
    QTest::keyClick(editor.window(), Qt::Key_Z, Qt::ControlModifier);
    // The place restored is that of the press, (230, 245), not the (220, 240) where the title
    // stood before it.
    expectPosition(*title_, positionAt(230, 245));
    QTest::keyClick(editor.window(), Qt::Key_Z, Qt::ControlModifier);
    expectPosition(*title_, positionAt(230, 245)); // only the last press is kept
    QTest::keyClick(editor.window(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    expectPosition(*title_, positionAt(400, 100));
}

TEST_F(TitleEditorTest, AClickKeepsTheTitleWhereItIsButItsUndoMovesTheTitleToTheClick)
{
    ZNSubTitleEditWindowController& editor = open();
    // A press and a release with no move between them. The release sets a place only after a drag,
    // but the press has already recorded its own point for undo.
    QTest::mouseClick(editor.dragView(), Qt::LeftButton, {}, at(100, 120));
    expectPosition(*title_, { 0.5, 0.5 });
    EXPECT_TRUE(editor.window()->isVisible());
    QTest::keyClick(editor.window(), Qt::Key_Z, Qt::ControlModifier);
    expectPosition(*title_, positionAt(100, 120));
}

TEST_F(TitleEditorTest, ATitleDraggedPastTheEdgeStaysOnThePicture)
{
    ZNSubTitleEditWindowController& editor = open();
    ZNTitleDragView* view = editor.dragView();
    QTest::mousePress(view, Qt::LeftButton, {}, at(320, 180));
    // The press was on the title, so this first move already drags it.
    QTest::mouseMove(view, at(330, 180));
    // A raw widget point, beyond the right edge and 200 above the top. It is clamped to the top
    // right corner, which is (1, 1).
    QTest::mouseMove(view, QPoint(900, -200));
    expectPosition(*title_, { 1, 1 });
    // The release is clamped as well: left of the view and below it becomes the bottom left
    // corner, (0, 0).
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(-50, 500));
    expectPosition(*title_, { 0, 0 });
}

TEST_F(TitleEditorTest, TheEditorClosesOnAPressOnItsBackgroundWhenAnotherWindowIsChosenAndWhenTheToolBarClosesIt)
{
    ZNSubTitleEditWindowController& editor = open();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, {});
    // sendEvent delivers the press before it returns, so the editor must already be hidden on the
    // next line.
    QApplication::sendEvent(editor.subTitleView(), &press);
    EXPECT_FALSE(editor.window()->isVisible());

    editor.visableSubTitleEditWindow();
    // The editor has to be active first, since a window that is not active cannot lose that state
    // when another one is clicked.
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor.window()));
    EXPECT_EQ(editor.window()->geometry(), editorFrame());
    clickElsewhere();
    // The loss of activation comes through the window system, so unlike the press above this has
    // to be waited for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !editor.window()->isVisible(); }));

    editor.visableSubTitleEditWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor.window()));
    editor.close();
    EXPECT_FALSE(editor.window()->isVisible());
    // Nothing was edited on the way.
    EXPECT_EQ(title_->textArray(), QStringList({ QStringLiteral("Summer"), QStringLiteral("By the sea") }));
    expectPosition(*title_, { 0.5, 0.5 });
}

TEST_F(TitleEditorTest, ThePanelCoversThePreviewAloneAndThePictureShowsThroughIt)
{
    QWidget* picture = preview();
    // A plain child widget lets its parent's background through, so the red would not be painted
    // without this.
    picture->setAutoFillBackground(true);
    QPalette red = picture->palette();
    red.setColor(QPalette::Window, Qt::red);
    picture->setPalette(red);
    ZNSubTitleEditWindowController& editor = open();
    EXPECT_EQ(editor.window()->parentWidget(), picture->parentWidget()) << "in the preview's box";
    EXPECT_FALSE(editor.window()->isWindow()) << "no window of its own";

    // Away from the fields and the font button: the preview's red, lightly whitened.
    QTest::qWait(20);
    // Grabbing the host draws its children too, so the picture holds the preview with the editor
    // on top of it.
    const QImage shown = host_->grab().toImage();
    const QColor middle = shown.pixelColor(editorFrame().center() - QPoint(0, 60));
    EXPECT_GT(middle.red(), 220);
    // A white veil over pure red raises green and blue together; staying below 110 of 255 means it
    // covers less than about 43 percent.
    EXPECT_LT(middle.green(), 110);
    EXPECT_LT(middle.blue(), 110);
    // Beside the preview nothing is covered.
    EXPECT_EQ(shown.pixelColor(5, 5), host_->palette().color(QPalette::Window));

    // It follows the preview when the window lays the preview out anew.
    picture->setGeometry(10, 12, 480, 270);
    // Checked without waiting: the editor has to follow within the call that moves the preview.
    EXPECT_EQ(editor.window()->geometry(), QRect(10, 12, 480, 270));
    EXPECT_EQ(editor.dragView()->size(), QSize(480, 270));
}

TEST_F(TitleEditorTest, TheMakerGivesTheToolBarAnEditorThatWritesTheTitle)
{
    std::unique_ptr<TitleEditorPort> port = makeTitleEditor();
    port->editTitle(title_, preview());
    // The port only offers the interface, so the cast is needed to reach the fields. The pointer
    // owns nothing; `port` does, and it goes before the fixture tears down the host window.
    auto* editor = dynamic_cast<ZNSubTitleEditWindowController*>(port.get());
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor->window()));
    QTest::keyClicks(editor->title1Field(), QStringLiteral("?"));
    EXPECT_EQ(title_->mainText(), QStringLiteral("Summer?"));
    port->close();
    EXPECT_FALSE(editor->window()->isVisible());
}

} // namespace
