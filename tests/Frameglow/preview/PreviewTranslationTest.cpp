// The model-to-render translation over a real render video track bound to a model video track:
// composers made as the model reports insertions, photo objects shared at boundaries, and the
// sound records of each kind of item.
#include "FakeEffects.h"

#include <KDAudio.h>
#include <KDPreviewTranslation.h>
#include <KDQuartzMovie.h>
#include <KDVideoTrack.h>
#include <gtest/gtest.h>

#include <map>
#include <tuple>

namespace {

// The render track asks its questions here, and they are answered as the preview controller
// answers them. Nothing is loaded: the track has no preview range.
class Storyboard final : public GFVideoTrackDataSource {
public:
    Storyboard()
    {
        // The data source is set before the model gets its observer, so the render track has
        // someone to ask when the first insertion is reported.
        render->setDatasource(this);
        model->addObserver(render.get());
        render->setObservedObj(model);
    }
    // The model was given a plain pointer to the render track. Members go in reverse order, the
    // render track's pointer before the model's, so the observer has to be taken off here, while
    // both are still held.
    ~Storyboard() override { model->removeObserver(render.get()); }

    KDImagePtr cell(const QString& path)
    {
        auto cell = std::make_shared<KDImage>();
        cell->setPath(path);
        return cell;
    }
    static KDQuartzObjectPtr object(const QString& name, double start, double length, std::vector<KDImagePtr> cells)
    {
        auto object = std::make_shared<KDQuartzObject>();
        object->setQuartzName(name);
        // The count is read before the cells are moved into addImages below; after the move the
        // vector's size could no longer be relied on.
        object->setNeedImageCount(static_cast<qint64>(cells.size()));
        object->setTrackStart(start);
        object->setDuration(length);
        object->addImages(std::move(cells));
        return object;
    }
    // Both indexes count on the render track, so after a removal the composers behind the gap are
    // found one place lower.
    GFObjectPtr photo(int64_t composer, int64_t slot) const
    {
        return render->composerAtIndex(composer)->imageObjectAtIndex(slot);
    }

    // This and objectAtIndex lead back into the translation under test: a change to the model
    // makes the render track ask here, and the answer is worked out from both tracks as they stand
    // at that moment.
    std::shared_ptr<GFVideoComposer> videoComposerAtIndex(int64_t index) override
    {
        return translation.videoComposerAtIndex(*model, *render, index);
    }
    GFObjectPtr objectAtIndex(int64_t index, GFVideoComposer& composer) override
    {
        return translation.videoComposerObjectAtIndex(*model, *render, composer, index);
    }
    GFRendererPtr rendererForComposer(const QString&) override { return nullptr; }
    QSize composerPreviewSize() override { return { 64, 36 }; }
    bool composerIsKenburns(const QString& name) override { return effects.isKenburns(name); }
    bool composerIsMotion(const QString& name) override { return effects.isMotionEffect(name); }
    int64_t actualNeedImageCountOfTransition(const QString& name) override { return effects.imageCountByName(name); }
    std::optional<std::vector<QImage>> imagesForTemplateTransition(GFVideoComposer&) override { return std::nullopt; }
    // Neighbours come from the render track's own order, since sharing a photo object depends on
    // the composers that already exist there.
    std::shared_ptr<GFVideoComposer> previousVideoComposerForComposer(const GFVideoComposer& c) override
    {
        return render->previousComposer(c);
    }
    std::shared_ptr<GFVideoComposer> nextVideoComposerForComposer(const GFVideoComposer& c) override
    {
        return render->nextComposer(c);
    }

    FakeEffects effects;
    // Built from effects, so effects must stay declared above it.
    KDPreviewTranslation translation { effects };
    KDVideoTrackPtr model = std::make_shared<KDVideoTrack>();
    std::shared_ptr<GFVideoTrack> render = std::make_shared<GFVideoTrack>();
};

struct Span {
    double start;
    double length;
};

void expectSpan(const GFObjectPtr& object, Span span)
{
    // A failed ASSERT leaves only this helper; the calling test runs on to its next check.
    ASSERT_NE(object, nullptr);
    EXPECT_DOUBLE_EQ(object->trackStart(), span.start);
    EXPECT_DOUBLE_EQ(object->duration(), span.length);
}

} // namespace

