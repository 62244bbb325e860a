/*
 * Checks the tree's data nodes, the cell that draws an icon beside text, and the view that puts
 * both on screen. The node tests need no window. The cell tests first pin the geometry as plain
 * numbers and then look for the same numbers as pixels on a canvas. The view test joins these
 * parts: a standard item model feeds the tree, and the grabbed viewport must show the icon where
 * the cell geometry puts it, with the background pattern beyond the row.
 */
#include "VRNodeTextCell.h"
#include "VRTreeNode.h"
#include "VRTreeView.h"

#include <QLineEdit>
#include <QPainter>
#include <QStandardItemModel>
#include <QTest>

#include <gtest/gtest.h>

#include <any>
#include <memory>

namespace {

// The order is seen from "b": -1 means that "b" comes before the other value. A node counts
// whether it is held by value, by shared pointer or by raw pointer. The text "a" would give 1 if
// it were taken for a name, so its -1 shows that only nodes are compared by name.
TEST(TreeNodeTest, NodesOrderByNameAndAnythingElseSortsAfter)
{
    const VRTreeNode b(QStringLiteral("b"));
    const auto a = VRTreeNode::nodeDataWithName(QStringLiteral("a"));
    const VRTreeNode capitalB(QStringLiteral("B"));
    const struct {
        const char* what;
        std::any other;
        int order;
    } cases[] = {
        {"node by value", VRTreeNode(QStringLiteral("c")), -1},
        {"same name", VRTreeNode(QStringLiteral("b")), 0},
        {"shared node", a, 1},
        {"pointer", &capitalB, 1}, // upper case sorts first
        {"plain text", QStringLiteral("a"), -1},
        {"number", 42, -1},
        {"nothing", std::any(), -1},
        {"null pointer", static_cast<const VRTreeNode*>(nullptr), -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(b.compare(c.other), c.order);
    }
}

TEST(TreeNodeTest, ANewNodeIsTheRootWithoutChildrenAndDescribesItself)
{
    const VRTreeNode root;
    EXPECT_EQ(root.name(), QStringLiteral("Root"));
    EXPECT_FALSE(root.hasChild());
    const QString description = root.description();
    // The address in the middle differs from run to run, so only the two ends are compared.
    EXPECT_TRUE(description.startsWith(QStringLiteral("<VRTreeNode: 0x"))) << description.toStdString();
    EXPECT_TRUE(description.endsWith(QStringLiteral("> - 'Root' is dir"))) << description.toStdString();
    EXPECT_EQ(VRTreeNode::nodeDataWithName(QStringLiteral("Pictures"))->name(), QStringLiteral("Pictures"));
}

QImage icon(int w, int h, QColor color)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

TEST(NodeTextCellTest, IconSitsThreePointsInAndCentred)
{
    VRNodeTextCell cell;
    const QRectF frame(10, 40, 100, 20);
    // Without an image there is no icon frame and the text keeps the whole cell, yet the cell size
    // still grows by the 3-point inset: 50 + 3 = 53.
    EXPECT_EQ(cell.imageFrameForCellFrame(frame), QRectF());
    EXPECT_EQ(cell.cellSize(QSizeF(50, 20)), QSizeF(53, 20));
    EXPECT_EQ(cell.textFrame(frame), frame);

    cell.setImages(icon(16, 16, Qt::blue));
    EXPECT_EQ(cell.imageFrameForCellFrame(frame), QRectF(13, 42, 16, 16));
    EXPECT_EQ(cell.flippedIconOrigin(frame), QPointF(13, 42));
    EXPECT_EQ(cell.cellSize(QSizeF(50, 20)), QSizeF(69, 20));
    // The text gives up 3 points of inset, 16 of icon and 2 of gap: 10 + 21 = 31, and 100 - 21 =
    // 79 remain.
    EXPECT_EQ(cell.textFrame(frame), QRectF(31, 40, 79, 20));
    // An odd difference rounds the gap up below the icon (y-up) and above it (y-down).
    cell.setImages(icon(16, 15, Qt::blue));
    EXPECT_EQ(cell.imageFrameForCellFrame(frame), QRectF(13, 43, 16, 15));
    EXPECT_EQ(cell.flippedIconOrigin(frame), QPointF(13, 43));
}

TEST(NodeTextCellTest, DrawsTheIconOverTheSliceBackground)
{
    VRNodeTextCell cell;
    cell.setImages(icon(16, 16, Qt::blue));
    QImage canvas(100, 20, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    {
        // The block ends the painter before the canvas is read.
        QPainter painter(&canvas);
        cell.drawIcon(painter, QRectF(0, 0, 100, 20), Qt::green);
    }
    EXPECT_EQ(canvas.pixelColor(3, 2), QColor(Qt::blue));
    // The icon covers columns 3 to 18 and rows 2 to 17, so this is its last pixel.
    EXPECT_EQ(canvas.pixelColor(18, 17), QColor(Qt::blue));
    EXPECT_EQ(canvas.pixelColor(2, 2), QColor(Qt::green));
    EXPECT_EQ(canvas.pixelColor(20, 10), QColor(Qt::green)); // the slice is 21 wide
    EXPECT_EQ(canvas.pixelColor(21, 10), QColor(Qt::white));
}

TEST(TreeViewTest, NeverTakesTheFocusAndDrawsRowsOverItsPattern)
{
    QWidget window;
    window.resize(200, 100);
    QStandardItemModel model;
    auto* row = new QStandardItem(QStringLiteral("Holiday"));
    row->setData(icon(16, 16, Qt::blue), Qt::DecorationRole);
    model.appendRow(row);
    VRTreeView tree(&window);
    tree.setModel(&model);
    tree.resize(200, 100);
    tree.setBackgroundWithImage(icon(8, 8, QColor(0, 90, 0)));
    QLineEdit field(&window);
    field.move(0, 100);
    window.show();
    window.activateWindow();
    // A widget reports the focus only while its window is active, so the focus checks below mean
    // nothing before this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    field.setFocus();
    ASSERT_TRUE(field.hasFocus());
    tree.setFocus();
    EXPECT_FALSE(tree.hasFocus());
    EXPECT_EQ(tree.focusPolicy(), Qt::NoFocus);

    const QImage drawn = tree.viewport()->grab().toImage();
    // Far to the right of the short text and below the only row, so the tiled pattern shows.
    EXPECT_EQ(drawn.pixelColor(150, 90), QColor(0, 90, 0));
    const QRect first = tree.visualRect(model.index(0, 0));
    // The cell's own rule again: 3 points in, and an odd height difference rounded up.
    const QRectF iconFrame = QRectF(first.x() + 3, first.y() + std::ceil((first.height() - 16) / 2.0), 16, 16);
    EXPECT_EQ(drawn.pixelColor(iconFrame.center().toPoint()), QColor(Qt::blue));
    // The row with a 16-point icon is 16 wider than the same text without one.
    model.appendRow(new QStandardItem(QStringLiteral("Holiday")));
    QStyleOptionViewItem option;
    option.initFrom(&tree);
    const int withIcon = tree.itemDelegate()->sizeHint(option, model.index(0, 0)).width();
    const int without = tree.itemDelegate()->sizeHint(option, model.index(1, 0)).width();
    // The 3-point inset is counted with and without an icon, so only the icon's 16 points differ.
    EXPECT_EQ(withIcon - without, 16);
}

} // namespace
