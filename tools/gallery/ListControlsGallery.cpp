#include "ListControlsGallery.h"

#include <ImageObject.h>
#include <KDSkin.h>
#include <UserDefaults.h>
#include <VRImageBrowserView.h>
#include <VRImageCellView.h>
#include <VRButton.h>
#include <VRLabel.h>
#include <VRThumbImageTableView.h>
#include <VRTreeNode.h>
#include <VRTreeView.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

namespace {

// Pictures of several shapes, each a sky over a field with a sun, so that the square cut and
// the whole picture tell apart.
QImage landscape(QSize size, int seed)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor::fromHsv((200 + seed * 37) % 360, 120, 230));
    sky.setColorAt(1, QColor::fromHsv((220 + seed * 37) % 360, 60, 250));
    painter.fillRect(image.rect(), sky);
    painter.fillRect(QRect(0, size.height() * 2 / 3, size.width(), size.height() / 3 + 1),
                     QColor::fromHsv((90 + seed * 23) % 360, 160, 150));
    painter.setBrush(QColor(250, 210, 90));
    painter.setPen(Qt::NoPen);
    const int sun = std::min(size.width(), size.height()) / 5;
    painter.drawEllipse(QPoint(size.width() * (seed % 3 + 1) / 4, size.height() / 3), sun, sun);
    return image;
}

class FolderItems final : public VRImageBrowserDataSource {
public:
    QStringList paths;
    std::int64_t numberOfItemsInImageBrowser(VRImageBrowserView*) override { return paths.size(); }
    ImageObject imageBrowserItemAtIndex(VRImageBrowserView*, std::int64_t index) override
    {
        return {QString(), paths.at(static_cast<qsizetype>(index)), false};
    }
};

// Paints the browser until the thumbnails of the items in sight are read (at most five seconds).
void waitForThumbnails(VRImageBrowserView& browser, const QStringList& paths)
{
    browser.doItemsLayout();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 5000) {
        browser.viewport()->grab();
        bool all = true;
        for (int row = 0; row < paths.size(); ++row) {
            const QRect cell = browser.visualRect(browser.model()->index(row, 0));
            if (cell.intersects(browser.viewport()->rect()) && !browser.loader().isCached(paths.at(row)))
                all = false;
        }
        if (all)
            return;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

} // namespace

GallerySheet imageBrowserSheet(const std::function<QImage(const char*)>& skin)
{
    GallerySheet sheet(QStringLiteral("VRImageBrowserView"));
    // The browser's settings are the process's: keep the user's own out of it.
    mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>());
    QTemporaryDir folder;
    FolderItems items;
    const QSize shapes[] = {{300, 200}, {200, 300}, {400, 400}, {640, 360}, {240, 320}, {500, 250}};
    for (int i = 0; i < 12; ++i) {
        const QString path = folder.filePath(QStringLiteral("Holiday %1.jpg").arg(i + 1));
        landscape(shapes[i % 6], i).save(path, "JPEG", 90);
        items.paths << path;
    }
    QWidget window;
    VRImageBrowserView browser(&window);
    browser.resize(560, 330);
    browser.setCellSize(QSize(120, 120));
    browser.setBackgroundLayerWithImage(skin("Browser_Background.png"));
    browser.setCellTitleNormalColor(QColor(0xc8, 0xca, 0xce), std::nullopt, 2);
    browser.setCellTitleHighlightedColor(Qt::white, std::nullopt, 2);
    browser.setDataSource(&items);

    VRImageBrowserView::setThumbNailType(0);
    VRImageBrowserView::setUseCornerRadiusDrawImage(false);
    waitForThumbnails(browser, items.paths);
    sheet.add(QStringLiteral("centred squares"), browser);

    VRImageBrowserView::setThumbNailType(1);
    VRImageBrowserView::setUseCornerRadiusDrawImage(true);
    browser.updateAllCell();
    waitForThumbnails(browser, items.paths);
    sheet.add(QStringLiteral("whole pictures, rounded corners"), browser);

    browser.setUseShadow(true);
    browser.setCellTitleNormalColor(QColor(0x50, 0x50, 0x50), std::nullopt, 2);
    browser.setCellTitleHighlightedColor(Qt::black, std::nullopt, 2);
    browser.setBDrawCellBackground(true);
    browser.setBDrawSelectCellBackground(true);
    browser.selectionModel()->select(browser.model()->index(1, 0), QItemSelectionModel::Select);
    browser.selectionModel()->select(browser.model()->index(5, 0), QItemSelectionModel::Select);
    sheet.add(QStringLiteral("cell backgrounds, two selected"), browser);

    browser.verticalScrollBar()->setValue(37);
    sheet.add(QStringLiteral("scrolled: the background follows"), browser);
    return sheet;
}

