/*
 * Checks the pop-up menus, the two kinds of button that open them and the key paths that name an
 * item in nested menus. A press on a button opens a menu window under it; the pointer moves the
 * highlight and opens side menus; a click goes to the menu's delegate, and the button then shows
 * the text and closes the menu. Closing hides a menu at once but deletes it later, so the tests
 * keep guarded pointers and deliver the deletions by hand. One shared notification closes open
 * menus from outside.
 */
#include "VRMenu.h"
#include "VRMenuGeometry.h"
#include "VRPopUpButton.h"
#include "VRCommon.h"
#include "VRMultiPopUpButton.h"
#include "VRScroller.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The bottom edge of an item in its menu's y-up space.
double yUpBottom(const VRMenu& menu, const VRMenuItem& item)
{
    // An item's y counts down from the menu's top. In a menu 74 high an item at y 4 with height 22
    // has its bottom edge at 74 - 26 = 48.
    return menu.height() - (item.y() + item.height());
}

// The texts of the highlighted items.
QStringList highlighted(const VRMenu& menu)
{
    // A list, not a single text, so that no highlight and a second highlight left behind both show
    // up.
    QStringList texts;
    for (const VRMenuItem* item : menu.items()) {
        if (item->bIsSelect())
            texts << item->itemStringValue();
    }
    return texts;
}

// Gives the first match, or null if no item has the text.
const VRMenuItem* itemWithText(const VRMenu& menu, const QString& text)
{
    for (const VRMenuItem* item : menu.items()) {
        if (item->itemStringValue() == text)
            return item;
    }
    return nullptr;
}

// Runs the deferred deletions of closed menus.
void deleteClosedWindows()
{
    // No event loop runs in these tests, so without this a closed menu would stay alive.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class RecordingMenuDelegate : public VRMenuDelegate {
public:
    // Decides whether the shared notification may close the menu that has this delegate.
    bool answersClose = true;
    QStringList events;
    // Comes before the choice itself, so the events also record the order of the two calls.
    void willSelectMenuItemWithIndexKeyStr(const QString& key) override { events << "will " + key; }
    void selectMenuItemAtIndex(std::int64_t index, const QString& text) override
    {
        events << QStringLiteral("list %1 %2").arg(index).arg(text);
    }
    void selectMenuItemAtIndexWithSelectKey(const QString& key, const QString&, const QString& path) override
    {
        // The path goes between quotes so that an empty one can be seen.
        events << QStringLiteral("dict %1 in '%2'").arg(key, path);
    }
    bool answersMenuClosed() const override { return answersClose; }
    void menuClosed() override { events << QStringLiteral("closed"); }
};

QVariantMap fruitDictionary()
{
    // The map keeps its keys sorted, so the items have a fixed order. "b" holds a sub-menu whose
    // "b2" holds another, which gives three levels.
    return QVariantMap {
        {QStringLiteral("a"), QStringLiteral("Apple")},
        {QStringLiteral("b"), QVariantMap {{QStringLiteral("b1"), QStringLiteral("Banana")},
                                           {QStringLiteral("b2"), QVariantMap {{QStringLiteral("x"),
                                                                                QStringLiteral("Plantain")}}}}},
        {QStringLiteral("c"), QStringLiteral("Cherry")},
    };
}

TEST(VRMenuTest, ListMenuHangsFromItsStartWithTheFirstTextOnTop)
{
    // Three items of 22 and a margin of 4 at each end make 74. The bottom edge is 500 - 74 + 1 =
    // 427, so the menu reaches one point above its start.
    EXPECT_EQ(VRMenuGeometry::menuHeight(3), 74);
    EXPECT_EQ(VRMenuGeometry::menuContentRect(QPointF(100, 500), 120, 3), QRectF(100, 427, 120, 74));

    auto* menu = new VRMenu(QStringList {"One", "Two", "Three"}, QPointF(100, 500), 0, 120);
    EXPECT_EQ(menu->height(), 74);
    EXPECT_EQ(menu->width(), 120);
    ASSERT_EQ(menu->items().size(), 3u);
    // Slots count from the bottom: slot n starts at 4 + 22 x n, so the first text has the highest
    // slot.
    EXPECT_EQ(yUpBottom(*menu, *itemWithText(*menu, "One")), 48);
    EXPECT_EQ(yUpBottom(*menu, *itemWithText(*menu, "Two")), 26);
    EXPECT_EQ(yUpBottom(*menu, *itemWithText(*menu, "Three")), 4);
    EXPECT_EQ(itemWithText(*menu, "One")->height(), 22);
    // Made from the last text to the first.
    EXPECT_EQ(menu->menuKeyItems(), (QStringList {"Three", "Two", "One"}));
    EXPECT_EQ(menu->screenFrame(), QRectF(100, 427, 120, 74));
    delete menu;
}

