/*
 * Shows one image and hands presses and dropped file paths to a delegate. A drop is judged in two
 * stages: entering checks only that copying is possible, and the payload is read when the drop
 * happens. Dropped files do not change the shown image here; the delegate receives their paths and
 * decides what to do.
 */
#include "VRImageView.h"

#include <Log.h>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>
#include <QUrl>

VRImageView::VRImageView(QWidget* parent)
    : QWidget(parent)
{
    setAcceptDrops(true);
}

std::optional<QStringList> VRImageView::droppedFilePaths(const QMimeData& data)
{
    // The result is either nothing or a list with at least one path. Remote URLs are skipped one
    // by one, so a web link dropped with a local file yields just the file.
    if (!data.hasUrls())
        return std::nullopt;
    QStringList paths;
    for (const QUrl& url : data.urls()) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    if (paths.isEmpty())
        return std::nullopt;
    return paths;
}

void VRImageView::paintEvent(QPaintEvent*)
{
    if (image_.isNull())
        return;
    // Scaled down to fit, never up, centred.
    QSizeF size = image_.deviceIndependentSize();
    // A 400 × 100 image in a 200 × 100 view becomes 200 × 50 and starts at y = 25.
    if (size.width() > width() || size.height() > height())
        size.scale(QSizeF(width(), height()), Qt::KeepAspectRatio);
    const QRectF box(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(box, image_);
}

void VRImageView::mousePressEvent(QMouseEvent* event)
{
    // The base handler leaves the press ignored, so the parent widget receives it too, after the
    // delegate has been told.
    QWidget::mousePressEvent(event);
    if (delegate_)
        delegate_->clickImageView(this);
}

void VRImageView::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->possibleActions() & Qt::CopyAction) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }
}

void VRImageView::dragMoveEvent(QDragMoveEvent* event)
{
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void VRImageView::dropEvent(QDropEvent* event)
{
    // Without usable paths the drop is refused and the delegate is not called; with them it is
    // accepted even if no delegate is set.
    const std::optional<QStringList> paths = droppedFilePaths(*event->mimeData());
    if (!paths) {
        MV_LOG_ERROR("Error VRImageView performDragOperation");
        event->ignore();
        return;
    }
    if (delegate_)
        delegate_->acceptDropedFiles(*paths);
    event->setDropAction(Qt::CopyAction);
    event->accept();
    update();
}
