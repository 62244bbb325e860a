/*
 * Checks the help pop-up from its geometry up to its live behaviour. The first tests compare the
 * frame, the text and the outline with fixed values and need no widget. The fixture then sends
 * press and release events to two buttons in one window and watches the pop-up toggle, close on a
 * notification and close on lost activation. The last test clicks the link of a view on its own,
 * with file URLs rerouted to a recording object.
 */
#include "HelpBubble.h"
#include "WJHelpButton.h"
#include "WJHelpView.h"

#include <NotificationCenter.h>
#include <ScreenSpace.h>
#include <Setwell.h>
#include <VRCountdownWindow.h>

#include <QApplication>
#include <QDesktopServices>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Frames are y-up, so 258 is the lower edge. The button's left is 500 - 10 = 490 and its middle x
// 500, which gives 500 - 312 / 2 = 344. Its bottom is 400 - 5 = 395 and its middle y 405; the
// frame's top, 258 + 145 = 403, lies 2 below that.
TEST(HelpBubbleTest, PopUpHangsCentredBelowTheButtonsMiddle)
{
    // The pointer at (500, 400) pressed the 20 x 20 button 10 from its left and 5 from its bottom.
    EXPECT_EQ(HelpBubble::popUpFrame({500, 400}, {10, 5}, {20, 20}), QRectF(344, 258, 312, 145));
}

TEST(HelpBubbleTest, TheLinksWordsStandInvisibleInTheText)
{
    // The range includes the link's trailing space; the text has a space of its own after it,
    // hence the two before "to".
    const HelpBubble::HelpText help = HelpBubble::helpText();
    EXPECT_EQ(help.text.mid(help.clearStart, help.clearLength), QStringLiteral("Click here "));
    EXPECT_TRUE(help.text.startsWith(QStringLiteral("\nHow to record audio playing on your computer:\n\n1.Click here  to "
                                                    "install Tonwell plugin\uFF1B\n\n2.After restarting")));
}

TEST(HelpBubbleTest, BubbleIsARoundedBodyWithATipOnTop)
{
    const QRectF view(0, 0, 312, 145);
    EXPECT_EQ(HelpBubble::bubblePath(view, 0, 6).boundingRect(), view);
    const QPainterPath bubble = HelpBubble::bubblePath(view, 6, 6);
    // The body is 18 lower than the view; the tip rises 12 above it.
    EXPECT_EQ(bubble.boundingRect(), QRectF(0, 0, 312, 139));
    // The body ends at 145 - 18 = 127, so at y 137 the tip is hit in the middle but nothing at x
    // 100, while y 125 is still body.
    EXPECT_TRUE(bubble.contains(QPointF(156, 137)));
    EXPECT_FALSE(bubble.contains(QPointF(100, 137)));
    EXPECT_TRUE(bubble.contains(QPointF(100, 125)));
    EXPECT_TRUE(bubble.contains(QPointF(156, 1)));
    // Rounded corners.
    EXPECT_FALSE(bubble.contains(QPointF(0.5, 0.5)));
    EXPECT_FALSE(bubble.contains(QPointF(311.5, 126.5)));
}

// Takes the files the help view hands to the desktop.
class Opener : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // The URL handler finds this slot by name at run time, so renaming it means changing the
    // string "open" too.
    void open(const QUrl& url) { opened << url; }
};

class HelpButtonTest : public testing::Test {
protected:
    void SetUp() override
    {
        window.resize(300, 200);
        first = new WJHelpButton(&window);
        first->setGeometry(20, 20, 24, 24);
        second = new WJHelpButton(&window);
        second->setGeometry(120, 20, 24, 24);
        window.show();
    }

    // Presses at (5, 5) and releases at `at`, both in the button's coordinates. No event loop runs
    // here, so deferred deletions are delivered by hand; otherwise a closed pop-up could still
    // exist when the test looks.
    static void release(WJHelpButton* button, QPointF at)
    {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), button->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(button, &press);
        QMouseEvent up(QEvent::MouseButtonRelease, at, button->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                       Qt::NoModifier);
        QApplication::sendEvent(button, &up);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QWidget window;
    WJHelpButton* first = nullptr;
    WJHelpButton* second = nullptr;
};

