#pragma once
// The drop-down list of an image pop-up button: rows of titles over a skin image, the row under
// the mouse highlighted. Rows are counted from the bottom (row 0), titles from the top; a 5-point
// margin lies above the first row and below the last. It asks its data source for its skin,
// colours and font, and tells its delegate about a choice and about losing the keyboard focus.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <vector>

class TLPopupMenuView;

class TLPopupMenuViewDataSource {
public:
    virtual ~TLPopupMenuViewDataSource() = default;
    // Not answered: the list is filled grey.
    virtual std::optional<QImage> backgroundForPopupMenu() { return std::nullopt; }
    // Not answered: the hovered row takes the highlight colour.
    virtual std::optional<QColor> colorForPopupMenuSelectedItem(TLPopupMenuView* list)
    {
        (void)list;
        return std::nullopt;
    }
    virtual QColor colorForPopupMenuTitle(TLPopupMenuView* list) = 0;
    virtual QFont fontForPopupMenuTitle(TLPopupMenuView* list) = 0;
};

// Every method is optional: the defaults do nothing.
class TLPopupMenuViewDelegate {
public:
    virtual ~TLPopupMenuViewDelegate() = default;
    // `index` counts the titles from the top.
    virtual void popupMenuViewItemDidSelected(TLPopupMenuView* list, std::int64_t index)
    {
        (void)list;
        (void)index;
    }
    virtual void popupMenuViewWillDisappear(TLPopupMenuView* list) { (void)list; }
};

class TLPopupMenuView : public QWidget {
    Q_OBJECT
public:
    static constexpr double kMargin = 5;

    explicit TLPopupMenuView(QWidget* parent = nullptr);

    std::int32_t indexMouseOn() const { return indexMouseOn_; }
    TLPopupMenuViewDelegate* delegate() const { return delegate_; }
    void setDelegate(TLPopupMenuViewDelegate* delegate) { delegate_ = delegate; }
    TLPopupMenuViewDataSource* datasource() const { return datasource_; }
    void setDatasource(TLPopupMenuViewDataSource* datasource) { datasource_ = datasource; }
    QStringList menuTitles() const { return menuTitles_; }
    void setMenuTitles(const QStringList& titles) { menuTitles_ = titles; }

    // The size of a list of titles measuring `titleSizes`: the widest plus 25, and as many rows
    // as titles, each as high as the highest, plus the two margins.
    static QSizeF listSize(const std::vector<QSizeF>& titleSizes);
    // The row (from the bottom) under height `y` of a list `listHeight` high with `count` rows,
    // or -1 in the margins, outside the list or without rows.
    static std::int32_t rowAt(double y, double listHeight, std::int64_t count);
    // The row's rectangle, y-up in `bounds`.
    static QRectF rowRect(std::int32_t row, const QRectF& bounds, std::int64_t count);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    double yUp(const QPointF& point) const { return height() - point.y(); }

    std::int32_t indexMouseOn_ = -1;
    TLPopupMenuViewDelegate* delegate_ = nullptr;
    TLPopupMenuViewDataSource* datasource_ = nullptr;
    QStringList menuTitles_;
};
