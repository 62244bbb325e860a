/*
 * Drives the whole browser widget: pages per media type, folders added by the user, drags out of
 * the grid, icon sizes and movie thumbnails. Two parsers are registered once for the effect type,
 * and a delegate accepts one and refuses the other. Tests that need files write them to a
 * temporary folder, hand it over with addFolder, and wait with the event loop running until the
 * items appear. Settings live in a memory store that is replaced before each test.
 */
#include "FolistraFixtures.h"

#include <OVQMediaType.h>
#include <OVQMediaViewController.h>
#include <OVQParser.h>
#include <TLDragDescription.h>
#include <TLMediaType.h>
#include <UserDefaults.h>
#include <VRImageBrowserView.h>
#include <VRTreeView.h>

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QTemporaryDir>

namespace {

// A parser with a fixed list of effects, so the effect page has known contents without a skin
// folder on disk.
class ListedParser final : public OVQParser {
public:
    ListedParser(const QString& type, QString name, QStringList names)
        : OVQParser(type)
        , name_(std::move(name))
        , names_(std::move(names))
    {
        // Uses the member, because the parameter was moved from in the initializer list above.
        setMediaSource(name_);
    }
    QString parserName() const override { return name_; }
    QList<OVQMediaItem> items() const override
    {
        QList<OVQMediaItem> items;
        for (const QString& name : names_) {
            OVQMediaItem item;
            item.title = name;
            item.qtzType = QStringLiteral("effect");
            item.qtzName = name;
            item.path = QStringLiteral("/skin/%1.qtz").arg(name);
            items << item;
        }
        return items;
    }

private:
    QString name_;
    QStringList names_;
};

// Refuses one parser by name and counts the grids and source lists that the controller announces.
class Delegate final : public OVQMediaViewControllerDelegate {
public:
    bool parserControllerShouldLoadParser(const QString& parserName, const QString&) override
    {
        return parserName != QLatin1String("RefusedParser");
    }
    void imageBrowserAwake(VRImageBrowserView*) override { ++browsers; }
    void libraryControllerAwakeFromView(VRTreeView*) override { ++sourceLists; }
    int browsers = 0;
    int sourceLists = 0;
};

class MediaViewControllerTest : public ::testing::Test {
protected:
    // Registration goes through a static function and is not undone here, so it is done once for
    // the suite rather than before each test.
    static void SetUpTestSuite()
    {
        const QString effect(kOVQMediaTypeEffect);
        OVQParserController::registerParserClass(
            QStringLiteral("FirstParser"),
            [](const QString& type) {
                return std::make_unique<ListedParser>(type, QStringLiteral("FirstParser"),
                                                      QStringList {QStringLiteral("Dissolve"), QStringLiteral("Wipe")});
            },
            effect);
        OVQParserController::registerParserClass(
            QStringLiteral("RefusedParser"),
            [](const QString& type) {
                return std::make_unique<ListedParser>(type, QStringLiteral("RefusedParser"), QStringList {});
            },
            effect);
    }

    // A fresh store keeps folders added by one test out of the next. Within one test, controllers
    // made one after the other share it, which the test of remembered folders depends on.
    void SetUp() override { mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>()); }

    // Belongs to the fixture, so its counts start at zero in each test and it outlives the
    // browsers, which are locals of the test bodies.
    Delegate delegate_;
};

} // namespace

TEST_F(MediaViewControllerTest, PagesFollowTheTypesAndRegisteredParsersTheDelegateAccepts)
{
    auto browser = OVQMediaViewController::mediaViewControllerWithMediaTypes(OVQAllMediaTypes(), &delegate_);
    EXPECT_EQ(browser->mediaTypes(), OVQAllMediaTypes());
    // With all the media types asked for, the delegate must hear of five grids and five source
    // lists, one of each per page.
    EXPECT_EQ(delegate_.browsers, 5);
    EXPECT_EQ(delegate_.sourceLists, 5);
    const QString effect(kOVQMediaTypeEffect);
    // RefusedParser is registered for this type too, so its absence shows that the delegate's
    // answer was respected.
    EXPECT_EQ(browser->sourceTitles(effect), QStringList {QStringLiteral("FirstParser")});
    EXPECT_EQ(browser->shownItems(effect).size(), 2);
    browser->selectTabViewItemWithIdentifier(effect);
    EXPECT_EQ(browser->selectedMediaType(), effect);
    // An identifier that matches no page must leave the current page selected.
    browser->selectTabViewItemWithIdentifier(QStringLiteral("unknown"));
    EXPECT_EQ(browser->selectedMediaType(), effect);
    // Each file type starts with the user's own folder of that type.
    EXPECT_EQ(browser->sourceTitles(QString(kOVQMediaTypeImage)).size(), 1);
}

