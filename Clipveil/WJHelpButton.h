#pragma once
// The small help button of sound recording: a release on it opens the help pop-up below it, a
// further release closes it. The pop-up also closes when it stops being the active window and
// when the settings store posts its close-every-help notification.

#include "WJHelpViewDelegate.h"

#include <VRButton.h>

#include <QPointF>
#include <QPointer>

class VRCountdownWindow;
class WJHelpView;

class WJHelpButton : public VRButton, public WJHelpViewDelegate {
    Q_OBJECT
public:
    explicit WJHelpButton(QWidget* parent = nullptr);
    ~WJHelpButton() override;

    // Whether the help pop-up is up.
    bool bShowed() const { return !helpWin_.isNull(); }
    // The open pop-up, or null.
    VRCountdownWindow* helpWin() const;
    WJHelpView* helpView() const { return helpView_; }
    // Where the last press hit the button, y-up.
    QPointF viewPt() const { return viewPt_; }

    // Closes an open pop-up; else opens one.
    void showHelpWindow();
    void closeHelp();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void closeHelpNotify(const QString& name);

private:
    void initHelpWindow();

    // Held as a plain widget: events of its last moments reach the filter after its own part is
    // gone.
    QPointer<QWidget> helpWin_;
    QPointer<WJHelpView> helpView_;
    QPointF viewPt_;
};
