/*
 * Checks how key presses reach the text fields and what the fields report back. A pure function
 * first maps a key and its modifiers to an edit action; the field tests then send key events
 * straight to widgets that are not shown and look at the text, the selection and the system
 * clipboard. One counting delegate serves both the plain and the password field. The clipboard is
 * shared state, so each test that reads it first puts a known text there.
 */
#include "EditShortcuts.h"
#include "VRSecureTextField.h"
#include "VRTextField.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(EditShortcutsTest, OnlyCtrlAloneWithXCVA)
{
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        std::optional<EditAction> expected;
    };
    // The keypad flag is ignored, but Shift or Alt beside Ctrl turns the shortcut off, and a key
    // outside the four gives no action even with Ctrl alone.
    const Case cases[] = {
        {Qt::Key_X, Qt::ControlModifier, EditAction::Cut},
        {Qt::Key_C, Qt::ControlModifier, EditAction::Copy},
        {Qt::Key_V, Qt::ControlModifier, EditAction::Paste},
        {Qt::Key_A, Qt::ControlModifier, EditAction::SelectAll},
        {Qt::Key_C, Qt::ControlModifier | Qt::KeypadModifier, EditAction::Copy},
        {Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier, std::nullopt},
        {Qt::Key_C, Qt::ControlModifier | Qt::AltModifier, std::nullopt},
        {Qt::Key_C, Qt::NoModifier, std::nullopt},
        {Qt::Key_Z, Qt::ControlModifier, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(editActionForKey(c.key, c.modifiers), c.expected);
    }
}

// Implements both delegate interfaces in one object, with separate counters, so that a call
// arriving through the wrong interface shows up in the wrong count.
class ChangeCounter final : public VRTextFieldDelegate, public VRSecureTextFieldDelegate {
public:
    int fieldChanges = 0;
    int passwordChanges = 0;
    int passwordEnds = 0;
    void textFieldChanged(VRTextField*) override { ++fieldChanges; }
    void textChanged(VRSecureTextField*) override { ++passwordChanges; }
    void textDidEndEdited(VRSecureTextField*) override { ++passwordEnds; }
};

TEST(TextFieldTest, ShortcutsEditTheFieldAndShiftedOnesDoNot)
{
    VRTextField field;
    field.setText(QStringLiteral("hello"));
    QApplication::clipboard()->setText(QStringLiteral("before"));

    // Copy and cut work on the selection, so everything has to be selected before the steps that
    // follow.
    QTest::keyClick(&field, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(field.selectedText(), QStringLiteral("hello"));
    QTest::keyClick(&field, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    // The text was selected, so an unchanged clipboard means that the shifted shortcut was ignored
    // and not that there was nothing to copy.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));
    QTest::keyClick(&field, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("hello"));
    // The selection survives the copy, so the cut can empty the whole field; the paste then brings
    // the text back from the clipboard.
    QTest::keyClick(&field, Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(field.text().isEmpty());
    QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field.text(), QStringLiteral("hello"));
}

TEST(TextFieldTest, DelegatesHearEditsAndTheEndOfEditing)
{
    // Declared before the fields, so it outlives them and their delegate pointers stay valid.
    ChangeCounter counter;
    QWidget window;
    VRTextField field(&window);
    field.setTextFieldDelegate(&counter);
    QTest::keyClicks(&field, QStringLiteral("ab"));
    // One call for each typed character.
    EXPECT_EQ(counter.fieldChanges, 2);
    QTest::keyClick(&field, Qt::Key_Return);
    // Return also counts as a change in the plain field, although it leaves the text as it was.
    EXPECT_EQ(counter.fieldChanges, 3);
    field.setText(QStringLiteral("by the program"));
    // Text set by code is not reported, so a delegate can call setText without being called back
    // for it.
    EXPECT_EQ(counter.fieldChanges, 3);

    VRSecureTextField password(&window);
    password.setPasswordDelegate(&counter);
    EXPECT_EQ(password.echoMode(), QLineEdit::Password);
    QTest::keyClicks(&password, QStringLiteral("xyz"));
    QTest::keyClick(&password, Qt::Key_Return);
    // Unlike the plain field, Return adds no change here, so three characters give three changes;
    // it is reported once as the end of editing.
    EXPECT_EQ(counter.passwordChanges, 3);
    EXPECT_EQ(counter.passwordEnds, 1);
    // A password is never copied out.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::keyClick(&password, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&password, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));
}

TEST(TextFieldTest, BackgroundImageLiesUnderTheText)
{
    VRTextField field;
    field.resize(60, 24);
    QImage image(9, 9, QImage::Format_ARGB32);
    image.fill(QColor(0, 90, 0));
    field.setBackgroundImage(image);
    field.setText(QStringLiteral("x"));
    const QImage drawn = field.grab().toImage();
    // The upper right corner of the 60 by 24 field, away from the single letter and from the frame
    // line, so only the image can colour it.
    EXPECT_EQ(drawn.pixelColor(58, 2), QColor(0, 90, 0));
}

} // namespace
