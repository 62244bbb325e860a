#pragma once
// The project the fault tests edit and save: photos of the photo folder (photo-0.png to
// photo-2.png in turn), two seconds each, without motions.

#include <KDImage.h>
#include <KDQuartzObject.h>
#include <KDSlideshow.h>
#include <KDVideoTrack.h>

#include <QDir>
#include <QString>

#include <memory>
#include <vector>

inline KDSlideshowPtr photoProject(const QString& photoFolder, int photos)
{
    auto slideshow = std::make_shared<KDSlideshow>();
    std::vector<KDObjectPtr> items;
    for (int i = 0; i < photos; ++i) {
        auto object = std::make_shared<KDQuartzObject>();
        object->setQuartzName(QStringLiteral("None"));
        object->setNeedImageCount(1);
        auto cell = std::make_shared<KDImage>();
        cell->setPath(QDir(photoFolder).filePath(QStringLiteral("photo-%1.png").arg(i % 3)));
        object->setImages({cell});
        object->setTrackStart(2.0 * i);
        object->setDuration(2);
        items.push_back(object);
    }
    slideshow->videoTrack()->setMedias(std::move(items));
    slideshow->videoTrack()->setImageCellCount(photos);
    return slideshow;
}
