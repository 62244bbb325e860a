/*
 * Builds a model of effects and clips and turns it into composers that tests can load, render and
 * inspect. Tests make cells from generated photos, group them into effects or movies and add these
 * to the model; loadAll() then has the track update its whole range. The same Storyboard object is
 * the track's data source, so composers, renderers, photo objects and neighbours come from its
 * overrides. Its public fields are the settings for those answers and need to be set before the
 * load that should use them.
 */
#pragma once
// A small storyboard for render tests: a model track of effect objects and movie clips, a render
// video track bound to it, and the data source that makes the composers and their photo objects
// the way the application does, with recording renderers from a tiny catalogue of compositions.

#include "PhotoObjects.h"
#include "RecordingRenderer.h"

#include <GFImage.h>
#include <GFVideoComposer.h>
#include <GFVideoTrack.h>
#include <GFVideoTrackDataSource.h>
#include <KDQuartzMovie.h>
#include <KDQuartzObject.h>
#include <KDTrack.h>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <functional>
#include <map>
#include <mutex>
#include <set>

namespace storyboard {

// A photo whose four quarters have their own colours: lower left red, lower right green, upper
// left blue, upper right white.
inline QImage quarterPhoto(QSize size)
{
    QImage photo(size, QImage::Format_RGB32);
    QPainter painter(&photo);
    // Image rows run downwards, so the lower quarters start at row h. The right and lower parts
    // take the remainder of an odd size: a width of 5 splits into 2 and 3.
    const int w = size.width() / 2;
    const int h = size.height() / 2;
    painter.fillRect(0, h, w, size.height() - h, Qt::red);
    painter.fillRect(w, h, size.width() - w, size.height() - h, Qt::green);
    painter.fillRect(0, 0, w, h, Qt::blue);
    painter.fillRect(w, 0, size.width() - w, h, Qt::white);
    return photo;
}

// The input names of a composition with `count` photos: for 2, Percent, Image0 and Image1.
inline QStringList photoInputs(int count)
{
    QStringList keys { QStringLiteral("Percent") };
    for (int i = 0; i < count; ++i)
        keys << QStringLiteral("Image%1").arg(i);
    return keys;
}

class Storyboard final : public GFVideoTrackDataSource {
public:
    Storyboard()
    {
        // Motions frame their photo with the start and end rectangles, Ken Burns with its easing too.
        const QStringList framing { "Begin_X", "Begin_Y", "Begin_W", "Begin_H", "End_X", "End_Y", "End_W", "End_H" };
        // These lists decide what a RecordingRenderer accepts: its setValue() returns false for a
        // key that is not listed.
        inputs[QStringLiteral("Zoom")] = photoInputs(1) + framing;
        inputs[QStringLiteral("Ken Burns")] = photoInputs(1) + framing + QStringList { "Interpolation" };
        inputs[QStringLiteral("Fade")] = photoInputs(2);
        inputs[QStringLiteral("Theme3")] = photoInputs(3);
        inputs[QStringLiteral("Cube4")] = photoInputs(4);
        inputs[QStringLiteral("Movie")] = QStringList { "Movie_Location", "Playing", "SubtitleIndex", "PluginSubtitle",
            "Rotation", "AutoRendering" };
        // Only this name has an entry here, so actualNeedImageCountOfTransition() answers 0 for
        // the others unless a test adds them.
        imageCounts[QStringLiteral("Cube4")] = 4;
        // The track knows its data source before it starts observing the model, so a change it
        // hears of finds the source in place.
        track->setDatasource(this);
        model->addObserver(track.get());
        track->setObservedObj(model);
    }
    // Releases the track while its data source is still whole. Left to the member order, photos_,
    // made_ and mutex_ would be destroyed before the track, although the overrides use them.
    ~Storyboard() override { track.reset(); }