TEST(PreviewTranslation, NeighboursShareOnePhotoObjectThatSpansBothShares)
{
    Storyboard board;
    const auto a = board.cell("a.png");
    const auto b = board.cell("b.png");
    board.model->addQuartzObject(Storyboard::object("Ken Burns", 0, 4, { a }));
    // A transition splits its time evenly between its two photos: of the 4 s from 4 to 8, a gets 4
    // to 6 and b gets 6 to 8.
    board.model->addQuartzObject(Storyboard::object("Fade", 4, 4, { a, b }));

    // The transition takes the motion's object and lengthens it from 4 s to 6 s.
    EXPECT_EQ(board.photo(1, 0), board.photo(0, 0));
    expectSpan(board.photo(0, 0), { 0, 6 });
    expectSpan(board.photo(1, 1), { 6, 2 });
    EXPECT_EQ(board.photo(1, 1)->path(), "b.png");

    // A motion on the transition's second photo lengthens that object to 6 s.
    board.model->addQuartzObject(Storyboard::object("Ken Burns", 8, 4, { b }));
    EXPECT_EQ(board.photo(2, 0), board.photo(1, 1));
    expectSpan(board.photo(2, 0), { 6, 6 });
    // Only photo objects are shared. Each model object still has a composer of its own.
    EXPECT_EQ(board.render->countOfObjects(), 3);
}

TEST(PreviewTranslation, InsertedComposerTakesTheFirstObjectOfTheOneItPrecedes)
{
    Storyboard board;
    const auto a = board.cell("a.png");
    const auto b = board.cell("b.png");
    board.model->addQuartzObject(Storyboard::object("Ken Burns", 4, 4, { b }));
    expectSpan(board.photo(0, 0), { 4, 4 });

    // The motion already starts at 4, so the 4 s transition fits in front of it without moving
    // anything. Its share for b is 2 to 4, which touches the motion's 4 to 8.
    board.model->insertObjectInMediasAtIndex(Storyboard::object("Fade", 0, 4, { a, b }), 0);
    // The new transition's last object is the motion's, started 2 s earlier and 2 s longer.
    EXPECT_EQ(board.photo(0, 1), board.photo(1, 0));
    expectSpan(board.photo(1, 0), { 2, 6 });
    // Its first photo shares with nothing before it.
    expectSpan(board.photo(0, 0), { 0, 2 });
    EXPECT_EQ(board.photo(0, 0)->path(), "a.png");
}

TEST(PreviewTranslation, ReplacedComposerTakesTheSharedObjectsWithoutGrowingThemAgain)
{
    Storyboard board;
    const auto a = board.cell("a.png");
    const auto b = board.cell("b.png");
    board.model->addQuartzObject(Storyboard::object("Ken Burns", 0, 4, { a }));
    board.model->addQuartzObject(Storyboard::object("Fade", 4, 4, { a, b }));
    board.model->addQuartzObject(Storyboard::object("Ken Burns", 8, 4, { b }));

    // Another transition in the same place on the same photos, twice over.
    for (int round = 0; round < 2; ++round) {
        // The old transition's shares are already inside both shared objects. If the replacement
        // simply added its own, a would grow from 6 s to 8 s in the first round and to 10 s in the
        // second, which is why the replacement is done twice.
        board.model->replaceObjectInMediasAtIndex(1, Storyboard::object("Theme2", 4, 4, { a, b }));
        EXPECT_EQ(board.render->composerAtIndex(1)->quartzName(), "Theme2");
        EXPECT_EQ(board.photo(1, 0), board.photo(0, 0));
        // The replacement has to join on both sides: its first slot with the motion before it, its
        // last slot with the motion after it.
        EXPECT_EQ(board.photo(1, 1), board.photo(2, 0));
        expectSpan(board.photo(0, 0), { 0, 6 });
        expectSpan(board.photo(2, 0), { 6, 6 });
    }
}

