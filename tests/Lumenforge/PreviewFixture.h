/*
 * Supplies everything a preview needs besides its engine or view. Tests fill the model through
 * cell and add. When the preview reports its video track, the delegate part binds that track to
 * the model, and the data source part then turns model objects into composers and photo objects.
 * Composition names become paths in the same temporary folder the constructor wrote them to.
 * Delegate calls leave their results in public atomics for tests to read. Derived classes add the
 * player itself and say how to stop it.
 */
#pragma once
// A preview as the application sets it up: a model video track of photo effects, a data source
// that makes composers and photo objects from the model, a delegate that binds the render video
// track to the model, and the few compositions it draws with, written to a folder of its own;
// here with the engine alone (PlayerViewFixture.h adds the view). Shared by the preview's tests
// and its benchmark.

#include "PhotoObjects.h"
#include <GFImage.h>
#include <GFPreviewEngine.h>
#include <KDQuartzObject.h>
#include <KDTrack.h>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <map>
#include <mutex>

namespace playerview {

// Builds a composition with a single shader layer. With clearFrame the layer replaces the cleared
// frame; without it the layer is blended over what is already there, as the watermark needs.
inline QByteArray composition(const QString& inputs, const QString& fragment, bool clearFrame = true)
{
    // The fragment is escaped because shader code contains characters such as < and & that would
    // break the XML. The inputs are XML already and go in as they are. All four texts are filled
    // in by one arg call, so a percent sign in one of them is not taken for a placeholder.
    return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>ClearFrame</key>%1
<key>Inputs</key><array>%2</array>
<key>Layers</key><array>
<dict><key>Type</key><string>shader</string><key>Blend</key><string>%3</string>
<key>Fragment</key><string>%4</string></dict>
</array>
</dict></plist>)")
        .arg(clearFrame ? QStringLiteral("<true/>") : QStringLiteral("<false/>"), inputs,
            clearFrame ? QStringLiteral("replace") : QStringLiteral("over"), fragment.toHtmlEscaped())
        .toUtf8();
}

// The name and type are not escaped, so they must be free of markup characters. The name is also
// the one the fragment uses for the input.
inline QString input(const QString& name, const QString& type)
{
    return QStringLiteral("<dict><key>Name</key><string>%1</string><key>Type</key><string>%2</string></dict>")
        .arg(name, type);
}

// The model, the compositions, the data source and the delegate of a preview, with or without
// its view.
class PlayerSource : public GFPlayerDataSource, public GFPlayerDelegate {
public:
    PlayerSource()
    {
        const QString image = QStringLiteral("image");
        const QString number = QStringLiteral("number");
        // The rectangle shown moves in a straight line from Begin to End. From (0, 0, 1, 1) to
        // (0.25, 0.25, 0.5, 0.5), a progress of 0.5 gives (0.125, 0.125, 0.75, 0.75).
        write(QStringLiteral("Ken Burns"),
            composition(input("Image0", image) + input("Percent", number) + input("Begin_X", number)
                    + input("Begin_Y", number) + input("Begin_W", number) + input("Begin_H", number)
                    + input("End_X", number) + input("End_Y", number) + input("End_W", number) + input("End_H", number)
                    + input("Interpolation", number),
                "void main() { vec4 r = mix(vec4(Begin_X, Begin_Y, Begin_W, Begin_H), "
                "vec4(End_X, End_Y, End_W, End_H), progress); fragColor = Image0_rect(uv, r); }"));
        write(QStringLiteral("Fade"),
            composition(input("Image0", image) + input("Image1", image) + input("Percent", number),
                "void main() { fragColor = mix(Image0_at(), Image1_at(), progress); }"));
        write(QStringLiteral("None"), composition(QString(), "void main() { fragColor = vec4(0.0, 0.0, 0.0, 1.0); }"));
        // The watermark: a square in its colour at the lower-left corner.
        write(QStringLiteral("Banner"),
            composition(input("Text", "string") + input("Font_Name", "string") + input("Font_Size", number)
                    + input("Image", image) + input("ImageRadio", number) + input("Font_Color", "color")
                    + input("Position", number),
                "void main() { fragColor = (uv.x < 0.1 && uv.y < 0.1) ? "
                "vec4(Font_Color.rgb * Font_Color.a, Font_Color.a) : vec4(0.0); }",
                false));
    }

