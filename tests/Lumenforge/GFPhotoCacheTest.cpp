// The photo cache of a loaded composer: insertion in input order, replacement, removal, and a
// composition that skips a photo input.
#include <GFPhotoCache.h>
#include <gtest/gtest.h>

namespace {

QImage picture(int width)
{
    QImage image(width, 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::red);
    return image;
}

std::vector<int> widths(const GFPhotoCache& cache)
{
    std::vector<int> result;
    for (const QImage& image : cache.images().value_or(std::vector<QImage> {}))
        result.push_back(image.width());
    return result;
}

TEST(GFPhotoCacheTest, KeepsOneEntryPerPhotoInput)
{
    GFPhotoCache cache;
    cache.save(picture(1), 0, true, 2);
    EXPECT_FALSE(cache.images().has_value()) << "nothing is kept while unloaded";

    cache.reset(2);
    cache.save(picture(1), 0, true, 2);
    cache.save(picture(2), 1, true, 2);
    cache.save(picture(3), 1, true, 2);
    EXPECT_EQ(widths(cache), (std::vector<int> { 1, 3 })) << "an insertion pushes the last entry out past the limit";

    cache.save(picture(4), 0, false, 2);
    cache.save(picture(5), 2, false, 2);
    cache.save(picture(6), 9, false, 2);
    EXPECT_EQ(widths(cache), (std::vector<int> { 4, 3, 5 })) << "a replacement right after the end appends";

    EXPECT_TRUE(cache.remove(1));
    EXPECT_FALSE(cache.remove(5));
    EXPECT_EQ(widths(cache), (std::vector<int> { 4, 5 }));
    EXPECT_TRUE(cache.at(7).isNull());

    cache.drop();
    EXPECT_EQ(cache.count(), 0);
    EXPECT_FALSE(cache.images().has_value());
}

TEST(GFPhotoCacheTest, AnInsertionPastTheEndKeepsTheIndexesAligned)
{
    // A composition without "Image0" but with "Image1" leaves the first entry empty.
    GFPhotoCache cache;
    cache.reset(2);
    cache.save(picture(7), 1, true, 2);
    EXPECT_EQ(widths(cache), (std::vector<int> { 0, 7 }));
    EXPECT_EQ(cache.at(1).width(), 7);
}

} // namespace
