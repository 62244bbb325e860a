/*
 * Shows the video track as a grid in which even cells are photos or movies and odd cells the
 * transitions between them, so photo p sits in cell 2p and a cell's index serves as its object's
 * index in the track. User input ends in calls on the delegate; the resulting model changes come
 * back through the track link to `observeValue`, which edits `cells_` and lays the grid out again.
 * Mouse, drag and keyboard handlers share `selectedIndexSet_`, which holds cell indexes, not photo
 * numbers. `loadView` must run after delegate and data source are set. Most editing input is
 * refused while the preview runs.
 */
#include "TLStoryBoardView.h"

#include <Localization.h>
#include <MainThread.h>
#include <NSViewCategory.h>
#include <TLConfig.h>
#include <TLMediaType.h>
#include <TLPasteboard.h>
#include <TLTrackView.h>
#include <TLTransitionCell.h>
#include <TimelineDataSource.h>
#include <TimelineDelegate.h>

#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace geo = TLStoryboardGeometry;

namespace {

// The photo cell's background when its picture is missing.
constexpr QSizeF kImageBackground(96.0, 72.0);

// The selected skin sets the size, so the layout and the drag picture agree with what is painted;
// the constant steps in when the skin cannot be loaded.
QSizeF imageBackgroundSize()
{
    const QImage selected = TLTransitionCell::imageNamed(QStringLiteral("TL_Cell_Selected.png"));
    return selected.isNull() ? kImageBackground : QSizeF(selected.size());
}

// The grid's hold on the video track: a lane of the video kind whose track changes go to the grid.
class StoryboardTrackLink : public TLTrackView {
public:
    // Keeps a reference to the grid, so the link must not outlive it; the grid owns the link and
    // drops it first in its destructor.
    explicit StoryboardTrackLink(TLStoryBoardView& grid)
        : TLTrackView(TLLaneKind::Video)
        , grid_(grid)
    {
    }
    // The base class is not called, so the grid alone reacts to these changes.
    void observeValue(const QString& key, mv::Observable& object, const mv::Change& change) override
    {
        grid_.observeValue(key, object, change);
    }

private:
    TLStoryBoardView& grid_;
};

// A puff of smoke that grows and fades where a dragged-out photo was dropped, then goes.
class PoofView : public QWidget {
public:
    // A top-level window of its own, because the drop point lies outside the grid. It lets the
    // mouse through, does not take the focus, and deletes itself on closing.
    PoofView(QPoint centre, QSize size)
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_DeleteOnClose);
        setAttribute(Qt::WA_ShowWithoutActivating);
        const QSize s = size.expandedTo(QSize(24, 24));
        setGeometry(QRect(centre - QPoint(s.width() / 2, s.height() / 2), s));
        timer_.setInterval(1000 / 30);
        // Nine ticks of 33 ms each, so the puff lasts about 0.3 seconds. The ninth tick closes the
        // window instead of painting a frame.
        QObject::connect(&timer_, &QTimer::timeout, this, [this] {
            if (++frame_ >= kFrames)
                close();
            else
                update();
        });
        timer_.start();
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        (void)event;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Runs from 0 to 8/9 over the painted frames: opacity falls from 1 to about 0.11 while the
        // radius grows from 0.2 to about 0.42 of the shorter side.
        const double t = static_cast<double>(frame_) / kFrames;
        painter.setOpacity(1.0 - t);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xe8, 0xe8, 0xe8));
        const QPointF c = QRectF(rect()).center();
        const double r = std::min(width(), height()) * (0.2 + 0.25 * t);
        // Five puffs drifting out from the middle.
        for (int i = 0; i < 5; ++i) {
            // The five puffs stand 72 degrees apart.
            const double a = i * 2.0 * 3.14159265358979 / 5.0;
            const QPointF at = c + QPointF(std::cos(a), std::sin(a)) * r * 0.8;
            painter.drawEllipse(at, r * 0.6, r * 0.6);
        }
        painter.drawEllipse(c, r * 0.7, r * 0.7);
    }

private:
    static constexpr int kFrames = 9;
    QTimer timer_;
    int frame_ = 0;
};

// The cell a Shift click extends from, or `kNotFound`. It lives at file level, so every grid in
// the process shares it. `click` sets it to photo cells, which are even.
int64_t shiftAnchor_ = mv::kNotFound;

int32_t dragType(const TLDragDescription& description)
{
    // The first file's type decides for the whole drag; a drag without files counts as
    // `TLMediaTypeNone`.
    return description.fileTypes.isEmpty() ? TLMediaTypeNone : description.fileTypes.first();
}

bool isPhotoOrMovie(int32_t type)
{
    return type == TLMediaTypeImage || type == TLMediaTypeVideo;
}

// The photo's title: its file name without extension or a movie's placeholder mark.
QString titleOf(const QString& path)
{
    QString name = QFileInfo(path).completeBaseName();
    // For example "beach_movie_flag_.png" has the base name "beach_movie_flag_" and is shown as
    // "beach".
    if (name.endsWith(QLatin1String("_movie_flag_")))
        name.chop(static_cast<int>(qstrlen("_movie_flag_")));
    return name;
}

} // namespace

TLStoryBoardView::TLStoryBoardView(QWidget* parent)
    : QWidget(parent)
{
    // Integer division gives 16 ms, about 60 steps a second while the grid scrolls by itself.
    scrollTimer_.setInterval(1000 / 60);
    connect(&scrollTimer_, &QTimer::timeout, this, [this] { scrollTick(); });
}