    // ---- the model ----
    KDImagePtr cell(QColor color)
    {
        // The counter gives every call its own file and its own photo, even for the same colour.
        // To share a photo between neighbours, pass the one returned pointer to both add calls.
        const QString path = folder.filePath(QStringLiteral("photo%1.png").arg(++photos_));
        QImage photo(320, 180, QImage::Format_RGB32);
        photo.fill(color);
        photo.save(path);
        auto cell = std::make_shared<KDImage>();
        cell->setPath(path);
        return cell;
    }
    KDQuartzObjectPtr add(const QString& name, double start, double length, std::vector<KDImagePtr> cells)
    {
        auto object = std::make_shared<KDQuartzObject>();
        object->setQuartzName(name);
        // The count is read here because the cells are moved away further down. It also fixes the
        // length of each photo's slot, the duration divided by this count.
        object->setNeedImageCount(static_cast<qint64>(cells.size()));
        object->setTrackStart(start);
        object->setDuration(length);
        object->setBeginPosition(QRectF(0, 0, 1, 1));
        object->setEndPosition(QRectF(0.25, 0.25, 0.5, 0.5));
        object->addImages(std::move(cells));
        // The object joins the model last, so whoever observes the model finds it with its times,
        // positions and photos already set.
        model->addMedia(object);
        return object;
    }

    // ---- the data source ----
    int64_t countOfSubtitleTracksForPlayer(GFTimelinePlayerView*) override { return 0; }
    int64_t countOfAudioTracksForPlayer(GFTimelinePlayerView*) override { return 0; }
    // Copies the state of the model object at this index into a new composer, then links the two
    // so that later changes reach it. The index must name a KDQuartzObject in the model.
    std::shared_ptr<GFVideoComposer> playerVideoComposerAtIndex(GFTimelinePlayerView*, int64_t index) override
    {
        const auto object = std::dynamic_pointer_cast<KDQuartzObject>(model->mediaAtIndex(index));
        auto composer = std::make_shared<GFVideoComposer>();
        composer->setTrackStart(object->trackStart());
        composer->setDuration(object->duration());
        composer->setQuartzName(object->quartzName());
        // Exactly one photo makes a motion type; any other count, such as the two of a transition,
        // takes the type for several photos.
        composer->setQtzType(
            object->needImageCount() == 1 ? GFVideoComposer::kOnePhotoType : GFVideoComposer::kSeveralPhotosType);
        composer->setNeedImageCount(object->needImageCount());
        composer->setActualNeedImageCount(object->needImageCount());
        composer->setBeginPosition(object->beginPosition());
        composer->setEndPosition(object->endPosition());
        composer->setInterpolation(object->interpolation());
        const auto cells = object->images();
        // The photo objects come from the shared store, so a cell that two neighbours use gives
        // both composers the same object, and a crop change reaches them both through it.
        for (size_t k = 0; k < cells.size(); ++k)
            composer->addObject(photoObjects_.imageFor(cells[k], *object, static_cast<int64_t>(k)));
        object->addObserver(composer.get());
        composer->setObservedObj(object);
        return composer;
    }
    std::shared_ptr<GFSubtitleComposer> playerSubtitleComposerAtIndex(GFTimelinePlayerView*, int64_t, uint64_t) override
    {
        return nullptr;
    }
    // The index is the photo's place within the object, not a place in the track. The object is
    // found through what the composer observes, so the answer stays right when the composer's
    // index in the track has changed; without such an object the result is null.
    GFObjectPtr playerVideoComposerObjectAtIndex(
        GFTimelinePlayerView*, GFVideoComposer& composer, int64_t index) override
    {
        const auto object = std::dynamic_pointer_cast<KDQuartzObject>(composer.observedObj());
        return object ? photoObjects_.imageFor(object->imageAtIndex(index), *object, index) : nullptr;
    }
    // Must build the same path as write does, or the preview would not find the compositions.
    QString playerPathForComposer(GFTimelinePlayerView*, const QString& name) override
    {
        return folder.filePath(name + QStringLiteral(".qtz"));
    }
    bool playerComposerIsKenburns(GFTimelinePlayerView*, const QString& name) override
    {
        return name == QLatin1String("Ken Burns");
    }
    bool playerComposerIsMotion(GFTimelinePlayerView*, const QString& name) override
    {
        return name == QLatin1String("Ken Burns");
    }
    int64_t playerActualNeedImageCountOfTransition(GFTimelinePlayerView*, const QString&) override { return 0; }
    tagAudioTrackObject audioTrackDidChangedParseObject(const KDObjectPtr& item) override
    {
        tagAudioTrackObject record;
        record.videoSource = item;
        return record;
    }

