#pragma once
// The skinned image browser: a grid of picture thumbnails with configurable cell fill, border
// and title colours over a background tiled from a picture (or a colour), a hover preview
// through its delegate, and dragging an item out with its thumbnail under the cursor.
// Thumbnails are read on the browser's own worker threads at the size they are shown; the main
// thread never decodes a photo.
//
// Process-wide settings: "browserViewTypeKey" (1 shows the whole picture, any other value its
// centred square) and "browserViewDrawImageWithCornerKey" (corners rounded by a sixteenth of
// the shorter side).

#include "BrowserThumbnailLoader.h"
#include "ImageObject.h"
#include "VRImageBrowserCell.h"

#include <QColor>
#include <QImage>
#include <QListView>

#include <cstdint>
#include <memory>
#include <optional>

class QMimeData;
class VRImageBrowserView;

// The items shown. Both methods are required.
class VRImageBrowserDataSource {
public:
    virtual ~VRImageBrowserDataSource() = default;
    virtual std::int64_t numberOfItemsInImageBrowser(VRImageBrowserView* view) = 0;
    virtual ImageObject imageBrowserItemAtIndex(VRImageBrowserView* view, std::int64_t index) = 0;
};

// Every method is optional: the defaults do nothing.
class VRImageBrowserViewDelegate {
public:
    virtual ~VRImageBrowserViewDelegate() = default;
    // Fill the (cleared) drag data for the item.
    virtual void dragImage(const ImageObject& item, QMimeData* pasteboard) { (void)item, (void)pasteboard; }
    // At every mouse move over the view.
    virtual void addPreviewer(VRImageBrowserView* view) { (void)view; }
    // Show a preview of the hovered item; `atFrame` is its picture's frame in the view's
    // viewport (y-down widget coordinates).
    virtual void previewWithImageObj(const ImageObject& item, VRImageBrowserView* inView, const QRectF& atFrame)
    {
        (void)item, (void)inView, (void)atFrame;
    }
    virtual void hidePreview(VRImageBrowserView* view) { (void)view; }
};

// What a mouse move over item `newIndex` does to the hover preview, given the item previewed
// (`previewed`, kNoPreview when none) and the item count.
struct HoverStep {
    bool hide = false;        // hide the current preview first
    bool preview = false;     // then ask for a preview of `newIndex`
    bool overItem = false;    // the open-hand cursor (else the arrow)
    friend bool operator==(const HoverStep&, const HoverStep&) = default;
};
inline constexpr std::int64_t kNoPreview = 0x7fffffff;
HoverStep hoverStep(std::int64_t previewed, std::int64_t newIndex, std::int64_t count);

class VRImageBrowserView : public QListView {
    Q_OBJECT
public:
    static constexpr int kPathRole = Qt::UserRole + 1;
    static constexpr int kCellShadowed = 1;
    static constexpr int kCellOutlined = 2;
    static constexpr int kCellTitled = 4;

    explicit VRImageBrowserView(QWidget* parent = nullptr, int readerThreads = 2);
    ~VRImageBrowserView() override;

    // The process-wide settings; the setters write and synchronise them.
    static void setThumbNailType(std::int64_t type);
    static std::int64_t thumbNailType();
    static void setUseCornerRadiusDrawImage(bool use);
    static bool useCornerRadiusDrawImage();

    VRImageBrowserDataSource* dataSource() const { return dataSource_; }
    void setDataSource(VRImageBrowserDataSource* dataSource);
    // Asks the data source again for every item.
    void reloadData();
    // Reads every picture again (after the settings changed).
    void updateAllCell();
    // Where the pictures of items come from when they are not picture files; nothing for
    // picture files. Empties the thumbnails read so far.
    void setPictureSource(BrowserThumbnailLoader::PictureSource source);

