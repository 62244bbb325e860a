/*
 * Checks how a clip move is described on a pasteboard and how a lane recognises its own move.
 * Declaring a move writes the lane's class name as a one-item property list under a private type,
 * and reading takes the name back out. The internal-move test then combines that name with the
 * identity of the source and target objects, so both must agree before a move counts as internal.
 */
#include <PropertyList.h>
#include <TLPasteboard.h>

#include <QMimeData>
#include <QObject>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString kSoundLane = TLAudioTrackViewClassName;

TEST(TrackMove, DeclaresOnlyTheMoveTypeWithTheLaneClassName)
{
    QMimeData pasteboard;
    // Text and a URL are put on first to show that declaring a move clears what was there;
    // otherwise formats() would list their types too.
    pasteboard.setText(QStringLiteral("left over"));
    pasteboard.setUrls({ QUrl::fromLocalFile(QStringLiteral("/p/a.jpg")) });
    TLDeclareTrackMove(pasteboard, kSoundLane);

    EXPECT_EQ(pasteboard.formats(), QStringList { QStringLiteral("talwyn.TimeLine") });
    const auto plist = mv::readPropertyList(pasteboard.data(QStringLiteral("talwyn.TimeLine")));
    ASSERT_TRUE(plist.ok()) << plist.error().toStdString();
    // The name is wrapped in a list rather than stored as a bare string, and a reader has to
    // expect that shape.
    EXPECT_EQ(plist.value(), QVariant(QVariantList { QStringLiteral("TLAudioTrackView") }));
    EXPECT_EQ(TLTrackMoveClassName(pasteboard), kSoundLane);
}

// Lanes take several kinds of drag beside their own move type, among them plain text and file
// URLs.
TEST(TrackMove, LanesRegisterTheirDragTypes)
{
    const QStringList types = TLLaneDraggedTypes();
    for (const char* type : { "timeLine", "text/plain", "text/uri-list", "talwyn.TimeLine" })
        EXPECT_TRUE(types.contains(QString::fromUtf8(type))) << type;
    EXPECT_FALSE(types.contains(QStringLiteral("folistra.metadata")));
}

// A move is internal only for the lane it started from; the same type and class name coming
// from another lane of the class, or from another process, is not.
TEST(TrackMove, InternalOnlyForTheVeryLane)
{
    // Plain objects are enough to stand for lanes, since the rule compares their addresses and
    // takes the class name as a separate argument.
    QObject lane;
    QObject otherSoundLane;
    // QMimeData cannot be copied, so each pasteboard is made on the heap and handed over as its
    // owner.
    const auto declared = [](const QString& className) {
        auto data = std::make_unique<QMimeData>();
        TLDeclareTrackMove(*data, className);
        return data;
    };
    auto textOnly = std::make_unique<QMimeData>();
    textOnly->setText(kSoundLane);
    auto broken = std::make_unique<QMimeData>();
    // The right type with the bare bytes of the name: it matches as text but is not a property
    // list, so no name can be read.
    broken->setData(QStringLiteral("talwyn.TimeLine"), "TLAudioTrackView");
    auto notText = std::make_unique<QMimeData>();
    // This one parses, but its item is the number 42 instead of a string, which tests the step
    // after parsing.
    notText->setData(
        QStringLiteral("talwyn.TimeLine"), mv::writePropertyList(QVariantList { 42 }, mv::PlistFormat::Xml).value());

    struct Case {
        const char* name;
        const QMimeData* pasteboard;
        // Null stands for a drag from another process, as Qt knows the source object only for
        // drags started in its own application.
        const QObject* source;
        const QObject* target;
        QString targetClass;
        bool internal;
    };
    // The cases hold raw pointers, so these owners have to live until the loop has ended.
    const auto sound = declared(kSoundLane);
    const auto title = declared(TLTitleTrackViewClassName);
    const Case cases[] = {
        { "from the lane itself", sound.get(), &lane, &lane, kSoundLane, true },
        { "from another lane of the same class", sound.get(), &otherSoundLane, &lane, kSoundLane, false },
        { "from another process", sound.get(), nullptr, &lane, kSoundLane, false },
        { "declared by another class", title.get(), &lane, &lane, kSoundLane, false },
        { "the class name as plain text", textOnly.get(), &lane, &lane, kSoundLane, false },
        { "an unreadable property list", broken.get(), &lane, &lane, kSoundLane, false },
        { "a list without a name", notText.get(), &lane, &lane, kSoundLane, false },
        { "no pasteboard", nullptr, &lane, &lane, kSoundLane, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The one case that is true has the same object as source and target and the matching
        // class name; each of the others breaks a single condition.
        EXPECT_EQ(TLIsInternalTrackMove(c.pasteboard, c.source, c.target, c.targetClass), c.internal);
    }
}

} // namespace
