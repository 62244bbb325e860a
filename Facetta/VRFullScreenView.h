#pragma once
// The full-screen picker of a screen region, or of another program's window, to record. The user
// drags out a region (or points at a window); on release the region is aligned and Record and
// Cancel buttons appear in its top-right corner. Record (or the start notification) hands the
// region to the delegate with its origin at the screen's top-left corner; Cancel or Escape tell
// the delegate the picker is done. The picker never closes its own window.

#include "DesktopWindowList.h"
#include "RegionPicker.h"

#include <QAbstractButton>
#include <QColor>
#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <mutex>

class VRFullScreenView;

// Every method is optional: the defaults do nothing.
class VRFullScreenViewDelegate {
public:
    virtual ~VRFullScreenViewDelegate() = default;
    virtual void closeRecordScreenView(VRFullScreenView* view) { (void)view; }
    // `rect` has its origin at the main screen's top-left corner.
    virtual void viewPrepareStartRecord(VRFullScreenView* view, std::uint32_t windowNumber, const QRectF& rect,
                                        bool isRecordWin)
    {
        (void)view;
        (void)windowNumber;
        (void)rect;
        (void)isRecordWin;
    }
};

class VRFullScreenView : public QWidget {
    Q_OBJECT
public:
    inline static const QString kNotifyToStartKey = QStringLiteral("kNotifyToStartKey");

    explicit VRFullScreenView(QWidget* parent = nullptr);
    ~VRFullScreenView() override;

    QRectF selectRect() const { return selectRect_; }
    void setSelectRect(const QRectF& rect) { selectRect_ = rect; }
    bool selectedWindow() const { return selectedWindow_; }
    void setSelectedWindow(bool windowMode) { selectedWindow_ = windowMode; }
    std::uint32_t selectedWindowNumber() const { return selectedWindowNumber_; }
    QVariantMap selectedWindowInformation() const { return selectedWindowInformation_; }
    VRFullScreenViewDelegate* delegate() const { return delegate_; }
    void setDelegate(VRFullScreenViewDelegate* delegate) { delegate_ = delegate; }
    QString recordButtonTitle() const { return recordButtonTitle_; }
    void setRecordButtonTitle(const QString& title) { recordButtonTitle_ = title; }
    QString cancelButtonTitle() const { return cancelButtonTitle_; }
    void setCancelButtonTitle(const QString& title) { cancelButtonTitle_ = title; }
    QColor selectedFrameColor() const { return selectedFrameColor_; }
    void setSelectedFrameColor(const QColor& color) { selectedFrameColor_ = color; }
    QImage normalImage() const { return normalImage_; }
    void setNormalImage(const QImage& image) { normalImage_ = image; }
    QImage pressImage() const { return pressImage_; }
    void setPressImage(const QImage& image) { pressImage_ = image; }
    // Where window mode finds the desktop's windows (tests put a fake in).
    void setWindowList(std::shared_ptr<DesktopWindowList> list) { windowList_ = std::move(list); }

    // The buttons, once made.
    QAbstractButton* recordButton() const { return recordButton_; }
    QAbstractButton* cancelButton() const { return cancelButton_; }
    QRectF startPosition() const;
    QRectF closePosition() const;

    // Press (and, in region mode, every move): the press point, whether the region is to move;
    // in window mode the window under the point is picked.
    void selectWindowMouseDown(QPointF point);
    // Picks the window under a point (y-up); nothing when none.
    void hitTestWindow(QPointF point);
    // Hands the region to the delegate.
    void startRecord();
    // Tells the delegate the picker is cancelled.
    void exitFullWindow();
    // Listens for the global Escape notification and registers the start and Escape hot keys;
    // the remove form undoes both and stops every observation.
    void addRegisterNotify();
    void removeRegisterNotify();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPointF yUp(QPointF point) const { return QPointF(point.x(), height() - point.y()); }
    QSizeF imageSize() const;
    void mouseDragged(QPointF point);
    void placeButtons();
    QAbstractButton* createButton(const QString& title, const QRectF& frame, void (VRFullScreenView::*action)());
    void drawString(QPainter& painter, const QString& text, QPointF topLeft, const QFont& font, const QColor& color);

    mutable std::mutex lock_;
    QRectF selectRect_;
    QPointer<QAbstractButton> recordButton_;
    QPointer<QAbstractButton> cancelButton_;
    QPointF pressPoint_;
    QPointF lastPoint_;
    bool dragToMove_ = false;
    const QString escHint_ = QStringLiteral("Press 'Esc' to cancel");
    const QString startHint_ = QStringLiteral("Press 'Command + Shift + O' to record");
    bool selectedWindow_ = false;
    std::uint32_t selectedWindowNumber_ = 0;
    QVariantMap selectedWindowInformation_;
    VRFullScreenViewDelegate* delegate_ = nullptr;
    QString recordButtonTitle_ = QStringLiteral("Record");
    QString cancelButtonTitle_ = QStringLiteral("Cancel");
    QColor selectedFrameColor_ = Qt::green;
    QImage normalImage_;
    QImage pressImage_;
    std::shared_ptr<DesktopWindowList> windowList_ = DesktopWindowList::systemList();
};
