#pragma once
// A table's column headers painted by one OVQTableHeaderCell: every header with its titles, the
// sort column's (when the sort indicator is shown) as that cell's sort column.

#include "OVQTableHeaderCell.h"

#include <QHeaderView>

class OVQTableHeaderView : public QHeaderView {
    Q_OBJECT
public:
    explicit OVQTableHeaderView(QWidget* parent = nullptr);

    OVQTableHeaderCell& headerCell() { return cell_; }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    // Painting sets the title and state of the one cell in turn.
    mutable OVQTableHeaderCell cell_;
};