// The list form counts from 0. The dictionary form counts from 1, starting at the top item, and
// uses 0 for no highlight. An index past the end highlights nothing.
TEST(VRMenuTest, HighlightAtOpeningFollowsTheFormsIndexRule)
{
    struct Case {
        bool dictionary;
        std::int64_t selectIndex;
        QStringList highlighted;
        // The index of the highlighted item counted from the top, or 0 when nothing is
        // highlighted. "Apple" is the third from the top, so it gives 2.
        std::int64_t oldIdx;
    };
    // Dictionary keys a < b < c: "c" (Cherry) is the top item with idx 0.
    const Case cases[] = {
        {true, 0, {}, 0},
        {true, 1, {"Cherry"}, 0},
        {true, 2, {"b"}, 1},
        {true, 3, {"Apple"}, 2},
        {false, 0, {"One"}, 0},
        {false, 2, {"Three"}, 2},
        {false, 5, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 form, index %2")
                         .arg(c.dictionary ? "dictionary" : "list")
                         .arg(c.selectIndex)
                         .toStdString());
        const std::unique_ptr<VRMenu> menu(
            c.dictionary ? new VRMenu(fruitDictionary(), QPointF(0, 300), c.selectIndex, 100)
                         : new VRMenu(QStringList {"One", "Two", "Three"}, QPointF(0, 300), c.selectIndex, 100));
        EXPECT_EQ(highlighted(*menu), c.highlighted);
        EXPECT_EQ(menu->oldIdx(), c.oldIdx);
    }
}

TEST(VRMenuTest, DictionaryItemsSitInKeyOrderWithTheirKeysAndSubMenus)
{
    const std::unique_ptr<VRMenu> menu(new VRMenu(fruitDictionary(), QPointF(0, 300), 0, 100));
    EXPECT_EQ(menu->dictKeyCnt(), 3);
    // A plain entry is listed by its value and a sub-menu by its key.
    EXPECT_EQ(menu->menuKeyItems(), (QStringList {"Apple", "b", "Cherry"}));
    const VRMenuItem* apple = itemWithText(*menu, "Apple");
    const VRMenuItem* sub = itemWithText(*menu, "b");
    // The smallest key takes the lowest slot, while idx counts from the top, so "Apple" has both
    // the lowest place and the highest idx.
    EXPECT_EQ(yUpBottom(*menu, *apple), 4);
    EXPECT_EQ(apple->idx(), 2);
    // The item carries its text here, not the dictionary key "a".
    EXPECT_EQ(apple->indexKeyStr(), "Apple");
    EXPECT_TRUE(apple->subDict().isEmpty());
    EXPECT_EQ(yUpBottom(*menu, *sub), 26);
    EXPECT_EQ(sub->subDict().size(), 2);
}

TEST(VRMenuTest, PointerHighlightsTheItemUnderItAndOffEveryItemRestoresTheOpeningOne)
{
    const std::unique_ptr<VRMenu> menu(new VRMenu(QStringList {"One", "Two", "Three"}, QPointF(0, 300), 2, 100));
    // The point is y-up: (30 - 4) / 22 is between 1 and 2.
    menu->pointInRect(QPointF(50, 30)); // slot 1: "Two"
    EXPECT_EQ(highlighted(*menu), QStringList {"Two"});
    menu->pointInRect(QPointF(50, 2)); // the bottom margin
    // Index 2 was highlighted at opening, so "Three" comes back instead of the highlight staying
    // on "Two".
    EXPECT_EQ(highlighted(*menu), QStringList {"Three"});

    // No item highlighted at opening: the top item (idx 0) takes the highlight.
    const std::unique_ptr<VRMenu> none(new VRMenu(fruitDictionary(), QPointF(0, 300), 0, 100));
    none->pointInRect(QPointF(50, 10));
    EXPECT_EQ(highlighted(*none), QStringList {"Apple"});
    // Left of the menu, so off every item although the height fits slot 0.
    none->pointInRect(QPointF(-5, 10));
    EXPECT_EQ(highlighted(*none), QStringList {"Cherry"});
}

