/*
 * Checks small helper functions with fixed inputs and exact results: time and colour texts, point
 * and rectangle tests, file names and paths, the select-all key, and the folder kept in the user
 * defaults. The tables and single calls share nothing between tests. Tests that touch the disk
 * work in a temporary folder that is deleted when the test ends. The folder test first puts an
 * in-memory store behind the user defaults, then walks one key through the states absent, removed
 * and set by hand.
 */
#include <KDProjectManagerController.h>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <UserDefaults.h>
#include <ZNCommonFunc.h>
#include <gtest/gtest.h>

namespace {

TEST(CommonFuncTest, TimeTexts)
{
    // The parts are minutes, seconds and hundredths without padding: 75.5 gives 1, 15 and 50.
    // Hundredths are cut and not rounded, so 0.129 gives 12. Minutes do not roll over into hours,
    // so 3600 gives 60:0:0, and a value that is not a number reads as zero.
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        { 75.5, "1:15:50" },
        { 0, "0:0:0" },
        { 59.99, "0:59:99" },
        { 3600, "60:0:0" },
        { 0.129, "0:0:12" },
        { std::nan(""), "0:0:0" },
    };
    for (const auto& entry : cases)
        EXPECT_EQ(ZNCommonFunc::timeToString(entry.seconds), QLatin1String(entry.text)) << entry.seconds;
}

TEST(CommonFuncTest, PointsInsideTheMarginAndRectanglesGrownAroundTheirCentre)
{
    // The rectangle covers x 10 to 110 and y 20 to 70. A margin of 5 shrinks that to 15 to 105 and
    // 25 to 65, with the edges themselves counted as inside.
    const QRectF rect(10, 20, 100, 50);
    const struct {
        QPointF point;
        bool inside;
    } cases[] = {
        { { 15, 25 }, true },
        { { 105, 65 }, true },
        { { 60, 45 }, true },
        { { 14.9, 45 }, false },
        { { 105.1, 45 }, false },
        { { 60, 24.9 }, false },
        { { 60, 65.1 }, false },
    };
    for (const auto& entry : cases)
        EXPECT_EQ(ZNCommonFunc::pointInRect(entry.point, rect, 5.0f), entry.inside)
            << entry.point.x() << "," << entry.point.y();
    // The amounts are totals for both sides: 10 more in width moves x from 10 to 5, and 4 more in
    // height moves y from 20 to 18.
    EXPECT_EQ(ExpandRectAroundCenter(10, 4, rect), QRectF(5, 18, 110, 54));
}

TEST(CommonFuncTest, UniqueNamesAndPaths)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // With no clip.mov in the folder yet, the name comes back unchanged, and without its
    // extension.
    EXPECT_EQ(UniqueFileName(dir.path(), QStringLiteral("clip"), QStringLiteral("mov")), QStringLiteral("clip"));
    // Taking both the plain name and number 1 forces the search on to number 2. Empty files are
    // enough, since only their presence counts.
    for (const char* name : { "clip.mov", "clip(1).mov" }) {
        QFile file(dir.filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(UniqueFileName(dir.path(), QStringLiteral("clip"), QStringLiteral("mov")), QStringLiteral("clip(2)"));

    // The part from Library/Containers through Data is cut out when it carries the given
    // identifier; a path without it comes back as it was.
    EXPECT_EQ(PathOutsideContainer(
                  QStringLiteral("/home/a/Library/Containers/com.x/Data/Movies/m.mov"), QStringLiteral("com.x")),
        QStringLiteral("/home/a/Movies/m.mov"));
    EXPECT_EQ(PathOutsideContainer(QStringLiteral("/home/a/Movies/m.mov"), QStringLiteral("com.x")),
        QStringLiteral("/home/a/Movies/m.mov"));
    // The space and the UTF-8 bytes of the letter are escaped, while the slash, question mark and
    // equals sign keep their meaning in the address.
    EXPECT_EQ(EscapedURLString(QStringLiteral("a b/ä?x=1")), QStringLiteral("a%20b/%C3%A4?x=1"));

    // Neither level exists yet, so the parent has to be made as well.
    const QString nested = dir.filePath(QStringLiteral("one/two"));
    EXPECT_TRUE(EnsureFolderExists(nested));
    EXPECT_TRUE(QFileInfo(nested).isDir());
    EXPECT_EQ(IDVDTargetName() + YouTubeTargetName() + FacebookTargetName() + HDTargetName(),
        QStringLiteral("iDVDYouTubeFaceBookHD"));
}

TEST(CommonFuncTest, SelectAllIsControlA)
{
    EXPECT_TRUE(ZNCommonFunc::selectAllElement(
        QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, QStringLiteral("a"))));
    // Shift held as well must not spoil the match, so the modifiers cannot be compared for
    // equality with Control alone.
    EXPECT_TRUE(ZNCommonFunc::selectAllElement(
        QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier, QStringLiteral("A"))));
    EXPECT_FALSE(
        ZNCommonFunc::selectAllElement(QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"))));
    EXPECT_FALSE(ZNCommonFunc::selectAllElement(
        QKeyEvent(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier, QStringLiteral("s"))));
}

TEST(CommonFuncTest, ColourTextsWithoutFourPartsReadWhite)
{
    // These parts are exact in binary, so six decimals lose nothing and the text reads back to an
    // equal colour.
    const mv::Rgba colour { 0.25, 0.5, 0.75, 1.0 };
    EXPECT_EQ(
        KDProjectManagerController::rgbaStringFromColor(colour), QStringLiteral("0.250000:0.500000:0.750000:1.000000"));
    EXPECT_EQ(
        KDProjectManagerController::colorFromRGBAString(QStringLiteral("0.250000:0.500000:0.750000:1.000000")), colour);
    for (const char* text : { "0.1:0.2:0.3", "", "1:1:1:1:1" })
        EXPECT_EQ(KDProjectManagerController::colorFromRGBAString(QLatin1String(text)), mv::Rgba::white()) << text;
}

// A folder stored under its key is made when missing; one derived from the base folder is made
// and stored only when it did not exist.
TEST(CommonFuncTest, FoldersComeFromTheDefaultsOrAreMadeAndStored)
{
    // This has to come before the first folderPath call, which looks the key up; it also keeps the
    // test away from real user settings.
    mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>());
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    const QString key = QStringLiteral("exportFilePath");
    const QString made = QDir(base.path()).filePath(QStringLiteral("Montavio/Build"));
    EXPECT_EQ(ZNCommonFunc::folderPath(key, base.path(), QStringLiteral("Build")), made);
    EXPECT_TRUE(QFileInfo(made).isDir());
    EXPECT_EQ(mv::UserDefaults::standard().stringForKey(key), made);

    // Only the key goes, the folder stays on disk. That is the case where the path is returned but
    // not stored again.
    mv::UserDefaults::standard().remove(key);
    EXPECT_EQ(ZNCommonFunc::folderPath(key, base.path(), QStringLiteral("Build")), made);
    EXPECT_FALSE(mv::UserDefaults::standard().contains(key));

    // A stored path wins over the base folder and the name passed in, and both of its missing
    // levels are made.
    const QString chosen = QDir(base.path()).filePath(QStringLiteral("chosen/deeper"));
    mv::UserDefaults::standard().setString(key, chosen);
    EXPECT_EQ(ZNCommonFunc::folderPath(key, base.path(), QStringLiteral("Build")), chosen);
    EXPECT_TRUE(QFileInfo(chosen).isDir());

    ZNCommonFunc::setNormalExitApplication(true);
    EXPECT_TRUE(ZNCommonFunc::isNormalExitApplication());
}

} // namespace
