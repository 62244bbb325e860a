#include "DocumentFixture.h"

#include <DocumentMenus.h>
#include <HBPreferencesWindowController.h>
#include <JYConfig.h>
#include <QAction>
#include <QMainWindow>
#include <QPointer>
#include <QRadioButton>

namespace {

class PreferencesMenuTest : public DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        menus_ = std::make_unique<DocumentMenus>(window_main_, *controller_);
        window_main_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_main_));
    }
    void TearDown() override { menus_.reset(); }

    QList<HBPreferencesWindowController*> preferencesWindows() const
    {
        return window_main_.findChildren<HBPreferencesWindowController*>();
    }

    QMainWindow window_main_;
    std::unique_ptr<DocumentMenus> menus_;
};

// The menu item opens one preferences window above the document's window; a second choice
// brings the same one forward; closed, it has written its values and is gone.
TEST_F(PreferencesMenuTest, PreferencesOpensOneWindowOverTheDocument)
{
    JYConfig::setEffectOption(3);
    QAction* item = menus_->action(DocumentMenus::Item::Preferences);
    ASSERT_NE(item, nullptr);
    // Shown, as it is once the program answers that it has the window.
    item->setVisible(true);
    item->trigger();
    ASSERT_EQ(preferencesWindows().size(), 1);
    QPointer<HBPreferencesWindowController> window = preferencesWindows().front();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_TRUE(window->isWindow());
    EXPECT_TRUE(window->effectCell(2)->isChecked());

    item->trigger();
    EXPECT_EQ(preferencesWindows().size(), 1);

    window->effectCell(5)->click();
    window->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }));
    EXPECT_EQ(JYConfig::effectOption(), 6U);
    item->trigger();
    ASSERT_EQ(preferencesWindows().size(), 1);
    EXPECT_TRUE(preferencesWindows().front()->effectCell(5)->isChecked());
    preferencesWindows().front()->close();
}

// The program quits with the window open: what it shows is written all the same.
TEST_F(PreferencesMenuTest, AnOpenWindowWritesBackWhenTheMenusGo)
{
    JYConfig::setEffectOption(3);
    QAction* item = menus_->action(DocumentMenus::Item::Preferences);
    item->setVisible(true);
    item->trigger();
    ASSERT_EQ(preferencesWindows().size(), 1);
    preferencesWindows().front()->effectCell(7)->click();
    menus_.reset();
    EXPECT_EQ(JYConfig::effectOption(), 8U);
}

} // namespace
