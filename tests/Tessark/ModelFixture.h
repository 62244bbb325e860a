/*
 * Gives each model test known process-wide settings and services, and takes the fake readers away
 * afterwards so that they cannot leak into tests without this fixture. A separate helper compares
 * rectangles.
 */
#pragma once
// Common ground of the model tests: in-memory settings, a 1.6 screen, and photos whose size is
// written in their names ("/photos/2000x4000.jpg" is 2000 by 4000 pixels).

#include <JYConfig.h>
#include <ModelServices.h>
#include <UserDefaults.h>

#include <QRegularExpression>

#include <gtest/gtest.h>

class ModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>());
        ModelServices::setScreenAspect(1.6);
        ModelServices::setPhotoSizeReader([](const QString& path) {
            const auto match = QRegularExpression(QStringLiteral("(\\d+)x(\\d+)")).match(path);
            // A name without a size gives an invalid QSize, as for a file that is no photo.
            return match.hasMatch() ? QSize(match.captured(1).toInt(), match.captured(2).toInt()) : QSize();
        });
    }
    void TearDown() override
    {
        ModelServices::setPhotoSizeReader({});
        // Set by single tests and not by SetUp, but cleared here for all of them.
        ModelServices::setMovieThumbnailMaker({});
        ModelServices::setMovieInfoReader({});
    }
};

// Compares each side with a tolerance, because computed rectangles carry rounding.
inline void expectRect(const QRectF& actual, const QRectF& expected, double tolerance = 1e-6)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
    EXPECT_NEAR(actual.width(), expected.width(), tolerance);
    EXPECT_NEAR(actual.height(), expected.height(), tolerance);
}
