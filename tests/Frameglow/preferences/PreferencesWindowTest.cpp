/*
 * Drives the preferences window with mouse clicks, keys and direct calls, then compares its
 * widgets with the settings stores. The fixture fills the stores with known values before each
 * test; open() shows a window that has read them, and closing it writes the edits back. Titles and
 * general options wait for that close, while movie subtitle fonts and colours reach CodaraConfig
 * at once, so several tests look at the stores both before and after closing. A window deletes
 * itself some time after it closes, so a test that goes on must call open() again for a new
 * pointer.
 */
#include <CodaraConfig.h>
#include <HBPreferencesWindowController.h>
#include <JYConfig.h>
#include <PreferenceColorWell.h>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <UserDefaults.h>
#include <gtest/gtest.h>

namespace {

// The program's preferences window, opened over a window as the menu opens it, driven by clicks
// and keys.
class PreferencesWindowTest : public ::testing::Test {
protected:
    // The values are chosen to be recognisable later: option 5 must mark row 4, 36.6 must show as
    // 36 yet be stored whole, and titles and subtitles get different fonts so that a mix-up
    // between them shows. The custom font switch and the remembered tab are left unset on purpose
    // of testing their defaults.
    void SetUp() override
    {
        mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>());
        JYConfig::setImageDefaultDuration(4);
        JYConfig::setTransitionDefaultDuration(2);
        JYConfig::setTitleDefaultDuration(10);
        JYConfig::setEffectOption(5);
        JYConfig::setAutoCrop(true);
        JYConfig::setDefaultFontName(QStringLiteral("DejaVu Sans"));
        JYConfig::setDefaultFontSize(36.6f);
        JYConfig::setDefaultFontColor(mv::Rgba::white());
        CodaraConfig::setSubtitleFontName(QStringLiteral("DejaVu Serif"));
        CodaraConfig::setSubtitleFontSize(35);
        owner_.resize(300, 200);
    }

    HBPreferencesWindowController* open()
    {
        auto* window = HBPreferencesWindowController::windowController(&owner_);
        window->show();
        // Clicks and visibility checks need a window that is really on the screen, so events are
        // processed until it is exposed.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        return window;
    }

    // Closes with the window's own button; the window goes away.
    static void closeWithButton(HBPreferencesWindowController* window)
    {
        // Deletion comes later, through the event loop. QPointer turns null at that moment, which
        // gives the wait something to watch; the caller's plain pointer dangles afterwards.
        QPointer<HBPreferencesWindowController> watched(window);
        QTest::mouseClick(window->closeButton(), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return watched.isNull(); }));
    }

    // A click on the button's own text, at its left (the row may be wider than the text).
    static void click(QAbstractButton* button)
    {
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    }

    QWidget owner_;
};

TEST_F(PreferencesWindowTest, OpensWithTheStoredValues)
{
    auto* window = open();
    EXPECT_TRUE(window->effectCell(4)->isChecked());
    EXPECT_TRUE(window->autoCutCell()->isChecked());
    EXPECT_EQ(window->imageDurationField()->value(), 4);
    EXPECT_EQ(window->tfFontName()->text(), QStringLiteral("Family: DejaVu Sans"));
    EXPECT_EQ(window->tfFontSize()->text(), QStringLiteral("Size: 36"));
    EXPECT_EQ(window->tfMovieFontSize()->text(), QStringLiteral("Size: 35"));
    // No custom font switch was stored, so the built-in choice is the one marked.
    EXPECT_TRUE(window->btUseBuildIn()->isChecked());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Preferences…"));
    // Nothing remembered: the photo tab, its button alone marked; the tab headers are the buttons.
    EXPECT_EQ(window->selectedTabIdentifier(), QStringLiteral("image"));
    EXPECT_TRUE(window->imageItem()->isChecked());
    // Starts at 1 because tag 0 is the photo button, checked just above.
    for (int tag = 1; tag < HBPreferencesWindowController::kTabCount; ++tag)
        EXPECT_FALSE(window->item(tag)->isChecked()) << tag;
    EXPECT_FALSE(window->tabView()->tabBar()->isVisible());
    EXPECT_EQ(window->effectItem()->text(), QStringLiteral("Effects"));
    window->close();
}

