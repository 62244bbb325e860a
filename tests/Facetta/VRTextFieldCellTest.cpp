/*
 * Checks the cell's grown frame and highlight grey by value, then paints a selected cell into an
 * off-screen image and reads single pixels back to show where that grey lands.
 */
#include "VRTextFieldCell.h"

#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>

#include <gtest/gtest.h>

namespace {

TEST(VRTextFieldCellTest, InteriorGrowsByOnePointOnEverySide)
{
    EXPECT_EQ(VRTextFieldCell::interiorFrame(QRectF(10, 20, 100, 18)), QRectF(9, 19, 102, 20));
    EXPECT_EQ(VRTextFieldCell::highlightColor(), QColor(47, 48, 48));
}

TEST(VRTextFieldCellTest, ASelectedCellIsHighlightedInTheSkinsGreyOverTheGrownFrame)
{
    QStandardItemModel model(1, 1);
    model.setData(model.index(0, 0), QString());
    VRTextFieldCell cell;

    QImage picture(40, 20, QImage::Format_ARGB32);
    picture.fill(Qt::white);
    QStyleOptionViewItem option;
    // The cell spans x 10 to 29, so its grown frame begins at x 9; pixel 9 must be grey while
    // pixel 5 keeps the white fill.
    option.rect = QRect(10, 5, 20, 10);
    option.state = QStyle::State_Selected | QStyle::State_Enabled | QStyle::State_Active;
    option.showDecorationSelected = true;
    {
        QPainter painter(&picture);
        cell.paint(&painter, option, model.index(0, 0));
    }
    EXPECT_EQ(QColor(picture.pixel(20, 10)), VRTextFieldCell::highlightColor());
    // One point outside the cell's own frame belongs to the grown interior too.
    EXPECT_EQ(QColor(picture.pixel(9, 10)), VRTextFieldCell::highlightColor());
    EXPECT_EQ(QColor(picture.pixel(5, 10)), QColor(Qt::white));
}

} // namespace
