#pragma once
// The prepared photos of a loaded video composer, one per photo input, so that list shifts and
// other composers' template transitions need no second reading of the files. It exists only
// while the composer is loaded; other threads may read it at any time.

#include <QImage>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

class GFPhotoCache {
public:
    // An empty cache (loading) or none (unloading).
    void reset(int64_t capacity);
    void drop();

    std::optional<std::vector<QImage>> images() const;
    void setImages(std::optional<std::vector<QImage>> images);
    // 0 without a cache.
    int64_t count() const;
    // A null image where there is no entry.
    QImage at(int64_t index) const;

    // Replaces the entry at `index` (appending right after the last), or with `insert` inserts
    // it there and keeps at most `limit` entries. An insertion past the end keeps the indexes
    // aligned with empty entries. Nothing without a cache.
    void save(const QImage& image, int64_t index, bool insert, int64_t limit);
    // Removes the entry at `index`; false when there is none.
    bool remove(int64_t index);

private:
    mutable std::mutex mutex_;
    std::optional<std::vector<QImage>> images_;
};
