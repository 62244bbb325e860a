/*
 * Checks a thumbnail browser in layers, from the arithmetic of cutting, scaling and placing a
 * picture up to a live widget with mouse events. Striped pictures written to a temporary folder
 * show by their colours which part was read and where it was drawn. The widget tests share a
 * fixture whose data source serves three such pictures and whose delegate writes its calls down in
 * order. Thumbnails are read in the background, so tests that need them wait on the event loop
 * until the loader has them cached.
 */
#include "BrowserThumbnail.h"
#include "BrowserThumbnailLoader.h"
#include "ImageObject.h"
#include "VRImageBrowserCell.h"
#include "VRImageBrowserView.h"
#include "YUpPainter.h"

#include <UserDefaults.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace G = BrowserCellGeometry;

namespace {

TEST(BrowserThumbnailTest, SquareCutCornerRadiusAndReadSize)
{
    // The side is the shorter edge and the offset is half the rest, rounded down: (300 - 200) / 2
    // = 50, and (301 - 200) / 2 = 50.5 becomes 50.
    EXPECT_EQ(BrowserThumbnail::centredSquare(QSize(300, 200)), QRect(50, 0, 200, 200));
    EXPECT_EQ(BrowserThumbnail::centredSquare(QSize(200, 301)), QRect(0, 50, 200, 200));
    // The radius is a sixteenth of the shorter edge: 200 / 16 = 12.5 and 40 / 16 = 2.5.
    EXPECT_EQ(BrowserThumbnail::cornerRadius(QSize(200, 200)), 12.5);
    EXPECT_EQ(BrowserThumbnail::cornerRadius(QSize(300, 40)), 2.5);

    // Type 0 scales until the picture's centred square fits the box, so 4000 becomes 89 and 6000
    // becomes 133.5, rounded to 134. Type 1 fits the whole picture: 6000 becomes 104 and 4000
    // becomes 69.3, rounded to 69. An empty picture gives an invalid size.
    const struct {
        QSize picture;
        QSize box;
        int type;
        QSize read;
    } cases[] = {
        // A 24-megapixel photo is read small: its square fills the box.
        {{6000, 4000}, {104, 89}, 0, {134, 89}},
        {{6000, 4000}, {104, 89}, 1, {104, 69}},
        {{4000, 6000}, {104, 89}, 1, {59, 89}},
        // Never larger than the picture.
        {{50, 40}, {104, 89}, 0, {50, 40}},
        {{0, 0}, {104, 89}, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.picture.width() << "x" << c.picture.height() << " type " << c.type);
        EXPECT_EQ(BrowserThumbnail::readSize(c.picture, c.box, c.type), c.read);
    }
}

// A 300 × 200 picture: red, green and blue thirds, the green one the centred square's middle.
QString writeStripes(const QTemporaryDir& dir, const QString& name, const char* format = "PNG")
{
    // Red covers columns 0 to 49, green 50 to 249 and blue 250 to 299, so the centred 200-pixel
    // square is green alone and any other colour in it betrays a wrong cut.
    QImage image(300, 200, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, 50, 200, Qt::red);
    painter.fillRect(50, 0, 200, 200, Qt::green);
    painter.fillRect(250, 0, 50, 200, Qt::blue);
    painter.end();
    const QString path = dir.filePath(name);
    image.save(path, format);
    return path;
}

bool near(QColor a, QColor b)
{
    // A margin of 40 per channel absorbs JPEG loss and the blending of scaling, while the pure
    // stripe colours still differ by 255 in two channels. Alpha counts too, so a clear pixel never
    // passes for a painted one.
    return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 &&
           std::abs(a.blue() - b.blue()) < 40 && std::abs(a.alpha() - b.alpha()) < 40;
}

TEST(BrowserThumbnailTest, ReadsTheCentredSquareOrTheWholePictureAtTheShownSize)
{
    QTemporaryDir dir;
    for (const char* format : {"PNG", "JPEG"}) {
        SCOPED_TRACE(format);
        const QString path = writeStripes(dir, QStringLiteral("stripes.") + QString::fromLatin1(format), format);
        const QImage square = BrowserThumbnail::read(path, QSize(100, 100), 0, false);
        ASSERT_EQ(square.size(), QSize(100, 100));
        // Both samples lie close to the side edges, where red or blue would show if the whole
        // picture had been squeezed into the square.
        EXPECT_TRUE(near(square.pixelColor(2, 50), Qt::green));
        EXPECT_TRUE(near(square.pixelColor(97, 50), Qt::green));

        const QImage whole = BrowserThumbnail::read(path, QSize(100, 100), 1, false);
        // The width limits the whole picture: 200 * 100 / 300 = 66.7, rounded to 67. Red then ends
        // near column 17 and blue begins near column 83, so columns 3 and 97 lie well inside their
        // stripes.
        ASSERT_EQ(whole.size(), QSize(100, 67));
        EXPECT_TRUE(near(whole.pixelColor(3, 33), Qt::red));
        EXPECT_TRUE(near(whole.pixelColor(97, 33), Qt::blue));

        // Corners of radius 100 / 16: the very corner is clear, the middle of an edge is not.
        const QImage rounded = BrowserThumbnail::read(path, QSize(100, 100), 0, true);
        // JPEG has no alpha channel, so for that format the clear corners can only come from the
        // rounding step.
        EXPECT_EQ(rounded.pixelColor(0, 0).alpha(), 0);
        EXPECT_EQ(rounded.pixelColor(99, 99).alpha(), 0);
        EXPECT_EQ(rounded.pixelColor(0, 50).alpha(), 255);
    }
    // A missing file and a file that is no picture both come back as a null image.
    EXPECT_TRUE(BrowserThumbnail::read(dir.filePath(QStringLiteral("missing.jpg")), QSize(100, 100), 0, false).isNull());
    QFile junk(dir.filePath(QStringLiteral("junk.jpg")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();
    EXPECT_TRUE(BrowserThumbnail::read(junk.fileName(), QSize(100, 100), 0, false).isNull());
}

TEST(BrowserCellGeometryTest, PictureTitleAndSelectionFrames)
{
    const QRectF cell(0, 0, 120, 120);
    // Cell geometry is y-up: the lowest 15 points are kept for the title. The picture box then
    // leaves 8 points free on each side, so 120 x 105 becomes 104 x 89.
    EXPECT_EQ(G::imageContainerFrame(cell), QRectF(0, 15, 120, 105));
    EXPECT_EQ(G::imageBox(QSizeF(120, 120)), QSize(104, 89));
    const struct {
        const char* what;
        QRectF cell;
        QSizeF picture;
        int type;
        QRectF frame;
    } cases[] = {
        // The box (8, 23, 104, 89) is wider than a square: centred across, origin rounded down.
        {"square", cell, {200, 200}, 0, {15, 23, 89, 89}},
        // A wide picture fills the width, flush with the box's top; its size rounded up.
        {"wide", cell, {300, 200}, 1, {8, 42, 104, 70}},
        {"tall in a wide box", cell, {200, 300}, 1, {30, 23, 60, 89}},
        // In a tall box a tall picture is flush with the top, or centred with type 1.
        {"tall, square type", {0, 0, 100, 200}, {200, 300}, 0, {8, 66, 84, 126}},
        {"tall, whole type", {0, 0, 100, 200}, {200, 300}, 1, {8, 44, 84, 126}},
        {"offset cell", {200, 100, 120, 120}, {200, 200}, 0, {215, 123, 89, 89}},
        {"nothing to show", cell, {}, 0, {}},
    };
    // For the two tall cells the box is 84 x 169 and starts at y 23, and the picture takes 126 of
    // its height. Flush with the top gives 23 + 169 - 126 = 66; centred gives 23 + 43 / 2 = 44.5,
    // rounded down to 44.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(G::imageFrame(c.cell, c.picture, c.type), c.frame);
    }
    // A title that fits is centred, (120 - 100) / 2 = 10. One of 130 is cut to the cell's width
    // less 7 on either side, which leaves 106.
    EXPECT_EQ(G::titleFrame(QRectF(10, 0, 100, 12), cell), QRectF(10, 3, 100, 12));
    EXPECT_EQ(G::titleFrame(QRectF(-5, 0, 130, 12), cell), QRectF(7, 3, 106, 12));
    // The selection reaches 5 points beyond the cell on every side, hence the negative origin.
    EXPECT_EQ(G::selectionFrame(cell), QRectF(-5, -5, 130, 130));
}

TEST(BrowserCellGeometryTest, TitleAlignments)
{
    EXPECT_EQ(titleDictionaryWithColor(std::nullopt, std::nullopt, 0).alignment, Qt::AlignLeft);
    EXPECT_EQ(titleDictionaryWithColor(std::nullopt, std::nullopt, 1).alignment, Qt::AlignRight);
    EXPECT_EQ(titleDictionaryWithColor(std::nullopt, std::nullopt, 2).alignment, Qt::AlignHCenter);
    // Number 9 lies outside the alignments 0 to 2 and falls back to centred, while the given
    // colour is kept.
    EXPECT_EQ(titleDictionaryWithColor(QColor(Qt::red), std::nullopt, 9).alignment, Qt::AlignHCenter);
    EXPECT_EQ(titleDictionaryWithColor(QColor(Qt::red), std::nullopt, 9).color, QColor(Qt::red));
}

TEST(ImageObjectTest, TitleAndSubtitleComeFromTheFileName)
{
    const ImageObject item {QString(), QStringLiteral("/photos/2026.summer/beach.day.jpg"), false};
    EXPECT_EQ(item.imageUID(), QStringLiteral("/photos/2026.summer/beach.day.jpg"));
    // Only the last dot of the file name splits title from subtitle, so the dot in the folder name
    // has no effect. A leading dot does not split at all, as .hidden shows.
    EXPECT_EQ(item.imageTitle(), QStringLiteral("beach.day"));
    EXPECT_EQ(item.imageSubtitle(), QStringLiteral("jpg"));
    EXPECT_EQ((ImageObject {{}, QStringLiteral("/photos/README"), false}).imageSubtitle(), QString());
    EXPECT_EQ((ImageObject {{}, QStringLiteral("/photos/.hidden"), false}).imageTitle(), QStringLiteral(".hidden"));
}

TEST(HoverStepTest, APreviewIsHiddenBeforeTheNextAndAskedOncePerItem)
{
    // Staying on the same item leaves only the last flag set, so nothing is hidden or asked for
    // again. Index 3 is one past the end of three items and leaves only the first flag.
    const struct {
        std::int64_t previewed;
        std::int64_t index;
        HoverStep step;
    } cases[] = {
        {kNoPreview, 0, {true, true, true}},
        {0, 0, {false, false, true}},
        {0, 1, {true, true, true}},
        {1, 3, {true, false, false}}, // past the three items
        {kNoPreview, 3, {true, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.previewed << " -> " << c.index);
        EXPECT_EQ(hoverStep(c.previewed, c.index, 3), c.step);
    }
}

class PathsDataSource final : public VRImageBrowserDataSource {
public:
    QStringList paths;
    std::int64_t numberOfItemsInImageBrowser(VRImageBrowserView*) override { return paths.size(); }
    ImageObject imageBrowserItemAtIndex(VRImageBrowserView*, std::int64_t index) override
    {
        // QList::at needs a valid index, so the view has to stay below the count reported above.
        return {QString(), paths.at(static_cast<qsizetype>(index)), false};
    }
};

class RecordingBrowserDelegate final : public VRImageBrowserViewDelegate {
public:
    // All kinds of call share one list, so a test can compare their order across kinds, such as a
    // hide coming before the next preview.
    QStringList calls;
    QRectF lastFrame;
    void dragImage(const ImageObject& item, QMimeData*) override { calls << QStringLiteral("drag ") + item.imageTitle(); }
    void addPreviewer(VRImageBrowserView*) override { calls << QStringLiteral("add"); }
    void previewWithImageObj(const ImageObject& item, VRImageBrowserView*, const QRectF& frame) override
    {
        calls << QStringLiteral("preview ") + item.imageTitle();
        lastFrame = frame;
    }
    void hidePreview(VRImageBrowserView*) override { calls << QStringLiteral("hide"); }
};

class ImageBrowserTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The settings belong to the process, so each test gets a new in-memory store; what the
        // test choosing type 1 writes is then not found by the next one.
        mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>());
        for (int i = 0; i < 3; ++i)
            source.paths << writeStripes(dir, QStringLiteral("photo%1.png").arg(i));
        window.resize(500, 400);
        // The window owns the view as its child, so the raw pointer is not deleted here.
        view = new VRImageBrowserView(&window);
        view->resize(500, 400);
        view->setCellSize(QSize(120, 120));
        view->setVrBrowserviewDelegate(&delegate);
        view->setDataSource(&source);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Calls made while the view was set up and shown are dropped, so a test sees only those
        // caused by its own moves.
        delegate.calls.clear();
    }