TLStoryBoardView::~TLStoryBoardView()
{
    // The link refers to this grid, so it goes before the wait for workers that may still be
    // adding to the model.
    trackLink_.reset();
    waitForWorkers();
    if (poof_)
        poof_->close();
}

int64_t TLStoryBoardView::shiftAnchor()
{
    return shiftAnchor_;
}

void TLStoryBoardView::loadView()
{
    // Everything below calls both objects without a check, so a missing one ends the program here,
    // in release builds too.
    if (!sbdelegate_ || !datasource_) {
        std::fprintf(stderr, "TLStoryBoardView::loadView: self.sbdelegate!=nil&&self.datasource!=nil\n");
        std::abort();
    }
    setAcceptDrops(true);
    setFocusPolicy(Qt::ClickFocus);
    const QImage trans = TLTransitionCell::imageNamed(QStringLiteral("TL_Trans_Selected.png"));
    layout_ = geo::Layout::forBackgrounds(imageBackgroundSize(), QSizeF(trans.size()), width());
    // Made once: a repeated `loadView` resets the grid but does not announce a second lane to the
    // delegate.
    if (!trackLink_) {
        trackLink_ = std::make_unique<StoryboardTrackLink>(*this);
        sbdelegate_->timelineVideoTrackViewDidCreated(trackLink_.get());
    }
    // A negative count means no cells are counted yet; `updateTimelineData` then reports
    // `kNotFound` instead of a range, and the loops over the cells do nothing.
    usefulCellCount_ = -1;
    selectedIndexSet_.clear();
    insertView_.setFrame({});
    relayout();
}

const TLImageCell* TLStoryBoardView::cellAtIndex(int64_t index) const
{
    // The pointer leads into `cells_`, so it is valid only until a cell is inserted or erased. An
    // index out of range gives null, which the callers test.
    if (index < 0 || index >= static_cast<int64_t>(cells_.size()))
        return nullptr;
    return &cells_[static_cast<size_t>(index)];
}

bool TLStoryBoardView::running() const
{
    // Without a data source the preview counts as stopped.
    return datasource_ && datasource_->timelineIsRunning();
}

int64_t TLStoryBoardView::photoCount() const
{
    return datasource_ ? datasource_->timelineImageCount() : 0;
}

// ---- selection ----------------------------------------------------------------------------------

void TLStoryBoardView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    click(event->position(), event->modifiers());
}

void TLStoryBoardView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        doubleClick(event->position());
}

void TLStoryBoardView::doubleClick(QPointF point)
{
    // The delegate hears the visible range before anything else, even when the preview runs and
    // the double click is then ignored.
    updateTimelineData();
    if (running())
        return;
    const auto cell = geo::hitCell(point, layout_, photoCount());
    // Even columns hold photos; a double click on a transition or beside the cells opens no
    // editor.
    if (!cell || cell->column % 2 != 0)
        return;
    const int64_t index = geo::cellIndex(*cell, layout_.imagesPerRow);
    if (datasource_->timelineIsVideoAtIndex(index))
        sbdelegate_->timelineEditMovieAtIndex(index);
    else
        sbdelegate_->timelineEditImageAtIndex(index, 0);
}

void TLStoryBoardView::selectAlone(int64_t cell)
{
    // The old selection is replaced, but the Shift anchor stays where it was.
    selectedIndexSet_ = { cell };
}

void TLStoryBoardView::seekToMiddleOf(int64_t cell, bool async)
{
    // An object starting at 10 s and lasting 4 s is shown at 12 s. The asynchronous form serves
    // drags, where many positions follow each other quickly.
    const TLTimeRange range = datasource_->timelineQuartzObjectTrackStart(cell);
    const double time = range.start + range.duration / 2.0;
    if (async)
        sbdelegate_->timelineAsyncGotoTime(time);
    else
        sbdelegate_->timelineGotoTime(time);
}

// The cases are tried in order: transition, Ctrl, Shift, empty space, plain photo. A running
// preview blocks new selections, yet a click on a transition or a plain click on an unselected
// photo still seeks.
void TLStoryBoardView::click(QPointF point, Qt::KeyboardModifiers modifiers)
{
    updateTimelineData();
    setFocus(Qt::MouseFocusReason);
    // Set again only by a plain click on a photo, so a press with Ctrl or Shift, or on a
    // transition, cannot start a drag.
    pressedOnImage_ = false;
    // Remembered for `startDrag`, which needs the pressed cell after the pointer has moved on.
    const geo::Cell at = geo::cellAtPoint(point, layout_);
    srcRow_ = at.row;
    srcCol_ = at.column;
    const bool playing = running();
    const auto hit = geo::hitCell(point, layout_, photoCount());
    const int64_t index = hit ? geo::cellIndex(*hit, layout_.imagesPerRow) : -1;

    // Tested before the modifiers, so Ctrl and Shift make no difference on a transition. One that
    // is already part of a selection leaves that selection as it is.
    if (hit && index % 2 != 0) {
        // A transition: selected alone, and the preview shows its middle.
        if (!selectedIndexSet_.contains(index) && !playing)
            selectAlone(index);
        seekToMiddleOf(index, false);
    } else if (modifiers & Qt::ControlModifier) {
        // Ctrl adds a photo and does not take one away; a click on a selected photo changes
        // nothing.
        if (hit && !playing && !selectedIndexSet_.contains(index)) {
            selectedIndexSet_.insert(index);
            sbdelegate_->timelineGotoImageAtIndex(index);
            shiftAnchor_ = index;
        }
    } else if (modifiers & Qt::ShiftModifier) {
        if (hit && !playing) {
            // After a select-all the anchor is unset: the click then starts from itself.
            if (!selectedIndexSet_.empty() && shiftAnchor_ != mv::kNotFound) {
                // With the anchor at 6, a click on 2 selects 2, 4 and 6. The anchor is not moved,
                // so the next Shift click measures from the same photo.
                const int64_t from = std::min(shiftAnchor_, index);
                const int64_t to = std::max(shiftAnchor_, index);
                selectedIndexSet_.clear();
                // Starting on an even cell and stepping by two keeps the transitions out of the
                // range.
                for (int64_t cell = from - from % 2; cell <= to; cell += 2)
                    selectedIndexSet_.insert(cell);
            } else {
                selectedIndexSet_.insert(index);
                sbdelegate_->timelineGotoImageAtIndex(index);
                shiftAnchor_ = index;
            }
        }
    } else if (!hit) {
        // A plain click beside the cells empties the selection even while the preview runs.
        selectedIndexSet_.clear();
        shiftAnchor_ = mv::kNotFound;
    } else {
        pressedOnImage_ = true;
        // A photo already selected keeps the whole selection, otherwise pressing on one of several
        // selected photos to drag them would reduce them to one.
        if (!selectedIndexSet_.contains(index)) {
            if (!playing)
                selectAlone(index);
            sbdelegate_->timelineGotoImageAtIndex(index);
            shiftAnchor_ = index;
        }
    }
    update();
}

