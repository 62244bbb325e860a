/*
 * Holds the ordered photo cells of one effect, together with the effect's name, photo count and
 * rectangles. List changes follow one pattern: alter the list under imagesMutex_, release the
 * lock, then notify observers of "images". The methods named after objects in images stop there,
 * while most of the friendlier ones built around them go on to resetPosition, which derives the
 * rectangles from the first cell and the effect's name. Because cells are shared pointers, a
 * rectangle written to a cell is seen by the other objects holding that cell.
 */
#include "KDQuartzObject.h"

#include "JYConfig.h"

#include <Check.h>
#include <QuartzManager.h>

#include <any>

QStringList KDQuartzObject::observedKeys() const
{
    return KDObject::observedKeys()
        + QStringList {QStringLiteral("quartzName"), QStringLiteral("needImageCount"), QStringLiteral("images"),
                       QStringLiteral("beginPosition"), QStringLiteral("endPosition"), QStringLiteral("interpolation")};
}

// Expects a target nobody else uses yet, as both copy methods provide. That also makes it harmless
// to hold the target's lock while images() takes this object's own.
void KDQuartzObject::copyObjectInto(KDQuartzObject& target) const
{
    copyBaseInto(target);
    target.writeSilently(target.quartzName_, quartzName());
    target.writeSilently(target.needImageCount_, needImageCount());
    target.writeSilently(target.beginPosition_, beginPosition());
    target.writeSilently(target.endPosition_, endPosition());
    target.writeSilently(target.interpolation_, interpolation());
    std::lock_guard lock(target.imagesMutex_);
    target.images_ = images();
}

std::shared_ptr<KDObject> KDQuartzObject::copy() const
{
    auto object = std::make_shared<KDQuartzObject>();
    copyObjectInto(*object);
    return object;
}

void KDQuartzObject::copyFromSource(const KDObject& source)
{
    KDObject::copyFromSource(source);
    const auto* object = dynamic_cast<const KDQuartzObject*>(&source);
    if (!object)
        return;
    // These setters notify. None of them calls resetPosition, so the source's rectangles arrive as
    // they are instead of being worked out again from the cells.
    setQuartzName(object->quartzName());
    setNeedImageCount(object->needImageCount());
    setBeginPosition(object->beginPosition());
    setEndPosition(object->endPosition());
    setInterpolation(object->interpolation());
    setImages(object->images());
}

// ---- cells ----------------------------------------------------------------------------------

void KDQuartzObject::notifyImages(mv::ChangeKind kind, int64_t index, KDImagePtr oldCell, KDImagePtr newCell)
{
    // A missing cell becomes a null pointer, which tells notifyList that this side of the change
    // has no item: insertions have no old one, removals no new one.
    notifyList(QStringLiteral("images"), kind, index, oldCell ? &oldCell : nullptr, newCell ? &newCell : nullptr);
}

// Answers a copy of the list, so callers can loop over it without the lock while other threads
// change the original.
std::vector<KDImagePtr> KDQuartzObject::images() const
{
    std::lock_guard lock(imagesMutex_);
    return images_;
}

void KDQuartzObject::setImages(std::vector<KDImagePtr> cells)
{
    std::vector<KDImagePtr> old;
    {
        std::lock_guard lock(imagesMutex_);
        // Stores a copy, since the new list is needed again for the notification. Neither the
        // photo count nor the rectangles are looked at here.
        old = std::exchange(images_, cells);
    }
    notifyValue(QStringLiteral("images"), old, cells);
}

int64_t KDQuartzObject::countOfImages() const
{
    std::lock_guard lock(imagesMutex_);
    return static_cast<int64_t>(images_.size());
}

// An index out of range is a programming error here; imageAtIndex answers null instead.
KDImagePtr KDQuartzObject::objectInImagesAtIndex(int64_t index) const
{
    std::lock_guard lock(imagesMutex_);
    MV_CHECK(index >= 0 && index < static_cast<int64_t>(images_.size()));
    return images_[static_cast<size_t>(index)];
}