    QSize cellSize() const { return cellSize_; }
    void setCellSize(QSize size);
    // Vertical and horizontal space between cells.
    void setCellSpaceInRow(double space);
    void setCellSpaceInColumn(double space);
    void setUseShadow(bool shadow) { cellStyleMask_ = shadow ? 7 : 4; }
    int cellStyleMask() const { return cellStyleMask_; }
    void setCellTitleNormalColor(std::optional<QColor> color, std::optional<QFont> font, int textAlignment);
    void setCellTitleHighlightedColor(std::optional<QColor> color, std::optional<QFont> font, int textAlignment);
    const BrowserTitleAttributes& cellTitleNormal() const { return titleNormal_; }
    const BrowserTitleAttributes& cellTitleHighlighted() const { return titleHighlighted_; }
    void setBackgroundLayerWithImage(const QImage& image);
    void setBackgroundLayerWithColor(const QColor& color);

    VRImageBrowserViewDelegate* vrBrowserviewDelegate() const { return delegate_; }
    void setVrBrowserviewDelegate(VRImageBrowserViewDelegate* delegate) { delegate_ = delegate; }
    std::optional<QColor> cellBGColor() const { return cellBGColor_; }
    void setCellBGColor(std::optional<QColor> color) { cellBGColor_ = color; }
    std::optional<QColor> cellBGBorderColor() const { return cellBGBorderColor_; }
    void setCellBGBorderColor(std::optional<QColor> color) { cellBGBorderColor_ = color; }
    std::optional<QColor> cellSelectedBGColor() const { return cellSelectedBGColor_; }
    void setCellSelectedBGColor(std::optional<QColor> color) { cellSelectedBGColor_ = color; }
    std::optional<QColor> cellSelectedBGBorderColor() const { return cellSelectedBGBorderColor_; }
    void setCellSelectedBGBorderColor(std::optional<QColor> color) { cellSelectedBGBorderColor_ = color; }
    bool bDrawCellBackground() const { return bDrawCellBackground_; }
    void setBDrawCellBackground(bool draw) { bDrawCellBackground_ = draw; }
    bool bDrawSelectCellBackground() const { return bDrawSelectCellBackground_; }
    void setBDrawSelectCellBackground(bool draw) { bDrawSelectCellBackground_ = draw; }
    QSize previewCellSize() const { return previewCellSize_; }
    void setPreviewCellSize(QSize size) { previewCellSize_ = size; }

    // The item of the data source at `index`, or nothing past the item count.
    std::optional<ImageObject> itemAtIndex(std::int64_t index) const;
    std::int64_t itemCount() const;
    // The item under a point of the viewport, or the item count when there is none.
    std::int64_t indexAtPoint(QPoint viewportPoint) const;
    std::int64_t previewedIndex() const { return oldIdx_; }
    // The picture dragged for an item: its thumbnail in the centred half of a cell-sized
    // picture; null while the thumbnail is not read.
    QImage dragPicture(std::int64_t index) const;

    BrowserThumbnailLoader& loader() const { return *loader_; }
    int currentThumbnailType() const { return currentType_; }

    void hidePreview();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    class ItemModel;

    void hover(QPoint viewportPoint);
    void startItemDrag();
    void applyThumbnailSettings();
    void updateGrid();
    void thumbnailReady(const QString& path);

    std::unique_ptr<BrowserThumbnailLoader> loader_;
    ItemModel* model_;
    VRImageBrowserDataSource* dataSource_ = nullptr;
    VRImageBrowserViewDelegate* delegate_ = nullptr;
    std::int64_t mouseDownIndex_ = 0;
    std::int64_t oldIdx_ = kNoPreview;
    QPoint mouseDownPoint_;
    bool dragStarted_ = false;
    QSize cellSize_ {120, 120};
    double rowSpace_ = 10;
    double columnSpace_ = 10;
    int cellStyleMask_ = 4;
    int currentType_ = 0;
    BrowserTitleAttributes titleNormal_;
    BrowserTitleAttributes titleHighlighted_;
    QImage backgroundImage_;
    std::optional<QColor> backgroundColor_;
    std::optional<QColor> cellBGColor_;
    std::optional<QColor> cellBGBorderColor_;
    std::optional<QColor> cellSelectedBGColor_;
    std::optional<QColor> cellSelectedBGBorderColor_;
    bool bDrawCellBackground_ = false;
    bool bDrawSelectCellBackground_ = false;
    QSize previewCellSize_;
    std::shared_ptr<const BrowserThumbnailLoader::PictureSource> pictureSource_;
};
