#include "MenuAndWindowSheets.h"

#include <TLPopupButton.h>
#include <VRCountdownView.h>
#include <VRDragWindow.h>
#include <VRFullScreenView.h>
#include <VRMenu.h>
#include <VRMultiPopUpButton.h>
#include <VRPopUpButton.h>
#include <VRPopupButtonCell.h>
#include <YUpPainter.h>

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {

const QColor kGround(0x24, 0x25, 0x28);

// The window and the pop-up windows over it, each where it lies on the screen.
QImage composite(QWidget& window, const std::vector<QWidget*>& popups)
{
    QRect bounds = window.frameGeometry();
    for (const QWidget* popup : popups)
        bounds |= popup->geometry();
    QImage picture(bounds.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(kGround);
    QPainter painter(&picture);
    painter.drawImage(window.geometry().topLeft() - bounds.topLeft(), window.grab().toImage());
    for (QWidget* popup : popups)
        painter.drawImage(popup->geometry().topLeft() - bounds.topLeft(), popup->grab().toImage());
    return picture;
}

void send(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

void click(QWidget* widget, QPoint at = QPoint(5, 5))
{
    send(widget, QEvent::MouseButtonPress, at, Qt::LeftButton);
    send(widget, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

void closeLeftovers()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

GallerySheet popUpButtonSheet(const GallerySkin& skin)
{
    GallerySheet sheet(QStringLiteral("VRPopUpButton"));
    QWidget window;
    window.setGeometry(40, 40, 260, 60);
    window.setStyleSheet(QStringLiteral("background: #242528"));
    VRPopUpButton button(&window);
    button.setGeometry(20, 18, 140, 24);
    button.setNormalImage(skin("Popup_Normal.png"));
    button.setPressImage(skin("Popup_Press.png"));
    button.setPopupMenuItemBg(skin("Popup_Menu_Background.png"));
    button.initItems({QStringLiteral("720p"), QStringLiteral("1080p"), QStringLiteral("4K")}, 1);
    button.updateItemStrValue(1);
    window.show();
    sheet.add(QStringLiteral("closed"), window);
    click(&button);
    if (VRMenu* menu = button.menuWindow()) {
        menu->pointInRect(QPointF(40, 10));
        sheet.add(QStringLiteral("list open, bottom item under the pointer"), composite(window, {menu}));
    }
    click(&button);
    closeLeftovers();

    const QVariantMap slides {{QStringLiteral("Left"), QStringLiteral("Left")},
                              {QStringLiteral("Right"), QStringLiteral("Right")},
                              {QStringLiteral("Up"), QStringLiteral("Up")}};
    button.initDicts(QVariantMap {{QStringLiteral("Fade"), QStringLiteral("Fade")},
                                  {QStringLiteral("Slide"), slides},
                                  {QStringLiteral("Zoom"), QStringLiteral("Zoom")}},
                     1);
    button.drawItemArrowWithImage(skin("Popup_Arrow.png"));
    button.updateItemWithStrValue(QStringLiteral("Zoom"));
    click(&button);
    if (VRMenu* menu = button.menuWindow()) {
        menu->pointInRect(QPointF(40, 31));
        std::vector<QWidget*> open {menu};
        if (menu->subMenuWindow())
            open.push_back(menu->subMenuWindow());
        sheet.add(QStringLiteral("dictionary open, side menu"), composite(window, open));
    }
    click(&button);
    closeLeftovers();
    button.drawItemArrowWithImage({});
    button.drawItemDefaultArrow(true);
    click(&button);
    if (VRMenu* menu = button.menuWindow())
        sheet.add(QStringLiteral("default arrow"), composite(window, {menu}));
    click(&button);
    closeLeftovers();

    button.setBEnabled(false);
    sheet.add(QStringLiteral("disabled"), window);
    button.setBEnabled(true);
    button.setNormalImage({});
    sheet.add(QStringLiteral("no skin: red"), window);
    return sheet;
}

GallerySheet multiPopUpButtonSheet(const GallerySkin& skin)
{
    GallerySheet sheet(QStringLiteral("VRMultiPopUpButton"));
    QWidget window;
    window.setGeometry(40, 40, 260, 60);
    window.setStyleSheet(QStringLiteral("background: #242528"));
    VRMultiPopUpButton button(&window);
    button.setGeometry(20, 18, 160, 24);
    button.setNormalImage(skin("Popup_Normal.png"));
    button.setPressImage(skin("Popup_Press.png"));
    button.setPopupMenuItemBg(skin("Popup_Menu_Background.png"));
    button.setVScrollBg(skin("OVQ_VScroller_Background.png"));
    button.setVScrollFg(skin("OVQ_VScroller_Foreground.png"));
    button.setPopupBackGroundColor(QColor(0x1b, 0x1c, 0x1f));
    QStringList fonts;
    for (const char* name : {"Arial", "DejaVu Sans", "Georgia", "Helvetica", "Courier", "Times", "Verdana", "Futura"})
        fonts << QString::fromLatin1(name);
    button.initItems(fonts, 2);
    button.updateItemStrValue(2);
    window.show();
    sheet.add(QStringLiteral("closed"), window);
    click(&button);
    if (VRMultiMenu* menu = button.menuWindow())
        sheet.add(QStringLiteral("open, the selected row yellow"), composite(window, {menu}));
    click(&button);
    closeLeftovers();
    return sheet;
}

GallerySheet imagePopupButtonSheet(const GallerySkin& skin)
{
    GallerySheet sheet(QStringLiteral("TLPopupButton"));
    QWidget superview;
    superview.resize(200, 120);
    superview.setStyleSheet(QStringLiteral("background: #242528"));
    TLPopupButton button(&superview);
    button.setGeometry(20, 10, 16, 16);
    button.setTitleColor(QColor(0xc8, 0xca, 0xce));
    button.setSelectedColor(QColor(0x3d, 0x8e, 0xe8));
    button.setMenuTitles({QStringLiteral("Ken Burns"), QStringLiteral("Rotate left"), QStringLiteral("Rotate right"),
                          QStringLiteral("Delete")});
    superview.show();
    sheet.add(QStringLiteral("closed, no face: black"), superview);
    click(&button);
    sheet.add(QStringLiteral("open, no skins"), superview);
    button.setNormalImage(skin("Image_Setting.png"));
    button.setSelectedImage(skin("Image_Setting.png"));
    button.setPopupImage(skin("TL_Popup_Background.png"));
    TLPopupMenuView* list = button.popupView();
    send(list, QEvent::MouseMove, QPoint(20, 5 + (list->height() - 10) / 8), Qt::NoButton);
    sheet.add(QStringLiteral("open, skinned, top row hovered"), superview);
    click(&button);
    sheet.add(QStringLiteral("closed again"), superview);
    return sheet;
}

GallerySheet popupCellSheet(const GallerySkin& skin)
{
    GallerySheet sheet(QStringLiteral("VRPopupButtonCell"));
    QWidget view;
    view.resize(180, 26);
    VRPopupButtonCell cell;
    cell.setTitle(QStringLiteral("Photo duration"));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    cell.setFont(font);
    const auto draw = [&] {
        QImage picture(view.size(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(kGround);
        QPainter painter(&picture);
        YUpPainter yUp(painter, picture.height());
        cell.drawInteriorWithFrame(yUp, QRectF(0, 0, picture.width(), picture.height()), &view);
        return picture;
    };
    sheet.add(QStringLiteral("system look"), draw());
    cell.setPopupNormalImage(skin("Popup_Normal.png"));
    sheet.add(QStringLiteral("skin, system title"), draw());
    cell.setTitleColor(QColor(0x7a, 0xb6, 0xf5));
    sheet.add(QStringLiteral("skin, own title colour"), draw());
    return sheet;
}

GallerySheet countdownSheet()
{
    GallerySheet sheet(QStringLiteral("VRCountdownView"));
    VRCountdownView view;
    view.resize(480, 240);
    view.setCountingDownMsg(QStringLiteral("Start in 3 seconds"));
    sheet.add(QStringLiteral("counting"), view);
    view.setMainMsgInCenter(true);
    view.setCountingDownMsg(QStringLiteral("Start in 1 seconds"));
    sheet.add(QStringLiteral("message centred"), view);
    return sheet;
}

GallerySheet pickerSheet(const GallerySkin& skin)
{
    GallerySheet sheet(QStringLiteral("VRFullScreenView"));
    QWidget desktop;
    desktop.resize(800, 600);
    desktop.setStyleSheet(QStringLiteral("background: #3c5a7a"));
    VRFullScreenView view(&desktop);
    view.resize(800, 600);
    view.setNormalImage(skin("Popup_Normal.png").scaled(64, 24));
    view.setPressImage(skin("Popup_Press.png").scaled(64, 24));
    desktop.show();
    // The whole screen, at half size.
    const auto shot = [&] {
        return desktop.grab().toImage().scaled(400, 300, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    };
    const auto drag = [&](QPoint from, QPoint to, bool release) {
        send(&view, QEvent::MouseButtonPress, from, Qt::LeftButton);
        send(&view, QEvent::MouseMove, to, Qt::LeftButton);
        if (release)
            send(&view, QEvent::MouseButtonRelease, to, Qt::NoButton);
    };
    sheet.add(QStringLiteral("nothing picked"), shot());
    drag(QPoint(120, 140), QPoint(300, 260), false);
    sheet.add(QStringLiteral("dragging 180 x 120: tiny hints"), shot());
    send(&view, QEvent::MouseButtonRelease, QPoint(300, 260), Qt::NoButton);
    sheet.add(QStringLiteral("released: 320 x 192, buttons"), shot());
    drag(QPoint(200, 200), QPoint(700, 500), true);
    sheet.add(QStringLiteral("moved against the bottom-right corner"), shot());
    drag(QPoint(30, 30), QPoint(460, 380), true);
    sheet.add(QStringLiteral("a new region, 448 x 352"), shot());
    return sheet;
}

GallerySheet dragWindowSheet(const GallerySkin& skin)
{
    GallerySheet sheet(QStringLiteral("VRDragWindow"));
    VRDragWindow window;
    window.resize(320, 140);
    window.drawBarView()->setBackGroundImage(skin("Top_Bar.png"));
    window.setStyleSheet(QStringLiteral("QLabel { color: #c8cace; background: #2a2c30 }"));
    QLabel content(QStringLiteral("Drag by the bar along the top"), &window);
    content.setAlignment(Qt::AlignCenter);
    content.setGeometry(0, 22, 320, 118);
    QLabel title(QStringLiteral("Recorder"), &window);
    title.setStyleSheet(QStringLiteral("QLabel { background: transparent }"));
    title.setGeometry(8, 3, 120, 16);
    window.show();
    sheet.add(QStringLiteral("bar under the title"), window);
    window.resize(200, 100);
    content.setGeometry(0, 22, 200, 78);
    sheet.add(QStringLiteral("narrower: the bar follows"), window);
    return sheet;
}

} // namespace

void appendMenuAndWindowSheets(std::vector<GallerySheetMaker>& sheets, const GallerySkin& skin)
{
    sheets.push_back({QStringLiteral("VRPopUpButton"), [skin] { return popUpButtonSheet(skin); }});
    sheets.push_back({QStringLiteral("VRMultiPopUpButton"), [skin] { return multiPopUpButtonSheet(skin); }});
    sheets.push_back({QStringLiteral("TLPopupButton"), [skin] { return imagePopupButtonSheet(skin); }});
    sheets.push_back({QStringLiteral("VRPopupButtonCell"), [skin] { return popupCellSheet(skin); }});
    sheets.push_back({QStringLiteral("VRCountdownView"), [] { return countdownSheet(); }});
    sheets.push_back({QStringLiteral("VRFullScreenView"), [skin] { return pickerSheet(skin); }});
    sheets.push_back({QStringLiteral("VRDragWindow"), [skin] { return dragWindowSheet(skin); }});
}