TEST(VRMenuTest, PressAndReleaseOnAnItemReportTheChoiceOfEachForm)
{
    RecordingMenuDelegate delegate;
    const std::unique_ptr<VRMenu> list(new VRMenu(QStringList {"One", "Two", "Three"}, QPointF(0, 300), 0, 100));
    list->setMenuDelegate(&delegate);
    // The helper gives a const item, and a simulated click needs a widget that can change.
    VRMenuItem* two = const_cast<VRMenuItem*>(itemWithText(*list, "Two"));
    QTest::mouseClick(two, Qt::LeftButton);
    // List items have no key, so the first event ends after the space. The index counts from the
    // top, which makes "Two" number 1.
    EXPECT_EQ(delegate.events, (QStringList {"will ", "list 1 Two"}));
    EXPECT_EQ(highlighted(*list), QStringList {"Two"});

    delegate.events.clear();
    const std::unique_ptr<VRMenu> dict(new VRMenu(fruitDictionary(), QPointF(0, 300), 0, 100));
    dict->setMenuDelegate(&delegate);
    dict->setSelectKey("b.b2");
    QTest::mouseClick(const_cast<VRMenuItem*>(itemWithText(*dict, "Cherry")), Qt::LeftButton);
    // The menu's own path is passed on as it was set, next to the key of the clicked item.
    EXPECT_EQ(delegate.events, (QStringList {"will Cherry", "dict Cherry in 'b.b2'"}));
}

// Follows a menu down two levels. A side menu opens only when its parent is visible, takes over
// the parent's delegate, and closes together with its own side menus.
TEST(VRMenuTest, SideSubMenusOpenOneAtATimeFromAVisibleMenuThatHangsFromAWindow)
{
    RecordingMenuDelegate delegate;
    QWidget window;
    window.resize(200, 200);
    window.show();
    const QPointer<VRMenu> menu = new VRMenu(fruitDictionary(), QPointF(100, 500), 0, 120, &window);
    menu->setMenuDelegate(&delegate);

    // Not shown yet: hovering the sub-menu item opens nothing.
    menu->pointInRect(QPointF(50, 30));
    EXPECT_EQ(menu->subMenuWindow(), nullptr);
    menu->show();
    // Slot 1 again, now with the menu visible, so the sub-menu opens.
    menu->pointInRect(QPointF(50, 31));
    const QPointer<VRMenu> sub = menu->subMenuWindow();
    ASSERT_NE(sub, nullptr);
    // The top menu has an empty path, so the key stands alone without a dot.
    EXPECT_EQ(sub->selectKey(), "b");
    EXPECT_EQ(sub->menuDelegate(), &delegate);
    EXPECT_EQ(sub->width(), 160);
    // Start point (x + width, y + height / 2 - 20 * slot + 10) of the frame (100, 427, 120, 74).
    EXPECT_EQ(sub->screenFrame(), VRMenuGeometry::menuContentRect(QPointF(220, 427 + 37 - 20 + 10), 160, 2));
    // The same item again keeps the one sub-menu.
    menu->pointInRect(QPointF(50, 40));
    EXPECT_EQ(menu->subMenuWindow(), sub);

    // One level down: the parent's path, "." and the item's key.
    sub->pointInRect(QPointF(50, 31)); // slot 1 of (b1, b2): "b2"
    ASSERT_NE(sub->subMenuWindow(), nullptr);
    EXPECT_EQ(sub->subMenuWindow()->selectKey(), "b.b2");
    // A choice in a menu whose sub-menu is open reports nothing.
    QTest::mouseClick(const_cast<VRMenuItem*>(itemWithText(*sub, "b2")), Qt::LeftButton);
    EXPECT_FALSE(delegate.events.contains("dict b2 in 'b'"));
    // Moving to another item closes the sub-menus.
    menu->pointInRect(QPointF(50, 10));
    // The parent lets go of the sub-menu at once; the object dies only when the deferred deletions
    // run.
    EXPECT_EQ(menu->subMenuWindow(), nullptr);
    deleteClosedWindows();
    EXPECT_TRUE(sub.isNull());
    delete menu;
}

