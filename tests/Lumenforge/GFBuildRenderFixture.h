/*
 * Turns short plans of composers, titles and sounds into the objects a movie build asks for, and
 * records what the build reports back. A test fills the vectors of Project and then hands it to
 * the builder as data source, with Events as delegate. Each question is answered by building a new
 * object from the matching plan, so changing a plan affects later answers but not objects already
 * given out. The compositions and photos lie in a temporary folder owned by Project, which
 * therefore has to outlive the build.
 */
#pragma once
// A project for movie builds: a folder of small compositions (a still, a Ken Burns motion, a
// crossfade, a three-photo theme, the movie clip, a title template and the watermark), photos of
// one colour each, and a data source that answers the builder the way the movie-building window
// does: new composers, titles and sound clips per question.

#include "ProgramRun.h"

#include <GFBuildRender.h>
#include <GFImage.h>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <vector>

namespace buildfixture {

// Puts the pieces together as they are, without escaping, so `inputs` and `layers` must already be
// valid property list XML. Callers join several entries with + before passing them.
inline QByteArray composition(const char* inputs, const char* layers, bool clearFrame = true)
{
    return QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict><key>ClearFrame</key>)")
        + (clearFrame ? "<true/>" : "<false/>") + "<key>Inputs</key><array>" + inputs
        + "</array><key>Layers</key><array>" + layers + "</array></dict></plist>";
}

inline QByteArray input(const char* name, const char* type)
{
    return QByteArray("<dict><key>Name</key><string>") + name + "</string><key>Type</key><string>" + type
        + "</string></dict>";
}

// The body goes into an XML string unescaped, which is why a less-than sign in the fragment text
// has to be written as an entity, as Theme3 does.
inline QByteArray shader(const char* body, const char* blend = "replace")
{
    return QByteArray("<dict><key>Type</key><string>shader</string><key>Blend</key><string>") + blend
        + "</string><key>Fragment</key><string>" + body + "</string></dict>";
}

// Writes the compositions of the project into `folder` as <name>.qtz.
inline void writeSkin(const QString& folder)
{
    const QByteArray percent = input("Percent", "number");
    // The names serve twice, as declared inputs and as identifiers in the fragment text, so a
    // renamed input has to be changed in both places.
    const QByteArray kenBurns = input("Begin_X", "number") + input("Begin_Y", "number") + input("Begin_W", "number")
        + input("Begin_H", "number") + input("End_X", "number") + input("End_Y", "number") + input("End_W", "number")
        + input("End_H", "number") + input("Interpolation", "number");
    // Ken Burns blends the Begin rectangle into the End one: widths of 1.0 and 0.5 give 0.75 at
    // half progress. Title and Banner pass false for ClearFrame and blend "over", unlike the
    // others, which replace. For Banner, Position 7 gives column 2 and row 1; with ImageRadio 20
    // the size is 0.2 and the corner 0.05 + (2, 1) × 0.5 × 0.7 = (0.75, 0.4), so the picture ends
    // at 0.95 across and is centred in height.
    const std::vector<std::pair<const char*, QByteArray>> files = {
        { "None",
            composition(input("Image0", "image") + percent, shader("void main() { fragColor = Image0_fit(); }")) },
        { "Ken Burns",
            composition(input("Image0", "image") + percent + kenBurns,
                shader(
                    "void main() { vec4 r = mix(vec4(Begin_X, Begin_Y, Begin_W, Begin_H), "
                    "vec4(End_X, End_Y, End_W, End_H), progress); fragColor = vec4(Image0_rect(uv, r).rgb, 1.0); }")) },
        { "Fade",
            composition(input("Image0", "image") + input("Image1", "image") + percent,
                shader("void main() { fragColor = mix(Image0_fit(), Image1_fit(), progress); }")) },
        { "Theme3",
            composition(input("Image0", "image") + input("Image1", "image") + input("Image2", "image") + percent,
                shader("void main() { fragColor = uv.x &lt; 0.333 ? Image0_fit() : uv.x &lt; 0.667 ? Image1_fit() "
                       ": Image2_fit(); }")) },
        { "Movie",
            composition(input("Movie_Location", "string") + input("Playing", "boolean")
                    + input("SubtitleIndex", "number") + input("PluginSubtitle", "string")
                    + input("Rotation", "number"),
                "<dict><key>Type</key><string>patch</string><key>Blend</key><string>replace</string>"
                "<key>Patch</key><string>VideoRender</string><key>Ports</key><dict>"
                "<key>Path</key><string>Movie_Location</string><key>UseSystemTime</key><string>Playing</string>"
                "<key>Playing</key><string>Playing</string></dict></dict>") },
        { "Title",
            composition(input("Title_1", "string") + input("FontName", "string") + input("FontSize", "number")
                    + input("FontColor", "color") + input("XPosition", "number") + input("YPosition", "number")
                    + percent,
                "<dict><key>Type</key><string>text</string><key>Blend</key><string>over</string>"
                "<key>Text</key><string>Title_1</string><key>Font</key><string>FontName</string>"
                "<key>Size</key><string>FontSize</string><key>SizeScale</key><real>0.00138889</real>"
                "<key>Color</key><string>FontColor</string><key>X</key><string>XPosition</string>"
                "<key>Y</key><string>YPosition</string></dict>",
                false) },
        // The watermark picture, ImageRadio percent of the picture's width, in the corner, edge or
        // centre of Position 0..8: columns from the left, each from the bottom.
        { "Banner",
            composition(input("Text", "string") + input("Font_Name", "string") + input("Font_Size", "number")
                    + input("Image", "image") + input("ImageRadio", "number") + input("Font_Color", "color")
                    + input("Position", "number"),
                shader("void main() { if (!Image_present) { fragColor = vec4(0.0); return; } "
                       "float index = clamp(floor(Position + 0.5), 0.0, 8.0); float column = floor(index / 3.0); "
                       "float row = index - column * 3.0; vec2 size = vec2(ImageRadio / 100.0); "
                       "vec2 corner = 0.05 + vec2(column, row) * 0.5 * (0.9 - size); "
                       "fragColor = Image_at((uv - corner) / size) * Font_Color.a; }",
                    "over"),
                false) },
    };
    for (const auto& [name, data] : files) {
        // The file name is the composition's name plus the suffix, spaces included, because
        // renderPathForComposer() builds the path by the same rule. The file is closed at the end
        // of each round, when `out` goes out of scope.
        QFile out(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".qtz"));
        // A failure is noted without stopping, so the remaining compositions are still written and
        // each bad one is named.
        if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size())
            ADD_FAILURE() << "cannot write " << name;
    }
}

