#pragma once
// A skinned scrolling list menu: a frameless tool window 100 points high hanging down from its
// start point, one column of texts (the selected one in yellow). Only the first row chosen is
// reported; the table never shows a selection. It closes on the shared "popupDownMenuItemKey"
// notification (when its delegate takes `menuClosed`) or when its owner closes it; closing
// deletes it later, never inside a handler.

#include "VRView.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QStringList>
#include <QTableWidget>
#include <QWidget>

#include <cstdint>
#include <optional>

class VRScroller;

// Every method is optional: the defaults do nothing.
class VRMultiMenuDelegate {
public:
    virtual ~VRMultiMenuDelegate() = default;
    virtual void selectRowAtIndex(std::int64_t row, const QString& value)
    {
        (void)row;
        (void)value;
    }
    // A list whose delegate does not take `menuClosed` ignores the shared closing notification.
    virtual bool answersMenuClosed() const { return false; }
    virtual void menuClosed() {}
};

class VRMultiMenu : public QWidget, public VRViewDelegate {
    Q_OBJECT
public:
    static constexpr double kHeight = 100;

    // `start` in the main screen's y-up space; a child window of `parent`, if any.
    VRMultiMenu(const QStringList& menuItems, QPointF start, std::int64_t selectIndex, double menuWidth,
                QWidget* parent = nullptr);
    ~VRMultiMenu() override;

    VRMultiMenuDelegate* multiMenuDelegate() const { return multiMenuDelegate_; }
    void setMultiMenuDelegate(VRMultiMenuDelegate* delegate) { multiMenuDelegate_ = delegate; }
    QStringList menuItems() const { return menuItems_; }
    std::int64_t lastSelectRow() const { return lastSelectRow_; }
    bool bSelected() const { return bSelected_; }
    QTableWidget* tableview() const { return tableview_; }
    // The table's vertical scroller; none once the table is taken out.
    VRScroller* scroller() const;
    VRView* menuBackView() const { return menuBackView_; }

    void setPopupMenuItemBg(const QImage& image);
    // The table's background; grey without one.
    void setPopupBackgroundColor(std::optional<QColor> color);
    // The vertical scroller's slot and knob.
    void setVScrollBg(const QImage& image);
    void setVScrollFg(const QImage& image);
    QImage vScrollBg() const { return vScrollBg_; }
    QImage vScrollFg() const { return vScrollFg_; }

    // The first time only, the row goes to the delegate; the table never selects it.
    bool tableViewShouldSelectRow(std::int64_t row);
    // Takes the table out of the list.
    void removeScrollView();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void initAddScrollTable(const QRectF& rect);
    void popupDownMenu();
    void stopObserving();

    VRMultiMenuDelegate* multiMenuDelegate_ = nullptr;
    QPointer<QTableWidget> tableview_;
    QStringList menuItems_;
    VRView* menuBackView_ = nullptr;
    std::int64_t lastSelectRow_ = 0;
    QImage popupMenuItemBg_;
    std::optional<QColor> popupBackgroundColor_;
    QImage vScrollBg_;
    QImage vScrollFg_;
    bool bSelected_ = false;
    bool observing_ = false;
};
