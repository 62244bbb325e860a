/*
 * Drags are put together as mime data, from local files, media browser items or both, and turned
 * into parallel lists of types, paths, composition names and thumbnails. The first tests check
 * that description directly. The later ones go through the reader functions, which ask the data
 * source, and use the resulting type to see which lane would take the drag. The mime data stays
 * owned by the test while the readers get a plain pointer to it.
 */
#include <FakeTimeline.h>
#include <TLDragDescription.h>
#include <TLMediaType.h>
#include <TLPasteboard.h>

#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace {

std::unique_ptr<QMimeData> finderDrag(const QStringList& paths)
{
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    data->setUrls(urls);
    return data;
}

// Starts from a file drag, so one drag can carry both kinds of list and a test can see which of
// them is used.
std::unique_ptr<QMimeData> browserDrag(const QVariantList& items, const QStringList& files = {})
{
    auto data = finderDrag(files);
    TLSetMediaBrowserItems(*data, items);
    return data;
}

// A key that is not passed is truly absent from the map, which is how the tests make items without
// a path, name or thumbnail.
QVariantMap item(std::initializer_list<std::pair<const char*, QVariant>> entries)
{
    QVariantMap map;
    for (const auto& [key, value] : entries)
        map.insert(QString::fromUtf8(key), value);
    return map;
}

// The typing of plain files by path is handed in as a function, the same one the fake controller
// offers.
TLDragDescription describe(const QMimeData* data)
{
    return TLDescribePasteboard(data, &FakeTimelineController::fileTypeOf);
}