void TLStoryBoardView::selectAllImages()
{
    if (running())
        return;
    // With five useful cells this adds 0, 2 and 4. Transitions selected before stay in the set.
    for (int64_t cell = 0; cell < usefulCellCount_; cell += 2)
        selectedIndexSet_.insert(cell);
    update();
}

void TLStoryBoardView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) {
        // A transition selected alone cannot be deleted. The key is still accepted below, so it
        // does not travel on to the parent widget.
        const bool singleTransition = selectedIndexSet_.size() == 1 && *selectedIndexSet_.begin() % 2 != 0;
        if (!running() && !selectedIndexSet_.empty() && !singleTransition) {
            sbdelegate_->timelineStartProgress(mv::localizedString(QStringLiteral("Lan_WaitingTip")), QString(), false);
            // This deletion offers no cancel button, unlike the adding of files.
            sbdelegate_->timelineNeedCancel(false);
            deleteSelectedImages();
            sbdelegate_->timelineEndProgress();
        }
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_A && (event->modifiers() & Qt::ControlModifier)) {
        selectAllImages();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TLStoryBoardView::deleteSelectedImages()
{
    const auto total = static_cast<double>(selectedIndexSet_.size());
    int64_t processed = 0;
    // A copy, because each removal can come back through `removeCell` and change the set during
    // the loop. The highest cell goes first: removing cell 6 leaves cell 2 where it was, while the
    // other order would shift the later ones.
    const std::vector<int64_t> cells(selectedIndexSet_.rbegin(), selectedIndexSet_.rend());
    for (const int64_t cell : cells) {
        // Selected transitions are passed over but still count as processed, so the progress
        // reaches 100 percent: with four cells selected each adds 25.
        if (cell % 2 == 0) {
            sbdelegate_->timelineSetProgressText(
                mv::localizedString(QStringLiteral("Lan_DeletingTip")).replace(QLatin1String("%@"), QString()));
            const geo::ModelPosition position = geo::positionBeforeCell(cell);
            sbdelegate_->timelineRemoveImageAtIndex(position.index, position.offset);
        }
        ++processed;
        sbdelegate_->timelineSetProgressValue(static_cast<double>(processed) / total * 100.0);
    }
    selectedIndexSet_.clear();
    update();
}

// ---- moving photos ------------------------------------------------------------------------------

void TLStoryBoardView::mouseMoveEvent(QMouseEvent* event)
{
    // The flag is cleared as the drag starts, so further moves of the same press do not start
    // another. Without it a press on empty space could drag an old selection.
    if (!(event->buttons() & Qt::LeftButton) || !pressedOnImage_ || running() || srcCol_ % 2 != 0)
        return;
    pressedOnImage_ = false;
    startDrag();
}

void TLStoryBoardView::startDrag()
{
    const int64_t pressed = geo::cellIndex({ srcRow_, srcCol_ }, layout_.imagesPerRow);
    const TLImageCell* cell = cellAtIndex(pressed);
    if (selectedIndexSet_.empty() || !cell)
        return;
    // Only photos can be moved, so transitions leave the selection before the count is drawn and
    // the move is worked out.
    std::erase_if(selectedIndexSet_, [](int64_t index) { return index % 2 != 0; });
    update();

    auto* mime = new QMimeData;
    // The payload is empty: a drop on this grid is recognised by its source widget, and the photos
    // to move are taken from `selectedIndexSet_`.
    mime->setData(pasteBoardTypeCover, QByteArray());
    const QSize pictureSize = imageBackgroundSize().toSize();
    // A photo not loaded yet is dragged as a grey rectangle of the same size.
    QImage picture = cell->cellImage.isNull() ? QImage(pictureSize, QImage::Format_ARGB32_Premultiplied)
                                              : cell->cellImage.scaled(pictureSize, Qt::KeepAspectRatio);
    if (cell->cellImage.isNull())
        picture.fill(QColor(0x60, 0x60, 0x60));
    // The number of photos is drawn on the picture only when more than one is dragged.
    if (selectedIndexSet_.size() > 1)
        NSViewCategory::drawNumber(static_cast<int64_t>(selectedIndexSet_.size()), picture);

    QDrag drag(this);
    drag.setMimeData(mime);
    drag.setPixmap(QPixmap::fromImage(picture));
    drag.setHotSpot(QPoint(picture.width() / 2, picture.height() / 2));
    // `exec` returns when the drag is over and delivers the enter, leave and drop events
    // meanwhile. The flag lets `dragLeaveEvent` tell this drag from one coming from elsewhere.
    draggingOwnMove_ = true;
    dragImageSize_ = picture.size();
    const Qt::DropAction action = drag.exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
    draggingOwnMove_ = false;
    // Photos are deleted only if no target took the drop and the pointer had left the grid; a drop
    // refused inside the grid leaves them in place.
    dragEnded(action == Qt::IgnoreAction && isWillDelete_, QCursor::pos());
}

void TLStoryBoardView::draggingExited()
{
    isWillDelete_ = true;
    insertView_.setFrame({});
    // Qt stacks override cursors, so this one must be matched by one restore, either in
    // `dragEnterEvent` when the drag returns or in `dragEnded`.
    QApplication::setOverrideCursor(Qt::ForbiddenCursor);
    update();
}

void TLStoryBoardView::dragEnded(bool droppedOutside, QPoint endPoint)
{
    // The flag still being set means the drag did not come back, so the cursor set by
    // `draggingExited` is still in force.
    if (isWillDelete_)
        QApplication::restoreOverrideCursor();
    if (droppedOutside) {
        const QSize size = dragImageSize_.isEmpty() ? imageBackgroundSize().toSize() : dragImageSize_;
        if (poof_)
            poof_->close();
        poof_ = new PoofView(endPoint, size / 2);
        poof_->show();
        deleteSelectedImages();
    }
    isWillDelete_ = false;
}

// Reorders the visible cells first and then tells the delegate, so the grid shows the new order
// without waiting for the model.
void TLStoryBoardView::moveSelectedImagesToCell(int64_t targetCell)
{
    const int64_t photos = photoCount();
    mv::IndexSet selectedPhotos;
    for (const int64_t cell : selectedIndexSet_) {
        if (cell % 2 == 0)
            selectedPhotos.insert(cell / 2);
    }
    // With every photo selected there is nothing left to move them past, so the order would not
    // change.
    if (selectedPhotos.empty() || static_cast<int64_t>(selectedPhotos.size()) >= photos)
        return;
    // Taken before the selection is rewritten below, since the model needs the old places of the
    // photos.
    const KDMoveSelection selection = geo::moveSelection(selectedIndexSet_);
    geo::ModelPosition position = geo::positionBeforeCell(targetCell);

    const geo::PhotoMove move = geo::movePhotos(photos, selectedPhotos, targetCell / 2);
    std::vector<TLImageCell> moved;
    // `order` lists old photo numbers by new place: with 1, 2, 0 the first place takes cell 2, the
    // second cell 4 and the third cell 0. The cells are copied first because the next loop
    // overwrites them in place.
    for (const int64_t photo : move.order)
        moved.push_back(cellAtIndex(2 * photo) ? cells_[static_cast<size_t>(2 * photo)] : TLImageCell {});
    for (size_t k = 0; k < moved.size() && 2 * k < cells_.size(); ++k) {
        TLImageCell& cell = cells_[2 * k];
        // The photo's fields are copied one by one so that the target's other fields, such as
        // `transitionThumbnail`, are left alone. The odd cells do not move at all.
        cell.cellImageFile = moved[k].cellImageFile;
        cell.cellImage = moved[k].cellImage;
        cell.title = moved[k].title;
        cell.isMovie = moved[k].isMovie;
        cell.motionAble = moved[k].motionAble;
    }
    selectedIndexSet_.clear();
    // The moved photos stay selected at their new places; place 2 becomes cell 4.
    for (const int64_t place : move.selected)
        selectedIndexSet_.insert(2 * place);
    update();
    sbdelegate_->timelineMoveImages(selection, position.index, position.offset);
}

// ---- drops --------------------------------------------------------------------------------------

Qt::DropAction TLStoryBoardView::draggingEntered(const TLDragDescription& description, bool fromGrid) const
{
    // The grid's own drag carries no files, so it is accepted before the types are looked at.
    if (fromGrid)
        return Qt::CopyAction;
    const int32_t type = dragType(description);
    // Only sound and titles are refused on entering. Other unsuitable types pass here and are
    // turned down by `draggingUpdated`.
    return type == TLMediaTypeMusic || type == TLMediaTypeSubtitle ? Qt::IgnoreAction : Qt::CopyAction;
}

QRectF TLStoryBoardView::insertionFrameBefore(int64_t cell) const
{
    const int64_t photos = photoCount();
    // A place behind the last photo has no cell to stand before. With three photos, cell 6 puts
    // the bar 2 units to the right of cell 4.
    if (cell >= 2 * photos && photos > 0) {
        const QRectF last = geo::cellFrame(geo::cellAt(2 * photos - 2, layout_.imagesPerRow), layout_);
        return { last.right() + 2.0, last.y(), 4.0, last.height() };
    }
    const QRectF frame = geo::cellFrame(geo::cellAt(cell, layout_.imagesPerRow), layout_);
    // The bar is 4 units wide and ends where the target cell begins.
    return { frame.x() - 4.0, frame.y(), 4.0, frame.height() };
}

Qt::DropAction TLStoryBoardView::draggingUpdated(const TLDragDescription& description, QPointF point, bool fromGrid)
{
    if (running())
        return Qt::IgnoreAction;
    const int64_t photos = photoCount();
    if (fromGrid) {
        isWillDelete_ = false;
        const int64_t target = geo::dropCell(point, layout_, photos);
        // A refused place hides the bar and stores -1 but still answers with a copy, so the drop
        // arrives at the grid and `prepareForDragOperation` turns it down there.
        if (geo::moveRefused(target, selectedIndexSet_)) {
            insertView_.setFrame({});
            dragDestinationIndex_ = -1;
        } else {
            insertView_.setFrame(insertionFrameBefore(target));
            dragDestinationIndex_ = target;
        }
        update();
        return Qt::CopyAction;
    }
    const int32_t type = dragType(description);
    if (isPhotoOrMovie(type)) {
        insertView_.setFrame(insertionFrameBefore(geo::dropCell(point, layout_, photos)));
        update();
        return Qt::CopyAction;
    }
    if (type != TLMediaTypeEffect)
        return Qt::IgnoreAction;
    const QString name = description.quartzNames.value(0);
    // The count tells the kinds of effect apart: more than one photo means a transition, exactly
    // one means an effect on a single photo.
    const int64_t imageCount = datasource_->timelineNeedImageCountForQuartz(name);
    const auto hit = geo::hitCell(point, layout_, photos);
    const int64_t cell = hit ? geo::cellIndex(*hit, layout_.imagesPerRow) : -1;
    // The hovered transition is selected and the preview sent to its middle, where both photos
    // take part. The seek is asynchronous so that the drag is not held up.
    if (hit && cell % 2 != 0 && imageCount > 1) {
        selectAlone(cell);
        seekToMiddleOf(cell, true);
        update();
        return Qt::CopyAction;
    }
    if (hit && cell % 2 == 0 && imageCount == 1) {
        // An effect for a single photo is not offered to a movie.
        if (datasource_->timelineIsVideoAtIndex(cell))
            return Qt::IgnoreAction;
        selectAlone(cell);
        sbdelegate_->timelineAsyncGotoTime(datasource_->timelineQuartzObjectTrackStart(cell).start);
        update();
        return Qt::CopyAction;
    }
    // The effect does not suit what is under the pointer, so the selection left by an earlier
    // hover goes too.
    selectedIndexSet_.clear();
    update();
    return Qt::IgnoreAction;
}

bool TLStoryBoardView::prepareForDragOperation(const TLDragDescription& description, bool fromGrid)
{
    // Asked again at the drop, since the preview may have started after the last move event.
    if (running())
        return false;
    insertView_.setFrame({});
    update();
    // Relies on `draggingUpdated` having stored the destination during the last move.
    if (fromGrid)
        return dragDestinationIndex_ != -1;
    const int32_t type = dragType(description);
    return isPhotoOrMovie(type) || type == TLMediaTypeEffect;
}

bool TLStoryBoardView::performDragOperation(const TLDragDescription& description, QPointF point, bool fromGrid)
{
    if (fromGrid) {
        if (dragDestinationIndex_ == -1)
            return false;
        // The grid's own move uses the destination stored while hovering, so the photos land where
        // the bar was last shown. Dropped files have theirs worked out from the drop point below.
        moveSelectedImagesToCell(dragDestinationIndex_);
        return true;
    }
    const int32_t type = dragType(description);
    if (isPhotoOrMovie(type)) {
        const int64_t cell = geo::dropCell(point, layout_, photoCount());
        addFiles(description.filePaths, geo::filesDropPosition(cell, usefulCellCount_));
        return true;
    }
    if (type == TLMediaTypeEffect) {
        applyEffect(description.quartzNames.value(0), description.quartzThumbs.value(0), point);
        return true;
    }
    return false;
}

void TLStoryBoardView::applyEffect(const QString& name, const QString& thumbnail, QPointF point)
{
    const int64_t imageCount = datasource_->timelineNeedImageCountForQuartz(name);
    const int64_t photos = photoCount();
    // The grid shows the effect at once; the model takes it through the delegate, which keeps
    // the undo step, and the grid follows its changes.
    if (TLConfig::applyEffectToAllObject()) {
        if (imageCount > 1) {
            // Four photos have three transitions between them, hence one step fewer than photos.
            // The delegate then changes the model with a single call.
            for (int64_t i = 0; i < photos - 1; ++i)
                replaceTransAtIndex(i, name, thumbnail);
            sbdelegate_->timelineApplyAllQuartzWithTransition(name);
        } else {
            for (int64_t i = 0; i < photos; ++i) {
                // Effects for a single photo are sent object by object, leaving out the movies.
                if (datasource_->timelineIsVideoAtIndex(2 * i))
                    continue;
                replaceTransAtIndex(i, name, thumbnail);
                sbdelegate_->timelineReplaceQuartzAtIndex(2 * i, name);
            }
        }
    } else {
        const auto hit = geo::hitCell(point, layout_, photos);
        if (!hit)
            return;
        // Halving maps a photo and the transition after it to the same number: cells 4 and 5 both
        // give 2. A transition effect dropped on photo cell 4 therefore goes to cell 5, and a
        // photo effect dropped on cell 5 goes to cell 4.
        const int64_t i = geo::cellIndex(*hit, layout_.imagesPerRow) / 2;
        replaceTransAtIndex(i, name, thumbnail);
        sbdelegate_->timelineReplaceQuartzAtIndex(imageCount > 1 ? 2 * i + 1 : 2 * i, name);
    }
    sbdelegate_->timelineUpdatePlayerView();
    update();
}

void TLStoryBoardView::replaceTransAtIndex(int64_t photoIndex, const QString& quartzName, const QString& thumbnail)
{
    // An effect for one photo sets the marks of the photo cell; other effects set the picture of
    // the transition after it. A photo number beyond the cells is ignored.
    if (datasource_->timelineNeedImageCountForQuartz(quartzName) == 1) {
        if (auto* cell = const_cast<TLImageCell*>(cellAtIndex(2 * photoIndex))) {
            cell->motionAble = quartzName != QLatin1String("None");
            cell->isMovie = quartzName == QLatin1String("Movie");
        }
        return;
    }
    if (auto* cell = const_cast<TLImageCell*>(cellAtIndex(2 * photoIndex + 1))) {
        // The picture takes 43/140 of the cell's size, so a cell 140 wide gets one at most 43
        // wide.
        const QSizeF size = layout_.cellSize * (43.0 / 140.0);
        cell->transitionThumbnail = NSViewCategory::thumbnailImageCreate(thumbnail, size);
    }
}

void TLStoryBoardView::addFiles(const QStringList& files, geo::ModelPosition position)
{
    TimelineDelegate* delegate = sbdelegate_;
    std::lock_guard lock(workersMutex_);
    // Works on its own thread so that the drop returns at once. The lambda captures copies and the
    // delegate's pointer, not the grid, so the delegate must live until `waitForWorkers` has
    // joined the thread.
    workers_.emplace_back([delegate, files, position] {
        // Asked before the progress starts, so a delegate that adds nothing does not show an empty
        // progress.
        if (!delegate->timelineRespondsTo(TLDelegateRequest::VideoTrackAddMedias))
            return;
        delegate->timelineStartProgress(mv::localizedString(QStringLiteral("Lan_AddingPhotoTip")),
                                        mv::localizedString(QStringLiteral("Lan_AddingPhotoTitle")), false);
        delegate->timelineNeedCancel(true);
        delegate->timelineVideoTrackAddMedias(files, position.index, position.offset);
        delegate->timelineEndProgress();
    });
}

void TLStoryBoardView::waitForWorkers()
{
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(workersMutex_);
        // The threads are taken out under the lock but joined without it, so a long wait does not
        // hold the mutex. Finished threads also stay in the list until they are joined here.
        workers.swap(workers_);
    }
    for (std::thread& worker : workers)
        worker.join();
}

