/*
 * Draws the skinned bars and turns mouse drags on them into window moves. Both bars pass their
 * presses, moves and releases to a WindowDragger of their own, which first offers the move to the
 * window manager and otherwise shifts the window step by step. The window chooses its frame, its
 * resize grip and the bar's dragging from its chrome at construction, and reports closing,
 * minimising, resizing and moving through optional callbacks.
 */
#include "KDTitleBarWindow.h"

#include "KDConfig.h"
#include "WindowFrameRules.h"

#include <KDCustomView.h>
#include <KDSkin.h>
#include <NSImageDraw.h>
#include <YUpPainter.h>

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSizeGrip>
#include <QWindow>

namespace {

QRect primaryScreen()
{
    // With no screen attached the result is an empty rectangle, not a crash.
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

} // namespace

void WindowDragger::press(QPoint globalPosition)
{
    pressedAt_ = globalPosition;
    last_ = globalPosition;
    pressed_ = true;
    dragging_ = false;
}

void WindowDragger::move(QWidget* window, QPoint globalPosition, const MainScreen& mainScreen)
{
    if (!pressed_ || !window)
        return;
    if (!dragging_) {
        // A click is not a drag: the window manager would take a move begun at the press and go on
        // moving the window after the button is up.
        if ((globalPosition - pressedAt_).manhattanLength() < QApplication::startDragDistance())
            return;
        // Set before the offer, so the window manager is asked once per press; if it declines, the
        // following moves go on by hand.
        dragging_ = true;
        // The window manager moves the window when it offers that; it also keeps it on screen.
        if (QWindow* handle = window->windowHandle(); handle && handle->startSystemMove()) {
            // Ends the press here, so that later mouse moves do not shift the window a second
            // time.
            pressed_ = false;
            return;
        }
    }
    const QPoint delta = globalPosition - last_;
    last_ = globalPosition;
    const QRectF screen = mainScreen();
    const QRectF frame = WindowFrameRules::toYUp(window->geometry(), screen);
    // The frame rules count y upwards and the mouse downwards, hence the minus: a pointer 10 lower
    // gives -10.
    const QPointF origin = WindowFrameRules::draggedOrigin(frame, QPointF(delta.x(), -delta.y()), screen);
    window->move(WindowFrameRules::fromYUp(QRectF(origin, frame.size()), screen).topLeft().toPoint());
}

KDTitleBarView::KDTitleBarView(QWidget* parent)
    : QMenuBar(parent)
    , titleColor_(KDConfig::windowTitleColor())
{
    // Keeps the menus inside the window; a desktop with a global menu bar would otherwise take
    // them out of this one.
    setNativeMenuBar(false);
    setFixedHeight(static_cast<int>(KDTitleBarWindow::kTitleBarHeight));
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // The items must be transparent, as the menu bar paints over the background and title drawn in
    // paintEvent.
    setStyleSheet(QStringLiteral("QMenuBar { background: transparent; color: rgb(220, 220, 220); }"
                                 "QMenuBar::item { background: transparent; padding: 2px 8px; }"
                                 "QMenuBar::item:selected { background: rgba(255, 255, 255, 40); }"));
}

void KDTitleBarView::setBackground(const QImage& image)
{
    background_ = image;
    update();
}

void KDTitleBarView::updateWinTitle(const QString& title)
{
    title_ = title;
    update();
}

QRectF KDTitleBarView::titleRect(QSizeF bar, QSizeF text)
{
    // A bar of 800 by 22 and a text of 100 by 14 give x = 350 + 5 = 355 and y = 4.
    return {(bar.width() - text.width()) / 2 + 5, (bar.height() - text.height()) / 2, text.width(), text.height()};
}

// The inner block ends the painter before QMenuBar opens its own, since a widget takes only one
// painter at a time.
void KDTitleBarView::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(this);
        YUpPainter yUp(painter, height());
        NSImageDraw::drawAtViewFrame(yUp, background_, QRectF(rect()));
        if (!title_.isEmpty()) {
            QFont font = this->font();
            font.setPointSizeF(11);
            painter.setFont(font);
            const QFontMetricsF metrics(font);
            const QRectF frame = titleRect(size(), QSizeF(metrics.horizontalAdvance(title_) + 2, metrics.height()));
            painter.setPen(titleColor_);
            // The text is cut to half the bar, so a title 300 wide in a bar of 400 shrinks to 200.
            // The frame is measured from the full title, and centring in it keeps the short text
            // in the same place.
            painter.drawText(frame, Qt::AlignCenter, metrics.elidedText(title_, Qt::ElideRight, width() / 2.0));
        }
    }
    QMenuBar::paintEvent(event);
}