    // ---- building the model ----
    QString photo(const QString& name, QSize size = { 200, 100 })
    {
        // The name alone decides the path, so a second photo of the same name replaces the first
        // one's file, whatever its size.
        const QString path = folder.filePath(name + QStringLiteral(".png"));
        quarterPhoto(size).save(path);
        return path;
    }
    KDImagePtr cell(const QString& name, QSize size = { 200, 100 })
    {
        auto cell = std::make_shared<KDImage>();
        cell->setPath(photo(name, size));
        return cell;
    }
    static KDQuartzObjectPtr effect(const QString& name, double start, double length, std::vector<KDImagePtr> cells)
    {
        auto object = std::make_shared<KDQuartzObject>();
        object->setQuartzName(name);
        // The count has to be taken before the cells are moved into the object below.
        object->setNeedImageCount(static_cast<qint64>(cells.size()));
        object->setTrackStart(start);
        object->setDuration(length);
        object->addImages(std::move(cells));
        return object;
    }
    // The clip shows `length` seconds of its movie from trimStart on: with trimStart 2 and length
    // 3, trimStop is 5. realTrackStart is passed separately and need not equal start.
    static KDQuartzMoviePtr movie(
        double start, double length, KDImagePtr thumbnail, double realTrackStart, double trimStart)
    {
        auto clip = std::make_shared<KDQuartzMovie>();
        clip->setQuartzName(QStringLiteral("Movie"));
        clip->setNeedImageCount(1);
        clip->setTrackStart(start);
        clip->setDuration(length);
        clip->setMovieLocation(QStringLiteral("/movies/clip.mp4"));
        clip->setRealTrackStart(realTrackStart);
        clip->setTrimStart(trimStart);
        clip->setTrimStop(trimStart + length);
        clip->addImages({ std::move(thumbnail) });
        return clip;
    }
    void add(KDObjectPtr object) { model->addMedia(std::move(object)); }
    void loadAll() { track->updateDataFromRange({ 0, static_cast<uint64_t>(track->countOfObjects()) }, true); }

    GFVideoComposerPtr composer(int64_t index) const { return track->composerAtIndex(index); }
    // The recording renderer a loaded composer holds.
    static RecordingRenderer& recorder(const GFVideoComposer& composer)
    {
        // An unchecked cast: it holds for renderers made by rendererForComposer() itself, not for
        // those of a makeRenderer hook, and the composer must already have its renderer.
        return static_cast<RecordingRenderer&>(*composer.renderer());
    }
    // Model changes hand their reloads to the render threads: waits until those have run.
    void settle() const { track->waitForModelChanges(); }
    // Waits until the work handed to a composer's thread so far has run.
    static void drain(GFVideoComposer& composer)
    {
        // An empty job, queued for the sake of the wait alone.
        composer.performOnRenderThread([] {}, true);
    }
    int renderersMade(const QString& name) const
    {
        std::lock_guard lock(mutex_);
        return made_.count(name) ? made_.at(name) : 0;
    }

