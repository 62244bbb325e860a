/*
 * Builds the sheets for the region window, the clip strip and the help pop-up. The widgets are
 * mostly shown and driven by mouse events sent to them directly, and a picture is added while the
 * state it shows still holds. Where a window stands over something else, its grab is painted onto
 * a made-up desktop or onto its parent window's picture at the matching place. No event loop runs
 * in between, so deferred deletions are carried out by hand before a sheet is returned.
 */
#include "ClipveilGallery.h"

#include <QMAdjustView.h>
#include <QMMultipleClipView.h>
#include <QMMultipleClipViewDelegate.h>
#include <QMTransparentWindow.h>
#include <ScreenSpace.h>
#include <VRCountdownWindow.h>
#include <WJHelpButton.h>
#include <WJHelpView.h>

#include <QApplication>
#include <QCursor>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace {

// A desktop to hold the region window over: a gradient with a few windows on it.
QImage desktop(QSize size)
{
    // A new QImage holds undefined pixels; the gradient fill below covers the whole area, so none
    // of them show.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QLinearGradient ground(0, 0, size.width(), size.height());
    ground.setColorAt(0, QColor(0x3c, 0x5a, 0x7a));
    ground.setColorAt(1, QColor(0x8a, 0x6a, 0x9a));
    painter.fillRect(image.rect(), ground);
    // The drawn windows lie partly under the region used below, which covers x 60 to 360 and y 60
    // to 240. This one spans x 30 to 230 and y 40 to 170, so the picture shows it both inside and
    // outside the region.
    painter.fillRect(QRect(30, 40, 200, 130), QColor(0xee, 0xee, 0xee));
    painter.fillRect(QRect(30, 40, 200, 18), QColor(0xc8, 0xc8, 0xc8));
    painter.fillRect(QRect(260, 120, 180, 150), QColor(0xf5, 0xe6, 0xc8));
    painter.setPen(Qt::black);
    painter.drawText(QRect(40, 70, 180, 80), Qt::AlignLeft | Qt::TextWordWrap,
                     QStringLiteral("A window on the desktop, partly inside the region to record."));
    return image;
}

// The caller says which buttons are held, so a move can be a drag with the left button or a hover
// with none. The event is handled before the call returns.
void sendMouse(QWidget* widget, QEvent::Type type, QPointF local, Qt::MouseButtons buttons)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, widget->mapToGlobal(local), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

GallerySheet regionWindowSheet()
{
    GallerySheet sheet(QStringLiteral("QMTransparentWindow"));
    const QImage ground = desktop(QSize(480, 300));
    // The region window drawn where it stands over the desktop's top-left corner.
    const auto over = [&](QMTransparentWindow& window) {
        // Each picture starts from its own copy of the desktop. QImage shares its pixels until one
        // copy is painted on, so `ground` stays unmarked for the next picture.
        QImage picture = ground;
        QPainter painter(&picture);
        // The window's screen position is used as a position in the image, which therefore stands
        // for the screen's top-left corner. A region beyond 480 x 300 would fall outside the
        // picture.
        const QPoint at = window.geometry().topLeft();
        painter.drawPixmap(at, window.grab());
        return picture;
    };
    // The region is given with y measured up from the bottom of the screen. A bottom edge at top -
    // 240 and a height of 180 put its upper edge 60 below the top of the screen, inside the drawn
    // desktop.
    const double top = ScreenSpace::mainScreenHeight();
    auto* editing = new QMTransparentWindow(QRectF(60, top - 60 - 180, 300, 180));
    editing->show();
    sheet.add(QStringLiteral("editing: half black, green dashed outline"), over(*editing));
    // The bottom-left corner dragged 200 right and 120 up: down to the minimum, the top-right
    // corner staying.
    const QPointF corner(2, editing->height() - 2);
    // The press lands 2 pixels inside the left and bottom edges, to catch the corner. The drag
    // would leave 300 - 200 = 100 by 180 - 120 = 60, both under the minimum, so the size stops at
    // 160 x 90.
    sendMouse(editing, QEvent::MouseButtonPress, corner, Qt::LeftButton);
    sendMouse(editing, QEvent::MouseMove, corner + QPointF(200, -120), Qt::LeftButton);
    sendMouse(editing, QEvent::MouseButtonRelease, corner + QPointF(200, -120), Qt::NoButton);
    sheet.add(QStringLiteral("corner dragged in: 160 x 90"), over(*editing));
    editing->setAready(true);
    sheet.add(QStringLiteral("settled: no outline"), over(*editing));
    editing->close();

    QMTransparentWindow clear(QRectF(60, top - 60 - 180, 300, 180), QMTransparentWindow::Background::Clear);
    clear.show();
    sheet.add(QStringLiteral("clear background"), over(clear));
    clear.setIsFullCapture(true);
    sheet.add(QStringLiteral("clear, full capture: nothing drawn"), over(clear));
    // Runs the deletions that closing the first window may have queued, which would otherwise wait
    // for an event loop. The second window is a local and goes at the end of the function.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return sheet;
}

