/*
 * Checks the pasteboard side of dragging library items, the choice of rows a drag takes, and the
 * titles that carry a length. Items are built by hand, written to a QMimeData with
 * OVQWriteDragItems and read back with TLDescribePasteboard, so writer and reader are tested as a
 * pair. The row and title tests call their functions directly, and no test here needs a file on
 * disk, as the paths are only text.
 */
#include <OVQMediaItem.h>
#include <TLDragDescription.h>
#include <TLMediaType.h>
#include <TLPasteboard.h>

#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Stands in for the lookup of a file's type that TLDescribePasteboard asks for. The suffix match
// is case-sensitive, so "a.JPG" would give TLMediaTypeNone.
int32_t typeOfFile(const QString& path)
{
    if (path.endsWith(QLatin1String(".jpg")))
        return TLMediaTypeImage;
    if (path.endsWith(QLatin1String(".mp4")))
        return TLMediaTypeVideo;
    if (path.endsWith(QLatin1String(".mp3")))
        return TLMediaTypeMusic;
    return TLMediaTypeNone;
}

OVQMediaItem file(const QString& path)
{
    OVQMediaItem item;
    item.path = path;
    return item;
}

// Path and thumbnail both derive from the name: "Dissolve" gives /skin/Dissolve.qtz and
// /skin/Dissolve.png, which the expected paths in the cases rely on.
OVQMediaItem composition(const QString& type, const QString& name)
{
    OVQMediaItem item;
    item.qtzType = type;
    item.qtzName = name;
    item.path = QStringLiteral("/skin/%1.qtz").arg(name);
    item.thumbnail = QStringLiteral("/skin/%1.png").arg(name);
    return item;
}

} // namespace

TEST(DragItems, EachKindParsesBackThroughTheDragDescription)
{
    struct Case {
        OVQMediaItem item;
        int32_t code;
        QString path;
        QString quartzName; // "-": not listed among the compositions
    };
    const Case cases[] = {
        {file(QStringLiteral("/photos/a.jpg")), TLMediaTypeImage, QStringLiteral("/photos/a.jpg"), QStringLiteral("-")},
        {file(QStringLiteral("/music/b.mp3")), TLMediaTypeMusic, QStringLiteral("/music/b.mp3"), QStringLiteral("-")},
        {file(QStringLiteral("/videos/c d.mp4")), TLMediaTypeVideo, QStringLiteral("/videos/c d.mp4"), QStringLiteral("-")},
        {composition(QStringLiteral("effect"), QStringLiteral("Dissolve")), TLMediaTypeEffect,
         QStringLiteral("/skin/Dissolve.qtz"), QStringLiteral("Dissolve")},
        {composition(QStringLiteral("subtitle"), QStringLiteral("Headline")), TLMediaTypeSubtitle,
         QStringLiteral("/skin/Headline.qtz"), QStringLiteral("Headline")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QMimeData pasteboard;
        // Text put there beforehand shows that writing the items replaces what the pasteboard
        // held; the text/plain check below fails if it stays.
        pasteboard.setText(QStringLiteral("left over"));
        OVQWriteDragItems(pasteboard, {c.item});
        EXPECT_FALSE(pasteboard.formats().contains(QStringLiteral("text/plain")));
        const TLDragDescription description = TLDescribePasteboard(&pasteboard, typeOfFile);
        EXPECT_EQ(description.fileTypes, QList<int32_t> {c.code});
        EXPECT_EQ(description.filePaths, QStringList {c.path});
        if (c.quartzName == QLatin1String("-")) {
            EXPECT_TRUE(description.quartzNames.isEmpty());
            // Lanes that read only file URLs take files too.
            EXPECT_EQ(TLPasteboardFileNames(pasteboard), QStringList {c.path});
        } else {
            EXPECT_EQ(description.quartzNames, QStringList {c.quartzName});
            EXPECT_EQ(description.quartzThumbs, QStringList {c.item.thumbnail});
            // A composition travels by name and thumbnail, so it must not look like a dropped file
            // to a reader of URLs.
            EXPECT_FALSE(pasteboard.hasUrls());
        }
    }
}

TEST(DragItems, SeveralItemsKeepTheirOrderAndCameraItemsAreMarked)
{
    OVQMediaItem camera = file(QStringLiteral("DCIM/IMG_1.jpg"));
    camera.cameraItem = true;
    QMimeData pasteboard;
    OVQWriteDragItems(pasteboard, {file(QStringLiteral("/p/1.jpg")), camera, file(QStringLiteral("/p/2.mp4"))});
    const TLDragDescription description = TLDescribePasteboard(&pasteboard, typeOfFile);
    EXPECT_EQ(description.filePaths, (QStringList {QStringLiteral("/p/1.jpg"), QStringLiteral("DeviceCapture://Name/DCIM/IMG_1.jpg"),
                                                   QStringLiteral("/p/2.mp4")}));
    // The plain file list leaves the camera item out but keeps the other two in order, while the
    // full description above holds all three.
    EXPECT_EQ(TLPasteboardFileNames(pasteboard), (QStringList {QStringLiteral("/p/1.jpg"), QStringLiteral("/p/2.mp4")}));
}

TEST(DragItems, ADragOnTheSelectionTakesItAllInTheGridsOrder)
{
    struct Case {
        QList<qsizetype> selected;
        qsizetype dragged;
        QList<qsizetype> leaving;
    };
    const Case cases[] = {
        {{}, 3, {3}},
        {{3}, 3, {3}},
        {{4, 0, 2}, 2, {0, 2, 4}},       // selected by Ctrl-clicks in any order
        {{0, 1, 2, 1}, 0, {0, 1, 2}},    // a row listed twice leaves once
        {{0, 1, 2}, 5, {5}},             // a drag outside the selection takes its item alone
    };
    for (const Case& c : cases)
        EXPECT_EQ(OVQDraggedRows(c.selected, c.dragged), c.leaving) << "dragged " << c.dragged;
}

TEST(DragItems, TitlesShowTheLengthOfSoundAndMovies)
{
    OVQMediaItem item;
    item.title = QStringLiteral("Song");
    // No length has been set yet, so the title stands alone. A length of 0 further down still
    // prints as 0:00, which keeps "no length" and "zero length" apart.
    EXPECT_EQ(OVQItemDisplayTitle(item), QStringLiteral("Song"));
    // 187.4 s is 3 min 7.4 s, and the fraction is dropped.
    item.durationUs = 187'400'000;
    EXPECT_EQ(OVQItemDisplayTitle(item), QStringLiteral("Song  3:07"));
    // 3723 s is 1 h, 2 min and 3 s; from an hour on, the minutes are padded to two digits.
    item.durationUs = 3723'000'000;
    EXPECT_EQ(OVQItemDisplayTitle(item), QStringLiteral("Song  1:02:03"));
    item.durationUs = 0;
    EXPECT_EQ(OVQItemDisplayTitle(item), QStringLiteral("Song  0:00"));
}