void KDQuartzObject::insertObjectInImagesAtIndex(KDImagePtr cell, int64_t index)
{
    MV_CHECK(cell != nullptr);
    {
        std::lock_guard lock(imagesMutex_);
        // An index equal to the size is allowed and appends. The photo count is not enforced at
        // this level, which lets insertImageAtIndex overfill the list for a moment.
        MV_CHECK(index >= 0 && index <= static_cast<int64_t>(images_.size()));
        images_.insert(images_.begin() + index, cell);
    }
    notifyImages(mv::ChangeKind::Insertion, index, nullptr, std::move(cell));
}

void KDQuartzObject::removeObjectFromImagesAtIndex(int64_t index)
{
    KDImagePtr removed;
    {
        std::lock_guard lock(imagesMutex_);
        MV_CHECK(index >= 0 && index < static_cast<int64_t>(images_.size()));
        // Kept alive past the erase, because the notification hands the removed cell to observers.
        removed = images_[static_cast<size_t>(index)];
        images_.erase(images_.begin() + index);
    }
    notifyImages(mv::ChangeKind::Removal, index, std::move(removed), nullptr);
}

void KDQuartzObject::replaceObjectInImagesAtIndex(int64_t index, KDImagePtr cell)
{
    MV_CHECK(cell != nullptr);
    KDImagePtr old;
    {
        std::lock_guard lock(imagesMutex_);
        MV_CHECK(index >= 0 && index < static_cast<int64_t>(images_.size()));
        old = std::exchange(images_[static_cast<size_t>(index)], cell);
    }
    notifyImages(mv::ChangeKind::Replacement, index, std::move(old), std::move(cell));
}

void KDQuartzObject::addImage(KDImagePtr cell)
{
    if (!cell)
        return;
    int64_t index;
    {
        std::lock_guard lock(imagesMutex_);
        // Checked under the same lock as the append, so two threads cannot both take the last free
        // place.
        MV_CHECK(static_cast<int64_t>(images_.size()) < needImageCount());
        index = static_cast<int64_t>(images_.size());
        images_.push_back(cell);
    }
    notifyImages(mv::ChangeKind::Insertion, index, nullptr, std::move(cell));
    // Comes after the notification, so observers hear of the new cell before the rectangles move.
    resetPosition();
}

KDImagePtr KDQuartzObject::insertImageAtIndex(KDImagePtr cell, int64_t index)
{
    MV_CHECK(cell != nullptr);
    // Must be read before the insertion changes the count. With a need of 2 and cells A, B,
    // inserting C at 0 gives C, A, B; B is then removed and answered. Inserting C at 2 answers C
    // itself.
    const bool wasFull = countOfImages() >= needImageCount();
    insertObjectInImagesAtIndex(std::move(cell), index);
    resetPosition();
    if (!wasFull)
        return nullptr;
    const int64_t last = countOfImages() - 1;
    KDImagePtr overflow = objectInImagesAtIndex(last);
    removeObjectFromImagesAtIndex(last);
    return overflow;
}

void KDQuartzObject::replaceFirstImageWithImage(KDImagePtr cell)
{
    if (countOfImages() == 0) {
        addImage(std::move(cell));
        return;
    }
    replaceObjectInImagesAtIndex(0, std::move(cell));
    resetPosition();
}

void KDQuartzObject::replaceLastImageWithImage(KDImagePtr cell)
{
    const int64_t count = countOfImages();
    MV_CHECK(count == needImageCount());
    replaceObjectInImagesAtIndex(count - 1, std::move(cell));
    resetPosition();
}

