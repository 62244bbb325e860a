/*
 * The tests check that the program's palette puts light text on dark grounds, and that windows and
 * controls of the toolkit really are drawn dark once the look is applied. The palette is read
 * directly, while the widgets are shown, drawn into a picture and measured at one point.
 */
#include <ProgramLook.h>

#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// HSL lightness from 0, black, to 255, white, the scale of the limits used below.
int lightness(const QColor& colour)
{
    return colour.toHsl().lightness();
}

TEST(ProgramLook, LightTextOnDarkGroundsInEveryGroup)
{
    const QPalette look = ProgramLook::palette();
    const struct {
        QPalette::ColorRole text;
        QPalette::ColorRole ground;
    } pairs[] = {
        {QPalette::WindowText, QPalette::Window},       {QPalette::Text, QPalette::Base},
        {QPalette::ButtonText, QPalette::Button},       {QPalette::HighlightedText, QPalette::Highlight},
        {QPalette::ToolTipText, QPalette::ToolTipBase},
    };
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        // Disabled text stands out less, but still reads.
        const int contrast = group == QPalette::Disabled ? 30 : 100;
        for (const auto& pair : pairs) {
            SCOPED_TRACE(testing::Message() << group << " " << pair.text << " on " << pair.ground);
            EXPECT_LT(lightness(look.color(group, pair.ground)), 110);
            // On a ground of 50 the text must be at least 150, or 80 when disabled.
            EXPECT_GE(lightness(look.color(group, pair.text)) - lightness(look.color(group, pair.ground)), contrast);
        }
    }
    EXPECT_LT(lightness(look.color(QPalette::Disabled, QPalette::Text)),
              lightness(look.color(QPalette::Active, QPalette::Text)));
}

// The toolkit's own windows and controls, as the program opens them, take the dark look.
class ProgramLookWindows : public testing::Test {
protected:
    void SetUp() override
    {
        // The style and palette belong to the whole application, so both are saved before the look
        // replaces them.
        styleName_ = QApplication::style()->name();
        palette_ = QApplication::palette();
        ProgramLook::apply();
    }
    void TearDown() override
    {
        QApplication::setStyle(styleName_);
        // Set after the style, so that the saved palette is the one that stays.
        QApplication::setPalette(palette_);
    }

    // The lightness of the widget's ground, drawn as it is shown, a few points in from its corner.
    static int groundLightness(QWidget& widget)
    {
        widget.show();
        // An EXPECT, since a fatal assertion can't be used in a function that returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&widget));
        const QImage picture = widget.grab().toImage();
        return lightness(picture.pixelColor(4, 4));
    }

    QString styleName_;
    QPalette palette_;
};

TEST_F(ProgramLookWindows, MessageBoxesMenusButtonsAndTheFileChooserAreDark)
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("Montavio"), QStringLiteral("Save the changes?"));
    box.addButton(QMessageBox::Save);
    EXPECT_LT(groundLightness(box), 110);

    QMenu menu;
    menu.addAction(QStringLiteral("Undo"));
    menu.addAction(QStringLiteral("Delete"));
    EXPECT_LT(groundLightness(menu), 110);

    QPushButton button(QStringLiteral("Cancel"));
    button.resize(120, 32);
    EXPECT_LT(groundLightness(button), 110);

    QFileDialog chooser;
    // A native chooser is drawn by the platform, outside the program's style and palette.
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    EXPECT_LT(groundLightness(chooser), 110);
}

} // namespace
