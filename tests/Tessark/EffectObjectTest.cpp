/*
 * Exercises single effect objects and the photo cells they hold: what a copy shares, how the cell
 * list fills and overflows, which names and counts make a motion, and how a Ken Burns path passes
 * between object and cell. The needed count, set before cells are added, decides when an insert
 * pushes a cell out and when adding one more ends the process. Cells are shared pointers, so a
 * change made through one holder is seen by the others.
 */
#include "ModelFixture.h"

#include <KDQuartzMovie.h>
#include <KDQuartzObject.h>

namespace {

class EffectObjectTest : public ModelTest {
protected:
    static KDQuartzObjectPtr object(const QString& name, qint64 need)
    {
        // Name and count come before any cell, because addImage() depends on both: it tests the
        // count, and on a Ken Burns object it settles the path.
        auto object = std::make_shared<KDQuartzObject>();
        object->setQuartzName(name);
        object->setNeedImageCount(need);
        return object;
    }
    static KDImagePtr cell(const char* path)
    {
        auto cell = std::make_shared<KDImage>();
        cell->setPath(QString::fromLatin1(path));
        return cell;
    }
};

TEST_F(EffectObjectTest, CopiesShareTheirCells)
{
    auto transition = object(QStringLiteral("Dissolve"), 2);
    transition->addImage(cell("/p/a.jpg"));
    transition->addImage(cell("/p/b.jpg"));
    transition->setBeginPosition({ 0.1, 0.2, 0.3, 0.4 });
    const auto copy = std::dynamic_pointer_cast<KDQuartzObject>(transition->copy());
    ASSERT_TRUE(copy);
    // Compares shared pointers, so equality means the very same cells and not merely equal ones.
    EXPECT_EQ(copy->images(), transition->images());
    EXPECT_EQ(copy->beginPosition(), transition->beginPosition());
    copy->removeImageAtIndex(0);
    EXPECT_EQ(transition->imageCount(), 2) << "the copy has a list of its own";

    // The target starts with a needed count of 1 and still receives both cells of the transition.
    auto target = object(QStringLiteral("None"), 1);
    target->copyFromSource(*transition);
    EXPECT_EQ(target->quartzName(), QStringLiteral("Dissolve"));
    EXPECT_EQ(target->imageAtIndex(1), transition->imageAtIndex(1));
}

TEST_F(EffectObjectTest, CellListOperations)
{
    auto transition = object(QStringLiteral("Dissolve"), 2);
    EXPECT_EQ(transition->firstImage(), nullptr);
    // Replacing the first cell of an empty list adds it, so the object has both its cells after
    // the next line.
    transition->replaceFirstImageWithImage(cell("/p/a.jpg"));
    transition->addImage(cell("/p/b.jpg"));
    EXPECT_TRUE(transition->hasEnoughImages());

    // The list is full with a and b. Inserting c at 0 shifts them along, and b, now beyond the
    // needed count, is handed back to the caller.
    const auto overflow = transition->insertImageAtIndex(cell("/p/c.jpg"), 0);
    ASSERT_TRUE(overflow);
    EXPECT_EQ(overflow->path(), QStringLiteral("/p/b.jpg"));
    EXPECT_EQ(transition->imagePaths(), (QStringList { "/p/c.jpg", "/p/a.jpg" }));

    // The cell with the empty path does sit at index 1, though imagePaths() skips it. The removal
    // takes it out, and replacing at 7 then puts x in its place.
    transition->replaceLastImageWithImage(cell(""));
    EXPECT_EQ(transition->imagePaths(), QStringList { "/p/c.jpg" }) << "a cell without a path is left out";
    transition->removeImageAtIndex(1);
    transition->replaceImageAtIndex(7, cell("/p/x.jpg"));
    EXPECT_EQ(transition->imagePaths(), (QStringList { "/p/c.jpg", "/p/x.jpg" })) << "an index past the end appends";

    auto theme = object(QStringLiteral("Album"), 3);
    // Nothing is pushed out while there is room, so the returned pointer is null.
    EXPECT_EQ(theme->insertImageAtIndex(cell("/p/1.jpg"), 0), nullptr);
    theme->addImages({ cell("/p/2.jpg"), cell("/p/3.jpg"), cell("/p/4.jpg") });
    EXPECT_EQ(theme->imageCount(), 4) << "adding a list does not test the count";
    // The range is a start and a length: from index 1, two paths.
    EXPECT_EQ(theme->imagePathsWithRange(1, 2), (QStringList { "/p/2.jpg", "/p/3.jpg" }));
    // Index 9 is past the four cells, and the call is harmless. Reading from the emptied list
    // gives null.
    theme->removeImageAtIndex(9);
    theme->removeAllImages();
    EXPECT_EQ(theme->imageAtIndex(0), nullptr);
}

TEST_F(EffectObjectTest, KindsOfObjects)
{
    struct Case {
        const char* name;
        qint64 need;
        bool motion, kenBurns, none;
    };
    // A motion needs one cell and a name other than "None". Ken Burns is a motion too, while
    // objects for two or more photos are not.
    const Case cases[] = {
        { "Ken Burns", 1, true, true, false },
        { "ZoomIn", 1, true, false, false },
        { "None", 1, false, false, true },
        { "Dissolve", 2, false, false, false },
        { "Album", 4, false, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto o = object(QString::fromLatin1(c.name), c.need);
        EXPECT_EQ(o->isMotion(), c.motion);
        EXPECT_EQ(o->isKenburns(), c.kenBurns);
        EXPECT_EQ(o->isNoneEffect(), c.none);
        EXPECT_FALSE(o->isVideo());
    }
    // By name and count this would be a motion like ZoomIn; being a movie object rules it out.
    KDQuartzMovie movie;
    movie.setQuartzName(QStringLiteral("Movie"));
    movie.setNeedImageCount(1);
    EXPECT_FALSE(movie.isMotion());
    EXPECT_TRUE(movie.isVideo());
}

TEST_F(EffectObjectTest, KenBurnsTakesTheDefaultPathOnce)
{
    auto kenBurns = object(QStringLiteral("Ken Burns"), 1);
    const auto photo = cell("/p/2000x2000.jpg");
    kenBurns->addImage(photo);
    // The start is the widest 1.6:1 frame in a square photo: 1 / 1.6 = 0.625 high, centred at (1 -
    // 0.625) / 2 = 0.1875. The end is 0.8 of that around the same centre, 0.8 by 0.5.
    expectRect(kenBurns->beginPosition(), { 0, 0.1875, 1, 0.625 });
    expectRect(kenBurns->endPosition(), { 0.1, 0.25, 0.8, 0.5 });
    EXPECT_EQ(photo->beginPosition(), kenBurns->beginPosition());
    EXPECT_EQ(photo->endPosition(), kenBurns->endPosition());

    kenBurns->setEndPosition({ 0, 0, 1, 1 });
    // The object has its path by now, so the edited end survives and does not return to the
    // default.
    kenBurns->resetPosition();
    EXPECT_EQ(kenBurns->endPosition(), QRectF(0, 0, 1, 1)) << "a second reset changes nothing";

    // A cell with a path of its own gives it, with its easing, to the object.
    const auto edited = cell("/p/2000x2000.jpg");
    edited->setBeginPosition({ 0.2, 0.2, 0.5, 0.5 });
    edited->setEndPosition({ 0, 0, 0.6, 0.6 });
    edited->setInterpolation(3);
    kenBurns->replaceFirstImageWithImage(edited);
    EXPECT_EQ(kenBurns->beginPosition(), QRectF(0.2, 0.2, 0.5, 0.5));
    EXPECT_EQ(kenBurns->interpolation(), 3);

    // A cropped cell starts the path at its crop.
    auto cropped = object(QStringLiteral("Ken Burns"), 1);
    const auto withCrop = cell("/p/2000x2000.jpg");
    withCrop->setCropRect({ 0, 0, 0.5, 0.5 });
    cropped->addImage(withCrop);
    EXPECT_EQ(cropped->beginPosition(), QRectF(0, 0, 0.5, 0.5));
    // Again 0.8 of the start around its centre: 0.5 * 0.8 = 0.4, with (0.5 - 0.4) / 2 = 0.05 left
    // on each side.
    expectRect(cropped->endPosition(), { 0.05, 0.05, 0.4, 0.4 });
}

TEST_F(EffectObjectTest, MotionTurnedToNoneFollowsTheAutoCropPreference)
{
    for (const bool autoCrop : { true, false }) {
        SCOPED_TRACE(autoCrop);
        JYConfig::setAutoCrop(autoCrop);
        auto motion = object(QStringLiteral("ZoomIn"), 1);
        const auto photo = cell("/p/2000x4000.jpg");
        motion->addImage(photo);
        // At 2000x4000 a 1.6:1 frame of full width is 1250 pixels high, 0.3125 of the photo,
        // centred at 0.34375. Start and end are equal here, without the Ken Burns shrink.
        expectRect(motion->beginPosition(), { 0, 0.34375, 1, 0.3125 });
        expectRect(photo->endPosition(), { 0, 0.34375, 1, 0.3125 });
        photo->setBeginPosition({});
        motion->replaceQuartzName(QStringLiteral("None"));
        EXPECT_TRUE(motion->beginPosition().isEmpty());
        EXPECT_TRUE(motion->endPosition().isEmpty());
        // The crop keeps the frame's size but not its centring: of the free 0.6875, 0.8 lies
        // before it, which gives 0.55. With the preference off, no crop is set.
        if (autoCrop)
            expectRect(photo->cropRect(), { 0, 0.55, 1, 0.3125 });
        else
            EXPECT_FALSE(photo->isCroped());
    }
}

TEST(EffectObjectDeathTest, FullObjectsTakeNoMoreCells)
{
    // In this style the child process runs the test again from its start up to the statement that
    // should die, instead of carrying on from a fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    KDQuartzObject motion;
    motion.setNeedImageCount(1);
    motion.addImage(std::make_shared<KDImage>());
    // Death happens in the child alone, and its error output must mention needImageCount.
    EXPECT_DEATH(motion.addImage(std::make_shared<KDImage>()), "needImageCount");
    KDQuartzObject transition;
    transition.setNeedImageCount(2);
    transition.addImage(std::make_shared<KDImage>());
    // With one of two cells present, replacing the last one ends the process too, whereas
    // replacing the first on an empty list adds it.
    EXPECT_DEATH(transition.replaceLastImageWithImage(std::make_shared<KDImage>()), "needImageCount");
}

} // namespace