// Changed with the mouse and keys, closed: the stores hold the changes and what was left alone;
// opened again, the window shows them on the tab it was closed on.
TEST_F(PreferencesWindowTest, ClosingWritesTheChangesAndTheNextOpeningShowsThem)
{
    auto* window = open();
    click(window->fitCell());
    // Selects the old 4 so that the typed text replaces it instead of being added to it.
    window->imageDurationField()->selectAll();
    QTest::keyClicks(window->imageDurationField(), QStringLiteral("6.5"));
    QTest::mouseClick(window->effectItem(), Qt::LeftButton);
    EXPECT_EQ(window->selectedTabIdentifier(), QStringLiteral("effect"));
    EXPECT_TRUE(window->effectItem()->isChecked());
    EXPECT_FALSE(window->imageItem()->isChecked());
    click(window->effectCell(7));
    // Nothing reaches the stores before the window closes.
    EXPECT_EQ(JYConfig::effectOption(), 5U);
    // Automatic crop was stored as on, and the click on the fit cell is still confined to the
    // window.
    EXPECT_TRUE(JYConfig::autoCrop());
    closeWithButton(window);

    // Row 7 is stored as option 8.
    EXPECT_EQ(JYConfig::effectOption(), 8U);
    EXPECT_FALSE(JYConfig::autoCrop());
    EXPECT_EQ(JYConfig::imageDefaultDuration(), 6.5);
    EXPECT_EQ(JYConfig::transitionDefaultDuration(), 2);
    // The size was not edited. The window showed 36, so finding 36.6 here proves that the label's
    // cut number is not what gets written.
    EXPECT_EQ(JYConfig::defaultFontSize(), 36.6f);
    EXPECT_EQ(mv::UserDefaults::standard().stringForKey(QStringLiteral("selectMedia")), QStringLiteral("effect"));

    // The first window is gone, so this is a new one, filled from what the first one wrote.
    window = open();
    EXPECT_EQ(window->selectedTabIdentifier(), QStringLiteral("effect"));
    EXPECT_TRUE(window->effectItem()->isChecked());
    EXPECT_TRUE(window->effectCell(7)->isChecked());
    EXPECT_TRUE(window->fitCell()->isChecked());
    EXPECT_EQ(window->imageDurationField()->value(), 6.5);
    // The first cell is option 1.
    click(window->effectCell(0));
    closeWithButton(window);
    EXPECT_EQ(JYConfig::effectOption(), 1U);
}

