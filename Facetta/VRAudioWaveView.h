#pragma once
// The recording window's round sound-level meter: up to twenty concentric rings for a level
// 0..1, the outermost ones in a brighter red. The owner sets the level and asks for the redraw.

#include <QColor>
#include <QSizeF>
#include <QWidget>
#include <vector>

class VRAudioWaveView : public QWidget {
    Q_OBJECT
public:
    struct Circle {
        double radius;
        QColor color;

        friend bool operator==(const Circle&, const Circle&) = default;
    };

    explicit VRAudioWaveView(QWidget* parent = nullptr);

    double level() const { return level_; }
    // Only stores.
    void setLevel(double level) { level_ = level; }

    static QColor innerColor();
    static QColor outerColor();
    static QColor bGroundColor();

    // The filled circles about the centre of a view of `size` for `level`, largest first; each
    // ring shows between its circle and the next smaller one.
    static std::vector<Circle> ringPlan(QSizeF size, double level);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double level_ = 0.1;
};
