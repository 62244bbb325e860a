/*
 * Builds a stack with one page per media type and forwards calls about a type to its page.
 * Selecting a row in a page's source list leads to showSource(), which loads the folder or asks
 * the parser, and then to reload(), which copies the items into shownCache_; the grid, the count
 * and drags read that copy. Folder sources report later changes by a signal, which leads to
 * reload() through a timer. Sources are only appended, so a source's position in sources_list_,
 * its row in the model and the index held by its signal handler stay equal.
 */
#include "OVQMediaViewController.h"

#include "OVQFolderSource.h"
#include "OVQMediaType.h"
#include "OVQParser.h"

#include <QMMediaInfoManager.h>
#include <UserDefaults.h>
#include <VRImageBrowserView.h>
#include <VRTreeView.h>

#include <QFileDialog>
#include <QHBoxLayout>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSlider>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The media type fills %1, so each type keeps its own list, as in "OVQUserFolders_image". Changing
// the pattern would lose sight of the folders already stored.
const QString kUserFoldersKey = QStringLiteral("OVQUserFolders_%1");
constexpr int kSliderSteps = 100;
constexpr int kControlBarHeight = 32;
constexpr int kReloadCoalesceMs = 100;

// Cells from 64 to 200 points.
QSize cellSizeForIconSize(double size)
{
    // The size is clamped first, so the side stays within 64 and 64 + 136 = 200. The starting size
    // 0.4 gives 64 + 54 = 118, the fraction being cut.
    const int side = 64 + static_cast<int>(std::clamp(size, 0.0, 1.0) * 136);
    return {side, side};
}

QString standardFolder(const QString& mediaType)
{
    // Whatever is neither image nor audio falls through to the movies folder, so callers check
    // isFileType() first.
    const QStandardPaths::StandardLocation location = mediaType == kOVQMediaTypeImage   ? QStandardPaths::PicturesLocation
                                                      : mediaType == kOVQMediaTypeAudio ? QStandardPaths::MusicLocation
                                                                                        : QStandardPaths::MoviesLocation;
    return QStandardPaths::writableLocation(location);
}

bool isFileType(const QString& mediaType)
{
    return mediaType == kOVQMediaTypeImage || mediaType == kOVQMediaTypeAudio || mediaType == kOVQMediaTypeMovie;
}

// The picture of a sound item: a note on a dark square.
QImage soundPicture()
{
    QImage image(QSize(256, 256), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0x3a, 0x3d, 0x44));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0xd8, 0xdc, 0xe4));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(70, 150, 56, 44));
    painter.drawEllipse(QRectF(150, 130, 56, 44));
    painter.drawRect(QRectF(114, 64, 12, 110));
    painter.drawRect(QRectF(194, 44, 12, 110));
    // The beam spans the outer edges of both stems, from x = 114 to 194 + 12 = 206, and starts at
    // their tops, y = 64 and y = 44. It is 26 high at either end, so it slants evenly.
    QPainterPath beam;
    beam.moveTo(114, 64);
    beam.lineTo(206, 44);
    beam.lineTo(206, 70);
    beam.lineTo(114, 90);
    beam.closeSubpath();
    painter.drawPath(beam);
    return image;
}

} // namespace

