#pragma once
// An image view that takes dropped files and reports clicks. Only files on this machine are
// taken: a drop offers their paths to the delegate.

#include <QImage>
#include <QStringList>
#include <QWidget>
#include <optional>

class QMimeData;
class VRImageView;

// Every method is optional: the defaults do nothing.
class VRImageViewDelegate {
public:
    virtual ~VRImageViewDelegate() = default;
    virtual void acceptDropedFiles(const QStringList& paths) { (void)paths; }
    virtual void clickImageView(VRImageView* view) { (void)view; }
};

class VRImageView : public QWidget {
    Q_OBJECT
public:
    explicit VRImageView(QWidget* parent = nullptr);

    VRImageViewDelegate* imageViewDelegate() const { return delegate_; }
    void setImageViewDelegate(VRImageViewDelegate* delegate) { delegate_ = delegate; }
    QImage image() const { return image_; }
    void setImage(const QImage& image)
    {
        image_ = image;
        update();
    }

    // The local paths of a drop's file list; nothing when it offers no file on this machine.
    static std::optional<QStringList> droppedFilePaths(const QMimeData& data);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    VRImageViewDelegate* delegate_ = nullptr;
    QImage image_;
};