TEST(DragDescription, MediaBrowserItems)
{
    const QVariantMap dissolve = item({ { "qtztype", "effect" }, { "path", "/fx/Dissolve.qtz" },
        { "qtzname", "Dissolve" }, { "thumbnail", "/fx/Dissolve.png" } });
    struct Case {
        const char* name;
        QVariantList items;
        QStringList files;
        TLDragDescription expected;
    };
    // Expected lists are in the order types, paths, names, thumbnails. A composition adds to all
    // four, with an empty string for what it lacks; a plain file adds only type and path, so a
    // name's index need not match its path's. In the case with missing paths, item 0 uses its own
    // path, item 1 takes entry 1 of the file list, /p/b.jpg, and item 2 finds no third entry and
    // is dropped.
    const Case cases[] = {
        { "one effect", { dissolve }, {},
            { { TLMediaTypeEffect }, { "/fx/Dissolve.qtz" }, { "Dissolve" }, { "/fx/Dissolve.png" } } },
        { "a title template without thumbnail",
            { item({ { "qtztype", "subtitle" }, { "path", "/t/Banner.qtz" }, { "qtzname", "Banner" } }) }, {},
            { { TLMediaTypeSubtitle }, { "/t/Banner.qtz" }, { "Banner" }, { "" } } },
        { "another composition type is unsupported", { item({ { "qtztype", "theme" }, { "path", "/fx/x.qtz" } }) }, {},
            { { TLMediaTypeNone }, { "/fx/x.qtz" }, { "" }, { "" } } },
        { "an effect without a path keeps its place", { item({ { "qtztype", "effect" }, { "qtzname", "Fade" } }) }, {},
            { { TLMediaTypeEffect }, { "" }, { "Fade" }, { "" } } },
        { "files are typed by their path",
            { item({ { "path", "/p/a.jpg" } }), item({ { "path", "/s/song.mp3" } }),
                item({ { "path", "/m/clip.mov" } }), item({ { "path", "/p/notes.txt" } }) },
            {},
            { { TLMediaTypeImage, TLMediaTypeMusic, TLMediaTypeVideo, TLMediaTypeNone },
                { "/p/a.jpg", "/s/song.mp3", "/m/clip.mov", "/p/notes.txt" }, {}, {} } },
        { "a file without a path takes the file list's entry at its place, or is left out",
            { item({ { "path", "/p/a.jpg" } }), item({}), item({}) }, { "/elsewhere/x.jpg", "/p/b.jpg" },
            { { TLMediaTypeImage, TLMediaTypeImage }, { "/p/a.jpg", "/p/b.jpg" }, {}, {} } },
        { "a camera item", { item({ { "path", "IMG_0001.JPG" }, { "cameraitem", true } }) }, {},
            { { TLMediaTypeImage }, { "DeviceCapture://Name/IMG_0001.JPG" }, {}, {} } },
        { "names and thumbnails count only compositions",
            { item({ { "path", "/p/a.jpg" } }), dissolve, item({ { "path", "/p/b.jpg" } }) }, {},
            { { TLMediaTypeImage, TLMediaTypeEffect, TLMediaTypeImage }, { "/p/a.jpg", "/fx/Dissolve.qtz", "/p/b.jpg" },
                { "Dissolve" }, { "/fx/Dissolve.png" } } },
        { "browser items win over the file list", { dissolve }, { "/p/a.jpg" },
            { { TLMediaTypeEffect }, { "/fx/Dissolve.qtz" }, { "Dissolve" }, { "/fx/Dissolve.png" } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto data = browserDrag(c.items, c.files);
        const TLDragDescription got = describe(data.get());
        // The lists are compared one by one, so a failure shows which of them is wrong.
        EXPECT_EQ(got.fileTypes, c.expected.fileTypes);
        EXPECT_EQ(got.filePaths, c.expected.filePaths);
        EXPECT_EQ(got.quartzNames, c.expected.quartzNames);
        EXPECT_EQ(got.quartzThumbs, c.expected.quartzThumbs);
    }
}

TEST(DragDescription, FileListsAndEmptyPasteboards)
{
    const auto photos = finderDrag({ "/p/a.jpg", "/p/b.png", "/p/c.jpg" });
    // The number 1 is the image type, for jpg and png alike; a file list yields no names or
    // thumbnails.
    EXPECT_EQ(
        describe(photos.get()), (TLDragDescription { { 1, 1, 1 }, { "/p/a.jpg", "/p/b.png", "/p/c.jpg" }, {}, {} }));

    auto web = finderDrag({ "/s/song.mp3" });
    // Replaces the list set above. The web address comes first and is left out, while the local
    // file after it is kept.
    web->setUrls(
        { QUrl(QStringLiteral("https://example.org/a.jpg")), QUrl::fromLocalFile(QStringLiteral("/s/song.mp3")) });
    EXPECT_EQ(describe(web.get()).filePaths, QStringList { "/s/song.mp3" });

    // An unreadable or empty browser list counts as none: the file list describes the drag.
    auto broken = finderDrag({ "/p/a.jpg" });
    // The property list breaks off in the middle and cannot be parsed.
    broken->setData(kOVQMetadataListPasteboardType, "<plist><array><dict>");
    EXPECT_EQ(describe(broken.get()).filePaths, QStringList { "/p/a.jpg" });
    // The temporary drag lives until the end of the whole expression, so the pointer is still
    // valid while it is described.
    EXPECT_EQ(describe(browserDrag({}, { "/p/a.jpg" }).get()).fileTypes, QList<int32_t> { TLMediaTypeImage });

    const QMimeData empty;
    EXPECT_EQ(describe(&empty), TLDragDescription {});
    EXPECT_EQ(describe(nullptr), TLDragDescription {});
    // A path given as plain text is not a file list, so the description stays empty.
    auto text = std::make_unique<QMimeData>();
    text->setText(QStringLiteral("/p/a.jpg"));
    EXPECT_EQ(describe(text.get()), TLDragDescription {});
}

TEST(DragDescription, ReadersAskTheDataSourceEachTime)
{
    FakeTimelineController source;
    const auto data = browserDrag(
        { item({ { "qtztype", "effect" }, { "path", "/fx/D.qtz" }, { "qtzname", "D" }, { "thumbnail", "/fx/D.png" } }),
            item({ { "path", "/p/a.jpg" } }) });
    // The type comes from the first item, an effect, although a photo follows; the paths below
    // cover both items.
    EXPECT_EQ(timelineDraggingType(source, data.get()), TLMediaTypeEffect);
    EXPECT_EQ(timelineDraggingFiles(source, data.get()), (QStringList { "/fx/D.qtz", "/p/a.jpg" }));
    EXPECT_EQ(timelineDraggingQuartzNames(source, data.get()), QStringList { "D" });
    EXPECT_EQ(timelineDraggingQuartzImages(source, data.get()), QStringList { "/fx/D.png" });
    // Four readers were called and four questions reached the data source, so no reader reuses the
    // answer of another.
    EXPECT_EQ(source.countOf(QStringLiteral("timelineDraggingMediaFilesInPasteboard")), 4);

    // With no first item to look at, the type is None and the file list is empty.
    const QMimeData empty;
    EXPECT_EQ(timelineDraggingType(source, &empty), TLMediaTypeNone);
    EXPECT_TRUE(timelineDraggingFiles(source, &empty).isEmpty());
}

// The first item's code alone decides which lane takes the whole drag.
TEST(DragDescription, LaneAcceptance)
{
    const auto browser = [](const char* qtzType) {
        return browserDrag({ item({ { "qtztype", qtzType }, { "path", "/x.qtz" }, { "qtzname", "X" } }) });
    };
    struct Case {
        const char* name;
        // Owning the drag makes a case impossible to copy, which is why the loop below takes each
        // one by reference.
        std::unique_ptr<QMimeData> drag;
        bool video;
        bool sound;
        bool title;
    };
    Case cases[] = {
        { "three photos", finderDrag({ "/p/a.jpg", "/p/b.jpg", "/p/c.jpg" }), true, false, false },
        { "a photo, then a song", finderDrag({ "/p/a.jpg", "/s/song.mp3" }), true, false, false },
        { "a song, then a photo", finderDrag({ "/s/song.mp3", "/p/a.jpg" }), false, true, false },
        { "a movie", finderDrag({ "/m/clip.mov" }), true, false, false },
        { "an effect", browser("effect"), true, false, false },
        { "a title template", browser("subtitle"), false, false, true },
        { "an unsupported file first", finderDrag({ "/p/notes.txt", "/p/a.jpg" }), false, false, false },
        { "nothing", std::make_unique<QMimeData>(), false, false, false },
    };
    FakeTimelineController source;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One type is tested against the supported types of all three lanes. A photo before a song
        // goes to video and a song before a photo to sound, while an unsupported first file or an
        // empty drag is refused by each lane, even if a photo follows.
        const int32_t type = timelineDraggingType(source, c.drag.get());
        EXPECT_EQ(TLLaneAcceptsMediaType(TLVideoTrackSupportMediaType, type), c.video);
        EXPECT_EQ(TLLaneAcceptsMediaType(TLAudioTrackSupportMediaType, type), c.sound);
        EXPECT_EQ(TLLaneAcceptsMediaType(TLTitleTrackSupportMediaType, type), c.title);
    }
    // Everything dragged goes with the drag, whatever the later items are.
    EXPECT_EQ(timelineDraggingFiles(source, cases[1].drag.get()), (QStringList { "/p/a.jpg", "/s/song.mp3" }));
}

} // namespace