TEST_F(HelpButtonTest, ReleasesToggleThePopUpBelowTheButtonWhereverTheyHappen)
{
    // The expected frame is built from the real cursor position, which synthetic mouse events do
    // not move.
    QCursor::setPos(first->mapToGlobal(QPoint(5, 5)));
    release(first, {5, 5});
    ASSERT_TRUE(first->bShowed());
    ASSERT_NE(first->helpWin(), nullptr);
    // The point is y-up within the button: 24 - 5 = 19.
    EXPECT_EQ(first->viewPt(), QPointF(5, 19));
    const QRectF button = ScreenSpace::fromGlobal(QRect(first->mapToGlobal(QPoint(0, 0)), first->size()));
    EXPECT_EQ(ScreenSpace::fromGlobal(first->helpWin()->geometry()),
              HelpBubble::popUpFrame(ScreenSpace::fromGlobal(QPointF(QCursor::pos())), first->viewPt(), {24, 24}));
    EXPECT_NEAR(ScreenSpace::fromGlobal(first->helpWin()->geometry()).center().x(), button.center().x(), 1);
    EXPECT_EQ(first->helpWin()->parentWidget(), &window);
    EXPECT_EQ(first->helpView()->size(), QSize(312, 145));

    // Released far outside the button: still a toggle.
    release(first, {200, 150});
    EXPECT_FALSE(first->bShowed());
    EXPECT_EQ(first->helpWin(), nullptr);
    release(first, {-50, 5});
    EXPECT_TRUE(first->bShowed());
}

TEST_F(HelpButtonTest, TheCloseNotificationClosesEveryPopUp)
{
    release(first, {5, 5});
    release(second, {5, 5});
    ASSERT_TRUE(first->bShowed() && second->bShowed());
    Setwell::closeMiniHelpWin();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first->bShowed());
    EXPECT_FALSE(second->bShowed());
    // Opening again watches the notification once, not twice.
    release(first, {5, 5});
    Setwell::closeMiniHelpWin();
    EXPECT_FALSE(first->bShowed());
}

TEST_F(HelpButtonTest, LosingActivationClosesThePopUpAndTheButtonOpensANewOne)
{
    release(first, {5, 5});
    // A QPointer turns null when its object is destroyed, so this tells deletion from mere hiding.
    QPointer<VRCountdownWindow> old = first->helpWin();
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(old, &deactivate);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first->bShowed());
    EXPECT_TRUE(old.isNull());
    // A single release must reopen it; had the button still counted itself as showing, this one
    // would toggle it closed.
    release(first, {5, 5});
    EXPECT_TRUE(first->bShowed());
    EXPECT_NE(first->helpWin(), nullptr);
}

TEST(HelpViewTest, TheLinkOpensTheInstallerPackageAndTellsOfIt)
{
    Opener opener;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opener, "open");
    int posted = 0;
    mv::NotificationCenter::defaultCenter().addObserver(&posted, QStringLiteral("WJInstallAudioDevicekExtKey"), nullptr,
                                                        [&](const mv::Notification&) { ++posted; });
    QTemporaryDir folder;
    const QString package = folder.filePath(QStringLiteral("Tonwell.pkg"));
    QFile(package).open(QIODevice::WriteOnly);

    WJHelpView view;
    view.setInstallerPackagePath(package);
    view.downloadBtn()->click();
    EXPECT_EQ(opener.opened, QList<QUrl>{QUrl::fromLocalFile(package)});
    EXPECT_EQ(posted, 1);

    // A missing package opens nothing.
    view.setInstallerPackagePath(folder.filePath(QStringLiteral("missing.pkg")));
    view.downloadBtn()->click();
    EXPECT_EQ(opener.opened.size(), 1);
    // The notification goes out on both clicks, even though the second had no package to open.
    EXPECT_EQ(posted, 2);

    // Both registrations refer to locals of this test, so they have to end before it returns. The
    // address of `posted` is the observer's key.
    mv::NotificationCenter::defaultCenter().removeObserver(&posted);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));

    // The text shows the link's words only once: the copy under the link is invisible.
    EXPECT_EQ(view.downloadBtn()->text(), QStringLiteral("Click here "));
    EXPECT_TRUE(view.textView()->isReadOnly());
    view.updateMouseCursor(view.downloadBtn()->geometry().center());
    EXPECT_EQ(view.cursor().shape(), Qt::PointingHandCursor);
    view.updateMouseCursor(QPointF(2, 2));
    EXPECT_EQ(view.cursor().shape(), Qt::ArrowCursor);
}

} // namespace

#include "HelpTest.moc"