void TLStoryBoardView::dragEnterEvent(QDragEnterEvent* event)
{
    const bool fromGrid = event->source() == this;
    // The drag has come back: the pending deletion is called off and the cursor set by
    // `draggingExited` is taken away again.
    if (fromGrid && isWillDelete_) {
        isWillDelete_ = false;
        QApplication::restoreOverrideCursor();
    }
    const Qt::DropAction action
        = draggingEntered(datasource_->timelineDraggingMediaFilesInPasteboard(event->mimeData()), fromGrid);
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}

void TLStoryBoardView::dragMoveEvent(QDragMoveEvent* event)
{
    const bool fromGrid = event->source() == this;
    const Qt::DropAction action = draggingUpdated(
        datasource_->timelineDraggingMediaFilesInPasteboard(event->mimeData()), event->position(), fromGrid);
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}

void TLStoryBoardView::dragLeaveEvent(QDragLeaveEvent* event)
{
    (void)event;
    // Drags from outside just lose their insertion bar; the grid's own drag also becomes a pending
    // deletion.
    insertView_.setFrame({});
    update();
    if (draggingOwnMove_)
        draggingExited();
}

void TLStoryBoardView::dropEvent(QDropEvent* event)
{
    const bool fromGrid = event->source() == this;
    const TLDragDescription description = datasource_->timelineDraggingMediaFilesInPasteboard(event->mimeData());
    // The order matters: `performDragOperation` does not ask whether the preview runs and relies
    // on `prepareForDragOperation` having done so.
    if (!prepareForDragOperation(description, fromGrid) || !performDragOperation(description, event->position(), fromGrid)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

// ---- following the model ------------------------------------------------------------------------

void TLStoryBoardView::observeValue(const QString& key, mv::Observable& object, const mv::Change& change)
{
    (void)object;
    if (key != QLatin1String("medias"))
        return;
    // The change may arrive on any thread, but the cells and the widget belong to the main one.
    // The call waits for its end, which it must, as the lambda refers to this function's
    // arguments.
    mv::runOnMainThread(
        [&] {
            switch (change.kind) {
            case mv::ChangeKind::Insertion:
                // `insertCell` compares one index with the current cells, so several insertions in
                // one change are not supported and end the program.
                if (change.indexes.size() != 1) {
                    std::fprintf(stderr, "TLStoryBoardView: [indexes count]==1\n");
                    std::abort();
                }
                insertCell(change.indexes.front());
                break;
            case mv::ChangeKind::Removal:
                // From the highest index down, so that erasing cell 5 leaves cell 4 where the
                // change says it is.
                for (auto it = change.indexes.rbegin(); it != change.indexes.rend(); ++it)
                    removeCell(*it);
                break;
            case mv::ChangeKind::Replacement:
                if (change.indexes.size() != 1) {
                    std::fprintf(stderr, "TLStoryBoardView: [indexes count]==1\n");
                    std::abort();
                }
                replaceCell(change.indexes.front());
                break;
            case mv::ChangeKind::Setting:
                // Setting the whole list touches no cell; only the layout is worked out again.
                break;
            }
            relayout();
            update();
        },
        true);
}

void TLStoryBoardView::insertCell(int64_t index)
{
    const int64_t photos = photoCount();
    // A cell pair is made for an object on an even index that needs and has exactly one photo. A
    // transition arriving on an odd index only refreshes the count, because its cell was made
    // together with the photo before it.
    if (index >= 0 && index % 2 == 0 && datasource_->timelineNeedImageCountOfQuartzAtIndex(index) == 1
        && datasource_->timelineActualImageCountOfQuartzAtIndex(index) == 1) {
        const auto place = static_cast<size_t>(index);
        if (place < cells_.size()) {
            // Two cells go in, the photo and the transition after it, and the later cells move up
            // by two, which keeps photos on even indexes.
            cells_.insert(cells_.begin() + static_cast<std::ptrdiff_t>(place), 2, TLImageCell {});
        } else {
            // A photo added at the end is scrolled into view; one inserted between others leaves
            // the scroll position alone.
            cells_.resize(place + 2);
            scrollToIndex(std::max<int64_t>(0, index - 1));
        }
        TLImageCell cell;
        // Only the path is stored here; `paintEvent` loads the picture when it first needs it.
        cell.cellImageFile = datasource_->timelineImagesOfQuartzAtIndex(index).value(0);
        cell.title = titleOf(cell.cellImageFile);
        cell.isMovie = datasource_->timelineIsVideoAtIndex(index);
        cells_[place] = cell;
        cells_[place + 1] = TLImageCell {};
    }
    usefulCellCount_ = geo::usefulCellCount(photos);
}

void TLStoryBoardView::removeCell(int64_t index)
{
    // One cell goes for each removed object, transitions included, whereas `insertCell` adds photo
    // and transition together.
    if (index >= 0 && index < static_cast<int64_t>(cells_.size()))
        cells_.erase(cells_.begin() + static_cast<std::ptrdiff_t>(index));
    selectedIndexSet_.erase(index);
    --usefulCellCount_;
}

void TLStoryBoardView::replaceCell(int64_t index)
{
    if (index % 2 != 0 || index < 0 || index >= static_cast<int64_t>(cells_.size()))
        return;
    TLImageCell& cell = cells_[static_cast<size_t>(index)];
    // Emptied so that the next paint loads the new file instead of showing the old picture.
    cell.cellImage = QImage();
    cell.cellImageFile = datasource_->timelineImagesOfQuartzAtIndex(index).value(0);
    cell.title = titleOf(cell.cellImageFile);
}

void TLStoryBoardView::relayout()
{
    const geo::ResizeLayout resized = geo::liveResize(layout_, width(), std::max<int64_t>(0, photoCount()));
    layout_ = resized.layout;
    rows_ = resized.rows;
    const double around = parentWidget() ? parentWidget()->height() : 0.0;
    const int height = static_cast<int>(std::ceil(geo::gridHeight(rows_, layout_, around)));
    // Set only on a real change, because a new minimum height makes Qt lay out again and can lead
    // back here through `resizeEvent`.
    if (minimumHeight() != height)
        setMinimumHeight(height);
}

void TLStoryBoardView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Qt may resize the widget before the data source is set; `loadView` then does the layout.
    if (datasource_)
        relayout();
}

// ---- visible range, play-head and auto-scroll ---------------------------------------------------

QRectF TLStoryBoardView::visibleRect() const
{
    const QRect visible = visibleRegion().boundingRect();
    // A hidden grid has an empty visible region, so the whole widget stands in for it.
    return visible.isEmpty() ? QRectF(rect()) : QRectF(visible);
}

void TLStoryBoardView::updateTimelineData()
{
    if (usefulCellCount_ < 0) {
        sbdelegate_->timelineScrollToBeginIndex(mv::kNotFound, mv::kNotFound);
        return;
    }
    const QRectF visible = visibleRect();
    // The rows at the upper and lower visible edges are turned into a range of cells, limited by
    // the useful count.
    const geo::CellRange range = geo::visibleCells(geo::rowAtY(visible.top(), layout_),
                                                   geo::rowAtY(visible.bottom(), layout_), layout_.imagesPerRow,
                                                   usefulCellCount_);
    sbdelegate_->timelineScrollToBeginIndex(range.begin, range.end);
}

void TLStoryBoardView::storyboardMovetoTime(double time)
{
    // Queued: the grid may be gone by the time the main thread takes it.
    QPointer<TLStoryBoardView> self(this);
    mv::runOnMainThread(
        [self, time] {
            if (!self)
                return;
            self->moveToCellAtTime(time);
        },
        false);
}

void TLStoryBoardView::moveToCellAtTime(double time)
{
    const int64_t cell = datasource_->timelineVideoTrackHitTestAtTime(time);
    // Only the lowest selected cell is compared, so a larger selection beginning with the cell at
    // this time is kept and nothing is repainted.
    if (selectedIndexSet_.empty() || *selectedIndexSet_.begin() != cell) {
        selectAlone(cell);
        repaint();
    }
    scrollToIndex(cell);
}

void TLStoryBoardView::scrollToIndex(int64_t index)
{
    // A scroll under way runs to its end; a new target is dropped rather than mixed with the old
    // one.
    if (scrollTimer_.isActive())
        return;
    const QRectF visible = visibleRect();
    const int64_t row = geo::cellAt(index, layout_.imagesPerRow).row;
    const auto step = geo::autoScrollStep(row, layout_.rowHeight(), visible.top(), visible.bottom());
    if (!step)
        return;
    // `scrollTick` reads both values on each tick, so they are set before the timer starts.
    scrollIndex_ = index;
    scrollDeltaY_ = *step;
    scrollTimer_.start();
}

void TLStoryBoardView::scrollTick()
{
    const QRectF visible = visibleRect();
    const int64_t row = geo::cellAt(scrollIndex_, layout_.imagesPerRow).row;
    QScrollArea* area = nullptr;
    // The scroll area is not the direct parent, as its viewport lies in between, so the chain of
    // parents is searched for the nearest one.
    for (QWidget* w = parentWidget(); w && !area; w = w->parentWidget())
        area = qobject_cast<QScrollArea*>(w);
    // Visibility is measured anew on each tick, which ends the scroll once the row is in view.
    // Without a scroll area there is nothing to move.
    if (!area || geo::rowVisible(row, layout_.rowHeight(), visible.top(), visible.bottom())) {
        scrollTimer_.stop();
        return;
    }
    QScrollBar* bar = area->verticalScrollBar();
    const int before = bar->value();
    // Scroll bars take whole numbers, so the step is rounded away from zero: 0.4 becomes 1 and
    // -0.4 becomes -1. Cutting it off would give 0 and stop the timer below too early.
    bar->setValue(before + static_cast<int>(scrollDeltaY_ > 0 ? std::ceil(scrollDeltaY_) : std::floor(scrollDeltaY_)));
    if (bar->value() == before)
        scrollTimer_.stop(); // the end of the grid: the row cannot come further
}

// ---- drawing ------------------------------------------------------------------------------------

void TLStoryBoardView::paintEvent(QPaintEvent* event)
{
    (void)event;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int64_t photos = photoCount();
    if (photos <= 0) {
        QFont font = painter.font();
        font.setPointSize(12);
        painter.setFont(font);
        painter.setPen(Qt::gray);
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap,
                         mv::localizedString(QStringLiteral("Lan_TIMELINE_ADDIMAGES_TIP")));
        return;
    }
    const QImage transNormal = TLTransitionCell::imageNamed(QStringLiteral("TL_Trans_Normal.png"));
    const QImage transSelected = TLTransitionCell::imageNamed(QStringLiteral("TL_Trans_Selected.png"));
    const QImage cellNormal = TLTransitionCell::imageNamed(QStringLiteral("TL_Cell_Normal.png"));
    const QImage cellSelected = TLTransitionCell::imageNamed(QStringLiteral("TL_Cell_Selected.png"));
    // The two counts can differ, as `cells_` also holds a transition cell after the last photo, so
    // the smaller one bounds the loop. A count of -1 draws nothing.
    const int64_t count = std::min<int64_t>(usefulCellCount_, static_cast<int64_t>(cells_.size()));
    for (int64_t index = 0; index < count; ++index) {
        TLImageCell& cell = cells_[static_cast<size_t>(index)];
        const QRectF frame = geo::cellFrame(geo::cellAt(index, layout_.imagesPerRow), layout_);
        const bool selected = selectedIndexSet_.contains(index);
        if (index % 2 != 0) {
            // A transition with a picture of its own shows it whether selected or not; the two
            // skins stand in only when there is none.
            const QImage& mark = cell.transitionThumbnail.isNull() ? (selected ? transSelected : transNormal)
                                                                   : cell.transitionThumbnail;
            const QSizeF size = cell.transitionThumbnail.isNull() ? frame.size() : QSizeF(mark.size());
            painter.drawImage(QRectF(frame.center() - QPointF(size.width() / 2, size.height() / 2), size), mark);
            continue;
        }
        // The skin at its own size, centred in the cell.
        const QImage& skin = selected ? cellSelected : cellNormal;
        QRectF imageFrame = frame;
        if (!skin.isNull()) {
            const QSizeF size(skin.size());
            imageFrame = QRectF(frame.center() - QPointF(size.width() / 2, size.height() / 2), size);
            painter.drawImage(imageFrame, skin);
        } else {
            painter.setPen(QPen(selected ? QColor(0xf0, 0xb0, 0x30) : QColor(0x70, 0x70, 0x70), selected ? 3.0 : 1.0));
            painter.setBrush(QColor(0x30, 0x30, 0x30));
            painter.drawRoundedRect(frame, 5.0, 5.0);
        }
        // The picture is inset to leave the skin's border visible: in a 96 by 72 frame it covers
        // 84 by 60 when selected and 89 by 64 otherwise.
        const QRectF picture = selected ? imageFrame.adjusted(6, 6, -6, -6) : imageFrame.adjusted(0.5, 0, -6.5, -8);
        // Loaded on the first paint and kept in the cell. A file that does not exist yet is looked
        // for again on each paint, so its picture appears once it is there.
        if (cell.cellImage.isNull() && QFileInfo::exists(cell.cellImageFile))
            cell.cellImage = QImage(cell.cellImageFile);
        if (!cell.cellImage.isNull()) {
            QPainterPath clip;
            clip.addRoundedRect(picture, 5.0, 5.0);
            // The rounded clip applies to the picture alone; restoring the painter keeps the title
            // and the next cells from being cut off.
            painter.save();
            painter.setClipPath(clip);
            painter.drawImage(picture, cell.cellImage);
            painter.restore();
        }
        painter.setPen(Qt::white);
        painter.drawText(frame.adjusted(2, 0, -2, -2), Qt::AlignHCenter | Qt::AlignBottom, cell.title);
    }
    // Drawn last so that the bar lies above the cells; an empty frame means no insertion place is
    // shown.
    if (!insertView_.frame().isEmpty()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(insertView_.color().value_or(QColor(0x30, 0x90, 0xf0)));
        painter.drawRoundedRect(insertView_.frame(), 1.5, 1.5);
    }
}