// One media type's page: its sources, the grid of the shown source and the control bar.
class OVQMediaViewController::Page final : public QWidget, private VRImageBrowserDataSource, private VRImageBrowserViewDelegate {
public:
    // Makes the widgets and connections only. The sources are added later by awake(), so the page
    // is empty until then.
    Page(OVQMediaViewController& owner, const QString& mediaType)
        : QWidget(&owner)
        , owner_(owner)
        , mediaType_(mediaType)
    {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        splitter_ = new QSplitter(Qt::Horizontal, this);
        layout->addWidget(splitter_);
        library_ = new QWidget(splitter_);
        auto* libraryLayout = new QVBoxLayout(library_);
        libraryLayout->setContentsMargins(0, 0, 0, 0);
        libraryLayout->setSpacing(0);
        sources_ = new VRTreeView(library_);
        libraryLayout->addWidget(sources_, 1);
        sources_->setHeaderHidden(true);
        sources_->setRootIsDecorated(false);
        sources_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        sourceModel_ = new QStandardItemModel(sources_);
        sources_->setModel(sourceModel_);

        objectView_ = new QWidget(splitter_);
        auto* objectLayout = new QVBoxLayout(objectView_);
        objectLayout->setContentsMargins(0, 0, 0, 0);
        objectLayout->setSpacing(0);
        browser_ = new VRImageBrowserView(objectView_);
        browser_->setVrBrowserviewDelegate(this);
        browser_->setFrameShape(QFrame::NoFrame);
        // Movies and sound replace the way the grid gets a picture from a path; the image page
        // keeps the grid's own. Neither function touches the page, which matters because
        // thumbnails are read on workers. The note is drawn once and captured, so the sound items
        // share one picture.
        if (mediaType_ == kOVQMediaTypeMovie) {
            browser_->setPictureSource([](const QString& path) { return QMMediaInfoManager(path).thumbnailImage(); });
        } else if (mediaType_ == kOVQMediaTypeAudio) {
            const QImage note = soundPicture();
            browser_->setPictureSource([note](const QString&) { return note; });
        }
        objectLayout->addWidget(browser_, 1);
        controlBar_ = new QWidget(objectView_);
        controlBar_->setFixedHeight(kControlBarHeight);
        auto* barLayout = new QHBoxLayout(controlBar_);
        barLayout->setContentsMargins(8, 4, 8, 4);
        if (isFileType(mediaType_)) {
            auto* add = new QPushButton(tr("Add Folder…"), controlBar_);
            add->setObjectName(QStringLiteral("addFolder"));
            QObject::connect(add, &QPushButton::clicked, this, [this] {
                const QString folder = QFileDialog::getExistingDirectory(this, tr("Add Folder"));
                // A cancelled dialog returns an empty string, which leaves the sources as they
                // are. The folder goes through the owner, the same way as a call from outside.
                if (!folder.isEmpty())
                    owner_.addFolder(mediaType_, folder);
            });
            barLayout->addWidget(add);
        }
        count_ = new QLabel(controlBar_);
        barLayout->addWidget(count_, 1, Qt::AlignCenter);
        slider_ = new QSlider(Qt::Horizontal, controlBar_);
        slider_->setRange(0, kSliderSteps);
        slider_->setFixedWidth(100);
        QObject::connect(slider_, &QSlider::valueChanged, this,
                         [this](int value) { setIconSize(double(value) / kSliderSteps); });
        barLayout->addWidget(slider_);
        objectLayout->addWidget(controlBar_);
        // Index 1 is the grid's side: it takes the extra width when the window grows, while the
        // source list keeps its own.
        splitter_->setStretchFactor(1, 1);
        splitter_->setSizes({150, 500});

        // setModel() above installs the selection model used here, so this connection has to come
        // after it. When nothing is current the row is -1, which showSource() ignores.
        QObject::connect(sources_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                         [this](const QModelIndex& current) { showSource(current.row()); });
        // Needs both the slider and the grid to exist. It moves the slider to 40 and sets cells of
        // 118 points.
        setIconSize(0.4);
        // Batches that arrive close together are shown together: each showing lays out the
        // whole grid again.
        reloadTimer_.setSingleShot(true);
        reloadTimer_.setInterval(kReloadCoalesceMs);
        QObject::connect(&reloadTimer_, &QTimer::timeout, this, [this] { reload(); });
    }

    ~Page() override
    {
        // The grid is a child widget and is destroyed by the QWidget base, after this page's own
        // members are gone. Detaching it here keeps it from calling back into a page that no
        // longer has its items.
        browser_->setDataSource(nullptr);
        browser_->setVrBrowserviewDelegate(nullptr);
    }

