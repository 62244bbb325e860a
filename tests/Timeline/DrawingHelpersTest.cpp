/*
 * Checks the timeline's small drawing helpers against values worked out by hand: text fitting,
 * time strings, thumbnails, the count badge, the transition cell's image frame and the insertion
 * line. The thumbnail tests save pictures into a temporary directory and hand the paths to the
 * helper, while the badge, cell and line tests paint into small transparent images and sample
 * pixels or read back frames. The insertion line test first swaps the shared defaults store for an
 * empty one in memory, because the line's colour comes from there.
 */
#include <NSViewCategory.h>
#include <TLConfig.h>
#include <TLInsertView.h>
#include <TLTransitionCell.h>
#include <UserDefaults.h>
#include <YUpPainter.h>

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>

namespace {

TEST(DrawingHelpers, TextFitting)
{
    // 20 characters, 10 points each.
    const QString text = QStringLiteral("abcdefghijklmnopqrst");
    struct Case {
        double width;
        const char* shown;
    };
    const Case cases[] = {
        { 300.0, "abcdefghijklmnopqrst" }, // fits
        { 200.0, "abcdefghijklmnopqrst" }, // exactly
        { 100.0, "abcdefg..." },            // ten characters' room: seven and the dots
        { 39.0, "." },                      // three characters' room
        { 40.0, "a..." },
        { 0.0, "." },
    };
    // The third argument is the width of the whole text, 200 for 20 characters. A width of 40 has
    // room for four characters, one letter and three dots; at 39 three fit, no letter would be
    // left, and a single dot is shown.
    for (const Case& c : cases)
        EXPECT_EQ(NSViewCategory::fitString(text, c.width, 200.0), QString::fromLatin1(c.shown)) << c.width;
}

TEST(DrawingHelpers, TimeToString)
{
    // Rounding to hundredths comes before the split into minutes: 599.999 gives 10:00.00, not
    // 9:60.00. From one hour on, the minutes take two digits, as in 1:00:00.25, and a negative
    // time is its positive string behind a minus sign.
    const std::pair<double, const char*> cases[] = {
        { 75.5, "1:15.50" }, { 0.0, "0:00.00" }, { 19.87, "0:19.87" }, { 5.04, "0:05.04" },
        { 599.999, "10:00.00" }, { 3600.25, "1:00:00.25" }, { 3725.5, "1:02:05.50" }, { -1.5, "-0:01.50" },
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(NSViewCategory::timeToString(seconds), QString::fromLatin1(text)) << seconds;
}

// GoogleTest builds a new fixture for each test, so the file names used by one cannot collide with
// those of another; QTemporaryDir removes the files with the fixture.
class Thumbnails : public ::testing::Test {
protected:
    QString write(const QString& name, const QImage& image, const char* format)
    {
        const QString path = dir_.filePath(name);
        // The format is passed rather than left to the extension, so a test can store PNG data
        // under a JPEG name. EXPECT is used because ASSERT returns without a value and does not
        // compile in a function that returns one.
        EXPECT_TRUE(image.save(path, format));
        return path;
    }
    QTemporaryDir dir_;
};

TEST_F(Thumbnails, WidePictureFitsTheBox)
{
    QImage wide(400, 200, QImage::Format_RGB32);
    wide.fill(Qt::blue);
    // The smaller of the two scales wins: 80 / 400 = 0.2 against 60 / 200 = 0.3, which makes 80 x
    // 40.
    const QImage thumb = NSViewCategory::thumbnailImageCreate(write("wide.png", wide, "PNG"), QSizeF(80, 60));
    EXPECT_EQ(thumb.size(), QSize(80, 40));
}

TEST_F(Thumbnails, TallPictureIsCutToItsMiddleBand)
{
    // Red top quarter, green middle, blue bottom quarter.
    QImage tall(100, 400, QImage::Format_RGB32);
    QPainter painter(&tall);
    painter.fillRect(0, 0, 100, 100, Qt::red);
    painter.fillRect(0, 100, 100, 200, Qt::green);
    painter.fillRect(0, 300, 100, 100, Qt::blue);
    painter.end();
    // Scaled to 80 wide, the picture would be 320 high, with green in rows 80 to 239. A centred
    // band of 60 rows runs from 130 to 189, so rows near both of its ends must be green; a band
    // cut from the top would show red.
    const QImage thumb = NSViewCategory::thumbnailImageCreate(write("tall.png", tall, "PNG"), QSizeF(80, 61));
    ASSERT_EQ(thumb.size(), QSize(80, 60));
    EXPECT_EQ(QColor(thumb.pixel(40, 2)).green(), 255) << "the band comes from the middle";
    EXPECT_EQ(QColor(thumb.pixel(40, 58)).green(), 255);
}

TEST_F(Thumbnails, FormatReadFromTheContent)
{
    QImage picture(300, 100, QImage::Format_RGB32);
    picture.fill(Qt::yellow);
    // PNG data under a JPEG name, and under no extension at all.
    const QImage misnamed = NSViewCategory::thumbnailImageCreate(write("photo.jpg", picture, "PNG"), QSizeF(90, 60));
    EXPECT_EQ(misnamed.size(), QSize(90, 30));
    const QImage bare = NSViewCategory::thumbnailImageCreate(write("photo", picture, "PNG"), QSizeF(90, 60));
    EXPECT_EQ(bare.size(), QSize(90, 30));
    // The path may also come as a file URL string; it leads to the same misnamed picture.
    const QString url = QStringLiteral("file://") + dir_.filePath("photo.jpg");
    EXPECT_EQ(NSViewCategory::thumbnailImageCreate(url, QSizeF(90, 60)).size(), QSize(90, 30));
}

TEST_F(Thumbnails, MissingFileShowsLostAndUnreadableFileGivesNothing)
{
    const QImage lost = QImage(QStringLiteral(":/Timeline/Lost.png"));
    ASSERT_FALSE(lost.isNull());
    const QImage missing = NSViewCategory::thumbnailImageCreate(dir_.filePath("gone.jpg"), QSizeF(64, 48));
    ASSERT_FALSE(missing.isNull());
    // The resource picture is first brought to the thumbnail's format, so a dropped alpha channel
    // or premultiplied rounding cannot make equal pictures differ.
    EXPECT_EQ(missing.pixel(32, 10), lost.convertToFormat(missing.format()).pixel(32, 10));

    QFile junk(dir_.filePath("junk.jpg"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture at all");
    // Closing writes out the buffered bytes before the helper opens the file. As this file exists,
    // no lost picture takes its place and the result is null.
    junk.close();
    EXPECT_TRUE(NSViewCategory::thumbnailImageCreate(junk.fileName(), QSizeF(64, 48)).isNull());
}

TEST(DrawingHelpers, CountBadgeInTheTopLeftQuarter)
{
    QImage picture(80, 40, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    NSViewCategory::drawNumber(3, picture);
    const QColor centreOfDisc = picture.pixelColor(10, 10);
    EXPECT_GT(centreOfDisc.alpha(), 0);
    EXPECT_EQ(picture.pixelColor(70, 30).alpha(), 0) << "nothing outside the badge";
    EXPECT_EQ(picture.pixelColor(10, 30).alpha(), 0) << "the badge sits in the upper half";
    bool red = false;
    // One pure red pixel along row 4 is enough, since pixels at the disc's edge may be blended.
    for (int x = 2; x < 18; ++x)
        red = red || picture.pixelColor(x, 4) == QColor(Qt::red);
    EXPECT_TRUE(red);
}

TEST(TransitionCell, ImageCentredInItsShareOfTheColumn)
{
    const QSizeF image(20, 10);
    // At offset 0 the slot is the whole frame: (100 - 20) / 2 = 40 and (50 - 10) / 2 = 20. With
    // offset 0.5 the slot starts at 300 - 3 * 100 * 0.5 = 150, and the image stands (50 - 20) / 2
    // = 15 inside it.
    EXPECT_EQ(TLTransitionCell::imageFrameFor(QRectF(0, 0, 100, 50), image, 100, 0, 0.0f),
              QRectF(40, 20, 20, 10));
    // Offset 0.5, columns of 100, index 3: the slot starts 150 left of the frame, 50 wide.
    EXPECT_EQ(TLTransitionCell::imageFrameFor(QRectF(300, 0, 100, 50), image, 100, 3, 0.5f),
              QRectF(150 + 15, 20, 20, 10));

    TLTransitionCell cell;
    cell.setCellWidth(100);
    cell.setCellHeight(50);
    EXPECT_EQ(cell.cellSize(), QSizeF(100, 50));
    QImage canvas(100, 50, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    YUpPainter yUp(painter, 50);
    cell.drawWithFrame(yUp, QRectF(0, 0, 100, 50));
    const QRectF normal = cell.imageFrame();
    EXPECT_FALSE(normal.isEmpty()) << "the timeline's transition image is there";
    // Selection may change the picture but must not move it, hence the same frame after a second
    // drawing.
    cell.setIsSelected(true);
    cell.drawWithFrame(yUp, QRectF(0, 0, 100, 50));
    EXPECT_EQ(cell.imageFrame(), normal);
    EXPECT_FALSE(TLTransitionCell::imageNamed(QStringLiteral("TL_Trans_Selected.png")).isNull());
    EXPECT_TRUE(TLTransitionCell::imageNamed(QStringLiteral("Nothing.png")).isNull());
}

TEST(InsertView, DrawsInTheSelectionColourOnly)
{
    mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>());
    // Paints the line on a fresh canvas and returns the middle pixel, which a line around x 10
    // covers. Alpha 0 therefore means that nothing was drawn there.
    auto drawn = [](const TLInsertView& line) {
        QImage canvas(20, 40, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        YUpPainter yUp(painter, 40);
        line.paint(yUp);
        painter.end();
        return canvas.pixelColor(10, 20);
    };
    TLInsertView colourless; // no selection colour stored
    colourless.setFrame(TLInsertView::frameAtX(10.0f, 0.0f, 40.0f));
    EXPECT_EQ(drawn(colourless).alpha(), 0);

    TLConfig::setSelectedColor(QColor(Qt::yellow));
    TLInsertView line;
    EXPECT_EQ(line.frame(), QRectF());
    EXPECT_EQ(drawn(line).alpha(), 0) << "a zero frame draws nothing";
    // The frame is centred on the given x: it starts at 10 - 2 = 8 and is 4 wide.
    line.setFrame(TLInsertView::frameAtX(10.0f, 0.0f, 40.0f));
    EXPECT_EQ(line.frame(), QRectF(8, 0, 4, 40));
    EXPECT_EQ(drawn(line), QColor(Qt::yellow));
    EXPECT_EQ(INS_WIDTH, 2.0f);
    EXPECT_EQ(CIRCLE_SIZE, 6.0f);
}

} // namespace