// Two menus get the same notification and differ only in what their delegates answer. The one that
// is closed reports it and goes; the other stays visible and hears nothing.
TEST(VRMenuTest, TheSharedNotificationClosesOnlyMenusWhoseDelegateTakesMenuClosed)
{
    RecordingMenuDelegate taking;
    RecordingMenuDelegate ignoring;
    ignoring.answersClose = false;
    const QPointer<VRMenu> closing = new VRMenu(QStringList {"One"}, QPointF(0, 300), 0, 100);
    closing->setMenuDelegate(&taking);
    closing->show();
    const QPointer<VRMenu> staying = new VRMenu(QStringList {"One"}, QPointF(0, 300), 0, 100);
    staying->setMenuDelegate(&ignoring);
    staying->show();

    VRCommon::popupDownMenu();
    EXPECT_EQ(taking.events, QStringList {"closed"});
    EXPECT_TRUE(ignoring.events.isEmpty());
    deleteClosedWindows();
    EXPECT_TRUE(closing.isNull());
    // The lines below use this menu, so the test has to stop here if it is gone.
    ASSERT_FALSE(staying.isNull());
    EXPECT_TRUE(staying->isVisible());
    // A closed menu no longer listens.
    VRCommon::popupDownMenu();
    EXPECT_EQ(taking.events, QStringList {"closed"});
    // It was never closed, so no deferred deletion is waiting for it.
    delete staying;
}

TEST(VRMenuTest, KeyPathsLeadThroughTheDictionaryToTheChosenText)
{
    // The outer map is chosen by the first part of the path, and each further part goes one
    // sub-menu down. The empty key is the dictionary that the top menu's empty path leads to.
    const QVariantMap dicts {
        {QString(), QVariantMap {{QStringLiteral("top"), QStringLiteral("Top text")}}},
        {QStringLiteral("Fruit"), QVariantMap {{QStringLiteral("a"), QStringLiteral("Apple")},
                                               {QStringLiteral("Berry"), QVariantMap {
                                                    {QStringLiteral("s"), QStringLiteral("Strawberry")},
                                                    {QStringLiteral("Wild"), QVariantMap {
                                                         {QStringLiteral("w"), QStringLiteral("Bilberry")}}}}}}},
    };
    struct Case {
        const char* path;
        const char* keyText;
        // No value means that nothing was found, which is different from an empty text.
        std::optional<QString> shown;
    };
    const Case cases[] = {
        {"Fruit", "a", "Apple"},                   // by key
        {"Fruit", "Apple", "Apple"},               // by value
        {"Fruit.Berry", "Strawberry", "Strawberry"},
        {"Fruit.Berry", "s", std::nullopt},        // below the top level keys are not compared
        {"Fruit.Berry.Wild", "Bilberry", "Bilberry"},
        {"Fruit.", "Apple", "Apple"},
        {"", "top", "Top text"},                   // the top menu's empty path
        {"", "Fruit", std::nullopt},
        {"Veg", "a", std::nullopt},
        {"Fruit.Nuts", "Apple", std::nullopt},
    };
    // With only one path part the text may match a key or a value: "a" and "Apple" both give
    // "Apple". Further down only values match, so "s" finds nothing in "Fruit.Berry". A dot at the
    // end adds no level.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " / " + c.keyText);
        EXPECT_EQ(VRMenuGeometry::selectItemStrWithKey(dicts, c.path, c.keyText), c.shown);
    }
    // An empty parent path adds no dot, so the results can be used as paths for the lookup above.
    EXPECT_EQ(VRMenuGeometry::subMenuSelectKey("", "Fruit"), "Fruit");
    EXPECT_EQ(VRMenuGeometry::subMenuSelectKey("Fruit", "Berry"), "Fruit.Berry");
}

class RecordingButtonDelegate : public VRPopUpButtonDelegate {
public:
    std::vector<std::int64_t> chosen;
    void itemSelect(VRPopUpButton*, std::int64_t index) override { chosen.push_back(index); }
};

struct ButtonFixture {
    QWidget window;
    // A child of the window, which deletes it.
    VRPopUpButton* button = new VRPopUpButton(&window);
    RecordingButtonDelegate delegate;
    ButtonFixture()
    {
        window.setGeometry(50, 50, 300, 200);
        button->setGeometry(20, 30, 120, 24);
        button->setDelegate(&delegate);
        window.show();
    }
};

