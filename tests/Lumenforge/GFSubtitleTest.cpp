// Title composers and the render title track: the title inputs, the first rendering, the
// title's changes and which title a time selects.
#include "RecordingRenderer.h"

#include <GFSubtitleComposer.h>
#include <GFSubtitleTrack.h>
#include <KDEditScope.h>
#include <KDTitleTrack.h>
#include <gtest/gtest.h>

namespace {

// Every renderer the tests hand out is built with these keys. There are two text inputs, so the
// titles here have at most two lines.
const QStringList kTitleInputs { "Title_1", "Title_2", "FontName", "FontSize", "FontColor", "XPosition", "YPosition",
    "Percent" };

// The application's side of a title track: makes the composers, their renderers, and counts
// the redraw requests.
class Titles final : public GFSubtitleTrackDataSource {
public:
    Titles()
    {
        // The index has to be set before a title is added, because the track passes it along when
        // it asks for a composer; a later test expects this 2 back.
        track->setTrackIndex(2);
        track->setDatasource(this);
        model->addObserver(track.get());
        track->setObservedObj(model);
    }
    // The track was given this object as its data source, so it is released while this object and
    // the model it observes are still whole.
    ~Titles() override { track.reset(); }

    // Font name, size, colour and position stay at the model's defaults. The change test relies on
    // that: it sets size 0 and expects no report.
    static KDTitlePtr title(double start, double length, const QStringList& lines)
    {
        auto title = std::make_shared<KDTitle>();
        title->setQuartzName(QStringLiteral("Plain"));
        title->setTrackStart(start);
        title->setDuration(length);
        title->setTextArray(lines);
        return title;
    }

    // Answers the track's request for one model title by copying its fields into a new composer.
    // Only titles made by title() go into the model, which is what makes the unchecked cast valid.
    std::shared_ptr<GFSubtitleComposer> subtitleComposerAtIndex(int64_t index, uint64_t trackIndex) override
    {
        askedTrackIndexes.push_back(trackIndex);
        const auto title = std::static_pointer_cast<KDTitle>(model->mediaAtIndex(index));
        auto composer = std::make_shared<GFSubtitleComposer>();
        composer->setTrackStart(title->trackStart());
        composer->setDuration(title->duration());
        composer->setTexts(title->textArray());
        composer->setFontName(title->fontName());
        composer->setFontSize(title->fontSize());
        composer->setQuartzName(title->quartzName());
        composer->setPosition(title->position());
        // The copies above give the starting values; from here on the composer hears of later
        // changes through the title. Without this link, edits made after addMedia would never
        // reach a renderer.
        title->addObserver(composer.get());
        composer->setObservedObj(title);
        return composer;
    }
    // Makes a new renderer on each call and keeps the newest in last, so with several titles last
    // belongs to the composer that asked most recently. A refusal leaves last as it was.
    GFRendererPtr rendererForComposer(const QString&) override
    {
        if (refuse)
            return nullptr;
        last = std::make_shared<RecordingRenderer>(kTitleInputs);
        return last;
    }
    void composerDidChanged(GFSubtitleComposer&) override { ++changes; }