    void moveTo(QPoint point, Qt::MouseButtons buttons = Qt::NoButton)
    {
        // sendEvent delivers the move at once without touching the real pointer, so its calls are
        // already recorded when this returns.
        QMouseEvent move(QEvent::MouseMove, point, view->viewport()->mapToGlobal(point), Qt::NoButton, buttons,
                         Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &move);
    }

    QPoint centreOf(int row) const { return view->visualRect(view->model()->index(row, 0)).center(); }

    bool allRead() const
    {
        for (const QString& path : source.paths)
            if (!view->loader().isCached(path))
                return false;
        return true;
    }

    QTemporaryDir dir;
    PathsDataSource source;
    RecordingBrowserDelegate delegate;
    // Declared after the folder, the source and the delegate, so the window and the view inside it
    // are destroyed first, while what the view points to still exists.
    QWidget window;
    VRImageBrowserView* view = nullptr;
};

TEST_F(ImageBrowserTest, ThumbnailsArriveFromTheReadersAtTheShownSize)
{
    // The repaint happens at once but the reading does not, so the test lets the event loop run
    // until all three pictures are cached or five seconds pass.
    view->viewport()->repaint();
    ASSERT_TRUE(QTest::qWaitFor([&] { return allRead(); }, 5000));
    const QImage thumbnail = view->loader().cached(source.paths[1]);
    // With type 0 the 104 x 89 box holds a square of side 89.
    EXPECT_EQ(thumbnail.size(), QSize(89, 89));
    EXPECT_EQ(thumbnail.pixelColor(0, 0).alpha(), 255);

    // The settings are the process's: the whole picture with rounded corners.
    VRImageBrowserView::setThumbNailType(1);
    VRImageBrowserView::setUseCornerRadiusDrawImage(true);
    EXPECT_EQ(mv::UserDefaults::standard().integerForKey(QStringLiteral("browserViewTypeKey")), 1);
    EXPECT_TRUE(mv::UserDefaults::standard().boolForKey(QStringLiteral("browserViewDrawImageWithCornerKey")));
    // The setters are static and name no view, so this view is told to take the new settings up;
    // the next read must then give 104 x 69 instead of 89 x 89.
    view->updateAllCell();
    view->viewport()->repaint();
    ASSERT_TRUE(QTest::qWaitFor([&] { return allRead(); }, 5000));
    const QImage whole = view->loader().cached(source.paths[1]);
    EXPECT_EQ(whole.size(), QSize(104, 69));
    EXPECT_EQ(whole.pixelColor(0, 0).alpha(), 0);

    // The drawn cell shows the picture in its frame.
    const QImage drawn = view->viewport()->grab().toImage();
    const QRect cell = view->visualRect(view->model()->index(1, 0));
    // Cell geometry is y-up and relative to the cell, while the grab is y-down. The frame starts
    // at y 23 + 89 - 69 = 43, flips to 120 - 43 - 69 = 8 and is then moved to the cell's place.
    const QRectF frame = YUpPainter::flipped(G::imageFrame(QRectF(0, 0, 120, 120), QSizeF(104, 69), 1), 120)
                             .translated(cell.topLeft());
    EXPECT_TRUE(near(drawn.pixelColor(frame.center().toPoint()), Qt::green));
    // The red stripe is about 17 pixels wide here, and 30 rows down is well clear of the rounded
    // corner.
    EXPECT_TRUE(near(drawn.pixelColor(frame.topLeft().toPoint() + QPoint(3, 30)), Qt::red));
}