TEST(VRPopUpButtonTest, APressOpensTheListUnderTheButtonAndAChoiceIsReportedAndShown)
{
    ButtonFixture f;
    f.button->initItems({"Small", "Medium", "Large"}, 1);
    // The point is kept y-up: in a button 24 high, row 5 becomes 24 - 5 = 19.
    QTest::mouseClick(f.button, Qt::LeftButton, {}, QPoint(10, 5));
    EXPECT_TRUE(f.button->bPopuped());
    EXPECT_EQ(f.button->viewPt(), QPointF(10, 19));
    const QPointer<VRMenu> menu = f.button->menuWindow();
    ASSERT_NE(menu, nullptr);
    // Hanging from the button's bottom-left corner, one point over it, as wide as the button.
    const QRect buttonOnScreen(f.button->mapToGlobal(QPoint(0, 0)), f.button->size());
    // The bottom of an integer rectangle is its last row, top + height - 1, so the menu starts on
    // the button's lowest row.
    EXPECT_EQ(menu->geometry(), QRect(buttonOnScreen.left(), buttonOnScreen.bottom(), 120, 74));
    EXPECT_EQ(highlighted(*menu), QStringList {"Medium"});

    QTest::mouseClick(const_cast<VRMenuItem*>(itemWithText(*menu, "Large")), Qt::LeftButton);
    // One click does it all: the choice is reported once, the text and index are taken over, and
    // the button drops its menu and its open state.
    EXPECT_EQ(f.delegate.chosen, std::vector<std::int64_t> {2});
    EXPECT_FALSE(f.button->bPopuped());
    EXPECT_EQ(f.button->selectIndex(), 2);
    EXPECT_EQ(f.button->drawStr(), "Large");
    EXPECT_EQ(f.button->menuWindow(), nullptr);
    // Closed by its own handler, deleted only afterwards.
    ASSERT_FALSE(menu.isNull());
    EXPECT_FALSE(menu->isVisible());
    deleteClosedWindows();
    EXPECT_TRUE(menu.isNull());
}

TEST(VRPopUpButtonTest, ASecondPressClosesTheMenuWithoutAChoice)
{
    ButtonFixture f;
    f.button->initItems({"Small", "Medium"}, 0);
    QTest::mouseClick(f.button, Qt::LeftButton);
    const QPointer<VRMenu> menu = f.button->menuWindow();
    ASSERT_NE(menu, nullptr);
    QTest::mouseClick(f.button, Qt::LeftButton);
    EXPECT_FALSE(f.button->bPopuped());
    EXPECT_TRUE(f.delegate.chosen.empty());
    // The index given with the items sets only the highlight in the menu; the button shows a text
    // after a choice.
    EXPECT_EQ(f.button->drawStr(), QString());
    deleteClosedWindows();
    EXPECT_TRUE(menu.isNull());

    // A third press opens a new menu.
    QTest::mouseClick(f.button, Qt::LeftButton);
    EXPECT_TRUE(f.button->bPopuped());
    EXPECT_NE(f.button->menuWindow(), nullptr);
}

TEST(VRPopUpButtonTest, WithoutItemsOrWhileDisabledNothingOpens)
{
    ButtonFixture f;
    QTest::mouseClick(f.button, Qt::LeftButton);
    // The button goes into its open state even with nothing to show, so the second press is needed
    // to bring it back.
    EXPECT_TRUE(f.button->bPopuped());
    EXPECT_EQ(f.button->menuWindow(), nullptr);
    QTest::mouseClick(f.button, Qt::LeftButton);
    EXPECT_FALSE(f.button->bPopuped());

    f.button->initItems({"Small"}, 0);
    f.button->setBEnabled(false);
    QTest::mouseClick(f.button, Qt::LeftButton);
    // A disabled button ignores the press entirely, even though it now has an item.
    EXPECT_FALSE(f.button->bPopuped());
    EXPECT_EQ(f.button->menuWindow(), nullptr);
}

