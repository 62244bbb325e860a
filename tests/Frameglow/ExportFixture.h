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
#include <QImage>

#include <gtest/gtest.h>

#include <memory>

class ExportSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>()); }
    void TearDown() override { mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>()); }
};

// Gives `slideshow` one motion of a small photo file written in `folder`.
inline void addOnePhotoMotion(KDSlideshow& slideshow, const QString& folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("photo.jpg"));
    QImage picture(32, 24, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(path, "JPG"));
    auto cell = std::make_shared<KDImage>();
    cell->setPath(path);
    auto motion = std::make_shared<KDQuartzObject>();
    motion->setNeedImageCount(1);
    motion->setDuration(4);
    motion->addImage(cell);
    slideshow.videoTrack()->addMedia(motion);
}
