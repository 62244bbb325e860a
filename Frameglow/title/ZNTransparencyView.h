#pragma once
// A view that lays a faint white veil (5 % opacity) over whatever lies beneath it.

#include <QWidget>

class ZNTransparencyView : public QWidget {
public:
    explicit ZNTransparencyView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