TEST(VRPopUpButtonTest, ADisabledButtonDrawsItsSkinAtSixTenthsAndTheOpenOneItsPressedSkin)
{
    ButtonFixture f;
    QImage normal(9, 9, QImage::Format_ARGB32);
    normal.fill(Qt::blue);
    QImage pressed(9, 9, QImage::Format_ARGB32);
    pressed.fill(Qt::green);
    f.button->setNormalImage(normal);
    f.button->setPressImage(pressed);
    const auto centre = [&] {
        QImage picture(f.button->size(), QImage::Format_ARGB32);
        picture.fill(Qt::black);
        // Drawing the window background is left out of the flags, so the black fill stays under
        // the skin and a half-clear skin shows up as a darker colour.
        f.button->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
        return picture.pixelColor(60, 12);
    };
    EXPECT_EQ(centre(), QColor(Qt::blue));
    f.button->setBEnabled(false);
    // Six tenths of 255 over black is 153; the tolerance allows for rounding.
    EXPECT_NEAR(centre().blue(), 153, 2);
    f.button->setBEnabled(true);
    f.button->initItems({"Small"}, 0);
    QTest::mouseClick(f.button, Qt::LeftButton);
    EXPECT_EQ(centre(), QColor(Qt::green));
    f.button->setPressImage({});
    // Still open but without a pressed skin, the button falls back to red.
    EXPECT_EQ(centre(), QColor(Qt::red));
}

TEST(VRPopUpButtonTest, ADictionaryChoiceShowsItsTextAndClosesEveryMenuWithoutReporting)
{
    ButtonFixture f;
    f.button->initDicts(fruitDictionary(), 1);
    QTest::mouseClick(f.button, Qt::LeftButton);
    const QPointer<VRMenu> menu = f.button->menuWindow();
    ASSERT_NE(menu, nullptr);
    // Slot 1 is "b", whose sub-menu holds "Banana".
    menu->pointInRect(QPointF(50, 31));
    const QPointer<VRMenu> sub = menu->subMenuWindow();
    ASSERT_NE(sub, nullptr);
    QTest::mouseClick(const_cast<VRMenuItem*>(itemWithText(*sub, "Banana")), Qt::LeftButton);
    EXPECT_EQ(f.button->drawStr(), "Banana");
    EXPECT_FALSE(f.button->bPopuped());
    // The choice shows in the button's text alone; the delegate, which takes an index, hears
    // nothing.
    EXPECT_TRUE(f.delegate.chosen.empty());
    deleteClosedWindows();
    EXPECT_TRUE(menu.isNull());
    EXPECT_TRUE(sub.isNull());
}

TEST(VRPopUpButtonTest, AnyControlsPressClosesTheOpenMenuAndAMoveOfItsWindowToo)
{
    ButtonFixture f;
    f.button->initItems({"Small", "Medium"}, 0);
    QTest::mouseClick(f.button, Qt::LeftButton);
    ASSERT_NE(f.button->menuWindow(), nullptr);
    // Stands for a press on another control: the button has to leave its open state too, or the
    // next press would only close instead of opening.
    VRCommon::popupDownMenu();
    EXPECT_FALSE(f.button->bPopuped());
    EXPECT_EQ(f.button->menuWindow(), nullptr);

    QTest::mouseClick(f.button, Qt::LeftButton);
    const QPointer<VRMenu> menu = f.button->menuWindow();
    ASSERT_NE(menu, nullptr);
    QMoveEvent moved(QPoint(60, 60), QPoint(50, 50));
    // The event is sent by hand, so the window stays where it is and the result does not depend on
    // the window system.
    QCoreApplication::sendEvent(&f.window, &moved);
    EXPECT_FALSE(f.button->bPopuped());
    deleteClosedWindows();
    EXPECT_TRUE(menu.isNull());
}

class RecordingMultiDelegate : public VRMultiPopUpButtonDelegate {
public:
    std::vector<std::int64_t> rows;
    void selectRowAtIndex(std::int64_t row, VRMultiPopUpButton*) override { rows.push_back(row); }
};

