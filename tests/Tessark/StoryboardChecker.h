#pragma once
// The storyboard invariants, checked after every edit in the video track tests:
//  - objects lie back to back from 0, no duration is negative or not a number;
//  - every object consumes at least one cell, holds no more than it consumes, never the same
//    cell twice, and only the last object may lack cells;
//  - a cell held by several objects is held by neighbours only, as the last cell of the earlier
//    and the first of the later one; three holders are a one-photo object between two
//    multi-photo objects; two one-photo objects never share;
//  - the photo-cell count is the number of distinct cells;
//  - a movie clip holds exactly its own thumbnail cell; a transition that shares that cell
//    overlaps it by its share: the clip starts its picture that share early, keeps at least a
//    second of its own, and its own time and the overlaps add up to its used length.

#include <KDVideoTrack.h>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

inline std::string describeStoryboard(const KDVideoTrack& track)
{
    std::ostringstream out;
    for (int64_t i = 0; i < track.quartzObjectCount(); ++i) {
        const auto object = track.quartzObjectAtIndex(i);
        out << "  [" << i << "] " << object->quartzName().toStdString() << " N=" << object->needImageCount() << " @"
            << object->trackStart() << "+" << object->duration() << " (";
        for (const auto& cell : object->images())
            out << " " << static_cast<const void*>(cell.get());
        out << " )\n";
    }
    return out.str();
}

inline testing::AssertionResult storyboardIsSound(const KDVideoTrack& track)
{
    constexpr double eps = 1e-6;
    const int64_t count = track.quartzObjectCount();
    auto fail = [&](int64_t index, const std::string& what) {
        return testing::AssertionFailure() << "object " << index << ": " << what << "\n" << describeStoryboard(track);
    };

    std::map<const KDImage*, std::vector<std::pair<int64_t, int64_t>>> holders;
    double t = 0.0;
    for (int64_t i = 0; i < count; ++i) {
        const auto object = track.quartzObjectAtIndex(i);
        if (!std::isfinite(object->duration()) || object->duration() < -eps)
            return fail(i, "bad duration");
        if (std::abs(object->trackStart() - t) > eps)
            return fail(i, "not back to back");
        t = object->trackStart() + object->duration();
        const auto cells = object->images();
        const auto n = object->needImageCount();
        if (n < 1 || cells.empty() || static_cast<int64_t>(cells.size()) > n)
            return fail(i, "holds " + std::to_string(cells.size()) + " cells");
        if (static_cast<int64_t>(cells.size()) < n && i + 1 != count)
            return fail(i, "incomplete before the end");
        for (size_t m = 0; m < cells.size(); ++m) {
            if (!cells[m])
                return fail(i, "holds no cell");
            auto& places = holders[cells[m].get()];
            for (const auto& place : places) {
                if (place.first == i)
                    return fail(i, "holds a cell twice");
            }
            places.emplace_back(i, static_cast<int64_t>(m));
        }
    }
    if (track.imageCellCount() != static_cast<int64_t>(holders.size()))
        return testing::AssertionFailure()
            << "the photo-cell count is " << track.imageCellCount() << " for " << holders.size() << " cells\n"
            << describeStoryboard(track);
    for (const auto& [cell, places] : holders) {
        if (places.size() == 1)
            continue;
        if (places.size() > 3)
            return fail(places.front().first, "a cell held by more than three objects");
        for (size_t p = 1; p < places.size(); ++p) {
            const auto [earlier, earlierOffset] = places[p - 1];
            const auto [later, laterOffset] = places[p];
            const auto before = track.quartzObjectAtIndex(earlier);
            const auto after = track.quartzObjectAtIndex(later);
            if (later != earlier + 1 || earlierOffset != before->imageCount() - 1 || laterOffset != 0)
                return fail(later, "shares a cell that is not at its boundary");
            if (before->needImageCount() == 1 && after->needImageCount() == 1)
                return fail(later, "two one-photo objects share a cell");
        }
        if (places.size() == 3) {
            const auto middle = track.quartzObjectAtIndex(places[1].first);
            if (middle->needImageCount() != 1 || track.quartzObjectAtIndex(places[0].first)->needImageCount() == 1
                || track.quartzObjectAtIndex(places[2].first)->needImageCount() == 1)
                return fail(places[1].first, "three holders are not one-photo between two multi-photo objects");
        }
    }

    for (int64_t i = 0; i < count; ++i) {
        const auto movie = std::dynamic_pointer_cast<KDQuartzMovie>(track.quartzObjectAtIndex(i));
        if (!movie)
            continue;
        if (movie->needImageCount() != 1 || movie->imageCount() != 1)
            return fail(i, "a movie clip with other than one cell");
        if (movie->firstImage()->path() != KDQuartzMovie::thumbnailPathForMovie(movie->movieLocation()))
            return fail(i, "a movie clip without its own thumbnail");
        double left = 0.0;
        double right = 0.0;
        if (track.hasSameImageWithPrevQuartzObjectAtIndex(i)) {
            const auto previous = track.quartzObjectAtIndex(i - 1);
            left = previous->duration() / static_cast<double>(previous->needImageCount());
        }
        if (track.hasSameImageWithNextQuartzObjectAtIndex(i)) {
            const auto next = track.quartzObjectAtIndex(i + 1);
            right = next->duration() / static_cast<double>(next->needImageCount());
        }
        if (std::abs(movie->realTrackStart() - (movie->trackStart() - left)) > eps)
            return fail(i, "the picture does not start the overlap early");
        const bool connected
            = track.hasSameImageWithPrevQuartzObjectAtIndex(i) || track.hasSameImageWithNextQuartzObjectAtIndex(i);
        if (connected && movie->duration() < KDQuartzMovie::kMinimumOwnDuration - eps)
            return fail(i, "a connected clip shorter than a second");
        const double used = movie->trimStop() - movie->trimStart();
        if (used >= KDQuartzMovie::kMinimumOwnDuration && std::abs(movie->duration() + left + right - used) > eps)
            return fail(i, "own time and overlaps do not add up to the used length");
        if (movie->duration() <= 0)
            return fail(i, "a clip without time");
    }
    return testing::AssertionSuccess();
}