class Medium : public QMMultipleClipViewDelegate {
public:
    // A length of 30800 at 1000 units a second, 30.8 seconds, the same as the duration passed with
    // the clips further down.
    std::optional<ClipTime> multipleClipViewPresentDuraiton() override { return ClipTime{30800, 1000}; }
};

GallerySheet stripSheet(const GallerySkin& skin)
{
    GallerySheet sheet(QStringLiteral("QMMultipleClipView"));
    // Declared before the hosts so that it is destroyed after them: the strips they own are given
    // its address as their delegate.
    Medium medium;
    const auto make = [&](QWidget& host, bool skinned) {
        host.resize(420, 80);
        host.setAutoFillBackground(true);
        host.setPalette(QPalette(QColor(0x30, 0x31, 0x35)));
        auto* strip = new QMMultipleClipView(&host);
        // Leaves 30 pixels on each side and 48 above the strip within the 420 x 80 host. The host
        // is what gets pictured, so whatever appears around the strip needs this room. The host
        // owns the strip, and the returned pointer is good only while the host lives.
        strip->setGeometry(30, 48, 360, 24);
        strip->setDelegate(&medium);
        if (skinned) {
            strip->setBackgound(skin("ME_Trim_Background.png"));
            strip->setForgound(skin("ME_Trim_Foreground.png"));
        }
        host.show();
        return strip;
    };

    QWidget emptyHost;
    QMMultipleClipView* empty = make(emptyHost, false);
    empty->setIsPlayStatus(false);
    sheet.add(QStringLiteral("no ranges: the hint"), emptyHost);

    QWidget host;
    QMMultipleClipView* strip = make(host, false);
    // Sends the four events in the order Qt does for a real double click, where the second press
    // arrives as the double-click event. y 12 is the middle of the 24-pixel strip.
    const auto doubleClick = [&](double x) {
        const QPointF at(x, 12);
        sendMouse(strip, QEvent::MouseButtonPress, at, Qt::LeftButton);
        sendMouse(strip, QEvent::MouseButtonRelease, at, Qt::NoButton);
        sendMouse(strip, QEvent::MouseButtonDblClick, at, Qt::LeftButton);
        sendMouse(strip, QEvent::MouseButtonRelease, at, Qt::NoButton);
    };
    doubleClick(60);
    doubleClick(200);
    sheet.add(QStringLiteral("two ranges, the second selected"), host);
    // The right handle dragged out to x 300, held: the bubble shows its time.
    const double handle = strip->rightButtonRect().center().x();
    // The handle's place is asked of the strip, since it depends on how long a range the double
    // click made. The button stays down until after the picture, because the bubble belongs to the
    // drag.
    sendMouse(strip, QEvent::MouseButtonPress, QPointF(handle, 12), Qt::LeftButton);
    sendMouse(strip, QEvent::MouseMove, QPointF(300, 12), Qt::LeftButton);
    sheet.add(QStringLiteral("right handle held: the time bubble"), host);
    sendMouse(strip, QEvent::MouseButtonRelease, QPointF(300, 12), Qt::NoButton);
    // click() does its work before it returns, so both steps have been taken when the picture is
    // added. Each is worth 0.04 s, which gives the caption's 0.08 s.
    strip->adjustView()->rightButton()->click();
    strip->adjustView()->rightButton()->click();
    sheet.add(QStringLiteral("two steps on: +0.08 s"), host);
    strip->setDrawLine(true);
    strip->hideAdjustView();
    // No button is held, so this is a hover. x 140 is meant to fall in the gap between the ranges
    // made at 60 and 200.
    sendMouse(strip, QEvent::MouseMove, QPointF(140, 12), Qt::NoButton);
    sheet.add(QStringLiteral("hover line over empty strip"), host);

    QWidget skinnedHost;
    QMMultipleClipView* skinned = make(skinnedHost, true);
    // Each clip is a start and a length, not a start and an end: the second starts at 18.48 s, 60
    // % of the way through, and lasts 4 s. Index 1 below selects it, counting from zero.
    skinned->setClips({{{3080, 1000}, {6160, 1000}}, {{18480, 1000}, {4000, 1000}}}, ClipTime{30800, 1000});
    skinned->selectClipAtIndex(1);
    sheet.add(QStringLiteral("the skin's trim images"), skinnedHost);

    QWidget progressHost;
    QMMultipleClipView* progress = make(progressHost, false);
    // The image is as high as the strip, 24 pixels, and of one colour, so stretching or repeating
    // it along the bar leaves no marks.
    QImage played(8, 24, QImage::Format_ARGB32_Premultiplied);
    played.fill(QColor(0x3a, 0x8e, 0xe6));
    progress->setProgressImage(played);
    progress->setIsPlayStatus(true);
    progress->setCurrentPosition(0.4f);
    sheet.add(QStringLiteral("progress bar at 40%"), progressHost);
    return sheet;
}