TEST_F(MediaViewControllerTest, AnAddedFolderIsShownRememberedAndItsItemsDragOut)
{
    QTemporaryDir root;
    writePhoto(root.filePath(QStringLiteral("one.jpg")));
    writePhoto(root.filePath(QStringLiteral("two.jpg")), Qt::blue);
    const QString image(kOVQMediaTypeImage);
    {
        // The inner block destroys this browser before the next one is made, so the second can
        // know the folder only from the settings.
        OVQMediaViewController browser(OVQAllMediaTypes(), &delegate_);
        browser.addFolder(image, root.path());
        browser.addFolder(image, root.path()); // once only
        // The user's own folder plus the added one; adding the same path again must not make it
        // three.
        EXPECT_EQ(browser.foldersForMediaType(image).size(), 2);
        // The listing arrives later, so the grid may be read only after both photos are shown.
        ASSERT_TRUE(QTest::qWaitFor([&] { return browser.shownItems(image).size() == 2; }, 20000));
        VRImageBrowserView* grid = browser.browserForMedia(image);
        ASSERT_EQ(grid->itemCount(), 2);
        const auto second = grid->itemAtIndex(1);
        ASSERT_TRUE(second);
        EXPECT_EQ(second->imageTitle(), QStringLiteral("two"));
        QMimeData pasteboard;
        // Calls the grid's delegate directly, which tests what goes on the pasteboard without any
        // mouse events.
        grid->vrBrowserviewDelegate()->dragImage(*second, &pasteboard);
        const TLDragDescription description =
            TLDescribePasteboard(&pasteboard, [](const QString&) { return TLMediaTypeImage; });
        EXPECT_EQ(description.filePaths, QStringList {root.filePath(QStringLiteral("two.jpg"))});
        EXPECT_EQ(description.fileTypes, QList<int32_t> {TLMediaTypeImage});
    }
    OVQMediaViewController again(OVQAllMediaTypes(), &delegate_);
    EXPECT_TRUE(again.foldersForMediaType(image).contains(root.path()));
    // The folder was added for images only and must not turn up under another type.
    EXPECT_FALSE(again.foldersForMediaType(QString(kOVQMediaTypeAudio)).contains(root.path()));
}

TEST_F(MediaViewControllerTest, PhotosSelectedByClicksAllLeaveWithADragInTheGridsOrder)
{
    QTemporaryDir root;
    const QStringList names {QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg"), QStringLiteral("d.jpg")};
    // Hues 0, 80, 160 and 240 give each photo a colour of its own.
    for (const QString& name : names)
        writePhoto(root.filePath(name), QColor::fromHsv(int(names.indexOf(name)) * 80, 200, 200));
    const QString image(kOVQMediaTypeImage);
    OVQMediaViewController browser(OVQAllMediaTypes(), &delegate_);
    browser.resize(700, 500);
    browser.selectTabViewItemWithIdentifier(image);
    // The grid must be laid out and visible, as the clicks below are aimed at the cells' places in
    // the viewport.
    browser.show();
    browser.addFolder(image, root.path());
    VRImageBrowserView* grid = browser.browserForMedia(image);
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->itemCount() == 4; }, 20000));
    // A drag leaves only once the item's picture is read.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (std::int64_t row = 0; row < 4; ++row)
                if (grid->dragPicture(row).isNull()) {
                    // Asks for the missing picture and reports "not yet", so the wait comes back
                    // until the four rows have theirs.
                    grid->loader().thumbnail(grid->itemAtIndex(row)->path);
                    return false;
                }
            return true;
        },
        20000));
    QWidget* cells = grid->viewport();
    const auto centre = [&](int row) { return grid->visualRect(grid->model()->index(row, 0)).center(); };
    // What a press on the row and a move past the drag distance put on the drag (this platform's
    // drag ends at once).
    const auto dragFrom = [&](int row) {
        // There is a press and a move but no release. The move goes 4 pixels beyond the start
        // distance, so it counts as a drag and not as a shaky click.
        QTest::mousePress(cells, Qt::LeftButton, {}, centre(row));
        QTest::mouseMove(cells, centre(row) + QPoint(QApplication::startDragDistance() + 4, 0));
        // The drag is looked up among the grid's children. The loop below deletes what was found,
        // so the next call cannot pick up an old drag.
        const QList<QDrag*> drags = grid->findChildren<QDrag*>();
        QStringList paths;
        if (!drags.isEmpty() && drags.last()->mimeData())
            paths = TLDescribePasteboard(drags.last()->mimeData(), [](const QString&) { return TLMediaTypeImage; }).filePaths;
        // The button's release belongs to the drag's own loop on a desktop; the grid never sees it.
        for (QDrag* drag : drags)
            delete drag;
        return paths;
    };
    // Turns rows into paths through names, which is written in the same order as the grid shows
    // the files.
    const auto pathsOf = [&](std::initializer_list<int> rows) {
        QStringList paths;
        for (int row : rows)
            paths << root.filePath(names[row]);
        return paths;
    };

    // A click on row 2 and a Shift-click on row 0 select rows 0 to 2, so a drag from row 1 must
    // take all three.
    QTest::mouseClick(cells, Qt::LeftButton, {}, centre(2));
    QTest::mouseClick(cells, Qt::LeftButton, Qt::ShiftModifier, centre(0));
    EXPECT_EQ(dragFrom(1), pathsOf({0, 1, 2}));
    // Ctrl-clicks leave the second out and add the last; the drag keeps the grid's order.
    QTest::mouseClick(cells, Qt::LeftButton, Qt::ControlModifier, centre(3));
    // Row 3 was added and row 1 is now removed, which leaves rows 0, 2 and 3.
    QTest::mouseClick(cells, Qt::LeftButton, Qt::ControlModifier, centre(1));
    EXPECT_EQ(dragFrom(3), pathsOf({0, 2, 3}));
    // A press outside the selection makes a selection of its item, which leaves alone.
    EXPECT_EQ(dragFrom(1), pathsOf({1}));
}