// In the movie tab a font or colour is the subtitles' and reaches the codec library's settings at
// once; in any other tab it is the titles', written only when the window closes.
TEST_F(PreferencesWindowTest, FontsAndColoursGoWhereTheTabSays)
{
    auto* window = open();
    QTest::mouseClick(window->movieItem(), Qt::LeftButton);
    QTest::mouseClick(window->btnMovieChange(), Qt::LeftButton);
    ASSERT_NE(window->fontPanel(), nullptr);
    EXPECT_TRUE(window->fontPanel()->isVisible());
    // The expected name also goes through QFont, so both sides are spelled the way Qt reports a
    // family.
    EXPECT_EQ(window->fontPanel()->currentFont().family(), QFont(QStringLiteral("DejaVu Serif")).family());
    QFont chosen(QStringLiteral("DejaVu Sans Mono"));
    chosen.setPointSize(24);
    // Setting the font on the dialog signals the change as a user's selection would; the store and
    // both labels follow with the dialog still open.
    window->fontPanel()->setCurrentFont(chosen);
    EXPECT_EQ(CodaraConfig::subtitleFontName(), chosen.family());
    EXPECT_EQ(CodaraConfig::subtitleFontSize(), 24.0f);
    EXPECT_EQ(window->tfMovieFontName()->text(), QStringLiteral("Font Name: ") + chosen.family());
    EXPECT_EQ(window->tfMovieFontSize()->text(), QStringLiteral("Font Size: 24"));
    window->changeColor(Qt::green);
    EXPECT_EQ(CodaraConfig::subtitleFontColor(), QColor(Qt::green));
    EXPECT_EQ(window->movieColorWell()->color(), QColor(Qt::green));

    QTest::mouseClick(window->subtitleItem(), Qt::LeftButton);
    // From here the subtitle tab is selected, so the same calls now address the titles. The half
    // point separates label from store: the label shows 20, the store gets 20.5.
    chosen.setPointSizeF(20.5);
    window->changeFont(chosen);
    window->changeColor(Qt::red);
    EXPECT_EQ(window->tfFontSize()->text(), QStringLiteral("Font Size: 20"));
    EXPECT_EQ(window->colorWell()->color(), QColor(Qt::red));
    // The title settings still hold the values from SetUp, because this window has not closed yet.
    EXPECT_EQ(JYConfig::defaultFontName(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(JYConfig::defaultFontColor(), mv::Rgba::white());
    // The red picked for the titles must not spill over to the subtitles, which keep their green.
    EXPECT_EQ(CodaraConfig::subtitleFontColor(), QColor(Qt::green));
    click(window->btUseCustomFont());
    closeWithButton(window);

    EXPECT_EQ(JYConfig::defaultFontName(), chosen.family());
    EXPECT_EQ(JYConfig::defaultFontSize(), 20.5f);
    EXPECT_EQ(JYConfig::defaultFontColor(), (mv::Rgba { 1, 0, 0, 1 }));
    EXPECT_TRUE(JYConfig::useCustomFont());
    // The close writes the subtitle font too. It must write the one chosen meanwhile, not the
    // DejaVu Serif that was read on opening.
    EXPECT_EQ(CodaraConfig::subtitleFontName(), chosen.family());
}

// The button of `box` in `role`, shown.
QPushButton* shownButton(QWidget* dialog, QDialogButtonBox::StandardButton which)
{
    // A dialog can hold several button boxes, some with hidden buttons, so the search goes on
    // until one is both present and visible. Null tells the caller that the user could not press
    // such a button.
    for (QDialogButtonBox* box : dialog->findChildren<QDialogButtonBox*>())
        if (QPushButton* button = box->button(which); button && button->isVisible())
            return button;
    return nullptr;
}

TEST_F(PreferencesWindowTest, TheFontChooserIsWholeOnTheScreenAndItsCancelPutsBackTheFont)
{
    auto* window = open();
    QTest::mouseClick(window->movieItem(), Qt::LeftButton);
    // Kept from before the chooser opens, to compare the label after Cancel.
    const QString nameText = window->tfMovieFontName()->text();
    QTest::mouseClick(window->btnMovieChange(), Qt::LeftButton);
    QFontDialog* panel = window->fontPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    QPushButton* ok = shownButton(panel, QDialogButtonBox::Ok);
    QPushButton* cancel = shownButton(panel, QDialogButtonBox::Cancel);
    ASSERT_NE(ok, nullptr) << "the chooser can be confirmed";
    ASSERT_NE(cancel, nullptr);
    EXPECT_TRUE(panel->screen()->availableGeometry().contains(panel->geometry()));
    // The button's position is relative to its own parent, so its corner is mapped into the dialog
    // before asking whether the whole button lies inside.
    EXPECT_TRUE(panel->rect().contains(QRect(ok->mapTo(panel, QPoint(0, 0)), ok->size())));

    // A font chosen takes effect at once; Cancel puts back the one the chooser opened on.
    QFont chosen(QStringLiteral("DejaVu Sans Mono"));
    chosen.setPointSize(24);
    panel->setCurrentFont(chosen);
    EXPECT_EQ(CodaraConfig::subtitleFontName(), chosen.family());
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(CodaraConfig::subtitleFontName(), QStringLiteral("DejaVu Serif"));
    // The size returns along with the family: 35 is the value SetUp stored, replacing the 24 that
    // had already been written.
    EXPECT_EQ(CodaraConfig::subtitleFontSize(), 35.0f);
    EXPECT_EQ(window->tfMovieFontName()->text(), nameText);

    // OK keeps the chosen font.
    QTest::mouseClick(window->btnMovieChange(), Qt::LeftButton);
    // Cancel hid the dialog without deleting it, so the same pointer serves for the second round.
    panel->setCurrentFont(chosen);
    QTest::mouseClick(shownButton(panel, QDialogButtonBox::Ok), Qt::LeftButton);
    EXPECT_EQ(CodaraConfig::subtitleFontName(), chosen.family());
    EXPECT_EQ(CodaraConfig::subtitleFontSize(), 24.0f);
    closeWithButton(window);
    // Closing the window must not bring back the font from before OK.
    EXPECT_EQ(CodaraConfig::subtitleFontName(), chosen.family());
}

TEST_F(PreferencesWindowTest, TheTabButtonsMarkOneTabAndIgnoreOtherTags)
{
    auto* window = open();
    window->changeMediaType(2);
    EXPECT_EQ(window->selectedTabIdentifier(), QStringLiteral("audio"));
    EXPECT_TRUE(window->audioItem()->isChecked());
    // None of these tags belongs to a tab. Both entry points have to ignore them, leaving the
    // marked button and the shown page on audio, where tag 2 put them.
    for (const int tag : { -1, 5, 99 }) {
        window->updateButtonStateByTag(tag);
        window->changeMediaType(tag);
        EXPECT_TRUE(window->audioItem()->isChecked()) << tag;
        EXPECT_EQ(window->selectedTabIdentifier(), QStringLiteral("audio")) << tag;
    }
    click(window->btSoundFade());
    // SetUp stores no fade switch, so the test takes whatever state the click produced and expects
    // just that in the store.
    const bool fade = window->btSoundFade()->isChecked();
    // The store is checked right after this call with no events processed between, so the write
    // has to happen inside the call itself.
    window->closePreferences();
    EXPECT_EQ(CodaraConfig::fadeInOut(), fade);
    EXPECT_EQ(mv::UserDefaults::standard().stringForKey(QStringLiteral("selectMedia")), QStringLiteral("audio"));
}

} // namespace
