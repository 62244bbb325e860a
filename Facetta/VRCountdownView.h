#pragma once
// The countdown panel: a translucent black rounded panel with the main message in large white
// letters and the stop hint below it.

#include "VRView.h"

#include <QSizeF>
#include <QString>

#include <mutex>

class VRCountdownView : public VRView {
    Q_OBJECT
public:
    explicit VRCountdownView(QWidget* parent = nullptr);

    QString countingDownMsg() const;
    void setCountingDownMsg(const QString& message);
    QString hotKeyString() const;
    void setHotKeyString(const QString& hint);
    bool mainMsgInCenter() const { return mainMsgInCenter_; }
    void setMainMsgInCenter(bool centre) { mainMsgInCenter_ = centre; }

    // Where a text of `textSize` is centred in a view of `viewSize` (y-up, its bottom-left).
    static QPointF textCenterPoint(QSizeF viewSize, QSizeF textSize);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    mutable std::mutex lock_;
    QString countingDownMsg_;
    QString hotKeyString_ = QStringLiteral("Press  Commond + Shift + P  to Stop record");
    bool mainMsgInCenter_ = false;
};
