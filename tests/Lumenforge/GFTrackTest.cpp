/*
 * Checks that a track observing a model keeps one render object per media item, in the same order.
 * The model reports each change to its observer by index; the track's overrides turn that into an
 * insert, a replacement or a removal in its own list, and numbered markers show which item each
 * slot came from. The track must be registered as observer as well as given the model, and must
 * leave it when destroyed.
 */
#include <GFTrack.h>
#include <KDTitleTrack.h>

#include <gtest/gtest.h>

namespace {

struct Marker final : GFRenderObject {
    explicit Marker(int64_t n)
        : number(n)
    {
    }
    int64_t number;
};

// Mirrors a model track with markers numbered by the model item's start.
class MirrorTrack final : public GFTrack {
public:
    void insertObjectAtIndex(int64_t index) override
    {
        insertIntoList(index, std::make_shared<Marker>(static_cast<int64_t>(observedObj()->mediaAtIndex(index)->trackStart())));
    }
    void replaceObjectAtIndex(int64_t index) override
    {
        // The 100 tells a replacement from an insertion: an item starting at 7 becomes 107.
        replaceInList(index, std::make_shared<Marker>(100 + static_cast<int64_t>(observedObj()->mediaAtIndex(index)->trackStart())));
    }
    void removeObjectAtIndex(int64_t index) override
    {
        removals.push_back(index);
        GFTrack::removeObjectAtIndex(index);
    }
    std::vector<int64_t> numbers() const
    {
        std::vector<int64_t> result;
        for (const auto& object : objects())
            result.push_back(static_cast<const Marker&>(*object).number);
        return result;
    }
    std::vector<int64_t> removals;
};

KDObjectPtr item(double start)
{
    auto title = std::make_shared<KDTitle>();
    title->setTrackStart(start);
    title->setDuration(1);
    return title;
}

TEST(GFTrackTest, MirrorsTheModelTrackIndexForIndex)
{
    auto model = std::make_shared<KDTitleTrack>();
    auto track = std::make_shared<MirrorTrack>();
    model->addObserver(track.get());
    track->setObservedObj(model);
    for (int i = 0; i < 6; ++i)
        model->addMedia(item(i));
    EXPECT_EQ(track->numbers(), (std::vector<int64_t> {0, 1, 2, 3, 4, 5}));

    model->replaceObjectInMediasAtIndex(1, item(7));
    // From 0, 107, 2, 3, 4, 5, taking out index 5 first leaves index 2 still naming marker 2. The
    // other way round, index 5 would lie past the end.
    model->removeMediasAtIndexes({2, 5});
    EXPECT_EQ(track->removals, (std::vector<int64_t> {5, 2})) << "highest index first";
    EXPECT_EQ(track->numbers(), (std::vector<int64_t> {0, 107, 3, 4}));
    EXPECT_EQ(track->objectAtIndex(9), nullptr);
    EXPECT_EQ(track->indexOfObject(track->objectAtIndex(2).get()), 2);

    track.reset(); // unregisters from the model
    model->addMedia(item(9));
    EXPECT_FALSE(model->hasObservers());
}

} // namespace