void KDQuartzObject::replaceImageAtIndex(int64_t index, KDImagePtr cell)
{
    // A cell past the end goes to the next free place, not to the index asked for: index 5 in a
    // list of 2 lands at 2. addImage then demands that the object is not full.
    if (index >= countOfImages()) {
        addImage(std::move(cell));
        return;
    }
    replaceObjectInImagesAtIndex(index, std::move(cell));
    resetPosition();
}

KDImagePtr KDQuartzObject::firstImage() const
{
    std::lock_guard lock(imagesMutex_);
    return images_.empty() ? nullptr : images_.front();
}

KDImagePtr KDQuartzObject::lastImage() const
{
    std::lock_guard lock(imagesMutex_);
    return images_.empty() ? nullptr : images_.back();
}

void KDQuartzObject::removeAllImages()
{
    std::vector<KDImagePtr> removed;
    {
        std::lock_guard lock(imagesMutex_);
        // Swapping empties the list in one step and keeps the old cells for the notification.
        // Observers get a single removal with indexes 0 to n-1, and nothing if the list was
        // already empty.
        removed.swap(images_);
    }
    if (removed.empty())
        return;
    mv::Change change;
    change.kind = mv::ChangeKind::Removal;
    for (size_t i = 0; i < removed.size(); ++i) {
        change.indexes.push_back(static_cast<int64_t>(i));
        change.oldItems.emplace_back(removed[i]);
    }
    notify(QStringLiteral("images"), change);
}

QStringList KDQuartzObject::imagePaths() const
{
    QStringList paths;
    for (const auto& cell : images()) {
        const QString path = cell->path();
        // Cells without a path are skipped, so a position in the answer can differ from the cell's
        // index. Ranges given to imagePathsWithRange count these paths, not cells.
        if (!path.isEmpty())
            paths << path;
    }
    return paths;
}

std::vector<KDImagePtr> KDQuartzObject::imagesWithRange(int64_t location, int64_t length) const
{
    // The range is checked and cut on one copy, so a change by another thread in between cannot
    // make it invalid.
    const auto cells = images();
    MV_CHECK(location >= 0 && length >= 0 && location + length <= static_cast<int64_t>(cells.size()));
    return {cells.begin() + location, cells.begin() + location + length};
}

void KDQuartzObject::removeImageAtIndex(int64_t index)
{
    if (index < 0 || index >= countOfImages())
        return;
    removeObjectFromImagesAtIndex(index);
}

KDImagePtr KDQuartzObject::imageAtIndex(int64_t index) const
{
    std::lock_guard lock(imagesMutex_);
    if (index < 0 || index >= static_cast<int64_t>(images_.size()))
        return nullptr;
    return images_[static_cast<size_t>(index)];
}

void KDQuartzObject::addImages(std::vector<KDImagePtr> cells)
{
    if (cells.empty())
        return;
    mv::Change change;
    change.kind = mv::ChangeKind::Insertion;
    {
        std::lock_guard lock(imagesMutex_);
        for (auto& cell : cells) {
            MV_CHECK(cell != nullptr);
            // The size grows with each append, so the indexes are the final places: three cells
            // added to a list of 2 get 2, 3 and 4. The lock spans the loop to keep them
            // consecutive.
            change.indexes.push_back(static_cast<int64_t>(images_.size()));
            change.newItems.emplace_back(cell);
            images_.push_back(cell);
        }
    }
    notify(QStringLiteral("images"), change);
    resetPosition();
}

QStringList KDQuartzObject::imagePathsWithRange(int64_t location, int64_t length) const
{
    const QStringList paths = imagePaths();
    MV_CHECK(location >= 0 && length >= 0 && location + length <= paths.size());
    return paths.mid(location, length);
}

// ---- rectangles and names -------------------------------------------------------------------

