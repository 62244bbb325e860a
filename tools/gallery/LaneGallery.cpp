#include "LaneGallery.h"

#include <FakeTimeline.h>
#include <TLTimeLineView.h>
#include <TLTrackView.h>
#include <YUpPainter.h>

#include <QPainter>

namespace {

// A sound lane with a striped skin and a note picture for when it holds nothing.
class PicturedLane : public TLTrackView {
public:
    PicturedLane()
        : TLTrackView(TLLaneKind::Audio)
    {
    }

protected:
    QImage backgourndImage() const override
    {
        QImage skin(4, 50, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&skin);
        p.fillRect(skin.rect(), QColor(0x2e, 0x31, 0x38));
        p.fillRect(QRect(0, 0, 4, 1), QColor(0x44, 0x48, 0x52));
        p.fillRect(QRect(0, 49, 4, 1), QColor(0x1a, 0x1b, 0x1e));
        return skin;
    }
    QImage foregourndImage() const override
    {
        QImage note(24, 24, QImage::Format_ARGB32_Premultiplied);
        note.fill(Qt::transparent);
        QPainter p(&note);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(0x9a, 0xa0, 0xac));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(3, 14, 9, 7));
        p.fillRect(QRectF(10, 3, 2, 15), QColor(0x9a, 0xa0, 0xac));
        p.fillRect(QRectF(10, 3, 9, 3), QColor(0x9a, 0xa0, 0xac));
        return note;
    }
};

QImage lanes(bool withClips)
{
    FakeTimelineController fake(FakeStoryboard::K());
    TLTimeLineView view;
    view.resize(420, 60);
    view.setDatasource(&fake);
    view.setDelegate(&fake);
    view.loadView();
    PicturedLane lane;
    lane.setTimelineView(&view);
    lane.setFrame(QRectF(0, 5, 420, 50));
    if (withClips)
        lane.setClipTimes({ { 0.5, 2.0 }, { 3.0, 1.5 } });
    QImage image(420, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0x24, 0x25, 0x28));
    QPainter painter(&image);
    YUpPainter yUp(painter, 60);
    lane.paint(yUp, QRectF(0, 0, 420, 60));
    return image;
}

} // namespace

GallerySheet laneSheet()
{
    GallerySheet sheet(QStringLiteral("TLTrackView"));
    sheet.add(QStringLiteral("empty lane: skin and its picture at the top right"), lanes(false));
    sheet.add(QStringLiteral("lane with clips: no picture"), lanes(true));
    const QImage setting(QStringLiteral(":/Timeline/Setting_Normal.png"));
    sheet.add(QStringLiteral("setting picture"), setting);
    sheet.add(QStringLiteral("setting picture, four times"), setting.scaled(setting.size() * 4));
    return sheet;
}