// Runs a program and answers its standard output; fails the test when it does not succeed.
inline QByteArray runProgram(const QString& program, const QStringList& arguments, int timeoutMs = 300000)
{
    const auto outcome = programrun::run(program, arguments, timeoutMs);
    if (!outcome.succeeded()) {
        // ADD_FAILURE and not an ASSERT macro, because those return without a value and cannot be
        // used in a function that answers one.
        ADD_FAILURE() << program.toStdString() << " failed: " << outcome.errors.constData();
        return {};
    }
    return outcome.output;
}

// One composer of the storyboard, as the window fills it.
struct ComposerPlan {
    // Only the name, the times and the photos are required. A movie composer passes an empty photo
    // list and a path as the last argument, and that path alone makes Project fill in the movie
    // settings.
    ComposerPlan(QString name, double startSeconds, double seconds, std::vector<int> photoIndexes,
        int type = GFVideoComposer::kOnePhotoType, QRectF beginRect = {}, QRectF endRect = {}, QString moviePath = {})
        : quartzName(std::move(name))
        , start(startSeconds)
        , length(seconds)
        , photos(std::move(photoIndexes))
        , qtzType(type)
        , begin(beginRect)
        , end(endRect)
        , movie(std::move(moviePath))
    {
    }
    QString quartzName;
    double start = 0;
    double length = 1;
    std::vector<int> photos; // indexes into Project::photos; neighbours naming the same photo share it
    // Not a constructor argument, so it is set on the plan afterwards. It raises only the actual
    // count: two own photos and one borrowed give a need of 2 and an actual need of 3.
    int64_t borrowedPhotos = 0; // a template transition's photos taken from other composers
    int qtzType = GFVideoComposer::kOnePhotoType;
    QRectF begin;
    QRectF end;
    QString movie;
};

// A title has no index of its own: its place among the titles of the same track in Project::titles
// is the index the builder asks for.
struct TitlePlan {
    int track = 0;
    double start = 0;
    double length = 1;
    QString text;
};

// trackStart is where the clip begins in the movie, while fileStart and fileStop bound the part of
// the sound file that is used.
struct SoundPlan {
    int track = 0;
    QString path;
    double trackStart = 0;
    double fileStart = 0;
    double fileStop = 0;
};