void KDTitleBarView::mousePressEvent(QMouseEvent* event)
{
    // A press on a menu title belongs to QMenuBar. draggingWindow_ remembers the choice, so that
    // the moves and the release go to the same side as the press.
    if (movesWindow_ && event->button() == Qt::LeftButton && !actionAt(event->position().toPoint())) {
        draggingWindow_ = true;
        dragger_.press(event->globalPosition().toPoint());
        return;
    }
    QMenuBar::mousePressEvent(event);
}

void KDTitleBarView::mouseMoveEvent(QMouseEvent* event)
{
    if (draggingWindow_) {
        dragger_.move(window(), event->globalPosition().toPoint(), primaryScreen);
        return;
    }
    QMenuBar::mouseMoveEvent(event);
}

void KDTitleBarView::mouseReleaseEvent(QMouseEvent* event)
{
    if (draggingWindow_) {
        draggingWindow_ = false;
        dragger_.release();
        return;
    }
    QMenuBar::mouseReleaseEvent(event);
}

void KDTitleBarView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click does not zoom the window: its size keeps the window's aspect.
    if (!actionAt(event->position().toPoint()))
        return;
    QMenuBar::mouseDoubleClickEvent(event);
}

KDBottomBarView::KDBottomBarView(QWidget* parent)
    : QWidget(parent)
{
}

void KDBottomBarView::setBackground(const QImage& image)
{
    background_ = image;
    update();
}

void KDBottomBarView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    YUpPainter yUp(painter, height());
    KDCustomView::drawConstHeightImage(yUp, background_, QRectF(rect()));
}

void KDBottomBarView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        dragger_.press(event->globalPosition().toPoint());
}

void KDBottomBarView::mouseMoveEvent(QMouseEvent* event)
{
    // Needs no test of its own: the dragger ignores moves without a press before them.
    dragger_.move(window(), event->globalPosition().toPoint(), primaryScreen);
}

void KDBottomBarView::mouseReleaseEvent(QMouseEvent*)
{
    dragger_.release();
}

KDTitleBarWindow::KDTitleBarWindow(QWidget* parent, Chrome chrome)
    : QMainWindow(parent, chrome == Chrome::Skinned ? Qt::Window | Qt::FramelessWindowHint : Qt::Window)
    , chrome_(chrome)
    , titleBarView_(new KDTitleBarView(this))
{
    setAttribute(Qt::WA_TranslucentBackground, false);
    titleBarView_->setBackground(background());
    titleBarView_->setMovesWindow(chrome_ == Chrome::Skinned);
    setMenuBar(titleBarView_);
    // Without system borders the grip is the only handle for resizing; with the other chrome grip_
    // stays null, which resizeEvent checks.
    if (chrome_ == Chrome::Skinned) {
        grip_ = new QSizeGrip(this);
        grip_->resize(16, 16);
        grip_->raise();
    }
    setMouseTracking(true);
}

QImage KDTitleBarWindow::background()
{
    return KDSkin::imageNamed(QStringLiteral("ME_TitleBar.png"));
}

void KDTitleBarWindow::updateTitle()
{
    // The window manager shows a decorated window's title, with the edited mark.
    if (chrome_ != Chrome::Skinned)
        return;
    QString title = windowTitle();
    // "[*]" is Qt's placeholder for the edited mark: "Film[*]" shows as "Film*" when modified and
    // as "Film" otherwise.
    title.replace(QStringLiteral("[*]"), isWindowModified() ? QStringLiteral("*") : QString());
    titleBarView_->updateWinTitle(title);
}

bool KDTitleBarWindow::event(QEvent* event)
{
    const bool handled = QMainWindow::event(event);
    // The shown title depends on the text and on the modified flag, and a change of the flag sends
    // no title event, so both are heard.
    if (event->type() == QEvent::WindowTitleChange || event->type() == QEvent::ModifiedChange)
        updateTitle();
    return handled;
}

void KDTitleBarWindow::closeEvent(QCloseEvent* event)
{
    // The base handler accepts the event, so a derived window that refuses a close must do so
    // without calling this one, or willClose_ runs anyway.
    QMainWindow::closeEvent(event);
    if (event->isAccepted() && willClose_)
        willClose_();
}

void KDTitleBarWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (grip_) {
        // The grip belongs to no layout and must be placed by hand: in a window of 800 by 600 it
        // goes to (784, 584). Raising it keeps it above content added later.
        grip_->move(width() - grip_->width(), height() - grip_->height());
        grip_->raise();
    }
    if (didResize_)
        didResize_();
}

void KDTitleBarWindow::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    if (didMove_)
        didMove_();
}

void KDTitleBarWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // The same event also reports maximising and restoring, so the minimised state is checked as
    // well.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && willMiniaturize_)
        willMiniaturize_();
}
