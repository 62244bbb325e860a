/*
 * Builds the dark palette group by group from a few fixed colours and installs it
 * application-wide. The bevel shades are derived from the button and window greys, so changing
 * those two moves the bevels with them. The style goes in first, then the same palette is given to
 * the application and to the tool tips.
 */
#include "ProgramLook.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>
#include <QToolTip>

namespace ProgramLook {

namespace {

// The skin's greys and its blue (the tab titles' "on" colour).
const QColor kWindow(45, 47, 51);
const QColor kBase(32, 33, 36);
// Lies between kBase and kWindow, so alternate rows stand out only slightly from the base ground.
const QColor kAlternateBase(40, 42, 46);
const QColor kButton(58, 60, 65);
const QColor kText(220, 220, 220);
const QColor kDisabledText(118, 120, 124);
const QColor kHighlight(52, 101, 164);
const QColor kLink(134, 180, 253);

} // namespace

QPalette palette()
{
    QPalette look;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        const QColor text = disabled ? kDisabledText : kText;
        look.setColor(group, QPalette::Window, kWindow);
        look.setColor(group, QPalette::WindowText, text);
        // A disabled field takes the window's grey and so sinks into the dialog around it.
        look.setColor(group, QPalette::Base, disabled ? kWindow : kBase);
        look.setColor(group, QPalette::AlternateBase, kAlternateBase);
        look.setColor(group, QPalette::Text, text);
        // Placeholders use the disabled grey in every group, so a hint is not taken for typed
        // text.
        look.setColor(group, QPalette::PlaceholderText, kDisabledText);
        look.setColor(group, QPalette::Button, kButton);
        look.setColor(group, QPalette::ButtonText, text);
        look.setColor(group, QPalette::BrightText, Qt::white);
        look.setColor(group, QPalette::ToolTipBase, kBase);
        look.setColor(group, QPalette::ToolTipText, kText);
        // A selection in a disabled view loses the blue but stays visible, as button grey under
        // greyed text.
        look.setColor(group, QPalette::Highlight, disabled ? kButton : kHighlight);
        look.setColor(group, QPalette::HighlightedText, disabled ? kDisabledText : QColor(Qt::white));
        look.setColor(group, QPalette::Link, kLink);
        look.setColor(group, QPalette::LinkVisited, kLink.darker(120));
        // The bevels of frames and buttons around the dark grounds.
        look.setColor(group, QPalette::Light, kButton.lighter(150));
        // The shades must keep their order for bevels to look raised. By brightest channel: Light
        // about 97 and Midlight 78 from the button's 65, then the window's 51, Mid about 39, Dark
        // about 32 and Shadow 14.
        look.setColor(group, QPalette::Midlight, kButton.lighter(120));
        look.setColor(group, QPalette::Mid, kWindow.darker(130));
        look.setColor(group, QPalette::Dark, kWindow.darker(160));
        look.setColor(group, QPalette::Shadow, QColor(12, 12, 14));
    }
    return look;
}

void apply()
{
    // Fusion draws every control from the palette; a desktop style may draw light grounds of its
    // own under a dark palette.
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(style);
    // Tool tips keep a palette of their own, so they are given this one separately.
    const QPalette look = palette();
    QApplication::setPalette(look);
    QToolTip::setPalette(look);
}

} // namespace ProgramLook
