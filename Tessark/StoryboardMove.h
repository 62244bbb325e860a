#pragma once
// Moving photo cells over the storyboard: the selected cells take their new place among the
// existing cell slots (the effect objects stay where they are), cells shift towards the start
// when one is taken out, and afterwards every movie clip goes back to where its thumbnail cell
// went.

#include "KDEditResult.h"
#include "KDQuartzMovie.h"

#include <cstdint>
#include <vector>

class KDVideoTrack;
struct KDMoveSelection;

class StoryboardMove {
public:
    explicit StoryboardMove(KDVideoTrack& track)
        : t_(track)
    {
    }

    KDEditResult moveImages(const KDMoveSelection& selection, int64_t& toIndex, int64_t& toOffset);
    void recursiveRemoveImage(int64_t index, int64_t offset);
    void modifyMoviePositionAfterMoving();

private:
    struct Position {
        int64_t index = 0;
        int64_t offset = 0;
        auto operator<=>(const Position&) const = default;
    };
    // One cell of the storyboard: where it is named and the further places that share it.
    struct Slot {
        Position at;
        std::vector<Position> shared;
    };
    struct Gathered {
        const KDQuartzMovie* original = nullptr;
        KDQuartzMoviePtr clip;
    };

    std::vector<Slot> cellSlots() const;
    Position firstHolder(Position place) const;
    void takeOff(const KDQuartzObjectPtr& object, int64_t index);
    const KDQuartzMovie* thumbnailOwner(const KDImagePtr& cell) const;
    std::vector<Gathered> gatherMovies();
    bool placeMovie(int64_t index, std::vector<Gathered>& gathered);

    KDVideoTrack& t_;
};
