#pragma once
// The storyboard grid: the video track as rows of cells, each photo followed by the transition
// after it (cell 2k is photo k, cell 2k + 1 the transition after it; cell i shows effect object
// i). The grid selects, moves, deletes and adds photos, takes effects dropped on its cells,
// follows the video track's "medias" by observation, reports its visible cells and follows the
// play-head. It reaches the application only through its data source and delegate; the host
// registers it as an observer of the video track.
#include "TLStoryboardGeometry.h"

#include <IndexSet.h>
#include <Observable.h>
#include <TLDragDescription.h>
#include <TLInsertView.h>

#include <QImage>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class TLTrackView;
class TimelineDataSource;
class TimelineDelegate;

// One place of the grid. Image places show a photo; transition places may carry the thumbnail
// of an effect dropped on them.
struct TLImageCell {
    QString cellImageFile;
    QString title;
    QImage cellImage; // loaded from the file when first drawn
    bool motionAble = true;
    bool isMovie = false;
    QImage transitionThumbnail;
};

class TLStoryBoardView : public QWidget, public mv::Observer {
public:
    explicit TLStoryBoardView(QWidget* parent = nullptr);
    ~TLStoryBoardView() override;

    void setDatasource(TimelineDataSource* datasource) { datasource_ = datasource; }
    void setSbdelegate(TimelineDelegate* delegate) { sbdelegate_ = delegate; }
    // Sets the grid up for its width and hands the delegate the grid's link to the video track;
    // stops the program without a data source or delegate.
    void loadView();
    // What the delegate binds to the video track, as it binds the video lane: a lane whose
    // track changes reach the grid.
    TLTrackView* trackLink() const { return trackLink_.get(); }

    const TLStoryboardGeometry::Layout& layout() const { return layout_; }
    int64_t coloumnPerRow() const { return layout_.imagesPerRow; }
    int64_t usefulCellCount() const { return usefulCellCount_; }
    const mv::IndexSet& selectedIndexSet() const { return selectedIndexSet_; }
    const TLImageCell* cellAtIndex(int64_t index) const;
    QRectF insertionFrame() const { return insertView_.frame(); }
    int64_t dragDestinationIndex() const { return dragDestinationIndex_; }
    bool isWillDelete() const { return isWillDelete_; }
    // The Shift anchor, shared by every grid; main thread only.
    static int64_t shiftAnchor();

    // ---- editing -------------------------------------------------------------------------------
    // Deletes the selected photos through the delegate, the highest first, with progress.
    void deleteSelectedImages();
    // Moves the selected photos before the photo of image cell `targetCell`.
    void moveSelectedImagesToCell(int64_t targetCell);
    void selectAllImages();

    // ---- drags (the widget's drag events come here; `fromGrid` for the grid's own moves) -------
    Qt::DropAction draggingEntered(const TLDragDescription& description, bool fromGrid) const;
    Qt::DropAction draggingUpdated(const TLDragDescription& description, QPointF point, bool fromGrid);
    bool prepareForDragOperation(const TLDragDescription& description, bool fromGrid);
    bool performDragOperation(const TLDragDescription& description, QPointF point, bool fromGrid);
    // A move dragged out of the grid (dropping there deletes), and back in.
    void draggingExited();
    // Dropped outside, the selected photos go up in a puff of smoke at `endPoint` (global
    // coordinates) and are deleted.
    void dragEnded(bool droppedOutside, QPoint endPoint);
    // The puff of smoke shown by the last deletion by drag; none once it has faded.
    QWidget* poofView() const { return poof_; }
    // Waits for the workers adding dropped files.
    void waitForWorkers();

    // ---- following the model and the play-head ----------------------------------------------
    void observeValue(const QString& key, mv::Observable& object, const mv::Change& change) override;
    // Reports the visible cells to the delegate.
    void updateTimelineData();
    // Selects the cell at the play-head and scrolls its row into view (queued to the main thread).
    void storyboardMovetoTime(double time);
    bool isAutoScrolling() const { return scrollTimer_.isActive(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool running() const;
    int64_t photoCount() const;
    void click(QPointF point, Qt::KeyboardModifiers modifiers);
    void doubleClick(QPointF point);
    void selectAlone(int64_t cell);
    void seekToMiddleOf(int64_t cell, bool async);
    void startDrag();
    void applyEffect(const QString& name, const QString& thumbnail, QPointF point);
    void replaceTransAtIndex(int64_t photoIndex, const QString& quartzName, const QString& thumbnail);
    void addFiles(const QStringList& files, TLStoryboardGeometry::ModelPosition position);
    void insertCell(int64_t index);
    void removeCell(int64_t index);
    void replaceCell(int64_t index);
    void relayout();
    void moveToCellAtTime(double time);
    void scrollToIndex(int64_t index);
    void scrollTick();
    QRectF visibleRect() const;
    QRectF insertionFrameBefore(int64_t cell) const;

    TimelineDataSource* datasource_ = nullptr;
    TimelineDelegate* sbdelegate_ = nullptr;
    TLStoryboardGeometry::Layout layout_;
    int64_t rows_ = 1;
    int64_t usefulCellCount_ = -1;
    std::vector<TLImageCell> cells_;
    mv::IndexSet selectedIndexSet_;
    TLInsertView insertView_;
    int64_t srcRow_ = 0;
    int64_t srcCol_ = 0;
    bool pressedOnImage_ = false;
    bool isWillDelete_ = false;
    bool draggingOwnMove_ = false;
    int64_t dragDestinationIndex_ = -1;
    QTimer scrollTimer_;
    double scrollDeltaY_ = 0.0;
    int64_t scrollIndex_ = 0;
    std::mutex workersMutex_;
    std::vector<std::thread> workers_;
    QSize dragImageSize_;
    QPointer<QWidget> poof_;
    // Last: it leaves the video track before the grid's state goes.
    std::unique_ptr<TLTrackView> trackLink_;
};