TEST_F(ImageBrowserTest, HoverAsksForOnePreviewPerItemAndHidesTheLastFirst)
{
    moveTo(centreOf(0));
    // Still on item 0, so this move adds only the add call, with no second preview.
    moveTo(centreOf(0) + QPoint(2, 2));
    moveTo(centreOf(1));
    EXPECT_EQ(view->previewedIndex(), 1);
    moveTo(QPoint(490, 390)); // empty space
    // A hide comes before each preview, even the first, when nothing was shown yet. The final move
    // over empty space hides without asking for another.
    EXPECT_EQ(delegate.calls, QStringList({QStringLiteral("add"), QStringLiteral("hide"), QStringLiteral("preview photo0"),
                                           QStringLiteral("add"), QStringLiteral("add"), QStringLiteral("hide"),
                                           QStringLiteral("preview photo1"), QStringLiteral("add"),
                                           QStringLiteral("hide")}));
    EXPECT_EQ(view->previewedIndex(), kNoPreview);
    EXPECT_EQ(view->viewport()->cursor().shape(), Qt::ArrowCursor);

    delegate.calls.clear();
    moveTo(centreOf(2));
    EXPECT_EQ(view->viewport()->cursor().shape(), Qt::OpenHandCursor);
    // The preview frame lies inside the item's rectangle, so it is given in viewport coordinates,
    // not relative to the cell.
    EXPECT_TRUE(view->visualRect(view->model()->index(2, 0)).contains(delegate.lastFrame.toRect()));
    QEvent leave(QEvent::Leave);
    // The leave goes to the view itself, not to its viewport as the moves do, and must end the
    // preview just as empty space does.
    QApplication::sendEvent(view, &leave);
    EXPECT_EQ(delegate.calls.last(), QStringLiteral("hide"));
    EXPECT_EQ(view->previewedIndex(), kNoPreview);
}