GallerySheet treeViewSheet(const std::function<QImage(const char*)>& skin)
{
    GallerySheet sheet(QStringLiteral("VRTreeView"));
    QStandardItemModel model;
    const auto add = [](QStandardItem* parent, const VRTreeNode& node) {
        auto* item = new QStandardItem(node.name());
        item->setData(node.image(), Qt::DecorationRole);
        item->setEditable(false);
        parent->appendRow(item);
        return item;
    };
    const struct {
        const char* name;
        const char* icon;
        QStringList children;
    } folders[] = {
        {"Pictures", "Media_Image.png", {QStringLiteral("Holiday"), QStringLiteral("Birthday")}},
        {"Movies", "Media_Movie.png", {QStringLiteral("Clips")}},
        {"Music", "Media_Sound.png", {}},
    };
    for (const auto& folder : folders) {
        VRTreeNode node(QString::fromLatin1(folder.name));
        node.setImage(skin(folder.icon));
        QStandardItem* item = add(model.invisibleRootItem(), node);
        for (const QString& child : folder.children) {
            VRTreeNode leaf(child);
            leaf.setImage(skin("Folistra_Small.png"));
            add(item, leaf);
        }
    }
    QWidget window;
    VRTreeView tree(&window);
    tree.setModel(&model);
    tree.resize(240, 160);
    QPalette palette = tree.palette();
    palette.setColor(QPalette::Text, QColor(0xc8, 0xca, 0xce));
    tree.setPalette(palette);
    tree.setBackgroundWithImage(skin("Tree_Background.png"));
    sheet.add(QStringLiteral("collapsed"), tree);
    tree.expandAll();
    tree.setCurrentIndex(model.index(1, 0, model.index(0, 0)));
    sheet.add(QStringLiteral("expanded, one selected"), tree);
    return sheet;
}

namespace {

// A press and a release in the middle of the button.
void click(VRButton* button)
{
    const QPointF at = QRectF(button->rect()).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, button->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(button, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, button->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(button, &release);
}

} // namespace

GallerySheet thumbStripSheet(const std::function<QImage(const char*)>& skin)
{
    GallerySheet sheet(QStringLiteral("VRThumbImageTableView"));
    QVariantMap effects;
    const char* icons[] = {"Trans", "Kenburns", "Style", "Title", "Music", "Sound", "Trans", "Style"};
    for (int i = 0; i < 8; ++i) {
        QVariantMap item;
        item.insert(QStringLiteral("keyName"), QStringLiteral("Effect %1").arg(i + 1));
        effects.insert(QStringLiteral("%1--%2").arg(i, 2, 10, QChar(u'0')).arg(QLatin1String(icons[i])), item);
    }
    QVariantMap few;
    few.insert(QStringLiteral("01--Music"), QVariantMap());
    few.insert(QStringLiteral("02--Sound"), QVariantMap());
    const QVariantMap dictionary {{QStringLiteral("Effects"), effects}, {QStringLiteral("Sounds"), few}};

    QWidget window;
    VRThumbImageTableView strip(QSize(720, 160), &window);
    strip.setBackGroundImage(skin("Folistra_Category_Background.png"));
    strip.setResourceLocator(
        [](const QString& name, const QString& type) { return KDSkin::imagePathNamed(name + u'.' + type); });
    strip.setLeftArrowNormal(skin("Thumb_Left_Normal.png"));
    strip.setLeftArrowPress(skin("Thumb_Left_Press.png"));
    strip.setLeftArrowDisable(skin("Thumb_Left_Disable.png"));
    strip.setRightArrowNormal(skin("Thumb_Right_Normal.png"));
    strip.setRightArrowPress(skin("Thumb_Right_Press.png"));
    strip.setRightArrowDisable(skin("Thumb_Right_Disable.png"));
    strip.setCellBg(skin("Thumb_Cell_Selected.png"), skin("Thumb_Setting.png"));
    strip.setScrollViewBg(skin("Tree_Background.png"));
    strip.setHScrollerBg(skin("KD_HScrollerBK.png"));
    strip.setHScrollerFg(skin("KD_HScroller.png"));
    strip.initDictionary(dictionary, {});
    for (VRImageCellView* cell : strip.cells())
        cell->imageTitle()->setTextColor(QColor(0xc8, 0xca, 0xce));
    sheet.add(QStringLiteral("eight items, at the start"), strip);

    click(strip.toRightButton());
    click(strip.toRightButton());
    strip.selectImageCellWithKey(QStringLiteral("Effect 4"));
    sheet.add(QStringLiteral("scrolled twice, one selected"), strip);

    for (int i = 0; i < 10; ++i)
        click(strip.toRightButton());
    sheet.add(QStringLiteral("at the end"), strip);

    strip.loadCategoryByMainKey(QStringLiteral("Sounds"), {});
    for (VRImageCellView* cell : strip.cells())
        cell->imageTitle()->setTextColor(QColor(0xc8, 0xca, 0xce));
    sheet.add(QStringLiteral("two items, centred"), strip);
    return sheet;
}
