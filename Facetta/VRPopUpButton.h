#pragma once
// A skinned pop-up button whose menu is a VRMenu: a list of texts, or a nested dictionary whose
// sub-dictionaries open as side menus. A list choice is reported to the delegate; a dictionary
// choice only changes the shown text. The menu closes when the button's window moves or loses
// the focus, and with every other open skinned menu when any skinned control is pressed.

#include "VRBasePopupButton.h"
#include "VRMenu.h"

#include <QPointer>
#include <QVariantMap>

#include <cstdint>
#include <limits>

class VRPopUpButton;

// Every method is optional: the default does nothing.
class VRPopUpButtonDelegate {
public:
    virtual ~VRPopUpButtonDelegate() = default;
    virtual void itemSelect(VRPopUpButton* button, std::int64_t atIndex)
    {
        (void)button;
        (void)atIndex;
    }
};

class VRPopUpButton : public VRBasePopupButton, public VRMenuDelegate {
    Q_OBJECT
public:
    explicit VRPopUpButton(QWidget* parent = nullptr);
    ~VRPopUpButton() override;

    // Stores the index and a copy of the dictionary (and the vertical offset of the menu).
    void initDicts(const QVariantMap& dicts, std::int64_t selectIndex);
    void initDicts(const QVariantMap& dicts, std::int64_t selectIndex, float yOffSet);

    VRPopUpButtonDelegate* delegate() const { return delegate_; }
    void setDelegate(VRPopUpButtonDelegate* delegate) { delegate_ = delegate; }
    std::uint64_t popupBtnIndex() const { return popupBtnIndex_; }
    void setPopupBtnIndex(std::uint64_t index) { popupBtnIndex_ = index; }
    double yOffSet() const { return yOffSet_; }
    void setYOffSet(double offset) { yOffSet_ = offset; }
    double xOffSet() const { return xOffSet_; }
    void setXOffSet(double offset) { xOffSet_ = offset; }
    QVariantMap menuDicts() const { return menuDicts_; }
    // The open menu, if any.
    VRMenu* menuWindow() const { return menuWindow_; }

    // Stored and handed at once to an open menu.
    void drawItemDefaultArrow(bool draw);
    void drawItemArrowWithImage(const QImage& image);

    // Closes the open menu and every other open skinned menu.
    void closeMenus();
    // Shows the text of the dictionary entry `keyText` in the menu reached by `path`.
    void selectItemStrWithKey(const QString& path, const QString& keyText);

    void willSelectMenuItemWithIndexKeyStr(const QString& indexKeyStr) override;
    void selectMenuItemAtIndex(std::int64_t index, const QString& strValue) override;
    void selectMenuItemAtIndexWithSelectKey(const QString& indexKeyStr, const QString& strValue,
                                            const QString& selectKey) override;
    bool answersMenuClosed() const override { return true; }
    void menuClosed() override;

protected:
    void initMenuWindow() override;
    void showMenuWindow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void dismissMenu();

    VRPopUpButtonDelegate* delegate_ = nullptr;
    QPointer<VRMenu> menuWindow_;
    QVariantMap menuDicts_;
    std::uint64_t popupBtnIndex_ = std::numeric_limits<std::uint64_t>::max();
    double yOffSet_ = 0;
    double xOffSet_ = 0;
    QImage arrowImage_;
    bool bDrawDefaultArrow_ = false;
};