    bool refuse = false;
    int changes = 0;
    std::shared_ptr<RecordingRenderer> last;
    std::vector<uint64_t> askedTrackIndexes;
    std::shared_ptr<KDTitleTrack> model = std::make_shared<KDTitleTrack>();
    std::shared_ptr<GFSubtitleTrack> track = std::make_shared<GFSubtitleTrack>();
};

// Drives a composer directly, with no track or model title. Each case has its own Titles and
// composer, so keys set by one case cannot show up in the next.
TEST(GFSubtitleComposerInputs, FirstRenderingSetsTheTitleInputs)
{
    struct Case {
        QStringList lines;
        QString font;
        uint64_t size;
        std::optional<QColor> colour;
        // The lists are compared in order, so this also fixes the sequence in which the keys are
        // reported. An empty font, size 0 or a missing colour leaves its key out, and a single
        // line leaves out Title_2.
        QStringList expectedSet;
    };
    const Case cases[] = {
        { { "Hello" }, "DejaVu Sans", 5000, QColor(Qt::red),
            { "Title_1", "XPosition", "YPosition", "FontName", "FontColor", "FontSize", "Percent" } },
        { { "Hello", "World" }, {}, 0, std::nullopt, { "Title_1", "Title_2", "XPosition", "YPosition", "Percent" } },
    };
    for (const auto& c : cases) {
        Titles titles;
        auto composer = std::make_shared<GFSubtitleComposer>();
        composer->setDatasource(&titles);
        composer->setTrackStart(10);
        composer->setDuration(4);
        composer->setTexts(c.lines);
        composer->setFontName(c.font);
        composer->setFontSize(c.size);
        composer->setFontColor(c.colour);
        composer->setPosition(QPointF(0.25, -0.5));
        ASSERT_TRUE(composer->renderAtTime(10, false));
        const auto& recorder = *titles.last;
        EXPECT_EQ(recorder.setKeys(), c.expectedSet);
        EXPECT_EQ(recorder.valueForInputKey("Title_1").toString(), c.lines.at(0));
        EXPECT_FLOAT_EQ(recorder.valueForInputKey("XPosition").toFloat(), 0.25F);
        EXPECT_FLOAT_EQ(recorder.valueForInputKey("YPosition").toFloat(), -0.5F);
        if (c.size != 0) {
            EXPECT_FLOAT_EQ(recorder.valueForInputKey("FontSize").toFloat(), 50.0F) << "a stored 5000 gives 50.0";
        }
    }
}

// The render time is the asked time minus the title's start, and Percent is that divided by the
// duration: at 16 s, 16 - 10 = 6 and 6 / 4 = 1.5; at 9 s, -1 and -0.25.
TEST(GFSubtitleComposerRender, RendersAtTheTimeInsideTheTitleUnclamped)
{
    Titles titles;
    auto composer = std::make_shared<GFSubtitleComposer>();
    composer->setDatasource(&titles);
    composer->setTexts({ "Hello" });
    composer->setTrackStart(10);
    composer->setDuration(4);
    struct Case {
        double seconds;
        double renderTime;
        double percent;
    };
    for (const Case& c : { Case { 10, 0, 0 }, Case { 12, 2, 0.5 }, Case { 16, 6, 1.5 }, Case { 9, -1, -0.25 } }) {
        // The composer answers true even before its start and past its end. Choosing a title by
        // time is left to the track, which answers false when none fits.
        ASSERT_TRUE(composer->renderAtTime(c.seconds, true));
        EXPECT_DOUBLE_EQ(titles.last->renderTimes().back(), c.renderTime);
        EXPECT_DOUBLE_EQ(titles.last->valueForInputKey("Percent").toDouble(), c.percent);
    }
    // All four times are in the newest renderer only if it was reused; one made for each frame
    // would hold a single time.
    EXPECT_EQ(titles.last->renderTimes().size(), 4U) << "one renderer, made at the first rendering";
}

// A refused renderer must not be remembered as a lasting failure: the same composer asks again on
// the next frame and then draws.
TEST(GFSubtitleComposerRender, WithoutARendererTheFrameAnswersNoAndTheNextAsksAgain)
{
    Titles titles;
    titles.refuse = true;
    auto composer = std::make_shared<GFSubtitleComposer>();
    composer->setDatasource(&titles);
    composer->setTexts({ "Hello" });
    composer->setDuration(4);
    EXPECT_FALSE(composer->renderAtTime(1, false));
    titles.refuse = false;
    EXPECT_TRUE(composer->renderAtTime(1, false));
}

TEST(GFSubtitleComposerModel, TextChangedBeforeTheFirstRenderingShowsThen)
{
    Titles titles;
    const auto title = Titles::title(0, 4, { "Old" });
    // The composer is made here with the text "Old" but has no renderer yet, so the replacement
    // below can only reach its stored texts. The first rendering then has to read those, not the
    // ones it was created with.
    titles.model->addMedia(title);
    title->replaceObjectInTextArrayAtIndex(0, QStringLiteral("New"));
    ASSERT_TRUE(titles.track->renderAtTime(1, false));
    EXPECT_EQ(titles.last->valueForInputKey("Title_1").toString(), QStringLiteral("New"));
}

TEST(GFSubtitleComposerModel, ChangesSetInputsAndAskForARedraw)
{
    Titles titles;
    const auto title = Titles::title(0, 4, { "One", "Two" });
    titles.model->addMedia(title);
    ASSERT_TRUE(titles.track->renderAtTime(1, false));
    // This reference stays valid because the only title keeps its renderer, so last is not
    // replaced during the test.
    const auto& recorder = *titles.last;

    title->replaceObjectInTextArrayAtIndex(1, QStringLiteral("Second"));
    EXPECT_EQ(recorder.valueForInputKey("Title_2").toString(), QStringLiteral("Second"));
    EXPECT_EQ(titles.changes, 1);

    title->replaceTextArrayAtIndexes({ 0, 1 }, { QStringLiteral("A"), QStringLiteral("B") }); // an undo of both lines
    EXPECT_EQ(recorder.valueForInputKey("Title_1").toString(), QStringLiteral("A"));
    EXPECT_EQ(recorder.valueForInputKey("Title_2").toString(), QStringLiteral("B"));
    EXPECT_EQ(titles.changes, 2) << "told once for the change";

    // New timing must still reach the composer, as the checks below show, although no redraw is
    // requested.
    title->setTrackStart(1);
    title->setDuration(5);
    EXPECT_EQ(titles.changes, 2) << "timing changes do not redraw";
    const auto composer = std::static_pointer_cast<GFSubtitleComposer>(titles.track->objectAtIndex(0));
    EXPECT_EQ(composer->trackStart(), 1.0);
    EXPECT_EQ(composer->duration(), 5.0);

    title->setFontSize(0); // the size the title has: not reported, nothing to redraw
    EXPECT_FALSE(recorder.holds("FontSize")) << "size 0 keeps the template's size";
    title->setFontSize(3600);
    EXPECT_FLOAT_EQ(recorder.valueForInputKey("FontSize").toFloat(), 36.0F);
    title->setFontName(QStringLiteral("DejaVu Serif"));
    title->setFontColor(mv::Rgba { 0, 0, 1, 1 });
    title->setPosition(QPointF(0.5, 0.75));
    EXPECT_EQ(recorder.valueForInputKey("FontName").toString(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(recorder.valueForInputKey("FontColor").value<QColor>(), QColor(Qt::blue));
    EXPECT_FLOAT_EQ(recorder.valueForInputKey("YPosition").toFloat(), 0.75F);
    // Two text changes plus size, name, colour and position make 6. The position counts once
    // although it feeds two inputs, and the timing changes and the repeated size 0 add nothing.
    EXPECT_EQ(titles.changes, 6);
}

TEST(GFSubtitleTrackTest, FollowsItsModelTrackAndRendersTheTitleAtATime)
{
    Titles titles;
    titles.model->addMedia(Titles::title(0, 5, { "First" }));
    titles.model->addMedia(Titles::title(5, 5, { "Second" }));
    // Both requests came from addMedia, before anything was rendered.
    EXPECT_EQ(titles.askedTrackIndexes, (std::vector<uint64_t> { 2, 2 })) << "asked with the track's own index";
    EXPECT_EQ(titles.track->countOfObjects(), 2);

    // A title covers its start but not its end: 5.0 belongs to the one spanning 5 to 10, and 10.0
    // to neither.
    ASSERT_TRUE(titles.track->renderAtTime(5.0, false));
    EXPECT_EQ(titles.track->currentComposer(), titles.track->objectAtIndex(1))
        << "at a title's end the next one starts";
    EXPECT_EQ(titles.last->valueForInputKey("Title_1").toString(), QStringLiteral("Second"));
    EXPECT_FALSE(titles.track->renderAtTime(10.0, false)) << "no title covers the time";

    titles.model->replaceObjectInMediasAtIndex(0, Titles::title(0, 2, { "Replaced" }));
    EXPECT_EQ(std::static_pointer_cast<GFSubtitleComposer>(titles.track->objectAtIndex(0))->texts(),
        QStringList { "Replaced" });
    titles.model->removeObjectFromMediasAtIndex(0);
    EXPECT_EQ(titles.track->countOfObjects(), 1);
}

TEST(GFSubtitleTrackTest, OneEditRemovingSeveralTitlesLeavesTheOthersInPlace)
{
    Titles titles;
    for (int i = 0; i < 5; ++i)
        titles.model->addMedia(Titles::title(i * 5, 5, { QStringLiteral("Title %1").arg(i) }));
    {
        // The block closes the edit before the track is read. Each index refers to the list left
        // by the step before: removing 3 gives 0, 1, 2, 4, removing 0 gives 1, 2, 4, and inserting
        // at 3 appends the new title.
        KDEditScope edit;
        titles.model->removeObjectFromMediasAtIndex(3);
        titles.model->removeObjectFromMediasAtIndex(0);
        titles.model->insertObjectInMediasAtIndex(Titles::title(40, 5, { "New" }), 3);
    }
    QStringList shown;
    for (int64_t i = 0; i < titles.track->countOfObjects(); ++i)
        shown << std::static_pointer_cast<GFSubtitleComposer>(titles.track->objectAtIndex(i))->texts().value(0);
    EXPECT_EQ(shown, (QStringList { "Title 1", "Title 2", "Title 4", "New" }));
}

} // namespace
