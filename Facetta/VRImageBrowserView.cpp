/*
 * Runs the thumbnail grid: a list model copies item paths from the data source, the cell delegate
 * paints them, and the loader supplies the pictures. When the loader reports a path, the model
 * maps it back to a row and only that cell is repainted. Mouse moves drive either the hover
 * preview or an item drag, depending on where the left button went down. Rows are valid only as of
 * the last reload, so a data source whose items change must be followed by reloadData. The two
 * process-wide settings are read again at every paint, which lets a change made elsewhere reach
 * this view.
 */
#include "VRImageBrowserView.h"

#include <Log.h>
#include <UserDefaults.h>

#include <QAbstractListModel>
#include <QApplication>
#include <QDrag>
#include <QHash>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <cmath>

namespace {

const QString kTypeKey = QStringLiteral("browserViewTypeKey");
const QString kCornerKey = QStringLiteral("browserViewDrawImageWithCornerKey");

} // namespace

// The result fields are hide, preview and overItem. With 10 items and item 3 previewed, index 5
// hides and then previews, index 3 changes nothing, and index 10, which indexAtPoint gives for
// empty space, hides and shows the arrow. The range test comes first, so kNoPreview is not
// mistaken for a hovered item.
HoverStep hoverStep(std::int64_t previewed, std::int64_t newIndex, std::int64_t count)
{
    if (newIndex < 0 || newIndex >= count)
        return {true, false, false};
    if (newIndex == previewed)
        return {false, false, true};
    return {true, true, true};
}

// The data source's items as a list model; rows are counted again on every reload.
class VRImageBrowserView::ItemModel final : public QAbstractListModel {
public:
    explicit ItemModel(VRImageBrowserView* view)
        : QAbstractListModel(view)
        , view_(view)
    {
    }

    // Runs entirely inside a model reset, so the view drops its old indexes before the new rows
    // count. A missing data source or a negative count gives an empty list.
    void reload()
    {
        beginResetModel();
        rows_.clear();
        count_ = view_->dataSource_ ? std::max<std::int64_t>(0, view_->dataSource_->numberOfItemsInImageBrowser(view_))
                                    : 0;
        paths_.clear();
        paths_.reserve(static_cast<std::size_t>(count_));
        for (std::int64_t i = 0; i < count_; ++i) {
            const QString path = view_->dataSource_->imageBrowserItemAtIndex(view_, i).path;
            paths_.push_back(path);
            // Inserting replaces an earlier entry, so a path held by two rows maps to the later
            // one.
            rows_.insert(path, static_cast<int>(i));
        }
        endResetModel();
    }

    std::int64_t count() const { return count_; }
    int rowOfPath(const QString& path) const { return rows_.value(path, -1); }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(count_);
    }

    // Paths come from the copy made at reload, but titles are asked of the data source each time,
    // so it must be able to answer for every row until the next reload.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= count_ || !view_->dataSource_)
            return {};
        if (role == kPathRole)
            return paths_[static_cast<std::size_t>(index.row())];
        if (role == Qt::DisplayRole)
            return view_->dataSource_->imageBrowserItemAtIndex(view_, index.row()).imageTitle();
        return {};
    }

private:
    VRImageBrowserView* view_;
    std::int64_t count_ = 0;
    std::vector<QString> paths_;
    QHash<QString, int> rows_;
};

