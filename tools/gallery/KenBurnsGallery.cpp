#include "KenBurnsGallery.h"

#include <KDKenBurnsViewController.h>
#include <KenBurnsGeometry.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QThread>
#include <QuartzManager.h>

namespace {

KDQuartzObjectPtr motionOver(const QString& photo)
{
    auto cell = std::make_shared<KDImage>();
    cell->setPath(photo);
    cell->setCropRect(QRectF(0.1, 0.15, 0.7, 0.7));
    auto object = std::make_shared<KDQuartzObject>();
    object->setQuartzName(QuartzManager::kenburnsName());
    object->setNeedImageCount(1);
    object->setDuration(4);
    object->addImages({ cell });
    object->setBeginPosition(QRectF(0.05, 0.1, 0.8, 0.8));
    object->setEndPosition(QRectF(0.45, 0.4, 0.45, 0.45));
    object->setInterpolation(3);
    return object;
}

std::unique_ptr<KDKenBurnsViewController> editor(const KDQuartzObjectPtr& object, bool cropFit)
{
    KDKenBurnsViewController::Services services;
    services.kenburnsCropFit = [cropFit] { return cropFit; };
    services.imageRatio = 16.0f / 9.0f;
    auto controller = KDKenBurnsViewController::viewController(std::move(services));
    controller->setQuartzObj(object, 0);
    controller->setImageIndex(0);
    QWidget* view = controller->view();
    view->setAttribute(Qt::WA_DontShowOnScreen);
    view->resize(560, 360);
    view->show();
    QApplication::processEvents();
    return controller;
}

// The photo comes from the view's loading thread.
void waitForPhoto(KDKenBurnsView& view)
{
    QElapsedTimer timer;
    timer.start();
    while (view.image().isNull() && !view.imageDrawRect().isEmpty() && timer.elapsed() < 10000) {
        QApplication::processEvents();
        QThread::msleep(5);
    }
}

// A click at a y-up point of the view, as the user would select a rectangle.
void clickAt(KDKenBurnsView& view, QPointF up)
{
    const QPointF at(up.x(), view.height() - up.y());
    QMouseEvent press(QEvent::MouseButtonPress, at, view.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(&view, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, view.mapToGlobal(at), Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(&view, &release);
    QApplication::processEvents();
}

} // namespace

GallerySheet kenBurnsEditorSheet()
{
    GallerySheet sheet(QStringLiteral("KDKenBurnsView"));
    const QStringList photos = QuartzManager::effectQuartzResourceManager()->previewImages();
    const QString photo = photos.isEmpty() ? QString() : photos.first();
    const KDQuartzObjectPtr object = motionOver(photo);

    auto controller = editor(object, true);
    KDKenBurnsView& view = controller->kenBurnsView();
    controller->doKenburns();
    waitForPhoto(view);
    sheet.add(QStringLiteral("Ken Burns: start (red), end (green), nothing selected"), view);
    clickAt(view, KenBurnsGeometry::centerOfRect(view.endRect()) + QPointF(30, 0));
    sheet.add(QStringLiteral("Ken Burns: end selected, with the Swap button"), view);
    clickAt(view, view.beginRect().topLeft() + QPointF(20, 20));
    sheet.add(QStringLiteral("Ken Burns: start selected"), view);
    controller->doCrop(true);
    waitForPhoto(view);
    clickAt(view, KenBurnsGeometry::centerOfRect(view.beginRect()));
    sheet.add(QStringLiteral("Crop, selected"), view);
    controller->doFix(true);
    waitForPhoto(view);
    sheet.add(QStringLiteral("Fit: the whole photo"), view);

    auto single = editor(object, false);
    single->doKenburns();
    waitForPhoto(single->kenBurnsView());
    sheet.add(QStringLiteral("Ken Burns alone, with Cancel"), single->kenBurnsView());
    single->doCrop(false);
    waitForPhoto(single->kenBurnsView());
    sheet.add(QStringLiteral("Crop alone"), single->kenBurnsView());
    return sheet;
}
