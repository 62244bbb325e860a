/*
 * Runs a button and its drop-down list as a pair, with status_ recording whether the list is open.
 * A press toggles the list, and the list reports a choice or its loss of focus back through the
 * delegate methods. A choice closes the list first and then goes to send, which runs the action
 * off the calling thread and keeps that thread until a later send or the destructor joins it.
 */
#include "TLPopupButton.h"

#include "YUpPainter.h"

#include <QCursor>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

TLPopupButton::TLPopupButton(QWidget* parent)
    : QWidget(parent)
    , popupView_(new TLPopupMenuView)
    , selectedColor_(Qt::green)
    , titleColor_(Qt::black)
{
    popupView_->setDelegate(this);
    popupView_->setDatasource(this);
    titleFont_.setPixelSize(12);
    setFocusPolicy(Qt::ClickFocus);
}

TLPopupButton::~TLPopupButton()
{
    // An open list is a child of the superview and may have been deleted with it, which leaves
    // this pointer null. The delegate and data source are cleared first, so that the deletion
    // cannot call back into a button being destroyed.
    if (popupView_) {
        popupView_->setDelegate(nullptr);
        popupView_->setDatasource(nullptr);
        delete popupView_.data();
    }
    actionThreads_.clear(); // joins
}

void TLPopupButton::setMenuTitles(const QStringList& titles)
{
    popupView_->setMenuTitles(titles);
    // The font is measured now, so a font set later does not resize the list until the titles are
    // set again.
    const QFontMetricsF metrics(titleFont_);
    std::vector<QSizeF> sizes;
    for (const QString& title : titles)
        sizes.push_back(metrics.size(Qt::TextSingleLine, title));
    const QSizeF size = TLPopupMenuView::listSize(sizes);
    popupView_->resize(static_cast<int>(std::ceil(size.width())), static_cast<int>(std::ceil(size.height())));
}

void TLPopupButton::openList()
{
    QWidget* superview = parentWidget();
    if (!superview)
        return;
    // Directly under the button: the list's top edge on the button's bottom edge.
    popupView_->setParent(superview);
    // The list is now the button's sibling, so the button's own position serves without mapping.
    popupView_->move(x(), y() + height());
    // Must follow setParent, which hides the widget.
    popupView_->show();
    popupView_->raise();
    popupView_->setFocus(Qt::MouseFocusReason);
    status_ = true;
}

void TLPopupButton::closeList()
{
    if (!status_)
        return;
    // First, so that the focus leaving the list does not close it once more.
    status_ = false;
    popupView_->hide();
    // Detached again, so that a closed list does not die with the superview.
    popupView_->setParent(nullptr);
}

void TLPopupButton::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (status_)
        closeList();
    else
        openList();
    update();
}

void TLPopupButton::removeFromSuperview()
{
    closeList();
    setParent(nullptr);
}

void TLPopupButton::popupMenuViewItemDidSelected(TLPopupMenuView*, std::int64_t index)
{
    closeList();
    update();
    send(index);
}

// Were the list closed here in that case, status_ would already be false when the press arrived,
// and the press would open it again.
void TLPopupButton::popupMenuViewWillDisappear(TLPopupMenuView*)
{
    // A click on the button itself closes the list through the button's own press.
    if (rect().contains(mapFromGlobal(QCursor::pos())))
        return;
    closeList();
    update();
}

void TLPopupButton::send(std::int64_t index)
{
    // Erasing a finished entry joins its thread, which takes no real wait because done is set as
    // its last step.
    std::erase_if(actionThreads_, [](const ActionThread& running) { return running.done->load(); });
    if (!action_)
        return;
    auto done = std::make_shared<std::atomic<bool>>(false);
    // The thread holds copies of the action and the flag, so changing the target does not affect a
    // run already started. Two quick choices can run at the same time, so the target must allow
    // that.
    actionThreads_.push_back({done, std::jthread([action = action_, index, done] {
                                  action(index);
                                  done->store(true);
                              })});
}

void TLPopupButton::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (normalImage_.isNull()) {
        painter.fillRect(event->rect(), status_ ? QColor(128, 128, 128) : QColor(Qt::black));
        return;
    }
    painter.drawImage(QRectF(event->rect()), status_ ? selectedImage_ : normalImage_);
}