    // Fills the page in a fixed order: header, folders, parsers, delegate hooks, first selection.
    // The hooks come before the selection so that the owner has dressed the views by the time
    // items are shown. The delegate may be null, in which case usable parsers are all taken.
    void awake(OVQMediaViewControllerDelegate* delegate)
    {
        if (QWidget* header = delegate ? delegate->libraryTopView() : nullptr) {
            // Asked once per page, so the delegate is expected to hand out a separate header each
            // time; the same widget would move from page to page. Position 0 puts it above the
            // source list.
            header->setParent(library_);
            static_cast<QVBoxLayout*>(library_->layout())->insertWidget(0, header);
        }
        if (isFileType(mediaType_)) {
            addFolderSource(standardFolder(mediaType_));
            for (const QString& folder : userFolders())
                addFolderSource(folder);
        }
        for (auto& parser : OVQParserController::makeParsers(mediaType_)) {
            // A parser that can't be used is dropped before the delegate is asked about it.
            // Dropped parsers are destroyed with the vector at the end of the loop.
            if (!parser->canBeUsed())
                continue;
            if (delegate && !delegate->parserControllerShouldLoadParser(parser->parserName(), mediaType_))
                continue;
            Source source;
            // The title is read before the parser is moved into the source, as the pointer is null
            // afterwards.
            source.title = parser->sourceTitle();
            source.parser = std::move(parser);
            appendSource(std::move(source));
        }
        if (delegate) {
            delegate->libraryControllerAwakeFromView(sources_);
            delegate->libraryControllerAwakeFromSplitView(splitter_);
            delegate->imageBrowserAwake(browser_);
            delegate->objectViewControllerAwakeFromView(objectView_);
        }
        // Making row 0 current fires currentRowChanged, and that runs showSource(0). A page
        // without sources keeps shown_ at -1 and an empty grid.
        if (!sources_list_.empty())
            sources_->setCurrentIndex(sourceModel_->index(0, 0));
    }

    QStringList userFolders() const
    {
        // A key that was never written gives an invalid QVariant, which converts to an empty list.
        return mv::UserDefaults::standard().object(kUserFoldersKey.arg(mediaType_)).value_or(QVariant()).toStringList();
    }

    // Stores the folder, adds its source and shows it. A folder already stored, or the type's
    // standard folder, is left alone, as it has a row already. In this session the new row comes
    // last, after any parsers; the next awake() lists it before them.
    void addUserFolder(const QString& folder)
    {
        QStringList folders = userFolders();
        if (folders.contains(folder) || folder == standardFolder(mediaType_))
            return;
        folders << folder;
        mv::UserDefaults::standard().setObject(kUserFoldersKey.arg(mediaType_), folders);
        addFolderSource(folder);
        sources_->setCurrentIndex(sourceModel_->index(static_cast<int>(sources_list_.size()) - 1, 0));
    }

    QStringList folders() const
    {
        QStringList list;
        for (const Source& source : sources_list_) {
            if (source.folder)
                list << source.folder->folder();
        }
        return list;
    }

    QStringList sourceTitles() const
    {
        QStringList titles;
        for (const Source& source : sources_list_)
            titles << source.title;
        return titles;
    }

    // Goes through the tree view so that the highlighted row and the grid change together. An
    // index out of range gives an invalid model index, and the grid keeps its items. Selecting the
    // row that is already current fires no signal and so loads nothing again.
    void selectSource(int index) { sources_->setCurrentIndex(sourceModel_->index(index, 0)); }

    QList<OVQMediaItem> shownItems() const { return shownCache_; }

    // The shown source's items as they are now, whereas shownCache_ holds them as of the last
    // reload(). Empty until a source has been shown.
    QList<OVQMediaItem> sourceItems() const
    {
        if (shown_ < 0 || shown_ >= static_cast<int>(sources_list_.size()))
            return {};
        const Source& source = sources_list_[static_cast<std::size_t>(shown_)];
        return source.folder ? source.folder->items() : source.parserItems;
    }

    void setIconSize(double size)
    {
        iconSize_ = std::clamp(size, 0.0, 1.0);
        // Adding 0.5 rounds to the nearest step: 0.4 gives 40.
        const int steps = static_cast<int>(iconSize_ * kSliderSteps + 0.5);
        if (slider_->value() != steps) {
            // Without the block the slider would call back with its rounded value:
            // setIconSize(0.333) sets step 33, and the echo would overwrite iconSize_ with 0.33.
            const QSignalBlocker block(slider_);
            slider_->setValue(steps);
        }
        browser_->setCellSize(cellSizeForIconSize(iconSize_));
    }

    double iconSize() const { return iconSize_; }
    VRImageBrowserView* browser() const { return browser_; }

private:
    // A row of the source list, backed either by a folder or by a parser, with the other pointer
    // null. The unique_ptr makes it move-only, hence the std::move calls on the way into the list.
    struct Source {
        QString title;
        OVQFolderSource* folder = nullptr; // owned by the page
        std::unique_ptr<OVQParser> parser;
        // The parser's answer, kept after the first showing. Folder sources leave it empty and
        // keep their own items.
        QList<OVQMediaItem> parserItems;
    };