TEST_F(ImageBrowserTest, DraggingFromEmptySpaceOrAnUnreadItemDragsNothing)
{
    const QPoint empty(490, 390);
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, empty);
    // Forty pixels is more than Qt's default distance for starting a drag, so the move would start
    // one if an item lay under the press.
    moveTo(empty - QPoint(40, 40), Qt::LeftButton);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, empty - QPoint(40, 40));
    // Moves may record preview calls as well, so the list is searched for a drag instead of being
    // expected to be empty.
    EXPECT_FALSE(delegate.calls.join(u' ').contains(QStringLiteral("drag")));

    // Nothing is read yet: the delegate fills the data, but no picture means no drag.
    view->loader().clear();
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(0));
    moveTo(centreOf(0) + QPoint(30, 0), Qt::LeftButton);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(0) + QPoint(30, 0));
    EXPECT_TRUE(delegate.calls.contains(QStringLiteral("drag photo0")));
    EXPECT_TRUE(view->dragPicture(0).isNull());
    // Index 7 is beyond the three items and gives a null picture, as an unread item does.
    EXPECT_TRUE(view->dragPicture(7).isNull());
}

TEST_F(ImageBrowserTest, TheDragPictureIsTheThumbnailInTheCentredHalf)
{
    view->viewport()->repaint();
    ASSERT_TRUE(QTest::qWaitFor([&] { return allRead(); }, 5000));
    const QImage picture = view->dragPicture(0);
    // The picture has the size of the cell and the thumbnail fills the centred half, from 30 to 90
    // on both axes. The samples at 29 and 91 lie just outside it, the one at 31 just inside.
    ASSERT_EQ(picture.size(), QSize(120, 120));
    EXPECT_EQ(picture.pixelColor(29, 60).alpha(), 0);
    EXPECT_TRUE(near(picture.pixelColor(60, 60), Qt::green));
    EXPECT_TRUE(near(picture.pixelColor(31, 31), Qt::green));
    EXPECT_EQ(picture.pixelColor(91, 91).alpha(), 0);
}

