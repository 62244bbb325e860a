#pragma once
// The borderless volume pop-up of the trim editors: a transparent window whose content is laid
// on the skin's "ME_Volumn_Bg.png" when the skin has it. It can become the active window, and
// says when it stops being active so its owner can close it.

#include <QImage>
#include <QWidget>

class KDVolumeWindow : public QWidget {
    Q_OBJECT
public:
    explicit KDVolumeWindow(QWidget* parent = nullptr);

    // The view that holds the window's controls.
    QWidget* contentView() const { return contentView_; }
    // After the controls are in place: lays them on the skin's background.
    void awakeFromNib();
    // Moves every control into a background view with `background` that becomes the content;
    // a null image changes nothing.
    void adoptBackground(const QImage& background);

signals:
    void resignedKey(KDVolumeWindow* window);

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* contentView_;
};
