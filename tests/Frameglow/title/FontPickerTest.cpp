// The font picker as the title editor opens it: its rows, the title's font changes, their undo.
#include "TitleEditorFixture.h"

#include <Localization.h>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {

// Opens the picker through the editor's font button and works on title_, the title that the editor
// shows. A choice in the picker is written to the title at once, so the tests read title_ straight
// after a click or a key press.
class FontPickerTest : public TitleEditorTest {
protected:
    // The editor open and its font button clicked: the picker is the active window.
    ZNFontPickerController& openPicker()
    {
        ZNSubTitleEditWindowController& editor = open();
        QTest::mouseClick(editor.changeFontBtn(), Qt::LeftButton);
        ZNFontPickerController* picker = editor.fontPickr();
        EXPECT_NE(picker, nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowActive(picker));
        return *picker;
    }

    // The user clicks a row of a table.
    static void clickRow(QListWidget* table, int row)
    {
        QListWidgetItem* item = table->item(row);
        // A failed assertion leaves only this helper; the test that called it goes on.
        ASSERT_NE(item, nullptr);
        // A row that is scrolled out of sight has its rectangle outside the viewport, and a click
        // there would miss it.
        table->scrollToItem(item);
        // The viewport takes the mouse events of a list, and visualItemRect is given in its
        // coordinates.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(item).center());
    }

    // Undo and redo go through the keys, so the picker's shortcuts are tested together with its
    // undo steps.
    static void undo(QWidget* picker) { QTest::keyClick(picker, Qt::Key_Z, Qt::ControlModifier); }
    static void redo(QWidget* picker) { QTest::keyClick(picker, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }
};

TEST_F(FontPickerTest, OpeningThePickerHidesTheEditorAndClosingItBringsTheEditorBack)
{
    ZNFontPickerController& picker = openPicker();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !editor_->window()->isVisible(); }));
    EXPECT_EQ(picker.windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(picker.windowTitle(), mv::localizedString(QStringLiteral("Lan_Fonts")));
    EXPECT_EQ(picker.lanFamily()->text(), mv::localizedString(QStringLiteral("Lan_Family")));
    EXPECT_EQ(picker.lanSize()->text(), mv::localizedString(QStringLiteral("Lan_Size")));
    EXPECT_EQ(picker.lanCloseBtn()->text(), mv::localizedString(QStringLiteral("Lan_Close")));
    // If the text were missing, both sides of the title check above could be empty and still be
    // equal.
    EXPECT_FALSE(picker.windowTitle().isEmpty());

    QTest::mouseClick(picker.lanCloseBtn(), Qt::LeftButton);
    EXPECT_FALSE(picker.isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowActive(editor_->window()));
    // The editor comes back in the place and size it had before.
    EXPECT_EQ(editor_->window()->geometry(), editorFrame());
}

TEST_F(FontPickerTest, ThePickerListsTheSystemsFamiliesAndStartsOnTheTitlesFontOrTheModelsDefaults)
{
    const QStringList families = ZNFontPickerController::availableFamilies();
    ASSERT_TRUE(families.contains(QStringLiteral("DejaVu Serif"))) << "the DejaVu fonts must be installed";
    {
        // Each block takes its own reference, because every opening asks the editor for its picker
        // anew.
        ZNFontPickerController& picker = openPicker();
        EXPECT_EQ(picker.fontNameArray(), families);
        EXPECT_EQ(picker.fontNameTableView()->count(), families.size());
        // Row n holds size n + 1, so the rows run from 1 to 72 and size 7 is row 6.
        EXPECT_EQ(picker.fontSizeTableView()->count(), 72);
        EXPECT_EQ(picker.fontSizeTableView()->item(71)->text(), QStringLiteral("72"));
        EXPECT_EQ(picker.selectedFontNameRow(), families.indexOf(QStringLiteral("DejaVu Serif")));
        EXPECT_EQ(picker.fontNameTableView()->currentRow(), picker.selectedFontNameRow());
        EXPECT_EQ(picker.selectedFontSizeRow(), 6); // size 7
        EXPECT_EQ(picker.fontColorWell()->color(), QColor(Qt::white)); // the model's default colour
        picker.close();
    }
    // A family and a size the picker does not list select row 0 and leave the title as it is.
    title_->setFontName(QStringLiteral("No Such Family"));
    // Above the largest listed size of 72, so no row matches.
    title_->setFontSize(200);
    {
        ZNFontPickerController& picker = openPicker();
        EXPECT_EQ(picker.selectedFontNameRow(), 0);
        EXPECT_EQ(picker.selectedFontSizeRow(), 0);
        EXPECT_EQ(title_->fontName(), QStringLiteral("No Such Family"));
        EXPECT_EQ(title_->fontSize(), 200u);
        // Selecting the starting rows is not a change by the user and must leave no step to undo.
        EXPECT_FALSE(picker.undoManager().canUndo());
        picker.close();
    }
    // A title without a font starts on the model's default font.
    title_->setFontName(QString());
    title_->setFontSize(0);
    JYConfig::setDefaultFontName(QStringLiteral("DejaVu Serif"));
    // The fraction is dropped, not rounded: 30.7 selects size 30 in row 29, where rounding would
    // give row 30.
    JYConfig::setDefaultFontSize(30.7f);
    JYConfig::setDefaultFontColor({ 1, 0, 0, 1 });
    ZNFontPickerController& picker = openPicker();
    EXPECT_EQ(picker.selectedFontNameRow(), families.indexOf(QStringLiteral("DejaVu Serif")));
    EXPECT_EQ(picker.selectedFontSizeRow(), 29);
    EXPECT_EQ(picker.fontColorWell()->color(), QColor(Qt::red));
    // The defaults are only shown; the title keeps its 0 until the user picks a size.
    EXPECT_EQ(title_->fontSize(), 0u);
}

