#pragma once
// The program's skinned window: a bar of its own over the skin's "ME_TitleBar.png" that carries
// the window's menus and moves the window when its empty part is dragged (through the window
// manager when it offers that, else by itself, never with the window's top closer than 22 points
// to the main screen's top). `KDBottomBarView` drags the window the same way.
//
// Two kinds of chrome: a skinned window has no system decoration, its bar shows the title and a
// grip at its bottom-right corner resizes it; a window-manager window (the main window) has the
// window manager's title bar and borders, with the title and the close, minimise and maximise
// buttons users know, and its bar is its menu bar only.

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
    void press(QPoint globalPosition);
    // Moves the window once the pointer has gone the drag distance from the press.
    void move(QWidget* window, QPoint globalPosition, const MainScreen& mainScreen);
    void release() { pressed_ = dragging_ = false; }

private:
    bool pressed_ = false;
    bool dragging_ = false;
    QPoint pressedAt_;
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
    // Whether a drag on the bar's empty part moves the window: only where the window manager draws
    // no title bar of its own.
    void setMovesWindow(bool moves) { movesWindow_ = moves; }
    bool movesWindow() const { return movesWindow_; }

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
    bool movesWindow_ = true;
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

    enum class Chrome { Skinned, WindowManager };

    explicit KDTitleBarWindow(QWidget* parent = nullptr, Chrome chrome = Chrome::Skinned);

    Chrome chrome() const { return chrome_; }

    double titleBarHeight() const { return titleBarHeight_; }
    KDTitleBarView* titleBarView() const { return titleBarView_; }
    // The skin's "ME_TitleBar.png".
    static QImage background();

    // Said before the window closes (a close that is accepted), when it is minimised, and after
    // it was resized or moved.
    void setWillClose(std::function<void()> willClose) { willClose_ = std::move(willClose); }
    void setWillMiniaturize(std::function<void()> willMiniaturize) { willMiniaturize_ = std::move(willMiniaturize); }
    void setDidResize(std::function<void()> didResize) { didResize_ = std::move(didResize); }
    void setDidMove(std::function<void()> didMove) { didMove_ = std::move(didMove); }

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void updateTitle();

    Chrome chrome_;
    double titleBarHeight_ = kTitleBarHeight;
    KDTitleBarView* titleBarView_;
    QSizeGrip* grip_ = nullptr;
    std::function<void()> willClose_;
    std::function<void()> willMiniaturize_;
    std::function<void()> didResize_;
    std::function<void()> didMove_;
};
