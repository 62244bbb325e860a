#pragma once
// An effect object of the storyboard: a composition of the catalogue named by quartzName that
// consumes needImageCount photo cells (1 a motion, the Ken Burns motion or "None"; 2 a
// transition; 3 or more a theme), its cells (shared with its neighbours), and the Ken Burns
// start and end rectangles with their easing.
//
// The cell list has its own lock, held for one change; observers hear of list changes after it
// is released. Observed keys after the base's, with their values: "quartzName" QString,
// "needImageCount" qint64, "images" (list changes; items KDImagePtr; a whole new list as a
// setting of std::vector<KDImagePtr>), "beginPosition" and "endPosition" QRectF,
// "interpolation" qint64.

#include "KDImage.h"

#include <IndexSet.h>

#include <QRectF>
#include <QStringList>

#include <mutex>
#include <vector>

class KDQuartzObject : public KDObject {
public:
    KDQuartzObject() = default;

    QStringList observedKeys() const override;
    // Copies share the cells: the new object's list holds the very same cell objects.
    std::shared_ptr<KDObject> copy() const override;
    void copyFromSource(const KDObject& source) override;

    // ---- cells ----
    std::vector<KDImagePtr> images() const;
    void setImages(std::vector<KDImagePtr> cells);
    int64_t countOfImages() const;
    KDImagePtr objectInImagesAtIndex(int64_t index) const;
    void insertObjectInImagesAtIndex(KDImagePtr cell, int64_t index);
    void removeObjectFromImagesAtIndex(int64_t index);
    void replaceObjectInImagesAtIndex(int64_t index, KDImagePtr cell);

    // Appends a cell; the object must not be full (a programming error otherwise).
    void addImage(KDImagePtr cell);
    // Inserts a cell; when the object was full, its last cell falls off and is answered.
    KDImagePtr insertImageAtIndex(KDImagePtr cell, int64_t index);
    void replaceFirstImageWithImage(KDImagePtr cell);
    // The object must be full (a programming error otherwise).
    void replaceLastImageWithImage(KDImagePtr cell);
    // An index past the end appends.
    void replaceImageAtIndex(int64_t index, KDImagePtr cell);
    KDImagePtr firstImage() const;
    KDImagePtr lastImage() const;
    void removeAllImages();
    QStringList imagePaths() const;
    std::vector<KDImagePtr> imagesWithRange(int64_t location, int64_t length) const;
    void removeImageAtIndex(int64_t index);
    int64_t imageCount() const { return countOfImages(); }
    KDImagePtr imageAtIndex(int64_t index) const;
    bool hasEnoughImages() const { return imageCount() == needImageCount(); }
    bool needTransition() const { return needImageCount() == 2; }
    bool isLastIndex(int64_t index) const { return needImageCount() == index + 1; }
    // Appends all the cells at once, whatever the count.
    void addImages(std::vector<KDImagePtr> cells);
    QStringList imagePathsWithRange(int64_t location, int64_t length) const;

    // ---- rectangles and names ----
    // The start rectangle inset by a tenth of its size on each side, in the picture's pixels.
    static QRectF zoomBeginPositionAccordingImage(QSize picture, const QRectF& begin);
    static QString rectDescription(const QRectF& rect);
    // Places the Ken Burns and motion rectangles after the cells or the name changed.
    void resetPosition();

    virtual bool isVideo() const { return false; }
    bool isKenburns() const;
    bool isMotion() const;
    bool isNoneEffect() const;
    void replaceQuartzName(const QString& name);

    QRectF beginPosition() const { return read(beginPosition_); }
    void setBeginPosition(const QRectF& rect) { write(QStringLiteral("beginPosition"), beginPosition_, rect); }
    QRectF endPosition() const { return read(endPosition_); }
    void setEndPosition(const QRectF& rect) { write(QStringLiteral("endPosition"), endPosition_, rect); }
    qint64 interpolation() const { return read(interpolation_); }
    void setInterpolation(qint64 value) { write(QStringLiteral("interpolation"), interpolation_, value); }
    QString quartzName() const { return read(quartzName_); }
    void setQuartzName(const QString& name) { write(QStringLiteral("quartzName"), quartzName_, name); }
    qint64 needImageCount() const { return read(needImageCount_); }
    void setNeedImageCount(qint64 count) { write(QStringLiteral("needImageCount"), needImageCount_, count); }

protected:
    // This object's fields and cells into a fresh copy, without notifications.
    void copyObjectInto(KDQuartzObject& target) const;

private:
    void notifyImages(mv::ChangeKind kind, int64_t index, KDImagePtr oldCell, KDImagePtr newCell);

    QRectF beginPosition_;
    QRectF endPosition_;
    qint64 interpolation_ = 0;
    QString quartzName_;
    qint64 needImageCount_ = 0;

    mutable std::recursive_mutex imagesMutex_;
    std::vector<KDImagePtr> images_;
};

using KDQuartzObjectPtr = std::shared_ptr<KDQuartzObject>;
