#pragma once
// A colour well: a swatch of its colour that opens a colour panel; each colour the user picks
// there becomes the well's colour and is reported at once.

#include <QColor>
#include <QPushButton>
#include <functional>

class QColorDialog;

class ZNColorWell final : public QPushButton {
public:
    using Changed = std::function<void(const QColor&)>;

    explicit ZNColorWell(QWidget* parent = nullptr);
    ~ZNColorWell() override;
    ZNColorWell(const ZNColorWell&) = delete;
    ZNColorWell& operator=(const ZNColorWell&) = delete;

    QColor color() const { return color_; }
    // Shows `colour` without reporting it.
    void setColor(const QColor& colour);
    void setChanged(Changed changed) { changed_ = std::move(changed); }
    // The user picks `colour` (from the panel): shown and reported.
    void pick(const QColor& colour);
    QColorDialog* panel() const { return panel_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void openPanel();

    QColor color_ = Qt::white;
    Changed changed_;
    QColorDialog* panel_ = nullptr; // child, made on first use
};
