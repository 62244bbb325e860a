#pragma once
// A horizontal strip of thumbnail cells between two arrow buttons, fed from a two-level
// dictionary: category name → item key → item dictionary (with an optional "keyName"). Item
// keys order the cells; a key "<order>--<name>" shows the icon resource "<prefix><name>.png".

#include "VRButton.h"
#include "VRImageCellView.h"
#include "VRObject.h"
#include "VRView.h"

#include <QImage>
#include <QStringList>
#include <QVariantMap>

#include <cstdint>
#include <functional>
#include <vector>

class QScrollArea;
class VRScroller;

// Every method is optional: the defaults do nothing.
class VRThumbImageTableViewDelegate {
public:
    virtual ~VRThumbImageTableViewDelegate() = default;
    virtual void selectCellWithDictionary(const QVariantMap& dictionary, const QString& withSubKey)
    {
        (void)dictionary, (void)withSubKey;
    }
    virtual void showMediaInfoAtIndex(std::int64_t index, const QString& withKey) { (void)index, (void)withKey; }
};

class VRThumbImageTableView : public VRView,
                              private VRViewDelegate,
                              private VRImageCellViewDelegate,
                              private VRButtonDelegate {
    Q_OBJECT
public:
    // The path of a resource by name and type, or the empty text when there is none.
    using ResourceLocator = std::function<QString(const QString& name, const QString& type)>;

    // Lays out arrows, scroll view and category view for the widget's current size.
    explicit VRThumbImageTableView(QSize size, QWidget* parent = nullptr);
    ~VRThumbImageTableView() override;

    // Where icon resources are found (the program's resource bundle); none: no icons.
    void setResourceLocator(ResourceLocator locator) { locator_ = std::move(locator); }

    void setLeftArrowNormal(const QImage& image);
    void setLeftArrowPress(const QImage& image);
    void setLeftArrowDisable(const QImage& image);
    void setRightArrowNormal(const QImage& image);
    void setRightArrowPress(const QImage& image);
    void setRightArrowDisable(const QImage& image);
    void setCellBg(const QImage& cellBg, const QImage& andSettingBtnImage);
    void setScrollViewBg(const QImage& image);
    // The horizontal scroller's slot and knob; without both it shows the system's slot.
    void setHScrollerBg(const QImage& image);
    void setHScrollerFg(const QImage& image);

    void initCategory(const QStringList& names);
    void initDictionary(const QVariantMap& dictionary, const QString& withPrefix);
    void loadCategoryByMainKey(const QString& name, const QString& withPrefix);
    void loadCategoryByMediaType(std::int64_t index, const QString& withPrefix);

    void addObjects(const std::vector<VRObject>& objects);
    void addObject(const VRObject& object);
    void removeAllThumbImageView();
    void selectImageCellWithKey(const QString& key);
    QVariantMap dictFromSubKey(const QString& key) const;

    double maxWdt() const;
    double maxScrollWdt() const;
    double scrollXDelta() const { return scrollXDelta_; }

    void addCategoryButton();
    void resizeScrollViewSize();
    void resizeImageParentView();
    void resetScrollImageView();
    void updateScrollImageView();
    void updateDirectionButton();
    void buttonUp(VRButton* button) override;

    const std::vector<VRObject>& objectArray() const { return objectArray_; }
    const QStringList& categoryArray() const { return categoryArray_; }
    QString currentKey() const { return currentKey_; }
    std::vector<VRImageCellView*> cells() const;
    VRButton* toLeftButton() const { return toLeftButton_; }
    VRButton* toRightButton() const { return toRightButton_; }
    QScrollArea* scrollView() const { return scrollView_; }
    VRScroller* scroller() const { return scroller_; }
    VRView* imageParentView() const { return imageParentView_; }
    VRView* categoryView() const { return categoryView_; }

    VRThumbImageTableViewDelegate* thumbImageTableViewDelegate() const { return delegate_; }
    void setThumbImageTableViewDelegate(VRThumbImageTableViewDelegate* delegate) { delegate_ = delegate; }
    bool canChangeCategory() const { return canChangeCategory_; }
    void setCanChangeCategory(bool can) { canChangeCategory_ = can; }

private:
    void addScrollViewWithBtnWdt(double buttonWidth);
    void addObjectToView(std::size_t from);
    void setArrowImage(VRButton* button, bool left, const QImage& image, int state);
    double scrollViewWidth() const;
    // The y-up rectangle placed as a child's geometry in a parent `parentHeight` high.
    static QRect place(const QRectF& yUp, double parentHeight);

    void onScrollWheel(QWheelEvent* event) override;
    void selectImageCellView(VRImageCellView* cell, std::int64_t atIndex, const QString& withKey) override;
    void showMediaInfoWin(VRImageCellView* cell, std::int64_t atWinIdx, const QString& withKey) override;
    void selectOnly(VRImageCellView* cell);

    VRButton* toLeftButton_;
    VRButton* toRightButton_;
    QScrollArea* scrollView_ = nullptr;
    VRScroller* scroller_ = nullptr;
    VRView* imageParentView_ = nullptr;
    VRView* categoryView_;
    std::vector<VRObject> objectArray_;
    QStringList categoryArray_;
    QVariantMap dictionary_;
    QString currentKey_;
    double scrollXDelta_ = 0;
    QImage cellBgImage_;
    QImage settingImage_;
    bool canChangeCategory_ = false;
    VRThumbImageTableViewDelegate* delegate_ = nullptr;
    ResourceLocator locator_;
};