TEST_F(FontPickerTest, OnlyTheLastFontChangeCanBeUndoneAndItsUndoRedone)
{
    ZNFontPickerController& picker = openPicker();
    QListWidget* names = picker.fontNameTableView();
    ASSERT_GE(names->count(), 3);
    const int start = picker.selectedFontNameRow();
    QList<int> rows;
    // Takes the first three rows other than the starting one, so that each click is a real change:
    // with a start of 1 they are 0, 2 and 3.
    for (int row = 0; rows.size() < 3; ++row) {
        if (row != start)
            rows.append(row);
    }
    for (const int row : rows) {
        clickRow(names, row);
        EXPECT_EQ(title_->fontName(), picker.fontNameArray().at(row));
    }
    // Goes back by one click, from the third font to the second, and the selected row follows the
    // title.
    undo(&picker);
    EXPECT_EQ(title_->fontName(), picker.fontNameArray().at(rows.at(1)));
    EXPECT_EQ(picker.selectedFontNameRow(), rows.at(1));
    EXPECT_EQ(names->currentRow(), rows.at(1));
    // Only one step is kept, so a second undo finds nothing and the second font stays.
    undo(&picker);
    EXPECT_EQ(title_->fontName(), picker.fontNameArray().at(rows.at(1)));
    // The undo that found nothing must not have cost the redo, which brings the third font back.
    redo(&picker);
    EXPECT_EQ(title_->fontName(), picker.fontNameArray().at(rows.at(2)));
    EXPECT_EQ(picker.selectedFontNameRow(), rows.at(2));

    // Sizes and the colour replace that step in turn.
    clickRow(picker.fontSizeTableView(), 11);
    // Row 11 is size 12 and row 23 is size 24, so the undo below returns to 12 and not to the size
    // before both clicks.
    clickRow(picker.fontSizeTableView(), 23);
    EXPECT_EQ(title_->fontSize(), 24u);
    undo(&picker);
    EXPECT_EQ(title_->fontSize(), 12u);
    EXPECT_EQ(picker.selectedFontSizeRow(), 11);

    // No colour is set yet, so the undo further down has to bring back the absence of a colour and
    // not the white that the picker shows.
    ASSERT_FALSE(title_->fontColor().has_value());
    picker.fontColorWell()->pick(QColor(0, 0, 255));
    ASSERT_TRUE(title_->fontColor().has_value());
    EXPECT_EQ(*title_->fontColor(), mv::Rgba({ 0, 0, 1, 1 }));
    EXPECT_EQ(picker.fontColor(), QColor(0, 0, 255));
    undo(&picker);
    EXPECT_FALSE(title_->fontColor().has_value()); // the template's own colour again
    // The colour took the place of the earlier steps, so nothing is left to undo: the size stays
    // 12 and the font stays the third one.
    undo(&picker);
    EXPECT_EQ(title_->fontSize(), 12u);
    EXPECT_EQ(title_->fontName(), picker.fontNameArray().at(rows.at(2)));

    // None of it reached the editor window's own steps.
    EXPECT_FALSE(editor_->undoManager().canUndo());
}

TEST_F(FontPickerTest, TheToolBarClosingTheEditorTakesThePickerAwayWithoutBringingTheEditorBack)
{
    ZNFontPickerController& picker = openPicker();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !editor_->window()->isVisible(); }));
    // Closes the editor while its window is hidden and the picker is in front, so the picker has
    // to go with it.
    editor_->close();
    EXPECT_FALSE(picker.isVisible());
    // Closing the picker by its own button brings the editor back; the pause gives such a late
    // return time to show.
    QTest::qWait(50);
    EXPECT_FALSE(editor_->window()->isVisible());
}

} // namespace
