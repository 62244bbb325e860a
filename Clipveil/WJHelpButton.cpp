/*
 * Toggles a help pop-up on each release of the button. The press records where the button was hit,
 * and opening combines that point with the pointer's screen position to place the pop-up. A second
 * release, the pop-up's deactivation and the store's notification all end in closeHelp, which does
 * nothing when no pop-up is held.
 */
#include "WJHelpButton.h"

#include "HelpBubble.h"
#include "WJHelpView.h"

#include <ScreenSpace.h>
#include <Setwell.h>
#include <VRCountdownWindow.h>

#include <QCursor>
#include <QEvent>
#include <QMouseEvent>

WJHelpButton::WJHelpButton(QWidget* parent)
    : VRButton(parent)
{
}

WJHelpButton::~WJHelpButton()
{
    // The pointer turns null by itself if the pop-up was destroyed earlier, so nothing is deleted
    // twice.
    delete helpWin_;
}

VRCountdownWindow* WJHelpButton::helpWin() const
{
    return static_cast<VRCountdownWindow*>(helpWin_.data());
}

void WJHelpButton::mousePressEvent(QMouseEvent* event)
{
    // Flipped to y-up: in a button 20 high, a press at y 5 is stored as 15.
    viewPt_ = QPointF(event->position().x(), height() - event->position().y());
    VRButton::mousePressEvent(event);
}

void WJHelpButton::mouseReleaseEvent(QMouseEvent* event)
{
    VRButton::mouseReleaseEvent(event);
    // Wherever the release happened.
    if (helpWin_)
        closeHelp();
    else
        showHelpWindow();
}

void WJHelpButton::showHelpWindow()
{
    if (helpWin_) {
        closeHelp();
        return;
    }
    initHelpWindow();
    update();
}

void WJHelpButton::initHelpWindow()
{
    // Runs at every opening; the unique connection keeps one notification from calling the slot
    // several times.
    connect(&SetwellNotifier::shared(), &SetwellNotifier::notified, this, &WJHelpButton::closeHelpNotify,
            Qt::UniqueConnection);
    const QPointF mouse = ScreenSpace::fromGlobal(QPointF(QCursor::pos()));
    const QRectF frame = HelpBubble::popUpFrame(mouse, viewPt_, QSizeF(size()));
    auto* popUp = new VRCountdownWindow(frame, window());
    popUp->setAttribute(Qt::WA_ShowWithoutActivating);
    helpView_ = new WJHelpView(popUp);
    helpView_->setGeometry(0, 0, static_cast<int>(HelpBubble::kWidth), static_cast<int>(HelpBubble::kHeight));
    helpView_->setDelegate(this);
    popUp->installEventFilter(this);
    popUp->show();
    popUp->raise();
    // Shown from here on: a deactivation while it was being shown closes nothing.
    helpWin_ = popUp;
}

void WJHelpButton::closeHelp()
{
    if (!helpWin_)
        return;
    // Removed before hiding, so that a deactivation caused by the hiding does not enter closeHelp
    // again.
    helpWin_->removeEventFilter(this);
    helpWin_->hide();
    // It may be closing from inside its own event.
    helpWin_->deleteLater();
    // Cleared at once because the widget lives on until the event loop deletes it, while bShowed
    // and the next release must already see it as closed.
    helpWin_ = nullptr;
    helpView_ = nullptr;
    update();
}

void WJHelpButton::closeHelpNotify(const QString& name)
{
    if (name == QString::fromLatin1(kCloseMiniHelpNotify))
        closeHelp();
}

bool WJHelpButton::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::WindowDeactivate && watched == helpWin_.data())
        closeHelp();
    return VRButton::eventFilter(watched, event);
}
