/*
 * Swaps the plain content widget for one that paints the skin's picture, and turns the loss of
 * activation into a signal. Controls are first parented to contentView(), then awakeFromNib moves
 * them over.
 */
#include "KDVolumeWindow.h"

#include <KDSkin.h>
#include <VRView.h>

#include <QEvent>

KDVolumeWindow::KDVolumeWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
    , contentView_(new QWidget(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
}

void KDVolumeWindow::awakeFromNib()
{
    adoptBackground(KDSkin::imageNamed(QStringLiteral("ME_Volumn_Bg.png")));
}

void KDVolumeWindow::adoptBackground(const QImage& background)
{
    if (background.isNull())
        return;
    auto* view = new VRView(this);
    view->setBackGroundImage(background);
    view->setGeometry(0, 0, width(), height());
    const auto children = contentView_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        // setParent moves a widget to (0, 0) and hides it, so the frame is saved first and show()
        // is called afterwards.
        const QRect frame = child->geometry();
        child->setParent(view);
        child->setGeometry(frame);
        child->show();
    }
    // By now the children belong to the new view; deleted earlier, the old content would take them
    // with it.
    delete contentView_;
    contentView_ = view;
    view->show();
}

void KDVolumeWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible())
        emit resignedKey(this);
}

void KDVolumeWindow::resizeEvent(QResizeEvent*)
{
    contentView_->setGeometry(0, 0, width(), height());
}