    void addFolderSource(const QString& path)
    {
        if (path.isEmpty())
            return;
        Source source;
        source.title = QFileInfo(path).fileName();
        source.folder = new OVQFolderSource(mediaType_, path, this);
        // The position this source is about to take. It must be read before appendSource(), and it
        // stays right only as long as sources are neither removed nor reordered.
        const int index = static_cast<int>(sources_list_.size());
        QObject::connect(source.folder, &OVQFolderSource::itemsChanged, this, [this, index] {
            // Changes in a source that isn't shown need no work, because showSource() reads its
            // items afresh. A running timer isn't restarted: with batches every 50 ms the grid
            // still refreshes about every 100 ms, where restarting would put it off until the
            // batches end.
            if (index == shown_ && !reloadTimer_.isActive())
                reloadTimer_.start();
        });
        appendSource(std::move(source));
    }

    void appendSource(Source source)
    {
        auto* row = new QStandardItem(source.title);
        row->setEditable(false);
        // Stored before the row is added, so that a handler set off by the new row finds its
        // source in the list.
        sources_list_.push_back(std::move(source));
        sourceModel_->appendRow(row);
    }

    void showSource(int index)
    {
        if (index < 0 || index >= static_cast<int>(sources_list_.size()))
            return;
        // Set before load(), so that an itemsChanged signal sent from within it already counts as
        // the shown source's.
        shown_ = index;
        Source& source = sources_list_[static_cast<std::size_t>(index)];
        // A folder is asked to load at each showing, a parser only while its list is empty. A
        // parser that had nothing to offer is therefore asked again next time.
        if (source.folder)
            source.folder->load();
        else if (source.parser && source.parserItems.isEmpty())
            source.parserItems = source.parser->items();
        reload();
    }

    // Takes a new copy of the source's items and shows it. A pending timer is stopped because this
    // run already covers the batches it was waiting for.
    void reload()
    {
        reloadTimer_.stop();
        shownCache_ = sourceItems();
        // The cache is replaced first, so whatever the grid asks for from here on comes from the
        // new list. The signal goes out last, so listeners calling shownItems() get the new items
        // too.
        browser_->setDataSource(this);
        count_->setText(tr("%n items", nullptr, static_cast<int>(shownCache_.size())));
        emit owner_.shownItemsChanged(mediaType_);
    }

    // ---- the grid's data source and delegate ----
    std::int64_t numberOfItemsInImageBrowser(VRImageBrowserView*) override { return shownCache_.size(); }

    ImageObject imageBrowserItemAtIndex(VRImageBrowserView*, std::int64_t index) override
    {
        const OVQMediaItem& item = shownCache_.at(static_cast<qsizetype>(index));
        ImageObject object;
        // The row number serves as the object's name, and dragImage() parses it back to find the
        // item. Both have to change together.
        object.name = QString::number(index);
        object.path = item.thumbnail.isEmpty() ? item.path : item.thumbnail;
        object.title = OVQItemDisplayTitle(item);
        return object;
    }

    // A drag started on a selected item takes the whole selection along, in the grid's order.
    void dragImage(const ImageObject& object, QMimeData* pasteboard) override
    {
        bool ok = false;
        const qsizetype index = object.name.toLongLong(&ok);
        // A name that isn't a row of the current list leaves the pasteboard untouched.
        if (!ok || index < 0 || index >= shownCache_.size())
            return;
        QList<qsizetype> selected;
        if (const QItemSelectionModel* selection = browser_->selectionModel())
            for (const QModelIndex& row : selection->selectedIndexes())
                selected << row.row();
        QList<OVQMediaItem> items;
        // The selection belongs to the grid and can hold rows beyond the present list, so each row
        // is checked again. With rows 4 and 1 selected, a drag on 4 writes items 1 and 4, and a
        // drag on 2 writes item 2 alone.
        for (const qsizetype row : OVQDraggedRows(selected, index))
            if (row >= 0 && row < shownCache_.size())
                items << shownCache_.at(row);
        OVQWriteDragItems(*pasteboard, items);
    }

