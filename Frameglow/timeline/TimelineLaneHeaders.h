#pragma once
// The column left of the timeline that names its lanes: "Video", "Sound 1", "Title 2", each on a
// band of its lane's colour, level with the lane while the timeline scrolls up and down.

#include <TLTrackView.h>

#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>

class QScrollArea;
class TLTimeLineView;

class TimelineLaneHeaders final : public QWidget {
    Q_OBJECT
public:
    // The headers of the lanes of `root`, shown in `container`.
    TimelineLaneHeaders(TLTimeLineView& root, QScrollArea& container, QWidget* parent);

    // A lane's name: the video lane, sound lane and title lane `trackIndex` counted from 1.
    static QString laneName(TLLaneKind kind, int64_t trackIndex);

    // Where each lane's header stands in this widget, in the root view's order of lanes.
    struct Header {
        QString name;
        TLLaneKind kind = TLLaneKind::Video;
        QRect rect;
        bool dropTarget = false; // the lane may take what is dragged
    };
    QList<Header> headers() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The part of this widget level with the scroll area's lanes (below its ruler).
    QRect laneArea() const;

    TLTimeLineView& root_;
    QPointer<QScrollArea> container_;
};
