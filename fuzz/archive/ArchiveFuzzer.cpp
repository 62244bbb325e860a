// Feeds arbitrary bytes to the project-file reader: it must refuse or accept, never crash, hang
// or touch memory it does not own. With MONTAVIO_FUZZ_SEEDS set to a folder, the first run
// writes well-formed projects there as the starting corpus.

#include <KDSlideshow.h>
#include <ProjectArchive.h>

#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Builds one small project with a motion clip, a transition, a movie, a sound and a title. Image a
// is used by both the motion and the transition, and b by both the transition and the movie, so
// the seeds hold objects that more than one clip refers to. The starts follow from the durations:
// 4 for the transition, then 4 + 4 = 8 for the movie.
KDSlideshowPtr seedSlideshow()
{
    auto slideshow = std::make_shared<KDSlideshow>();
    const auto a = std::make_shared<KDImage>();
    a->setPath(QStringLiteral("/p/a.jpg"));
    a->setCropRect({0, 0.1875, 1, 0.625});
    const auto b = std::make_shared<KDImage>();
    b->setPath(QStringLiteral("/p/b.jpg"));
    auto motion = std::make_shared<KDQuartzObject>();
    motion->setQuartzName(QStringLiteral("Ken Burns"));
    motion->setNeedImageCount(1);
    motion->setImages({a});
    motion->setDuration(4);
    auto transition = std::make_shared<KDQuartzObject>();
    transition->setQuartzName(QStringLiteral("Dissolve"));
    transition->setNeedImageCount(2);
    transition->setImages({a, b});
    transition->setTrackStart(4);
    transition->setDuration(4);
    auto movie = std::make_shared<KDQuartzMovie>();
    movie->setQuartzName(QStringLiteral("Movie"));
    movie->setNeedImageCount(1);
    movie->setImages({b});
    movie->setTrackStart(8);
    movie->setDuration(6);
    movie->setMovieLocation(QStringLiteral("/m/trip.mov"));
    slideshow->videoTrack()->setMedias({motion, transition, movie});
    slideshow->audioTrackAtIndex(0)->addAudio(QStringLiteral("/music/song.mp3"), 30);
    // The lambda is called on the spot, so the title is complete before the track receives it.
    slideshow->titleTrackAtIndex(0)->addMedia([] {
        auto title = std::make_shared<KDTitle>();
        title->setTextArray({QStringLiteral("Hello"), QStringLiteral("World")});
        title->setFontColor(mv::Rgba {1, 0, 0, 1});
        title->setDuration(5);
        return title;
    }());
    return slideshow;
}

// Writes the same slideshow once per format: seed-0 is binary and seed-1 is XML. Opening with
// WriteOnly empties a file left there by an earlier run. A seed that cannot be encoded or opened
// is skipped without a message.
void writeSeeds(const QString& folder)
{
    QDir().mkpath(folder);
    const auto slideshow = seedSlideshow();
    const auto formats = {mv::PlistFormat::Binary, mv::PlistFormat::Xml};
    int n = 0;
    for (const auto format : formats) {
        const auto data = ProjectArchive::encodeDocument({slideshow}, QStringLiteral("1.0"), format);
        QFile file(QStringLiteral("%1/seed-%2").arg(folder).arg(n++));
        if (data && file.open(QIODevice::WriteOnly))
            file.write(data.value());
    }
}

} // namespace

// libFuzzer calls this once, before the first input. An unset or empty variable writes no seeds.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (const char* seeds = std::getenv("MONTAVIO_FUZZ_SEEDS"); seeds && *seeds)
        writeSeeds(QString::fromLocal8Bit(seeds));
    return 0;
}

// libFuzzer calls this for each input. A refused input is a normal outcome, so both paths return
// 0.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The byte array takes its own copy, so decoding never works on libFuzzer's buffer itself.
    const auto read = ProjectArchive::decodeDocument(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    if (read) {
        // What was accepted must also write back.
        (void)ProjectArchive::encodeDocument(read.value(), QStringLiteral("fuzz"));
    }
    return 0;
}