TEST(VRMultiPopUpButtonTest, TheListHangsUnderTheButtonAndAClickedRowIsShownAndReported)
{
    QWidget window;
    window.setGeometry(50, 50, 300, 200);
    auto* button = new VRMultiPopUpButton(&window);
    button->setGeometry(20, 30, 120, 24);
    RecordingMultiDelegate delegate;
    button->setMultiPopupButtonDelegate(&delegate);
    button->initItems({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}, 2);
    window.show();

    QTest::mouseClick(button, Qt::LeftButton);
    const QPointer<VRMultiMenu> menu = button->menuWindow();
    ASSERT_NE(menu, nullptr);
    const QRect buttonOnScreen(button->mapToGlobal(QPoint(0, 0)), button->size());
    // The height is 100 although ten rows need more, so the list has to scroll.
    EXPECT_EQ(menu->geometry(), QRect(buttonOnScreen.left(), buttonOnScreen.bottom(), 120, 100));
    QTableWidget* table = menu->tableview();
    ASSERT_NE(table, nullptr);
    // The row chosen at the start is marked by its text colour alone; the others are white.
    EXPECT_EQ(table->item(2, 0)->foreground().color(), QColor(Qt::yellow));
    EXPECT_EQ(table->item(3, 0)->foreground().color(), QColor(Qt::white));

    const QRect row = table->visualRect(table->model()->index(3, 0));
    // Item views take mouse events on their viewport, and the row's rectangle is in viewport
    // coordinates too.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(delegate.rows, std::vector<std::int64_t> {3});
    EXPECT_EQ(button->drawStr(), "d");
    EXPECT_EQ(button->selectIndex(), 3);
    EXPECT_FALSE(button->bPopuped());
    EXPECT_EQ(button->menuWindow(), nullptr);
    deleteClosedWindows();
    EXPECT_TRUE(menu.isNull());
}

TEST(VRMultiPopUpButtonTest, TheListScrollsOnTheSkinnedScrollerWithTheButtonsImages)
{
    QWidget window;
    window.setGeometry(50, 50, 300, 200);
    auto* button = new VRMultiPopUpButton(&window);
    button->setGeometry(20, 30, 120, 24);
    QImage slot(8, 30, QImage::Format_ARGB32);
    slot.fill(QColor(0, 0, 200));
    QImage knob(8, 30, QImage::Format_ARGB32);
    knob.fill(QColor(0, 200, 0));
    button->setVScrollBg(slot);
    button->setVScrollFg(knob);
    // Ten rows of 16 in 100 points: about six show, the knob fills the upper 0.6 of the slot.
    button->initItems({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}, 0);
    window.show();

    QTest::mouseClick(button, Qt::LeftButton);
    const QPointer<VRMultiMenu> menu = button->menuWindow();
    ASSERT_NE(menu, nullptr);
    VRScroller* scroller = menu->scroller();
    ASSERT_NE(scroller, nullptr);
    // The scroller is the table's real scroll bar, not a picture beside it.
    EXPECT_EQ(menu->tableview()->verticalScrollBar(), scroller);
    EXPECT_EQ(scroller->vScrollerBg(), slot);
    EXPECT_EQ(scroller->vScrollerFg(), knob);
    ASSERT_TRUE(scroller->isVisible());
    ASSERT_TRUE(scroller->isVert());
    const QImage shown = scroller->grab().toImage();
    const int middle = scroller->width() / 2;
    // The list is at its top, so the knob is at the upper end and the slot shows near the lower
    // end.
    EXPECT_EQ(shown.pixelColor(middle, 10), QColor(0, 200, 0));
    EXPECT_EQ(shown.pixelColor(middle, scroller->height() - 5), QColor(0, 0, 200));

    // The second press closes the list, so its deletion can be delivered before the window goes.
    QTest::mouseClick(button, Qt::LeftButton);
    deleteClosedWindows();
}

class RecordingListDelegate : public VRMultiMenuDelegate {
public:
    QStringList chosen;
    int closed = 0;
    void selectRowAtIndex(std::int64_t row, const QString& value) override
    {
        chosen << QStringLiteral("%1 %2").arg(row).arg(value);
    }
    // Lets the shared notification close the list.
    bool answersMenuClosed() const override { return true; }
    void menuClosed() override { ++closed; }
};

TEST(VRMultiPopUpButtonTest, AListReportsOnlyItsFirstChosenRowAndClosesOnTheSharedNotification)
{
    RecordingListDelegate delegate;
    const QPointer<VRMultiMenu> list = new VRMultiMenu({"a", "b", "c"}, QPointF(0, 300), 0, 100);
    list->setMultiMenuDelegate(&delegate);
    list->show();
    // The row is refused as a table selection even though the choice is reported, so the answer is
    // false both times. The list is not closed by the choice itself: that is left to its delegate,
    // and until then further rows are ignored.
    EXPECT_FALSE(list->tableViewShouldSelectRow(1));
    EXPECT_FALSE(list->tableViewShouldSelectRow(2));
    EXPECT_EQ(delegate.chosen, QStringList {"1 b"});

    VRCommon::popupDownMenu();
    EXPECT_EQ(delegate.closed, 1);
    deleteClosedWindows();
    EXPECT_TRUE(list.isNull());
}

} // namespace