TEST(PreviewTranslation, RemovedComposerTakesItsShareOutOfTheSharedPhotos)
{
    // Each storyboard is built in order; removing one object leaves the photos it shared with
    // its neighbours at the neighbours' own shares.
    struct Photo {
        int64_t composer;
        int64_t slot;
        Span span;
    };
    struct Case {
        const char* name;
        std::vector<std::tuple<const char*, double, std::vector<const char*>>> objects; // name, start, cells (4 s each)
        int64_t removed;
        std::vector<Photo> after; // indexes after the removal
    };
    // In the first three cases a spans 0 to 6 and b spans 6 to 12 before the removal. Without the
    // transition each loses 2 s, so b starts at 8 again; without the first motion a keeps only the
    // transition's 4 to 6. In the last case b spans 2 to 10. Taking out the motion's 4 s leaves 8
    // - 4 = 4 s from 2 on: the length is the sum of the remaining shares, although these no longer
    // touch.
    const Case cases[] = {
        { "a transition between two motions",
            { { "Ken Burns", 0, { "a" } }, { "Fade", 4, { "a", "b" } }, { "Ken Burns", 8, { "b" } } }, 1,
            { { 0, 0, { 0, 4 } }, { 1, 0, { 8, 4 } } } },
        { "the motion before a transition",
            { { "Ken Burns", 0, { "a" } }, { "Fade", 4, { "a", "b" } }, { "Ken Burns", 8, { "b" } } }, 0,
            { { 0, 0, { 4, 2 } }, { 0, 1, { 6, 6 } } } },
        { "the motion after a transition",
            { { "Ken Burns", 0, { "a" } }, { "Fade", 4, { "a", "b" } }, { "Ken Burns", 8, { "b" } } }, 2,
            { { 0, 0, { 0, 6 } }, { 1, 1, { 6, 2 } } } },
        { "a motion shared on both sides",
            { { "Fade", 0, { "a", "b" } }, { "Ken Burns", 4, { "b" } }, { "Fade", 8, { "b", "c" } } }, 1,
            { { 0, 1, { 2, 4 } }, { 1, 0, { 2, 4 } } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new storyboard for every case, because spans grow with each insertion and would carry
        // over into the next case.
        Storyboard board;
        // One cell for each letter, so that neighbours naming the same photo hold the very same
        // KDImage, as in the tests above.
        std::map<QString, KDImagePtr> cells;
        for (const auto& [name, start, paths] : c.objects) {
            std::vector<KDImagePtr> photos;
            for (const char* path : paths) {
                // A reference into the map: the first use of a letter inserts a null pointer, and
                // filling it below stores the cell for later objects.
                auto& cell = cells[QString::fromLatin1(path)];
                if (!cell)
                    cell = board.cell(QString::fromLatin1(path));
                photos.push_back(cell);
            }
            board.model->addQuartzObject(Storyboard::object(name, start, 4, std::move(photos)));
        }
        board.model->removeObjectFromMediasAtIndex(c.removed);
        // The size is made signed before 1 is taken off, to match the track's count. The check
        // stops the test here, since the indexes below are only right if exactly one composer
        // went.
        ASSERT_EQ(board.render->countOfObjects(), static_cast<int64_t>(c.objects.size()) - 1);
        for (const Photo& photo : c.after)
            expectSpan(board.photo(photo.composer, photo.slot), photo.span);
    }
}

TEST(PreviewTranslation, ComposerTypeByPhotoCountAndKind)
{
    struct Case {
        int64_t needImageCount;
        bool movie;
        int type;
    };
    // Being a movie decides the type for a single image; otherwise one photo gives the one-photo
    // type, and two or three give the same several-photos type.
    for (const Case& c : { Case { 1, true, GFVideoComposer::kMovieType },
             Case { 1, false, GFVideoComposer::kOnePhotoType }, Case { 2, false, GFVideoComposer::kSeveralPhotosType },
             Case { 3, false, GFVideoComposer::kSeveralPhotosType } }) {
        EXPECT_EQ(KDPreviewTranslation::composerType(c.needImageCount, c.movie), c.type)
            << c.needImageCount << " photos, movie " << c.movie;
    }
}

TEST(PreviewTranslation, MovieClipComposerCarriesTheClipButNotItsSound)
{
    Storyboard board;
    auto movie = std::make_shared<KDQuartzMovie>();
    movie->setQuartzName("Movie");
    movie->setNeedImageCount(1);
    movie->setDuration(5);
    movie->addImages({ board.cell("thumb.jpg") });
    movie->setMovieLocation("/clips/holiday.mp4");
    // The real start, the two trim points and the subtitle index all differ, so a value copied
    // into the wrong field shows up below.
    movie->setRealTrackStart(0.5);
    movie->setTrimStart(1.0);
    movie->setTrimStop(6.0);
    movie->setRotation(90);
    movie->setSubtitleIndex(2);
    board.model->addQuartzObject(movie);

    const auto composer = board.render->composerAtIndex(0);
    ASSERT_NE(composer, nullptr);
    EXPECT_EQ(composer->qtzType(), GFVideoComposer::kMovieType);
    EXPECT_FLOAT_EQ(composer->rotation(), 90.0F);
    EXPECT_EQ(composer->movieLocation(), "/clips/holiday.mp4");
    EXPECT_DOUBLE_EQ(composer->realTrackStart(), 0.5);
    EXPECT_DOUBLE_EQ(composer->trimStart(), 1.0);
    EXPECT_DOUBLE_EQ(composer->trimStop(), 6.0);
    EXPECT_EQ(composer->subtitleIndex(), 2);
    EXPECT_EQ(composer->actualNeedImageCount(), 1);
    // The composer keeps hold of the model item itself, not of a copy.
    EXPECT_EQ(composer->observedObj(), movie);
}

TEST(PreviewTranslation, PhotoObjectForASlotOfAComposerOnTheTrack)
{
    Storyboard board;
    const auto a = board.cell("a.png");
    board.model->addQuartzObject(Storyboard::object("Ken Burns", 0, 4, { a }));
    // Adding the transition already lengthens the motion's object from 4 s to 6 s, which is where
    // the direct calls below start from.
    board.model->addQuartzObject(Storyboard::object("Fade", 4, 4, { a, board.cell("b.png") }));
    const auto fade = board.render->composerAtIndex(1);
    const auto shared = board.photo(0, 0);

    // A composer the track does not hold gets nothing.
    GFVideoComposer stranger;
    EXPECT_EQ(board.translation.videoComposerObjectAtIndex(*board.model, *board.render, stranger, 0), nullptr);

    // The shared cell: the neighbour's object, lengthened by the slot.
    EXPECT_EQ(board.translation.videoComposerObjectAtIndex(*board.model, *board.render, *fade, 0), shared);
    expectSpan(shared, { 0, 8 });

    // The shared cell now names another file: a new object of its own for the slot.
    a->setPath("c.png");
    const auto fresh = board.translation.videoComposerObjectAtIndex(*board.model, *board.render, *fade, 0);
    ASSERT_NE(fresh, shared);
    // The new object covers the slot's own share alone, 4 to 6, and takes nothing over from the
    // motion's time.
    expectSpan(fresh, { 4, 2 });
    EXPECT_EQ(fresh->path(), "c.png");
}

TEST(PreviewTranslation, SoundRecordOfEachKindOfItem)
{
    auto effect = Storyboard::object("Ken Burns", 3, 4, {});
    auto sound = std::make_shared<KDAudio>();
    sound->setFile("/music/song.mp3");
    sound->setTrackStart(1);
    sound->setSoundStart(2);
    sound->setSoundStop(5);
    sound->setVolume(128);
    auto movie = std::make_shared<KDQuartzMovie>();
    movie->setMovieLocation("/clips/holiday.mp4");
    // The movie's ordinary track start is left unset, so the 7 expected in its record can only
    // come from the real track start.
    movie->setRealTrackStart(7);
    movie->setTrimStart(1);
    movie->setTrimStop(9);
    movie->setVolume(64);
    movie->setSoundIndex(2);

    struct Case {
        KDObjectPtr item;
        tagAudioTrackObject record;
    };
    // An effect has no sound file, so its record is a silent stretch as long as the effect: from 0
    // to its duration of 4 s, placed at 3. A sound gives its own start and stop, a movie its trim
    // points. Only the movie is marked as video and passes on a sound index; the other two get -1.
    const Case cases[] = {
        { effect, { QString(), 3, 0, 4, 0, false, effect, -1 } },
        { sound, { "/music/song.mp3", 1, 2, 5, 128, false, sound, -1 } },
        { movie, { "/clips/holiday.mp4", 7, 1, 9, 64, true, movie, 2 } },
    };
    for (const Case& c : cases) {
        const tagAudioTrackObject record = KDPreviewTranslation::soundRecord(c.item);
        EXPECT_EQ(record.path, c.record.path);
        EXPECT_DOUBLE_EQ(record.trackStart, c.record.trackStart) << c.record.path.toStdString();
        EXPECT_DOUBLE_EQ(record.start_time, c.record.start_time) << c.record.path.toStdString();
        EXPECT_DOUBLE_EQ(record.stop_time, c.record.stop_time) << c.record.path.toStdString();
        EXPECT_EQ(record.isVideo, c.record.isVideo) << c.record.path.toStdString();
        // The record must point at the very item it was made from, whatever its kind.
        EXPECT_EQ(record.videoSource, c.item);
        EXPECT_EQ(record.soundIndex, c.record.soundIndex) << c.record.path.toStdString();
        // The volume is compared only where there is a file to play; for the effect it is left
        // open.
        if (!c.record.path.isEmpty()) {
            EXPECT_DOUBLE_EQ(record.volume, c.record.volume);
        }
    }
}
