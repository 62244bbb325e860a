/*
 * A click opens a colour panel that is made once and then reused. Its changes pass through pick,
 * which updates the swatch and calls the callback, while setColor updates the swatch alone.
 */
#include "ZNColorWell.h"

#include <QColorDialog>
#include <QPainter>

ZNColorWell::ZNColorWell(QWidget* parent)
    : QPushButton(parent)
{
    setObjectName(QStringLiteral("fontColorWell"));
    setFixedSize(44, 24);
    QObject::connect(this, &QPushButton::clicked, this, [this] { openPanel(); });
}

ZNColorWell::~ZNColorWell()
{
    // The panel is a child and outlives this destructor's body, so it is cut off before it can
    // signal a half-destroyed well.
    if (panel_)
        QObject::disconnect(panel_, nullptr, this, nullptr);
}

void ZNColorWell::setColor(const QColor& colour)
{
    color_ = colour;
    update();
}

void ZNColorWell::pick(const QColor& colour)
{
    if (!colour.isValid())
        return;
    // Stored before the callback runs, so a callback that reads color() gets the new colour.
    setColor(colour);
    if (changed_)
        changed_(colour);
}

void ZNColorWell::openPanel()
{
    if (!panel_) {
        panel_ = new QColorDialog(this);
        panel_->setObjectName(QStringLiteral("fontColorPanel"));
        panel_->setOptions(QColorDialog::DontUseNativeDialog | QColorDialog::NoButtons);
        QObject::connect(panel_, &QColorDialog::currentColorChanged, this, [this](const QColor& colour) {
            // Setting the panel's colour on opening emits this signal too; the comparison keeps
            // that from being reported as a pick.
            if (colour != color_)
                pick(colour);
        });
    }
    panel_->setCurrentColor(color_);
    panel_->show();
    panel_->raise();
    panel_->activateWindow();
}

void ZNColorWell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.fillRect(frame, QColor(0xd0, 0xd0, 0xd0));
    painter.setPen(QColor(0x70, 0x70, 0x70));
    painter.drawRect(frame);
    painter.fillRect(frame.adjusted(4, 4, -4, -4), color_);
}