QRectF KDQuartzObject::zoomBeginPositionAccordingImage(QSize picture, const QRectF& begin)
{
    if (picture.width() <= 0 || picture.height() <= 0)
        return {};
    // Takes and answers shares of the picture's size, passing through pixels in single precision.
    // A start of x 0.2 and width 0.5 gives x 0.25 and width 0.4, the same centre at 80 percent of
    // the size.
    const auto w = static_cast<float>(picture.width());
    const auto h = static_cast<float>(picture.height());
    const float x = static_cast<float>(begin.x()) * w;
    const float y = static_cast<float>(begin.y()) * h;
    const float bw = static_cast<float>(begin.width()) * w;
    const float bh = static_cast<float>(begin.height()) * h;
    return QRectF((x + 0.1f * bw) / w, (y + 0.1f * bh) / h, 0.8f * bw / w, 0.8f * bh / h);
}

// The whole picture inset by a tenth reads "[0.100000,0.100000,[0.800000*0.800000]]".
QString KDQuartzObject::rectDescription(const QRectF& rect)
{
    return QStringLiteral("[%1,%2,[%3*%4]]")
        .arg(rect.x(), 0, 'f', 6)
        .arg(rect.y(), 0, 'f', 6)
        .arg(rect.width(), 0, 'f', 6)
        .arg(rect.height(), 0, 'f', 6);
}

bool KDQuartzObject::isKenburns() const
{
    return quartzName() == QuartzManager::kenburnsName();
}

bool KDQuartzObject::isNoneEffect() const
{
    return quartzName() == QuartzManager::noneEffectName();
}

// A Ken Burns effect with one photo also counts as a motion, which is why resetPosition asks for
// Ken Burns first.
bool KDQuartzObject::isMotion() const
{
    return needImageCount() == 1 && !isVideo() && !isNoneEffect();
}

void KDQuartzObject::replaceQuartzName(const QString& name)
{
    // The old name has to be tested before it is replaced, as an object already named "None" is no
    // motion. The rectangles are cleared here because resetPosition leaves them alone for "None".
    if (isMotion() && name == QuartzManager::noneEffectName()) {
        setBeginPosition(QRectF());
        setEndPosition(QRectF());
    }
    setQuartzName(name);
    resetPosition();
}

// The first cell decides; without one nothing changes. Other names with two or more photos, and
// video clips under other names, match none of the three cases and keep their rectangles.
void KDQuartzObject::resetPosition()
{
    if (isKenburns()) {
        const KDImagePtr cell = firstImage();
        if (!cell)
            return;
        const QRectF cellBegin = cell->beginPosition();
        if (!cellBegin.isEmpty()) {
            // An equal start counts as already placed, so the end rectangle and the easing are
            // left as they are too.
            if (cellBegin == beginPosition())
                return;
            setInterpolation(cell->interpolation());
            setBeginPosition(cellBegin);
            setEndPosition(cell->endPosition());
            return;
        }
        const QSize picture = cell->pictureSize();
        const QRectF begin = cell->cropRect().isEmpty() ? KDImage::defaultCropRect(picture) : cell->cropRect();
        setBeginPosition(begin);
        setEndPosition(zoomBeginPositionAccordingImage(picture, begin));
        // Stored in the cell as well, so that a later reset, here or in another object sharing the
        // cell, takes up the same rectangles instead of deriving them again.
        cell->setBeginPosition(beginPosition());
        cell->setEndPosition(endPosition());
        return;
    }
    if (isMotion()) {
        const KDImagePtr cell = firstImage();
        if (!cell)
            return;
        const QRectF rect = KDImage::defaultMotionPosition(cell->pictureSize());
        // Start and end are the same rectangle, and it replaces whatever the cell held before.
        setBeginPosition(rect);
        setEndPosition(rect);
        cell->setBeginPosition(rect);
        cell->setEndPosition(rect);
        return;
    }
    if (isNoneEffect()) {
        const KDImagePtr cell = firstImage();
        if (!cell)
            return;
        if (JYConfig::autoCrop())
            cell->useBeginPositionAsCropRect();
        else
            cell->fixImage();
    }
}
