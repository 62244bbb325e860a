#pragma once
// A cell of the thumbnail strip: an icon, a title under it and a small settings button that
// shows while the cell is selected. Clicks select the cell through its delegate.

#include "VRButton.h"
#include "VRView.h"

#include <QImage>
#include <QString>

#include <cstdint>

class VRImageCellView;
class VRLabel;

// Every method is optional: the defaults do nothing.
class VRImageCellViewDelegate {
public:
    virtual ~VRImageCellViewDelegate() = default;
    virtual void selectImageCellView(VRImageCellView* cell, std::int64_t atIndex, const QString& withKey)
    {
        (void)cell, (void)atIndex, (void)withKey;
    }
    virtual void showMediaInfoWin(VRImageCellView* cell, std::int64_t atWinIdx, const QString& withKey)
    {
        (void)cell, (void)atWinIdx, (void)withKey;
    }
};

class VRImageCellView : public VRView, private VRButtonDelegate {
    Q_OBJECT
public:
    explicit VRImageCellView(QWidget* parent = nullptr);

    // Lays out the icon, title and settings button for the cell's size (call after resizing).
    void layoutForSize();

    QImage image() const { return image_; }
    void setImage(const QImage& image) { image_ = image; }
    void setTextLabelTitle(const QString& title);
    void setTextKey(const QString& key);
    QString textKey() const;
    QString cellTitle() const;
    VRLabel* imageTitle() const { return imageTitle_; }
    VRButton* settingBtn() const { return settingBtn_; }

    QImage cellBackGroundImage() const { return cellBackGroundImage_; }
    void setCellBackGroundImage(const QImage& image);
    void setSettingImage(const QImage& image);

    bool bSelected() const { return bSelected_; }
    void selectView();
    void unSelectView();

    std::int64_t cellIndex() const { return cellIndex_; }
    void setCellIndex(std::int64_t index) { cellIndex_ = index; }
    VRImageCellViewDelegate* imageCellViewDelegate() const { return imageCellViewDelegate_; }
    void setImageCellViewDelegate(VRImageCellViewDelegate* delegate) { imageCellViewDelegate_ = delegate; }

    // The icon's frame, y-up: 74 × 74, centred, 25 points up.
    static QRectF iconFrame(QSizeF cellSize);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void buttonUp(VRButton* button) override;

    QImage image_;
    VRLabel* imageTitle_;
    VRButton* settingBtn_;
    QImage cellBackGroundImage_;
    QImage settingImage_;
    bool bSelected_ = false;
    std::int64_t cellIndex_ = 0;
    VRImageCellViewDelegate* imageCellViewDelegate_ = nullptr;
};