    OVQMediaViewController& owner_;
    QString mediaType_;
    QSplitter* splitter_;
    QWidget* library_;
    VRTreeView* sources_;
    QStandardItemModel* sourceModel_;
    QWidget* objectView_;
    VRImageBrowserView* browser_;
    QWidget* controlBar_;
    QLabel* count_;
    QSlider* slider_;
    // Runs parallel to the model's rows; appendSource() is the one place that adds to either.
    std::vector<Source> sources_list_;
    QList<OVQMediaItem> shownCache_;
    int shown_ = -1;
    double iconSize_ = 0.4;
    QTimer reloadTimer_;
};

std::unique_ptr<OVQMediaViewController> OVQMediaViewController::mediaViewControllerWithMediaTypes(
    const QStringList& mediaTypes, OVQMediaViewControllerDelegate* delegate)
{
    return std::make_unique<OVQMediaViewController>(mediaTypes, delegate);
}

OVQMediaViewController::OVQMediaViewController(const QStringList& mediaTypes, OVQMediaViewControllerDelegate* delegate,
                                               QWidget* parent)
    : QWidget(parent)
    , mediaTypes_(mediaTypes)
    , delegate_(delegate)
    , stack_(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("OVQMediaView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(stack_);
    for (const QString& type : mediaTypes_) {
        auto* page = new Page(*this, type);
        // The stack becomes the page's parent and deletes it; pages_ holds plain pointers in the
        // order of mediaTypes_.
        pages_.push_back(page);
        stack_->addWidget(page);
    }
    // A second loop, because waking runs delegate code and emits shownItemsChanged, while
    // pageFor() relies on pages_ being as long as mediaTypes_.
    for (Page* page : pages_)
        page->awake(delegate_);
}

OVQMediaViewController::~OVQMediaViewController() = default;

OVQMediaViewController::Page* OVQMediaViewController::pageFor(const QString& mediaType) const
{
    // A type's position is also its page's position. An unknown type gives null, which callers
    // turn into no action or an empty result.
    const qsizetype index = mediaTypes_.indexOf(mediaType);
    return index < 0 ? nullptr : pages_[static_cast<std::size_t>(index)];
}

void OVQMediaViewController::selectTabViewItemWithIdentifier(const QString& mediaType)
{
    if (Page* page = pageFor(mediaType))
        stack_->setCurrentWidget(page);
}

QString OVQMediaViewController::selectedMediaType() const
{
    // The index is -1 when no media types were given. Otherwise it matches mediaTypes_, as pages
    // were added to the stack in that order.
    const int index = stack_->currentIndex();
    return index < 0 ? QString() : mediaTypes_.at(index);
}

void OVQMediaViewController::updateIconSize(double size, const QString& mediaType)
{
    if (Page* page = pageFor(mediaType))
        page->setIconSize(size);
}

double OVQMediaViewController::iconSizeForMedia(const QString& mediaType) const
{
    const Page* page = pageFor(mediaType);
    // An unknown type reads as 0.0, the same value as the smallest cells.
    return page ? page->iconSize() : 0.0;
}

QString OVQMediaViewController::downloadFileByfilename(const QString&) const
{
    return {};
}

void OVQMediaViewController::addFolder(const QString& mediaType, const QString& folder)
{
    // Effects and titles have no folder sources, so a folder for them is ignored.
    if (Page* page = pageFor(mediaType); page && isFileType(mediaType))
        page->addUserFolder(folder);
}

QStringList OVQMediaViewController::foldersForMediaType(const QString& mediaType) const
{
    const Page* page = pageFor(mediaType);
    return page ? page->folders() : QStringList();
}

QStringList OVQMediaViewController::sourceTitles(const QString& mediaType) const
{
    const Page* page = pageFor(mediaType);
    return page ? page->sourceTitles() : QStringList();
}

void OVQMediaViewController::selectSource(const QString& mediaType, int index)
{
    if (Page* page = pageFor(mediaType))
        page->selectSource(index);
}

QList<OVQMediaItem> OVQMediaViewController::shownItems(const QString& mediaType) const
{
    const Page* page = pageFor(mediaType);
    return page ? page->shownItems() : QList<OVQMediaItem>();
}

VRImageBrowserView* OVQMediaViewController::browserForMedia(const QString& mediaType) const
{
    const Page* page = pageFor(mediaType);
    return page ? page->browser() : nullptr;
}