TEST_F(MediaViewControllerTest, IconSizesArePerTypeAndClamped)
{
    OVQMediaViewController browser(OVQAllMediaTypes(), &delegate_);
    const QString image(kOVQMediaTypeImage);
    const QString movie(kOVQMediaTypeMovie);
    // The movie grid is left alone throughout, so its cell size serves as the starting size for
    // both comparisons.
    const QSize before = browser.browserForMedia(movie)->cellSize();
    browser.updateIconSize(1.0, image);
    EXPECT_DOUBLE_EQ(browser.iconSizeForMedia(image), 1.0);
    EXPECT_GT(browser.browserForMedia(image)->cellSize().width(), before.width());
    EXPECT_EQ(browser.browserForMedia(movie)->cellSize(), before);
    // -3 is below the range and must be stored as 0.0, giving cells smaller than at the start.
    browser.updateIconSize(-3, image);
    EXPECT_DOUBLE_EQ(browser.iconSizeForMedia(image), 0.0);
    EXPECT_LT(browser.browserForMedia(image)->cellSize().width(), before.width());
}

TEST_F(MediaViewControllerTest, MoviesShowTheirFirstPictureAndLengthFromTheCodecLayer)
{
    QTemporaryDir root;
    // 50 pictures at 25 a second make a movie of 2 seconds.
    ASSERT_TRUE(writeMovie(root.filePath(QStringLiteral("clip.mov")), 50, Qt::red));
    const QString movie(kOVQMediaTypeMovie);
    OVQMediaViewController browser(OVQAllMediaTypes(), &delegate_);
    browser.resize(600, 400);
    browser.show();
    browser.selectTabViewItemWithIdentifier(movie);
    browser.addFolder(movie, root.path());
    // An item can be listed before its length is known, so the wait asks for a length of at least
    // 0 as well as for the item.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QList<OVQMediaItem> items = browser.shownItems(movie);
            return items.size() == 1 && items.first().durationUs >= 0;
        },
        20000));
    EXPECT_NEAR(double(browser.shownItems(movie).first().durationUs), 2e6, 1e5);
    VRImageBrowserView* grid = browser.browserForMedia(movie);
    const QString path = root.filePath(QStringLiteral("clip.mov"));
    EXPECT_EQ(grid->itemAtIndex(0)->imageTitle(), QStringLiteral("clip  0:02"));
    // Starts the loading; the picture turns up in the cache later, hence the wait on isCached
    // before it is read.
    grid->loader().thumbnail(path);
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->loader().isCached(path); }, 20000));
    const QImage thumbnail = grid->loader().cached(path);
    ASSERT_FALSE(thumbnail.isNull());
    // The picture was filled with pure red, but encoding and colour conversion shift the values a
    // little, so the limits are loose.
    const QColor middle = thumbnail.pixelColor(thumbnail.width() / 2, thumbnail.height() / 2);
    EXPECT_GT(middle.red(), 200);
    EXPECT_LT(middle.green(), 60);
}
