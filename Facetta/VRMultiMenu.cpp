/*
 * Builds a borderless window holding a background view and, inside it, a one-column table with a
 * skinned scroller. A press in the table goes through tableViewShouldSelectRow to the delegate,
 * which is expected to close the list. The shared notification takes the other way out, through
 * popupDownMenu. Both ways end in close(), which stops the observing and leaves the deletion to
 * the event loop. The setters store their values and pass them on to the table while there is one.
 */
#include "VRMultiMenu.h"

#include "ScreenSpace.h"
#include "VRCommon.h"
#include "VRScroller.h"

#include <NotificationCenter.h>

#include <QCloseEvent>
#include <QHeaderView>
#include <QTableWidget>

namespace {

// The list must not become the active window: its pop-up button closes it when the button's own
// window is deactivated.
constexpr Qt::WindowFlags kMenuWindowFlags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                             Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint;

} // namespace

VRMultiMenu::VRMultiMenu(const QStringList& menuItems, QPointF start, std::int64_t selectIndex, double menuWidth,
                         QWidget* parent)
    : QWidget(parent, kMenuWindowFlags)
    , menuItems_(menuItems)
    , lastSelectRow_(selectIndex)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // close() therefore also disposes of the object, and owners must not keep a plain pointer to
    // it afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    // With start y 500 the window covers 401 to 501 in y-up space.
    setGeometry(ScreenSpace::toGlobal(QRectF(start.x(), start.y() - kHeight + 1, menuWidth, kHeight)));
    // The callback captures this, so the registration must end before the object does;
    // stopObserving sees to that.
    mv::NotificationCenter::defaultCenter().addObserver(this, VRCommon::kPopupDownMenuNotification, nullptr,
                                                        [this](const mv::Notification&) { popupDownMenu(); });
    observing_ = true;
    // Created before the next calls, since setPopupMenuItemBg and initAddScrollTable both use it.
    menuBackView_ = new VRView(this);
    menuBackView_->setGeometry(rect());
    menuBackView_->setFocusPolicy(Qt::NoFocus);
    menuBackView_->setDelegate(this);
    setPopupMenuItemBg({});
    initAddScrollTable(QRectF(0, 0, menuWidth, kHeight));
}

VRMultiMenu::~VRMultiMenu()
{
    stopObserving();
}

void VRMultiMenu::initAddScrollTable(const QRectF& rect)
{
    auto* table = new QTableWidget(static_cast<int>(menuItems_.size()), 1, menuBackView_);
    table->setGeometry(rect.toRect());
    table->setObjectName(QStringLiteral("field1"));
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    table->setColumnWidth(0, 220);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setFocusPolicy(Qt::NoFocus);
    table->setShowGrid(false);
    table->setFrameShape(QFrame::NoFrame);
    auto* scroller = new VRScroller;
    scroller->setVScrollerBg(vScrollBg_);
    scroller->setVScrollerFg(vScrollFg_);
    // The table takes ownership of the scroller and deletes the bar it had before.
    table->setVerticalScrollBar(scroller);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont font;
    font.setPixelSize(10);
    for (int row = 0; row < menuItems_.size(); ++row) {
        auto* item = new QTableWidgetItem(menuItems_[row]);
        item->setFont(font);
        // A selected row outside the list, such as -1, colours no row.
        item->setForeground(row == lastSelectRow_ ? QColor(Qt::yellow) : QColor(Qt::white));
        // Enabled alone is enough for the pressed signal, while the row can be neither selected
        // nor edited.
        item->setFlags(Qt::ItemIsEnabled);
        table->setItem(row, 0, item);
        table->setRowHeight(row, 16);
    }
    connect(table, &QTableWidget::pressed, this,
            [this](const QModelIndex& index) { tableViewShouldSelectRow(index.row()); });
    // item() returns null outside the table, so the range is checked before scrolling; otherwise
    // the list stays at its top.
    if (lastSelectRow_ >= 0 && lastSelectRow_ < menuItems_.size())
        table->scrollToItem(table->item(static_cast<int>(lastSelectRow_), 0));
    // Set before the colour call, which would return early without a table.
    tableview_ = table;
    setPopupBackgroundColor(popupBackgroundColor_);
}

bool VRMultiMenu::tableViewShouldSelectRow(std::int64_t row)
{
    if (!bSelected_ && row >= 0 && row < menuItems_.size()) {
        // Set before the delegate is called, so that a further press arriving during or after the
        // call is ignored. A row out of range does not use up the one choice.
        bSelected_ = true;
        if (multiMenuDelegate_)
            multiMenuDelegate_->selectRowAtIndex(row, menuItems_[row]);
    }
    return false;
}

void VRMultiMenu::setPopupMenuItemBg(const QImage& image)
{
    popupMenuItemBg_ = image;
    menuBackView_->setBackGroundImage(image);
    // Without an image the view has to draw a background of its own.
    if (image.isNull())
        menuBackView_->setBDrawBackground(true);
    menuBackView_->update();
}

void VRMultiMenu::setPopupBackgroundColor(std::optional<QColor> color)
{
    // Kept even when there is no table yet; initAddScrollTable applies it once the table stands.
    popupBackgroundColor_ = color;
    if (!tableview_)
        return;
    QPalette palette = tableview_->palette();
    palette.setColor(QPalette::Base, color.value_or(QColor(128, 128, 128)));
    palette.setColor(QPalette::Window, Qt::black);
    tableview_->setPalette(palette);
}

VRScroller* VRMultiMenu::scroller() const
{
    return tableview_ ? qobject_cast<VRScroller*>(tableview_->verticalScrollBar()) : nullptr;
}

void VRMultiMenu::setVScrollBg(const QImage& image)
{
    vScrollBg_ = image;
    if (VRScroller* bar = scroller()) {
        bar->setVScrollerBg(image);
        bar->update();
    }
}

void VRMultiMenu::setVScrollFg(const QImage& image)
{
    vScrollFg_ = image;
    if (VRScroller* bar = scroller()) {
        bar->setVScrollerFg(image);
        bar->update();
    }
}

void VRMultiMenu::removeScrollView()
{
    // Called from the table's own handler: it goes later.
    if (QTableWidget* table = tableview_) {
        // Cleared at once, so that scroller() and the colour setter treat the table as gone while
        // its deletion is still pending.
        tableview_ = nullptr;
        table->hide();
        table->deleteLater();
    }
}

void VRMultiMenu::popupDownMenu()
{
    // A list without a delegate, or with one that does not take menuClosed, stays open and keeps
    // observing.
    if (!multiMenuDelegate_ || !multiMenuDelegate_->answersMenuClosed())
        return;
    // The owner is told first, so it can drop its pointer while the list still exists. close()
    // only schedules the deletion, so this remains valid to the end of the method.
    multiMenuDelegate_->menuClosed();
    stopObserving();
    close();
}

void VRMultiMenu::stopObserving()
{
    // The destructor, closeEvent and popupDownMenu all come here, and the flag lets the observer
    // be removed just once.
    if (observing_) {
        observing_ = false;
        mv::NotificationCenter::defaultCenter().removeObserver(this);
    }
}

void VRMultiMenu::closeEvent(QCloseEvent* event)
{
    // Between closing and deletion the object still exists; a notification in that gap would
    // otherwise report menuClosed for a list already dismissed.
    stopObserving();
    QWidget::closeEvent(event);
}
