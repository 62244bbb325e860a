#pragma once
// An image button that opens a drop-down list of titles directly under itself. A chosen entry
// closes the list and sends the action to the target on a thread of its own with the entry's
// index (counted from the top); the target is held weakly and is only called while it lives.
// The list closes on a second press of the button, on a choice, when it loses the keyboard
// focus to a click outside the button, and when the button leaves its view.

#include "TLPopupMenuView.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointer>
#include <QPoint>
#include <QStringList>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class TLPopupButton : public QWidget, public TLPopupMenuViewDataSource, public TLPopupMenuViewDelegate {
    Q_OBJECT
public:
    // The action a choice sends: it runs on a background thread with the chosen index.
    using Action = std::function<void(std::int64_t index)>;

    explicit TLPopupButton(QWidget* parent = nullptr);
    // Waits for actions still running.
    ~TLPopupButton() override;

    // A button (no frame yet) with those titles whose choices call `selector` on `target`.
    template <class Target>
    static std::unique_ptr<TLPopupButton> popupButtonWithItems(const QStringList& titles,
                                                               const std::shared_ptr<Target>& target,
                                                               void (Target::*selector)(std::int64_t index))
    {
        auto button = std::make_unique<TLPopupButton>();
        button->setTarget(target, selector);
        button->setMenuTitles(titles);
        return button;
    }

    // The receiver of the action; a target gone by the time of a choice receives nothing.
    template <class Target>
    void setTarget(const std::shared_ptr<Target>& target, void (Target::*selector)(std::int64_t index))
    {
        const std::weak_ptr<Target> weak = target;
        action_ = [weak, selector](std::int64_t index) {
            if (const std::shared_ptr<Target> alive = weak.lock())
                ((*alive).*selector)(index);
        };
    }
    void clearTarget() { action_ = nullptr; }

    // The list takes the titles and is sized for them in the title colour and font.
    void setMenuTitles(const QStringList& titles);

    TLPopupMenuView* popupView() const { return popupView_; }
    // The list is shown.
    bool status() const { return status_; }
    QImage normalImage() const { return normalImage_; }
    void setNormalImage(const QImage& image) { normalImage_ = image; }
    QImage selectedImage() const { return selectedImage_; }
    void setSelectedImage(const QImage& image) { selectedImage_ = image; }
    QImage popupImage() const { return popupImage_; }
    void setPopupImage(const QImage& image) { popupImage_ = image; }
    QColor selectedColor() const { return selectedColor_; }
    void setSelectedColor(const QColor& color) { selectedColor_ = color; }
    QColor titleColor() const { return titleColor_; }
    void setTitleColor(const QColor& color) { titleColor_ = color; }
    QFont titleFont() const { return titleFont_; }
    void setTitleFont(const QFont& font) { titleFont_ = font; }

    // Takes the button out of its view, closing its list first.
    void removeFromSuperview();

    // The list's data source.
    std::optional<QImage> backgroundForPopupMenu() override { return popupImage_; }
    std::optional<QColor> colorForPopupMenuSelectedItem(TLPopupMenuView*) override { return selectedColor_; }
    QColor colorForPopupMenuTitle(TLPopupMenuView*) override { return titleColor_; }
    QFont fontForPopupMenuTitle(TLPopupMenuView*) override { return titleFont_; }
    // The list's delegate.
    void popupMenuViewItemDidSelected(TLPopupMenuView* list, std::int64_t index) override;
    void popupMenuViewWillDisappear(TLPopupMenuView* list) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void openList();
    void closeList();
    void send(std::int64_t index);

    struct ActionThread {
        std::shared_ptr<std::atomic<bool>> done;
        std::jthread thread;
    };

    QPointer<TLPopupMenuView> popupView_;
    bool status_ = false;
    QImage normalImage_;
    QImage selectedImage_;
    QImage popupImage_;
    QColor selectedColor_;
    QColor titleColor_;
    QFont titleFont_;
    Action action_;
    std::vector<ActionThread> actionThreads_;
};