    // ---- the delegate ----
    void playerDidCreatedVideoTrack(GFTimelinePlayerView*, const std::shared_ptr<GFVideoTrack>& track) override
    {
        // The link is made in both directions: the model reports its insertions and removals to
        // the track, and the track knows the model it follows.
        model->addObserver(track.get());
        track->setObservedObj(model);
    }
    void playerDidCreatedSubtitleTrack(GFTimelinePlayerView*, const std::shared_ptr<GFSubtitleTrack>&, int64_t) override
    {
    }
    void playerProgress(GFTimelinePlayerView*, double progress) override { lastProgress = progress; }
    // Stopping goes through stopPlayer because only the derived class knows what is playing, a
    // view or a bare engine.
    void playerDidCompleted(GFTimelinePlayerView* player) override
    {
        ++completions;
        stopPlayer(player);
    }
    bool needFullScreen(GFTimelinePlayerView*) override { return allowFullScreen; }
    void playerBlankSpaceKeyDown(GFTimelinePlayerView*) override { ++spaceKeys; }
    void playerEnterFullMode() override { ++enteredFullMode; }
    void playerExitFullMode() override { ++exitedFullMode; }

    QTemporaryDir folder;
    std::shared_ptr<KDTrack> model = std::make_shared<KDTrack>();
    // The results are atomic so that a test can read them while the preview reports from another
    // thread. Progress starts at -1, a value below any time in the track, which shows that none
    // has been reported yet.
    std::atomic<double> lastProgress { -1.0 };
    std::atomic<int> completions { 0 };
    std::atomic<int> spaceKeys { 0 };
    std::atomic<int> enteredFullMode { 0 };
    std::atomic<int> exitedFullMode { 0 };
    std::atomic<bool> allowFullScreen { true };

protected:
    virtual void stopPlayer(GFTimelinePlayerView* player) = 0;

private:
    void write(const QString& name, const QByteArray& data)
    {
        QFile file(folder.filePath(name + QStringLiteral(".qtz")));
        if (file.open(QIODevice::WriteOnly))
            file.write(data);
    }
    int photos_ = 0;
    PhotoObjects photoObjects_;
};

// A preview's engine without a view, as a benchmark or a second preview runs it.
class EnginePlayer final : public PlayerSource {
public:
    // The callback, the delegate and the data source are set before awakeFromNib, so that they are
    // in place when the engine starts up.
    explicit EnginePlayer(QSize pixels, std::function<void()> frameReady = {}, double refreshRate = 60.0)
    {
        engine.setFrameReady(std::move(frameReady));
        engine.setDelegate(this);
        engine.setDatasource(this);
        engine.awakeFromNib(pixels, refreshRate);
    }

    // As a member of the derived class the engine is destroyed before the base class, so the
    // model, the photo objects and the composition folder outlive it.
    GFPreviewEngine engine;

protected:
    // The view pointer is ignored, since there is no view here; the engine is stopped directly.
    void stopPlayer(GFTimelinePlayerView*) override { engine.stop(); }
};

} // namespace playerview