VRImageBrowserView::VRImageBrowserView(QWidget* parent, int readerThreads)
    : QListView(parent)
    , loader_(std::make_unique<BrowserThumbnailLoader>(readerThreads))
    , model_(new ItemModel(this))
{
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(false);
    // Moves with no button down arrive only with tracking on; the hover preview depends on them.
    setMouseTracking(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Model and delegate are children of the view and are deleted with it. hover casts the item
    // delegate to this class, so another kind must not be installed.
    setItemDelegate(new VRImageBrowserCell(this));
    setModel(model_);
    connect(loader_.get(), &BrowserThumbnailLoader::thumbnailReady, this, &VRImageBrowserView::thumbnailReady);
    updateGrid();
    applyThumbnailSettings();
}

VRImageBrowserView::~VRImageBrowserView()
{
    // The readers stop before the view's parts go.
    loader_.reset();
}

// Writes the setting but repaints nothing; each view takes it up in applyThumbnailSettings at its
// next paint.
void VRImageBrowserView::setThumbNailType(std::int64_t type)
{
    mv::UserDefaults::standard().setInteger(kTypeKey, type);
    mv::UserDefaults::standard().synchronize();
}

std::int64_t VRImageBrowserView::thumbNailType()
{
    return mv::UserDefaults::standard().integerForKey(kTypeKey);
}

void VRImageBrowserView::setUseCornerRadiusDrawImage(bool use)
{
    mv::UserDefaults::standard().setBool(kCornerKey, use);
    mv::UserDefaults::standard().synchronize();
}

bool VRImageBrowserView::useCornerRadiusDrawImage()
{
    return mv::UserDefaults::standard().boolForKey(kCornerKey);
}

// The source is not owned and is questioned at once by the reload, so it must be ready to answer
// now. Null empties the browser.
void VRImageBrowserView::setDataSource(VRImageBrowserDataSource* dataSource)
{
    dataSource_ = dataSource;
    reloadData();
}

void VRImageBrowserView::reloadData()
{
    // The preview goes first because its index refers to the old rows: left in place, a different
    // item landing on that index would count as already previewed.
    hidePreview();
    loader_->clearRequests();
    model_->reload();
}

void VRImageBrowserView::updateAllCell()
{
    // The repaint finds no cached pictures and so asks the loader for each visible one again.
    loader_->clear();
    applyThumbnailSettings();
    viewport()->update();
}

void VRImageBrowserView::setCellSize(QSize size)
{
    cellSize_ = size;
    updateGrid();
    applyThumbnailSettings();
}

void VRImageBrowserView::setCellSpaceInRow(double space)
{
    rowSpace_ = space;
    updateGrid();
}

void VRImageBrowserView::setCellSpaceInColumn(double space)
{
    columnSpace_ = space;
    updateGrid();
}

void VRImageBrowserView::updateGrid()
{
    // Column space widens the grid step and row space heightens it, rounded to whole pixels: a 120
    // by 120 cell with the default spaces of 10 steps by 130 each way.
    setGridSize(cellSize_ + QSize(static_cast<int>(std::lround(columnSpace_)), static_cast<int>(std::lround(rowSpace_))));
}

void VRImageBrowserView::setCellTitleNormalColor(std::optional<QColor> color, std::optional<QFont> font,
                                                 int textAlignment)
{
    titleNormal_ = titleDictionaryWithColor(color, font, textAlignment);
}

void VRImageBrowserView::setCellTitleHighlightedColor(std::optional<QColor> color, std::optional<QFont> font,
                                                      int textAlignment)
{
    titleHighlighted_ = titleDictionaryWithColor(color, font, textAlignment);
}

// Picture and colour exclude each other. A null picture removes both and gives the viewport's fill
// back to the palette.
void VRImageBrowserView::setBackgroundLayerWithImage(const QImage& image)
{
    backgroundImage_ = image;
    backgroundColor_.reset();
    viewport()->setAutoFillBackground(image.isNull());
    viewport()->update();
}

void VRImageBrowserView::setBackgroundLayerWithColor(const QColor& color)
{
    backgroundImage_ = QImage();
    backgroundColor_ = color;
    viewport()->setAutoFillBackground(false);
    viewport()->update();
}

// currentType_ is set together with the loader's settings so that the delegate frames pictures by
// the same type they are read with. The box follows the cell size, so a new cell size must pass
// through here.
void VRImageBrowserView::applyThumbnailSettings()
{
    currentType_ = static_cast<int>(thumbNailType());
    BrowserThumbnailLoader::Settings settings;
    settings.box = BrowserCellGeometry::imageBox(QSizeF(cellSize_));
    settings.type = currentType_;
    settings.roundCorners = useCornerRadiusDrawImage();
    settings.pictureSource = pictureSource_;
    loader_->setSettings(settings);
}

void VRImageBrowserView::setPictureSource(BrowserThumbnailLoader::PictureSource source)
{
    // An empty function becomes a null pointer, meaning picture files. The shared object lets
    // every later settings call hand over the same source without copying the function.
    pictureSource_ = source ? std::make_shared<const BrowserThumbnailLoader::PictureSource>(std::move(source)) : nullptr;
    applyThumbnailSettings();
    viewport()->update();
}

std::optional<ImageObject> VRImageBrowserView::itemAtIndex(std::int64_t index) const
{
    // Bounded by the count of the last reload, not by asking the source for a new one. The cast is
    // there because the data source interface takes a non-const view.
    if (!dataSource_ || index < 0 || index >= model_->count())
        return std::nullopt;
    return dataSource_->imageBrowserItemAtIndex(const_cast<VRImageBrowserView*>(this), index);
}

std::int64_t VRImageBrowserView::itemCount() const
{
    return model_->count();
}

std::int64_t VRImageBrowserView::indexAtPoint(QPoint viewportPoint) const
{
    const QModelIndex index = indexAt(viewportPoint);
    return index.isValid() ? index.row() : model_->count();
}

QImage VRImageBrowserView::dragPicture(std::int64_t index) const
{
    const std::optional<ImageObject> item = itemAtIndex(index);
    // A thumbnail not cached gives a null picture and no read is started; startItemDrag then gives
    // up the drag.
    if (!item || !loader_->isCached(item->path))
        return {};
    const QImage thumbnail = loader_->cached(item->path);
    if (thumbnail.isNull())
        return {};
    QImage picture(cellSize_, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    const QRectF half(cellSize_.width() / 4.0, cellSize_.height() / 4.0, cellSize_.width() / 2.0,
                      cellSize_.height() / 2.0);
    // In a 120 by 120 cell the half is 60 by 60 at (30, 30); a 104 by 52 thumbnail scales to 60 by
    // 30 and is drawn at (30, 45).
    QSizeF shown = QSizeF(thumbnail.size()).scaled(half.size(), Qt::KeepAspectRatio);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(half.center() - QPointF(shown.width() / 2, shown.height() / 2), shown), thumbnail);
    return picture;
}

void VRImageBrowserView::hidePreview()
{
    // Reset before the delegate is called, so previewedIndex already reports no preview from
    // inside the callback. The delegate is told even when nothing was previewed.
    oldIdx_ = kNoPreview;
    if (delegate_)
        delegate_->hidePreview(this);
}

void VRImageBrowserView::hover(QPoint viewportPoint)
{
    if (delegate_)
        delegate_->addPreviewer(this);
    const std::int64_t index = indexAtPoint(viewportPoint);
    const HoverStep step = hoverStep(oldIdx_, index, model_->count());
    viewport()->setCursor(step.overItem ? Qt::OpenHandCursor : Qt::ArrowCursor);
    if (step.hide)
        hidePreview();
    if (!step.preview)
        return;
    // Must follow hidePreview, which resets this field; set earlier, the same item would be
    // previewed again at every move.
    oldIdx_ = index;
    if (!delegate_)
        return;
    const QModelIndex modelIndex = model_->index(static_cast<int>(index));
    const auto* cell = static_cast<VRImageBrowserCell*>(itemDelegate());
    // A preview step implies an index below the row count, which is what gives itemAtIndex a
    // value; the delegate must therefore not change the rows from its hidePreview.
    delegate_->previewWithImageObj(*itemAtIndex(index), this, cell->imageRectInView(visualRect(modelIndex), modelIndex));
}

void VRImageBrowserView::paintEvent(QPaintEvent* event)
{
    applyThumbnailSettings();
    if (!backgroundImage_.isNull() || backgroundColor_) {
        // This painter must end with the block: QListView opens its own on the viewport, and only
        // one may be active at a time. Drawing before the base class keeps the background under
        // the cells.
        QPainter painter(viewport());
        const QRect visible = viewport()->rect();
        if (backgroundColor_)
            painter.fillRect(visible, *backgroundColor_);
        const QSize tile = backgroundImage_.size();
        if (!tile.isEmpty()) {
            // The tiling follows the scroll position.
            const int firstY = -(verticalOffset() % tile.height());
            for (int y = firstY; y < visible.height(); y += tile.height())
                for (int x = 0; x < visible.width(); x += tile.width())
                    painter.drawImage(QPoint(x, y), backgroundImage_);
        }
    }
    QListView::paintEvent(event);
}

void VRImageBrowserView::mousePressEvent(QMouseEvent* event)
{
    // Holds the item count when the press missed every item, which mouseMoveEvent reads as no item
    // to drag.
    mouseDownIndex_ = indexAtPoint(event->position().toPoint());
    mouseDownPoint_ = event->position().toPoint();
    dragStarted_ = false;
    QListView::mousePressEvent(event);
}

void VRImageBrowserView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    const bool overItem = mouseDownIndex_ >= 0 && mouseDownIndex_ < model_->count();
    // A left-button move that began on an item belongs to the drag alone: neither the hover nor
    // the base class sees it, so it does not extend the selection. A press on empty space falls
    // through to both.
    if ((event->buttons() & Qt::LeftButton) && overItem) {
        if (!dragStarted_ && (point - mouseDownPoint_).manhattanLength() >= QApplication::startDragDistance()) {
            // Set before the drag runs, because its exec blocks while events are still handled; it
            // also limits each press to one attempt, even if no drag picture was ready.
            dragStarted_ = true;
            hidePreview();
            startItemDrag();
        }
        return;
    }
    hover(point);
    QListView::mouseMoveEvent(event);
}