    // ---- the data source ----
    std::shared_ptr<GFVideoComposer> videoComposerAtIndex(int64_t index) override
    {
        // Copies the object's present values into a new composer and links the two at the end. The
        // model must hold KDQuartzObjects, as the result of the cast is used directly.
        const auto object = std::dynamic_pointer_cast<KDQuartzObject>(model->mediaAtIndex(index));
        auto composer = std::make_shared<GFVideoComposer>();
        composer->setTrackStart(object->trackStart());
        composer->setDuration(object->duration());
        composer->setQuartzName(object->quartzName());
        // Any count other than 1, 0 included, means several photos; isVideo() matters for a single
        // image alone. A Fade of two cells is kSeveralPhotosType, a Zoom of one cell
        // kOnePhotoType.
        composer->setQtzType(object->needImageCount() != 1 ? GFVideoComposer::kSeveralPhotosType
                : object->isVideo()                        ? GFVideoComposer::kMovieType
                                                           : GFVideoComposer::kOnePhotoType);
        composer->setNeedImageCount(object->needImageCount());
        // Two separate counts: the one above comes from the object, this one from imageCounts by
        // name. A Cube4 made with two cells has 2 and 4.
        composer->setActualNeedImageCount(actualNeedImageCountOfTransition(object->quartzName()));
        composer->setBeginPosition(object->beginPosition());
        composer->setEndPosition(object->endPosition());
        composer->setInterpolation(object->interpolation());
        if (const auto clip = std::dynamic_pointer_cast<KDQuartzMovie>(object)) {
            composer->setMovieLocation(clip->movieLocation());
            composer->setRealTrackStart(clip->realTrackStart());
            composer->setTrimStart(clip->trimStart());
            composer->setTrimStop(clip->trimStop());
            composer->setSubtitleIndex(clip->subtitleIndex());
            composer->setPluginSubtitle(clip->pluginSubtitle());
            composer->setRotation(static_cast<float>(clip->rotation()));
        }
        const auto cells = object->images();
        // Photo objects go in by image order, with the same index that objectAtIndex() later
        // passes for the same cell.
        for (size_t k = 0; k < cells.size(); ++k)
            composer->addObject(photos_.imageFor(cells[k], *object, static_cast<int64_t>(k)));
        // Linked both ways: the object can notify the composer of changes, and objectAtIndex()
        // finds the object again through observedObj().
        object->addObserver(composer.get());
        composer->setObservedObj(object);
        return composer;
    }
    GFRendererPtr rendererForComposer(const QString& quartzName) override
    {
        // Held through the whole call, makeRenderer included. The mutex is not recursive, so the
        // hook must not call renderersMade() or rendererForComposer().
        std::lock_guard lock(mutex_);
        if (!inputs.count(quartzName))
            return nullptr;
        // Counted before the hook runs, so renderers from makeRenderer count too, even when it
        // returns null. An unknown name has already returned null uncounted.
        ++made_[quartzName];
        if (makeRenderer)
            return makeRenderer(quartzName);
        return std::make_shared<RecordingRenderer>(inputs.at(quartzName), frameTime);
    }
    QSize composerPreviewSize() override { return previewSize; }
    bool composerIsKenburns(const QString& name) override { return name == QLatin1String("Ken Burns"); }
    bool composerIsMotion(const QString& name) override { return motions.count(name) > 0; }
    int64_t actualNeedImageCountOfTransition(const QString& name) override
    {
        return imageCounts.count(name) ? imageCounts.at(name) : 0;
    }
    std::optional<std::vector<QImage>> imagesForTemplateTransition(GFVideoComposer&) override { return borrowed; }
    std::shared_ptr<GFVideoComposer> previousVideoComposerForComposer(const GFVideoComposer& composer) override
    {
        return track->previousComposer(composer);
    }
    std::shared_ptr<GFVideoComposer> nextVideoComposerForComposer(const GFVideoComposer& composer) override
    {
        return track->nextComposer(composer);
    }
    GFObjectPtr objectAtIndex(int64_t index, GFVideoComposer& composer) override
    {
        // Asks the model object for its image at this moment, so a cell replaced after the
        // composer was made is found. A composer without a quartz object gets null.
        const auto object = std::dynamic_pointer_cast<KDQuartzObject>(composer.observedObj());
        return object ? photos_.imageFor(object->imageAtIndex(index), *object, index) : nullptr;
    }

    // Removed together with the fixture, so the photo paths are good for the life of the
    // storyboard.
    QTemporaryDir folder;
    QSize previewSize { 64, 48 };
    // The catalogue of known compositions by name; a name without an entry gets no renderer.
    std::map<QString, QStringList> inputs;
    std::map<QString, int64_t> imageCounts;
    std::set<QString> motions { QStringLiteral("Zoom"), QStringLiteral("Ken Burns") };
    // The answer to each imagesForTemplateTransition() call; unset, there are no images to borrow.
    std::optional<std::vector<QImage>> borrowed;
    // How long a recording renderer sleeps in each frame. Raising it widens the window in which
    // its `overlaps` counter can catch an input set during drawing.
    std::chrono::microseconds frameTime { 0 };
    std::function<GFRendererPtr(const QString&)> makeRenderer;
    std::shared_ptr<KDTrack> model = std::make_shared<KDTrack>();
    std::shared_ptr<GFVideoTrack> track = std::make_shared<GFVideoTrack>();

private:
    mutable std::mutex mutex_;
    std::map<QString, int> made_;
    PhotoObjects photos_;
};

} // namespace storyboard