// A round grey button with a question mark.
QImage helpIcon(bool pressed)
{
    QImage image(22, 22, QImage::Format_ARGB32_Premultiplied);
    // Clears the undefined pixels of the new image, so the corners outside the circle stay
    // see-through.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(pressed ? QColor(0x70, 0x70, 0x70) : QColor(0x9a, 0x9a, 0x9a));
    painter.setPen(Qt::NoPen);
    // One pixel is left free on each side, so the smoothed edge of the circle is not cut off by
    // the image.
    painter.drawEllipse(QRectF(1, 1, 20, 20));
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(14);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("?"));
    return image;
}

GallerySheet helpSheet()
{
    GallerySheet sheet(QStringLiteral("WJHelpView"));
    WJHelpView view;
    sheet.add(QStringLiteral("the pop-up"), view);

    // The button in a window, released: the pop-up hangs below it.
    QWidget window;
    window.resize(360, 230);
    window.setAutoFillBackground(true);
    window.setPalette(QPalette(QColor(0xd8, 0xd8, 0xd8)));
    auto* button = new WJHelpButton(&window);
    button->setGeometry(150, 20, 22, 22);
    button->setNormalImage(helpIcon(false));
    button->setPressImage(helpIcon(true));
    button->setTextTitle(QString());
    window.show();
    // Sending mouse events does not move the real pointer, so it is set to the middle of the 22 x
    // 22 button as well, for code that asks where the cursor is.
    QCursor::setPos(button->mapToGlobal(QPoint(11, 11)));
    sendMouse(button, QEvent::MouseButtonPress, QPointF(11, 11), Qt::LeftButton);
    sendMouse(button, QEvent::MouseButtonRelease, QPointF(11, 11), Qt::NoButton);
    QImage picture = window.grab().toImage();
    // The pop-up is a window of its own and is not part of the parent's grab. Subtracting the
    // parent's screen position gives its place in the picture: a pop-up at (180, 150) over a
    // window at (100, 100) is painted at (80, 50). With no pop-up open, the window is pictured
    // alone.
    if (VRCountdownWindow* popUp = button->helpWin()) {
        QPainter painter(&picture);
        painter.drawPixmap(popUp->geometry().topLeft() - window.geometry().topLeft(), popUp->grab());
    }
    sheet.add(QStringLiteral("opened below its button"), picture);
    button->closeHelp();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return sheet;
}

} // namespace

// The region and help makers take no arguments and are registered as plain functions. The strip
// needs the skin, and its closure keeps a copy so that it can run later.
void appendClipveilSheets(std::vector<GallerySheetMaker>& sheets, const GallerySkin& skin)
{
    sheets.emplace_back(QStringLiteral("QMTransparentWindow"), regionWindowSheet);
    sheets.emplace_back(QStringLiteral("QMMultipleClipView"), [skin] { return stripSheet(skin); });
    sheets.emplace_back(QStringLiteral("WJHelpView"), helpSheet);
}