class Project final : public GFBuildRenderDataSource {
public:
    // The body runs after the members are initialised, so the folder already exists here although
    // it is declared further down.
    Project() { writeSkin(folder.path()); }

    // A photo of one colour; answers its index.
    int addPhoto(const QColor& colour, QSize size = { 320, 240 })
    {
        // The format has no transparency and PNG loses nothing, so the file keeps exactly the
        // colour that was filled in.
        QImage photo(size, QImage::Format_RGB32);
        photo.fill(colour);
        // Numbered by the photos added so far, so the number in the name equals the index
        // answered: the first is photo0.png with index 0.
        const QString path = folder.filePath(QStringLiteral("photo%1.png").arg(photos.size()));
        photo.save(path);
        photos.push_back(path);
        return static_cast<int>(photos.size()) - 1;
    }

    int64_t renderComposerCountOfVideoTrack() override { return static_cast<int64_t>(composers.size()); }
    std::shared_ptr<GFVideoComposer> renderVideoComposerAtIndex(int64_t index) override
    {
        // at() throws for an index outside the plans, so a wrong question stops here and does not
        // read past the vector.
        const ComposerPlan& plan = composers.at(static_cast<size_t>(index));
        auto composer = std::make_shared<GFVideoComposer>();
        composer->setQuartzName(plan.quartzName);
        composer->setTrackStart(plan.start);
        composer->setDuration(plan.length);
        composer->setQtzType(plan.qtzType);
        composer->setNeedImageCount(static_cast<int64_t>(plan.photos.size()));
        composer->setActualNeedImageCount(static_cast<int64_t>(plan.photos.size()) + plan.borrowedPhotos);
        composer->setBeginPosition(plan.begin);
        composer->setEndPosition(plan.end);
        // These calls must follow the general ones above: a movie plan normally lists no photos,
        // so the need was just set to 0 and is replaced by 1 here. The trim stop equals the plan's
        // length, so a plan of 4 s sets it to 4.
        if (!plan.movie.isEmpty()) {
            composer->setMovieLocation(plan.movie);
            composer->setRealTrackStart(plan.start);
            composer->setTrimStop(plan.length);
            composer->setNeedImageCount(1);
        }
        for (size_t k = 0; k < plan.photos.size(); ++k)
            composer->addObject(photoObject(plan, k));
        // Asking twice for one index adds two entries, since each question makes a new composer.
        made.push_back(composer);
        return composer;
    }

    // Not worked out from the titles: the test sets it along with them. Left at 0, it tells the
    // builder there are no title tracks, even if `titles` has entries.
    int64_t renderCountOfTitleTracks() override { return titleTracks; }
    int64_t renderTitleCountOfTitleTrack(int64_t track) override
    {
        return std::count_if(titles.begin(), titles.end(), [&](const TitlePlan& t) { return t.track == track; });
    }
    std::shared_ptr<GFSubtitleComposer> renderTitleAtIndex(int64_t index, int64_t track) override
    {
        // The index counts within one track, so the plans are filtered first. With titles on
        // tracks 0, 1, 1, index 1 of track 1 is the third plan. The pointers lead into `titles`
        // and are used only during this call.
        std::vector<const TitlePlan*> onTrack;
        for (const auto& title : titles) {
            if (title.track == track)
                onTrack.push_back(&title);
        }
        const TitlePlan& plan = *onTrack.at(static_cast<size_t>(index));
        auto composer = std::make_shared<GFSubtitleComposer>();
        composer->setQuartzName(QStringLiteral("Title"));
        composer->setTrackStart(plan.start);
        composer->setDuration(plan.length);
        // Font, size, colour and position are the same for each title; only the text and the times
        // come from the plan.
        composer->setTexts({ plan.text });
        composer->setFontName(QStringLiteral("DejaVu Sans"));
        composer->setFontSize(4000);
        composer->setFontColor(QColor(Qt::yellow));
        composer->setPosition({ 0.5, 0.15 });
        return composer;
    }