TEST(BrowserThumbnailLoaderTest, StopsItsReadersWithWorkQueuedAndDropsStaleResults)
{
    QTemporaryDir dir;
    const QString path = writeStripes(dir, QStringLiteral("one.png"));
    {
        // One reader faces 400 requests, of which at most 256 may wait. The block then ends, so
        // the destructor has to stop the reader while work may still be queued.
        BrowserThumbnailLoader loader(1);
        loader.setSettings({QSize(50, 50), 0, false, {}});
        for (int i = 0; i < 400; ++i)
            loader.thumbnail(dir.filePath(QStringLiteral("missing%1.png").arg(i)));
        EXPECT_LE(loader.queuedCount(), 256u);
    }
    BrowserThumbnailLoader loader(1);
    loader.setSettings({QSize(50, 50), 0, false, {}});
    QSignalSpy ready(&loader, &BrowserThumbnailLoader::thumbnailReady);
    EXPECT_TRUE(loader.thumbnail(path).isNull());
    // Settings change before the result is taken in: the old result is not cached.
    loader.setSettings({QSize(30, 30), 0, false, {}});
    // Running the event loop gives the 50 x 50 result time to arrive, so the next check shows that
    // it was discarded and not merely late.
    QTest::qWait(200);
    EXPECT_FALSE(loader.isCached(path));
    // The discarded result leaves nothing behind, so the picture must be asked for again under the
    // new settings.
    EXPECT_TRUE(loader.thumbnail(path).isNull());
    ASSERT_TRUE(ready.wait(5000) || loader.isCached(path));
    // The size tells which settings the cached picture was read with.
    EXPECT_EQ(loader.cached(path).size(), QSize(30, 30));
}

} // namespace
