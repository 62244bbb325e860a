#pragma once
// The program's skinned window: no system decoration, a custom title bar of its own that
// carries the window's menus and title over the skin's "ME_TitleBar.png", and moves the window
// when dragged (through the window manager when it offers that, else by itself, never with the
// window's top closer than 22 points to the main screen's top). The window manager resizes it
// from the grip at its bottom-right corner. `KDBottomBarView` drags the window the same way.

#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>

#include <functional>

class QSizeGrip;

// Moves a window by the mouse: through the window manager when it can, else by hand.
class WindowDragger {
public:
    // The main screen, y-down.
    using MainScreen = std::function<QRect()>;
    void press(QWidget* window, QPoint globalPosition);
    void move(QWidget* window, QPoint globalPosition, const MainScreen& mainScreen);
    void release() { dragging_ = false; }

private:
    bool dragging_ = false;
    QPoint last_;
};

class KDTitleBarView : public QMenuBar {
    Q_OBJECT
public:
    explicit KDTitleBarView(QWidget* parent = nullptr);

    QImage background() const { return background_; }
    void setBackground(const QImage& image);
    QString title() const { return title_; }
    void updateWinTitle(const QString& title);
    QColor titleColor() const { return titleColor_; }

    // Where the title is drawn in the bar (y-down): centred, 5 points right of the middle.
    static QRectF titleRect(QSizeF bar, QSizeF text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QImage background_;
    QString title_;
    QColor titleColor_;
    WindowDragger dragger_;
    bool draggingWindow_ = false;
};

class KDBottomBarView : public QWidget {
    Q_OBJECT
public:
    explicit KDBottomBarView(QWidget* parent = nullptr);
    QImage background() const { return background_; }
    void setBackground(const QImage& image);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage background_;
    WindowDragger dragger_;
};

class KDTitleBarWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr double kTitleBarHeight = 22;

    explicit KDTitleBarWindow(QWidget* parent = nullptr);

    double titleBarHeight() const { return titleBarHeight_; }
    KDTitleBarView* titleBarView() const { return titleBarView_; }
    // The skin's "ME_TitleBar.png".
    static QImage background();

    // Said before the window closes (a close that is accepted), and when it is minimised.
    void setWillClose(std::function<void()> willClose) { willClose_ = std::move(willClose); }
    void setWillMiniaturize(std::function<void()> willMiniaturize) { willMiniaturize_ = std::move(willMiniaturize); }
    void setDidResize(std::function<void()> didResize) { didResize_ = std::move(didResize); }

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void updateTitle();

    double titleBarHeight_ = kTitleBarHeight;
    KDTitleBarView* titleBarView_;
    QSizeGrip* grip_;
    std::function<void()> willClose_;
    std::function<void()> willMiniaturize_;
    std::function<void()> didResize_;
};
