#pragma once
// A borderless, transparent floating window that stays above the program's windows and stays
// visible when the program is inactive; it can take the keyboard focus. The countdown panel and
// the settings' help pop-up are shown in one.

#include <QRectF>
#include <QWidget>

class VRCountdownWindow : public QWidget {
    Q_OBJECT
public:
    // `contentRect`: in the main screen's y-up space.
    explicit VRCountdownWindow(const QRectF& contentRect, QWidget* parent = nullptr);
};
