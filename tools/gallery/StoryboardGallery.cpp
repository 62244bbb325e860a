/*
 * Draws the storyboard grid filled, with selected photos being moved, with an effect dragged over
 * it, and empty. Grid connects a view to a fake controller and announces the objects one at a time
 * through an observable, as a track would. Presses are sent as real mouse events, drags go
 * straight to draggingUpdated, and the picture is taken before any drop.
 */
#include "StoryboardGallery.h"

#include <FakeTimeline.h>
#include <Observable.h>
#include <TLConfig.h>
#include <TLMediaType.h>
#include <TLStoryBoardView.h>
#include <UserDefaults.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QMap>
#include <QPainter>
#include <QScrollArea>
#include <QTemporaryDir>

namespace {

// Holds no medias itself: it only tells its observers at which index one came in. The objects are
// already in the fake storyboard by then.
class GalleryMedias : public mv::Observable {
public:
    QStringList observedKeys() const override { return { QStringLiteral("medias") }; }
    void insert(int64_t index)
    {
        mv::Change change;
        change.kind = mv::ChangeKind::Insertion;
        change.indexes = { index };
        notify(QStringLiteral("medias"), change);
    }
};

// Photos of plain colours with a diagonal, written where the grid can load them.
void paintPhotos(FakeStoryboard& storyboard, const QTemporaryDir& dir)
{
    const QColor colours[] = { QColor(70, 130, 180), QColor(200, 120, 60), QColor(90, 160, 90),
                               QColor(170, 80, 150), QColor(200, 190, 80), QColor(80, 170, 170),
                               QColor(150, 150, 160) };
    // From the storyboard's own path to the painted file, so an image used by several objects is
    // painted once. The colours repeat after seven: image 7 gets colour 0 again.
    QMap<QString, QString> painted;
    for (FakeEffectObject& object : storyboard.objects) {
        for (QString& original : object.imagePaths) {
            if (!painted.contains(original)) {
                const auto k = static_cast<int>(painted.size());
                const QString path = dir.filePath(QStringLiteral("photo%1.png").arg(k));
                QImage photo(160, 120, QImage::Format_RGB32);
                photo.fill(colours[k % 7]);
                QPainter painter(&photo);
                painter.setPen(QPen(Qt::white, 6));
                painter.drawLine(0, 120, 160, 0);
                painter.end();
                photo.save(path);
                painted.insert(original, path);
            }
            // `original` is a reference, so this changes the storyboard itself; Grid therefore
            // paints before the view gets its data source.
            original = painted.value(original);
        }
    }
}

// A grid in its scroll area, filled as the video track reports its objects.
struct Grid {
    Grid(int photos, const QTemporaryDir& dir)
        : fake(FakeStoryboard::Grid(photos))
    {
        paintPhotos(fake.storyboard, dir);
        area.setAttribute(Qt::WA_DontShowOnScreen);
        area.setFrameShape(QFrame::NoFrame);
        area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view = new TLStoryBoardView;
        view->resize(400, 200);
        view->setDatasource(&fake);
        view->setSbdelegate(&fake);
        area.setWidgetResizable(true);
        area.setWidget(view);
        area.resize(400, 200);
        area.show();
        view->loadView();
        // Observing starts before the first insertion, so that the view hears of each one.
        medias.addObserver(view);
        for (int64_t i = 0; i < static_cast<int64_t>(fake.storyboard.objects.size()); ++i)
            medias.insert(i);
    }
    // Runs before the members are destroyed, while the scroll area still keeps the view alive.
    ~Grid() { medias.removeObserver(view); }

    QPoint centreOf(int64_t cell) const
    {
        const auto& layout = view->layout();
        return TLStoryboardGeometry::cellFrame(TLStoryboardGeometry::cellAt(cell, layout.imagesPerRow), layout)
            .center()
            .toPoint();
    }

    // This and `medias` stand before `area`, so both outlive the view that the area deletes.
    FakeTimelineController fake;
    GalleryMedias medias;
    QScrollArea area;
    TLStoryBoardView* view = nullptr;
};

} // namespace

GallerySheet storyboardSheet()
{
    mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>());
    TLConfig::setSelectedColor(QColor(250, 200, 60));
    QTemporaryDir dir;
    GallerySheet sheet(QStringLiteral("TLStoryBoardView"));
    {
        Grid g(4, dir);
        sheet.add(QStringLiteral("4 photos, 3 a row: photo 3 opens row 1"), g.area);
    }
    {
        // Photo n, counted from 0, lies in cell 2n, with transitions in the odd cells: cells 2 and
        // 6 are photos 1 and 3, and cell 10 is photo 5. The press with Shift extends the selection
        // from the first one.
        Grid g(7, dir);
        const TLDragDescription own;
        QMouseEvent press(QEvent::MouseButtonPress, g.centreOf(2), g.view->mapToGlobal(g.centreOf(2)),
                          Qt::LeftButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(g.view, &press);
        QMouseEvent shift(QEvent::MouseButtonPress, g.centreOf(6), g.view->mapToGlobal(g.centreOf(6)),
                          Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
        QCoreApplication::sendEvent(g.view, &shift);
        g.view->draggingUpdated(own, g.centreOf(10), true);
        sheet.add(QStringLiteral("photos 1-3 selected, moving them before photo 5"), g.area);
    }
    {
        Grid g(4, dir);
        TLDragDescription effect;
        effect.fileTypes = { TLMediaTypeEffect };
        effect.quartzNames = { QStringLiteral("Dissolve") };
        g.view->draggingUpdated(effect, g.centreOf(3), false);
        sheet.add(QStringLiteral("an effect dragged over transition 3"), g.area);
    }
    {
        // Without objects the loop in Grid announces nothing, so the view stays as loadView() left
        // it.
        Grid g(0, dir);
        sheet.add(QStringLiteral("empty: the hint"), g.area);
    }
    return sheet;
}
