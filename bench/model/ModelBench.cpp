// Storyboard figures: appending 500 large photos (header reads only) with transitions and Ken
// Burns motions, the reports one observer of every object and cell receives when the last photo
// of a 1000-object storyboard is deleted and when ten selected photos across it are deleted in
// one edit, and one undo copy of a 1000-object track. Prints "name: value" lines, the copy last.

#include <JYConfig.h>
#include <KDEditScope.h>
#include <KDVideoTrack.h>
#include <PropertyList.h>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QuartzManager.h>
#include <ResourceBundle.h>
#include <UserDefaults.h>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// A skin bundle with two transitions, so that every appended photo draws a real name.
bool makeSkin(const QString& root)
{
    const QString skin = root + QStringLiteral("/skin");
    if (!QDir().mkpath(skin))
        return false;
    if (!mv::writePropertyListFile(skin + QStringLiteral("/Bundle.plist"),
            QVariantMap { { QStringLiteral("identifier"), QStringLiteral("com.skin") } }, mv::PlistFormat::Xml))
        return false;
    const QByteArray list = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
 <key>Transition</key><dict>
   <key>Fade</key><dict><key>imageCountKey</key><integer>2</integer></dict>
   <key>Wipe</key><dict><key>imageCountKey</key><integer>2</integer></dict>
 </dict>
 <key>Others</key><dict>
   <key>None</key><dict><key>imageCountKey</key><integer>1</integer></dict>
   <key>Ken Burns</key><dict><key>imageCountKey</key><integer>1</integer></dict>
 </dict>
</dict></plist>)";
    if (!writeFile(skin + QStringLiteral("/EffectConfigure.plist"), list))
        return false;
    for (const char* name : { "Fade", "Wipe", "None", "Ken Burns" }) {
        if (!writeFile(skin + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".qtz"), "x"))
            return false;
    }
    ResourceBundle::setSearchFolders({ root });
    return true;
}

// Counts every report, whatever its key.
struct CountingObserver final : mv::Observer {
    void observeValue(const QString&, mv::Observable&, const mv::Change&) override { ++reports; }
    long long reports = 0;
};

// The reports one observer of the track, its objects and their cells receives while `edit`
// changes a copy of `track`.
long long reportsPerEdit(const KDVideoTrack& original, const std::function<void(KDVideoTrack&)>& edit)
{
    const auto track = std::static_pointer_cast<KDVideoTrack>(original.copy());
    CountingObserver observer;
    std::vector<KDObjectPtr> observed = track->medias();
    for (int64_t i = 0; i < track->quartzObjectCount(); ++i) {
        for (const auto& cell : track->quartzObjectAtIndex(i)->images())
            observed.push_back(cell);
    }
    track->addObserver(&observer);
    for (const auto& item : observed)
        item->addObserver(&observer);
    edit(*track);
    for (const auto& item : observed)
        item->removeObserver(&observer);
    track->removeObserver(&observer);
    return observer.reports;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>());
    JYConfig::setEffectOption(5);
    JYConfig::setImageDefaultDuration(4);
    JYConfig::setTransitionDefaultDuration(4);

    QTemporaryDir folder;
    if (!folder.isValid() || !makeSkin(folder.path())) {
        std::fprintf(stderr, "cannot prepare the temporary folder\n");
        return 1;
    }
    const QString photo = folder.filePath(QStringLiteral("photo-6000x4000.jpg"));
    QImage picture(6000, 4000, QImage::Format_RGB32);
    picture.fill(QColor(90, 120, 150));
    if (!picture.save(photo, "JPG", 85)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(photo));
        return 1;
    }
    picture = QImage();

    KDVideoTrack track;
    QElapsedTimer timer;
    timer.start();
    for (int n = 0; n < 500; ++n)
        track.addImage(photo);
    const double addMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    if (track.quartzObjectAtIndex(0)->beginPosition().isEmpty()) {
        std::fprintf(stderr, "the photo's size could not be read\n");
        return 1;
    }
    std::printf("add-500-photos-objects: %lld\n", static_cast<long long>(track.quartzObjectCount()));
    std::printf("add-500-photos-ms: %.2f\n", addMs);

    while (track.quartzObjectCount() < 1000)
        track.addQuartzObject(track.newMotion(KDImage::imageFromFile(photo), track.duration()));
    std::printf("reports-per-delete-1000: %lld\n",
        reportsPerEdit(track, [](KDVideoTrack& t) { t.deleteImageAtIndex(t.quartzObjectCount() - 1, 0); }));
    // Ten selected photos, each with its motion, deleted from the last one down as one edit.
    std::printf("reports-per-delete-10-of-1000: %lld\n", reportsPerEdit(track, [](KDVideoTrack& t) {
        KDEditScope edit;
        for (int64_t index = 900; index >= 0; index -= 100)
            t.deleteImageAtIndex(index, 0);
    }));

    std::vector<double> copies;
    for (int run = 0; run < 5; ++run) {
        timer.restart();
        const auto copy = track.copy();
        copies.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        if (copy->countOfMedias() != 1000)
            return 1;
    }
    std::sort(copies.begin(), copies.end());
    std::printf("track-copy-1000-ms: %.3f\n", copies[copies.size() / 2]);
    return 0;
}
