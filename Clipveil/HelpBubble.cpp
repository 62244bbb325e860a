#include "HelpBubble.h"

namespace HelpBubble {

QRectF popUpFrame(QPointF mouse, QPointF pressPoint, QSizeF button)
{
    const double centreX = mouse.x() - pressPoint.x() + button.width() / 2;
    const double bottom = mouse.y() - pressPoint.y();
    return QRectF(centreX - kWidth / 2, bottom + button.height() / 2 - kHeight - 2, kWidth, kHeight);
}

QString linkTitle()
{
    return QStringLiteral("Click here ");
}

HelpText helpText()
{
    const QString heading = QStringLiteral("How to record audio playing on your computer:");
    HelpText help;
    help.text = QStringLiteral("\n");
    help.text += QStringLiteral("%1\n\n").arg(heading);
    help.text += QStringLiteral("1.%1 to install Tonwell plugin\uFF1B").arg(linkTitle());
    help.text += QStringLiteral("\n\n");
    help.text += QStringLiteral("2.After restarting your computer, select \u2018Tonwell\u2019 from the 'Audio Device' menu, "
                                "and enjoy!");
    // The line feed before the heading, the two after it and "1." come before the link's words.
    help.clearStart = static_cast<int>(heading.size()) + 5;
    help.clearLength = static_cast<int>(linkTitle().size());
    return help;
}

QRectF textRect(QSizeF view)
{
    return QRectF(3, 25, view.width() - 6, view.height() - 50);
}

QRectF linkRect()
{
    return QRectF(18, 69, 64, 18);
}

namespace {

// A quarter ellipse about `centre`, turning clockwise in the y-up space. QPainterPath puts the
// point of angle a at (cx + rx cos a, cy - ry sin a), so in y-up numbers a clockwise turn is a
// negative sweep.
void arcAround(QPainterPath& path, QPointF centre, double rx, double ry, double startDegrees)
{
    path.arcTo(QRectF(centre.x() - rx, centre.y() - ry, 2 * rx, 2 * ry), startDegrees, -90);
}

} // namespace

QPainterPath bubblePath(const QRectF& rect, double cornerWidth, double cornerHeight)
{
    QPainterPath path;
    if (cornerWidth == 0 || cornerHeight == 0) {
        path.addRect(rect);
        return path;
    }
    // In corner units from the lower-left corner.
    const double w = rect.width() / cornerWidth;
    const double h = rect.height() / cornerHeight - 3;
    const auto at = [&](double x, double y) {
        return QPointF(rect.x() + x * cornerWidth, rect.y() + y * cornerHeight);
    };
    const double rx = cornerWidth;
    const double ry = cornerHeight;
    path.moveTo(at(w, h / 2));
    path.lineTo(at(w, h - 1));
    arcAround(path, at(w - 1, h - 1), rx, ry, 0);
    path.lineTo(at(w / 2 + 2, h));
    path.lineTo(at(w / 2, h + 2));
    path.lineTo(at(w / 2 - 2, h));
    path.lineTo(at(1, h));
    arcAround(path, at(1, h - 1), rx, ry, -90);
    path.lineTo(at(0, 1));
    arcAround(path, at(1, 1), rx, ry, 180);
    path.lineTo(at(w - 1, 0));
    arcAround(path, at(w - 1, 1), rx, ry, 90);
    path.closeSubpath();
    return path;
}

} // namespace HelpBubble
