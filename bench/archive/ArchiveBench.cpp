// Saving and opening a project of 1000 effect objects (photos with motions and transitions, as
// the storyboard lays them), each the median of several runs.

#include <KDSlideshow.h>
#include <ProjectArchive.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "../support/BenchTiming.h"

namespace {

// Lays out motions (even i, one image) and transitions (odd i, two images) that share cells:
// object 0 shows cell 0, transition 1 goes from cell 0 to cell 1, motion 2 shows cell 1 again. The
// archive therefore has to handle many repeated references to one image, not just 1000 separate
// objects.
KDSlideshowPtr project(int objects)
{
    auto slideshow = std::make_shared<KDSlideshow>();
    std::vector<KDObjectPtr> items;
    KDImagePtr previous;
    double t = 0;
    for (int i = 0; i < objects; ++i) {
        auto object = std::make_shared<KDQuartzObject>();
        const bool transition = i % 2 == 1;
        object->setQuartzName(transition ? QStringLiteral("Dissolve") : QStringLiteral("Ken Burns"));
        object->setNeedImageCount(transition ? 2 : 1);
        auto cell = std::make_shared<KDImage>();
        cell->setPath(QStringLiteral("/home/user/Pictures/holiday/IMG_%1.jpg").arg(i, 5, 10, QLatin1Char('0')));
        cell->setCropRect({0, 0.1875, 1, 0.625});
        cell->setBeginPosition({0, 0.1875, 1, 0.625});
        cell->setEndPosition({0.1, 0.25, 0.8, 0.5});
        if (transition)
            object->setImages({previous, cell});
        else
            object->setImages({previous && i > 0 ? previous : cell});
        // Whatever this object ends on is what the next one starts from. A motion after the first
        // takes previous, not its own new cell, so the photo numbers in use run 0, 1, 3, 5 and so
        // on.
        if (!transition)
            previous = object->lastImage();
        else
            previous = cell;
        object->setBeginPosition({0, 0.1875, 1, 0.625});
        object->setTrackStart(t);
        object->setDuration(4);
        t += 4;
        items.push_back(object);
    }
    slideshow->videoTrack()->setMedias(std::move(items));
    for (int i = 0; i < 20; ++i)
        slideshow->audioTrackAtIndex(0)->addAudio(QStringLiteral("/music/track%1.mp3").arg(i), 180);
    return slideshow;
}

} // namespace

int main()
{
    const auto slideshow = project(1000);
    QByteArray data;
    // data keeps the bytes of the last run and is what the opening below reads, so the saving has
    // to come first.
    const double save = bench::medianMs(9, [&] { data = ProjectArchive::encodeDocument({slideshow}, QStringLiteral("1.0")).value(); });
    bool opened = true;
    // After one failed run the && skips the decoding in the runs that follow, which would make the
    // median meaningless; the check below returns before any figure is printed.
    const double open = bench::medianMs(9, [&] { opened = opened && ProjectArchive::decodeDocument(data).ok(); });
    if (!opened) {
        std::fprintf(stderr, "the project did not open\n");
        return 1;
    }
    std::printf("archive-bytes: %lld\n", static_cast<long long>(data.size()));
    std::printf("save-1000-objects-ms: %.2f\n", save);
    std::printf("open-1000-objects-ms: %.2f\n", open);
    return 0;
}
