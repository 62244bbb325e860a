/*
 * Puts the process-wide settings, effect catalogue, random source and movie readers into a known
 * state for each test, and turns a track into strings that are easy to compare. SetUp writes the
 * bundle before it resets QuartzManager, and TearDown undoes the global hooks before the base
 * class cleans up. Tests change the effect option themselves and may set draw_ to steer the next
 * pick.
 */
#pragma once
// A video track test: in-memory settings with the first-launch durations (4 s), a skin bundle
// with a small effect catalogue, photos sized by their names, and movies whose length is in
// their names ("/movies/clip10.mov" lasts 10 s; "/movies/broken.mov" cannot be measured).
// Random picks come from a counter the test can set.

#include "BundleFixture.h"
#include "ModelFixture.h"
#include "StoryboardChecker.h"

#include <KDVideoTrack.h>
#include <ProcessRandom.h>
#include <QRegularExpression>
#include <QuartzManager.h>
#include <ResourceBundle.h>

class VideoTrackTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        JYConfig::setImageDefaultDuration(4);
        JYConfig::setTransitionDefaultDuration(4);
        const QString bundle = fixture_.makeBundle(QStringLiteral("skin"), QStringLiteral("com.skin"));
        // SetUp runs on the complete object, so a derived fixture's catalogue() is the one written
        // here.
        BundleFixture::writeFile(bundle + QStringLiteral("/EffectConfigure.plist"), catalogue().toUtf8());
        for (const char* name : { "Fade", "Wipe", "Album", "Trio", "ZoomIn", "None", "Ken Burns", "Movie" })
            BundleFixture::writeFile(bundle + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".qtz"));
        ResourceBundle::setSearchFolders({ fixture_.root() });
        // Released after the catalogue is written, so that effects held from an earlier test are
        // not used in its place. A test that rewrites the file has to release again.
        QuartzManager::releaseAll();
        QuartzManager::useVersion(2);
        // The picks run 0, 1, 2 and so on. The lambda holds this, so TearDown must replace it
        // before the fixture is destroyed.
        setProcessRandomSource([this] { return draw_++; });
        ModelServices::setMovieInfoReader([](const QString& path) {
            MovieFileInfo info;
            // The fraction needs a digit after the dot: clip2.5.mov gives 2.5, while clip10.mov
            // stops at 10 and leaves the extension out.
            const auto match = QRegularExpression(QStringLiteral("clip(\\d+(\\.\\d+)?)")).match(path);
            if (!match.hasMatch())
                return info;
            info.readable = info.hasVideo = info.hasAudio = true;
            info.durationSeconds = match.captured(1).toDouble();
            info.soundStreams = { QStringLiteral("Main") };
            // The one sound stream has index 1, not 0, so a test can tell a stream's index from
            // its place in the list.
            info.soundStreamIndexes = { 1 };
            return info;
        });
        ModelServices::setMovieThumbnailMaker([](const QString&, QSize) {
            QImage picture(8, 6, QImage::Format_RGB32);
            picture.fill(Qt::darkGray);
            return picture;
        });
    }
    void TearDown() override
    {
        // An empty source hands random numbers back to the process's own generator.
        setProcessRandomSource({});
        QuartzManager::releaseAll();
        ResourceBundle::setSearchFolders({});
        ModelTest::TearDown();
    }

    // Transitions "Fade" and "Wipe", the four-photo theme "Album", motion "ZoomIn".
    virtual QString catalogue() const
    {
        // imageCountKey is the number of photos an effect needs: one for a motion, two for a
        // transition, more for a theme.
        return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
 <key>Transition</key><dict>
   <key>Fade</key><dict><key>imageCountKey</key><integer>2</integer></dict>
   <key>Wipe</key><dict><key>imageCountKey</key><integer>2</integer></dict>
 </dict>
 <key>Themes</key><dict>
   <key>Album</key><dict><key>imageCountKey</key><integer>4</integer></dict>
 </dict>
 <key>Motion</key><dict>
   <key>ZoomIn</key><dict><key>imageCountKey</key><integer>1</integer></dict>
 </dict>
 <key>Others</key><dict>
   <key>None</key><dict><key>imageCountKey</key><integer>1</integer></dict>
   <key>Ken Burns</key><dict><key>imageCountKey</key><integer>1</integer></dict>
 </dict>
</dict></plist>)");
    }

    static QString photo(int n) { return QStringLiteral("/photos/p%1-2000x1500.jpg").arg(n); }
    // Joins the effect names in track order, for example "Ken Burns,Fade,Ken Burns".
    static std::string names(const KDVideoTrack& track)
    {
        QStringList list;
        for (int64_t i = 0; i < track.quartzObjectCount(); ++i)
            list << track.quartzObjectAtIndex(i)->quartzName();
        return list.join(QLatin1Char(',')).toStdString();
    }
    // The photo numbers each object shows, e.g. "1|1,2|2".
    static std::string photos(const KDVideoTrack& track)
    {
        QStringList objects;
        for (int64_t i = 0; i < track.quartzObjectCount(); ++i) {
            QStringList cells;
            for (const auto& cell : track.quartzObjectAtIndex(i)->images()) {
                // The first alternative finds a photo's number in /p12-; the second finds the
                // clip's name in the path of its thumbnail, which carries _movie_flag_.
                const auto match = QRegularExpression(QStringLiteral("/p(\\d+)-|/([A-Za-z0-9]+)-[0-9a-f]+_movie_flag_"))
                                       .match(cell->path());
                // An empty first capture means that the cell is a clip's thumbnail, written as
                // m:clip10.
                cells << (match.captured(1).isEmpty() ? QStringLiteral("m:") + match.captured(2) : match.captured(1));
            }
            objects << cells.join(QLatin1Char(','));
        }
        return objects.join(QLatin1Char('|')).toStdString();
    }

    BundleFixture fixture_;
    // The next random pick; setting it back to 0 repeats the series.
    int draw_ = 0;
};