    int64_t renderCountOfAudioTracks() override { return soundTracks; }
    int64_t renderAudioCountOfAudioTrack(int64_t track) override
    {
        return std::count_if(sounds.begin(), sounds.end(), [&](const SoundPlan& s) { return s.track == track; });
    }
    GFAudioPtr renderAudioAtIndex(int64_t index, int64_t track) override
    {
        // Picks the plan by its place within the track, as for titles, so the order of `sounds`
        // decides the index.
        std::vector<const SoundPlan*> onTrack;
        for (const auto& sound : sounds) {
            if (sound.track == track)
                onTrack.push_back(&sound);
        }
        const SoundPlan& plan = *onTrack.at(static_cast<size_t>(index));
        auto clip = std::make_shared<GFAudio>();
        clip->setPath(plan.path);
        clip->setStart_time(plan.fileStart);
        clip->setStop_time(plan.fileStop);
        clip->setTrackStart(plan.trackStart);
        // The length on the track follows from the part of the file used: from 2 s to 5 s gives 3
        // s. A plan therefore cannot ask for a clip that is longer or shorter than its part.
        clip->setDuration(plan.fileStop - plan.fileStart);
        clip->setVolume(256);
        return clip;
    }

    // Asked on the loading composer's thread.
    QString renderPathForComposer(const QString& name) override
    {
        // The hook runs on that same thread and before the path is answered, so it can hold up a
        // load, but state it shares with the test needs its own synchronisation.
        if (onComposition)
            onComposition(name);
        return folder.filePath(name + QStringLiteral(".qtz"));
    }
    bool renderComposerIsKenburns(const QString& name) override { return name == QLatin1String("Ken Burns"); }
    bool renderComposerIsMotion(const QString& name) override { return name == QLatin1String("Ken Burns"); }
    int64_t renderActualNeedImageCountOfTransition(const QString&) override { return 0; }

    QTemporaryDir folder;
    std::vector<QString> photos;
    std::vector<ComposerPlan> composers;
    std::vector<TitlePlan> titles;
    int64_t titleTracks = 0;
    std::vector<SoundPlan> sounds;
    int64_t soundTracks = 0;
    // Weak, so this list does not keep composers alive: an expired entry shows that the builder
    // and everyone else has let go of it.
    std::vector<std::weak_ptr<GFVideoComposer>> made;
    // Told of each composition a composer loads, before it is read.
    std::function<void(const QString& name)> onComposition;

private:
    // One photo object per photo: neighbours that name the same photo share the object.
    GFImagePtr photoObject(const ComposerPlan& plan, size_t k)
    {
        const int photo = plan.photos[k];
        // A shared object keeps the start and duration it got from the composer that asked first;
        // the later plan does not change them.
        if (auto shared = objects_[photo].lock())
            return shared;
        auto image = std::make_shared<GFImage>();
        // The composer's time is split evenly among its photos. With a start of 2 s, a length of 3
        // s and three photos, each slot is 1 s and photo k = 2 starts at 4 s.
        const double slot = plan.length / static_cast<double>(plan.photos.size());
        image->setPath(photos.at(static_cast<size_t>(photo)));
        image->setTrackStart(plan.start + slot * static_cast<double>(k));
        image->setDuration(slot);
        objects_[photo] = image;
        return image;
    }

    // Keyed by the index into `photos`. The pointers are weak, so the map itself never extends the
    // life of a photo.
    std::map<int, std::weak_ptr<GFImage>> objects_;
};

// Writes down what the builder reports; the events are read once the build has ended.
class Events final : public GFBuildRenderDelegate {
public:
    void renderBegin() override { add(QStringLiteral("begin")); }
    void renderTitle(const QString& text) override
    {
        title = text;
        add(QStringLiteral("title"));
    }
    void renderAtPercent(double percent) override
    {
        // Percents and frames are kept out of `events`, so a test can compare that list with a
        // short, fixed sequence.
        percents.push_back(percent);
        if (onPercent)
            onPercent(percent);
    }
    void renderTimePast(double, double) override
    {
        // Counted before the hook is called, so onFrame gets 1 for the first report. The two times
        // are ignored.
        ++frames;
        if (onFrame)
            onFrame(frames);
    }
    void renderEnd() override { add(QStringLiteral("end")); }
    void renderSucceed(const QString&) override { add(QStringLiteral("succeed")); }
    void renderFailed(const std::optional<QString>& error) override
    {
        failure = error;
        add(QStringLiteral("failed"));
    }
    void renderCanceled() override { add(QStringLiteral("canceled")); }

    std::vector<QString> events;
    QString title;
    std::optional<QString> failure;
    std::vector<double> percents;
    // Atomic, so another thread may watch the count during the build, unlike the other fields.
    std::atomic<int> frames { 0 };
    // Both hooks run inside the delegate call, on the thread that reports, and the builder goes on
    // only when they return. An empty hook is skipped.
    std::function<void(int)> onFrame;
    std::function<void(double)> onPercent;

private:
    void add(const QString& event) { events.push_back(event); }
};

} // namespace buildfixture
