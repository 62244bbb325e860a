#pragma once
// Common ground of the build sheet's tests: an empty in-memory settings store for each test,
// and a one-photo project to build.

#include <KDImage.h>
#include <KDQuartzObject.h>
#include <KDSlideshow.h>
#include <KDVideoTrack.h>
#include <UserDefaults.h>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>

class ExportSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>()); }
    void TearDown() override { mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>()); }
};

// Gives `slideshow` one motion of a photo file made (empty) in `folder`.
inline void addOnePhotoMotion(KDSlideshow& slideshow, const QString& folder)
{
    QFile photo(QDir(folder).filePath(QStringLiteral("photo.jpg")));
    ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
    auto cell = std::make_shared<KDImage>();
    cell->setPath(photo.fileName());
    auto motion = std::make_shared<KDQuartzObject>();
    motion->setNeedImageCount(1);
    motion->setDuration(4);
    motion->addImage(cell);
    slideshow.videoTrack()->addMedia(motion);
}
