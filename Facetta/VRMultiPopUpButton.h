#pragma once
// A skinned pop-up button whose menu is a scrolling list (VRMultiMenu). The chosen row becomes
// the shown text and is reported to the delegate. The list closes when the button's window moves
// or loses the focus, and with every other open skinned menu when any skinned control is pressed.

#include "VRBasePopupButton.h"
#include "VRMultiMenu.h"

#include <QColor>
#include <QPointer>

#include <optional>

class VRMultiPopUpButton;

// Every method is optional: the default does nothing.
class VRMultiPopUpButtonDelegate {
public:
    virtual ~VRMultiPopUpButtonDelegate() = default;
    virtual void selectRowAtIndex(std::int64_t row, VRMultiPopUpButton* sender)
    {
        (void)row;
        (void)sender;
    }
};

class VRMultiPopUpButton : public VRBasePopupButton, public VRMultiMenuDelegate {
    Q_OBJECT
public:
    explicit VRMultiPopUpButton(QWidget* parent = nullptr);
    ~VRMultiPopUpButton() override;

    VRMultiPopUpButtonDelegate* multiPopupButtonDelegate() const { return multiPopupButtonDelegate_; }
    void setMultiPopupButtonDelegate(VRMultiPopUpButtonDelegate* delegate) { multiPopupButtonDelegate_ = delegate; }
    std::optional<QColor> popupBackGroundColor() const { return popupBackGroundColor_; }
    void setPopupBackGroundColor(std::optional<QColor> color) { popupBackGroundColor_ = color; }
    QImage vScrollBg() const { return vScrollBg_; }
    void setVScrollBg(const QImage& image) { vScrollBg_ = image; }
    QImage vScrollFg() const { return vScrollFg_; }
    void setVScrollFg(const QImage& image) { vScrollFg_ = image; }
    // The open list, if any.
    VRMultiMenu* menuWindow() const { return menuWindow_; }

    // Closes the open list and every other open skinned menu.
    void closeMenus();

    void selectRowAtIndex(std::int64_t row, const QString& value) override;
    bool answersMenuClosed() const override { return true; }
    void menuClosed() override;

protected:
    void initMenuWindow() override;
    void showMenuWindow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void dismissMenu();

    VRMultiPopUpButtonDelegate* multiPopupButtonDelegate_ = nullptr;
    QPointer<VRMultiMenu> menuWindow_;
    std::optional<QColor> popupBackGroundColor_;
    QImage vScrollBg_;
    QImage vScrollFg_;
};