void VRImageBrowserView::mouseReleaseEvent(QMouseEvent* event)
{
    dragStarted_ = false;
    QListView::mouseReleaseEvent(event);
}

void VRImageBrowserView::leaveEvent(QEvent* event)
{
    QListView::leaveEvent(event);
    // No further moves arrive once the pointer is outside, so the preview has to be ended here.
    hidePreview();
}

void VRImageBrowserView::startDrag(Qt::DropActions)
{
    // Items are dragged by startItemDrag only.
}

void VRImageBrowserView::startItemDrag()
{
    // The index dates from the press, so it is checked again against the current rows.
    const std::optional<ImageObject> item = itemAtIndex(mouseDownIndex_);
    if (!item)
        return;
    auto mime = std::make_unique<QMimeData>();
    if (delegate_)
        delegate_->dragImage(*item, mime.get());
    const QImage picture = dragPicture(mouseDownIndex_);
    if (picture.isNull()) {
        MV_LOG_INFO("cgImage == nil");
        return;
    }
    viewport()->setCursor(Qt::ClosedHandCursor);
    auto* drag = new QDrag(this);
    // QDrag takes ownership of the data here; until then the unique pointer frees it on the early
    // return above.
    drag->setMimeData(mime.release());
    drag->setPixmap(QPixmap::fromImage(picture));
    drag->setHotSpot(QPoint(picture.width() / 2, picture.height() / 2));
    // Blocks until the drop or cancellation, so the open hand comes back only after the drag is
    // over.
    drag->exec(Qt::CopyAction);
    drag->deleteLater();
    viewport()->setCursor(Qt::OpenHandCursor);
}

void VRImageBrowserView::thumbnailReady(const QString& path)
{
    const int row = model_->rowOfPath(path);
    // A path dropped by a reload while its picture was being read has row -1 and is ignored.
    if (row >= 0)
        viewport()->update(visualRect(model_->index(row)));
}
