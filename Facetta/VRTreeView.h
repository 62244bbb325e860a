#pragma once
// The skinned tree view: an outline of named items with icons over a background tiled from a
// picture. It never takes the keyboard focus. Each row is drawn by a VRNodeTextCell: the icon
// comes from the model's decoration (an image, pixmap or icon), the text from its display role.

#include <QImage>
#include <QTreeView>

class VRTreeView : public QTreeView {
    Q_OBJECT
public:
    explicit VRTreeView(QWidget* parent = nullptr);

    // The background becomes the picture, tiled from the view's top-left corner.
    void setBackgroundWithImage(const QImage& image);
    QImage backgroundImage() const { return backgroundImage_; }

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    QImage backgroundImage_;
};
