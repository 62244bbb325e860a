/*
 * Gives the media browser and its surroundings their skin. Small functions without state work out
 * colours, image names and rectangles from plain values; the style functions fetch skin images and
 * apply them to live widgets. Dividers and bars are painted by event filters, which are children
 * of the widget they serve and so live as long as it does. The colours come from a property list
 * that the caller reads once and passes in.
 */
#include "BrowserStyle.h"

#include "ColorStrings.h"

#include <KDCustomView.h>
#include <KDSkin.h>
#include <Localization.h>
#include <YUpPainter.h>
#include <OVQConfig.h>
#include <PropertyList.h>
#include <VRCustomScroller.h>
#include <VRImageBrowserView.h>

#include <QEvent>
#include <QPainter>
#include <QSplitter>
#include <QSplitterHandle>

namespace BrowserStyle {

namespace {

const QString kTextColor = QStringLiteral("ImageBrowserCellTextColor");
const QString kSelectTextColor = QStringLiteral("ImageBrowserCellSelectTextColor");

// Paints a splitter's handles as the divider.
class DividerPainter final : public QObject {
public:
    using QObject::QObject;

protected:
    // Returning true stops the handle's own painting, so it is done only after something was drawn
    // here; false leaves the handle to the platform. The cast is unchecked, so install this on
    // widgets only.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        auto* handle = static_cast<QWidget*>(watched);
        const QImage image = KDSkin::imageNamed(QStringLiteral("splitDivider.png"));
        const std::optional<QColor> colour = OVQConfig::spliterLineColor();
        switch (dividerKind(!image.isNull(), colour.has_value())) {
        case Divider::Image: {
            QPainter painter(handle);
            painter.drawImage(QRectF(handle->rect()), image);
            return true;
        }
        // dividerKind picks this case only when a colour is present, which is what makes reading
        // *colour valid.
        case Divider::Colour: {
            QPainter painter(handle);
            painter.fillRect(dividerColourRect(QRectF(handle->rect())), *colour);
            return true;
        }
        case Divider::Platform:
            return false;
        }
        return false;
    }
};

// Paints a bar's background image before the bar's own painting.
class BarPainter final : public QObject {
public:
    BarPainter(QObject* parent, QImage image)
        : QObject(parent)
        , image_(std::move(image))
    {
    }

protected:
    // The painter ends with the inner block, before the bar opens its own on the same widget. The
    // result is false even after painting, so the bar still draws itself over the image.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            auto* bar = static_cast<QWidget*>(watched);
            QPainter painter(bar);
            YUpPainter yUp(painter, bar->height());
            KDCustomView::drawConstHeightImage(yUp, image_, QRectF(bar->rect()));
        }
        return false;
    }

private:
    QImage image_;
};

class LibraryTopView final : public QWidget {
public:
    explicit LibraryTopView(QVariantMap list)
        : list_(std::move(list))
        , background_(KDSkin::imageNamed(QStringLiteral("Folistra_Category_Background.png")))
    {
        setObjectName(QStringLiteral("OVQLibraryTopView"));
        // A missing image has height 0, and the floor of 30 keeps the header visible; an image 36
        // high gives 36.
        setFixedHeight(std::max(background_.height(), 30));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        YUpPainter yUp(painter, height());
        KDCustomView::drawConstHeightImage(yUp, background_, QRectF(rect()));
        QFont font = this->font();
        font.setPointSizeF(12);
        const QString title = mv::localizedString(QStringLiteral("Lan_Categories"));
        // At least as wide as the title in this desktop's font.
        const double width = std::max(72.0, QFontMetricsF(font).horizontalAdvance(title) + 4);
        KDCustomView::drawTitle(yUp, title, QRectF(41, 7, width, 20), colorOf(list_, QStringLiteral("TopViewTitleColor")),
                                colorOf(list_, QStringLiteral("TopViewTitleShadowColor")), font);
    }

private:
    QVariantMap list_;
    QImage background_;
};

} // namespace

QWidget* makeLibraryTopView(const QVariantMap& list)
{
    return new LibraryTopView(list);
}

QVariantMap folistraPropertyList()
{
    // A failed read and a list whose root is not a map both end as an empty map, so callers need
    // no error path.
    const auto read = mv::readPropertyListFile(QStringLiteral(":/montavio/main/FolistraPropertyList.plist"));
    return read ? read.value().toMap() : QVariantMap();
}

QColor colorOf(const QVariantMap& list, const QString& key)
{
    return colorFromRGBAIntegerString(list.value(key).toString());
}

std::optional<QColor> optionalColorOf(const QVariantMap& list, const QString& key)
{
    // colorOf gives a colour for a missing key too, so absence has to be tested before it is
    // called.
    if (!list.contains(key))
        return std::nullopt;
    return colorOf(list, key);
}

QColor cellTextColor(const QVariantMap& list, bool appInActive, bool selected, bool browserFocused)
{
    // Tested first, so the browser's focus has no say while the application is inactive.
    if (appInActive)
        return selected ? QColor(Qt::black) : colorOf(list, kTextColor);
    // The key is looked for before its colour is read, since a missing one would read white
    // instead of falling back to the normal text colour.
    if (selected && !browserFocused)
        return colorOf(list, list.contains(kSelectTextColor) ? kSelectTextColor : kTextColor);
    return colorOf(list, kTextColor);
}

QString horizontalSlotImage(double height)
{
    return height == 11 ? QStringLiteral("KD_HScrollerBK.png") : QStringLiteral("KD_HScrollerBK15.png");
}

QString horizontalKnobImage(double knobHeight)
{
    return knobHeight == 11 ? QStringLiteral("KD_HScroller.png") : QStringLiteral("KD_HScroller15.png");
}

double verticalKnobOffset(double slotWidth, double knobWidth)
{
    // Centres the knob: a slot 15 wide and a knob 11 wide give 2. A knob wider than its slot gives
    // a negative offset.
    return (slotWidth - knobWidth) / 2;
}

bool smallScroller(double knobWidth)
{
    return knobWidth <= 11;
}

Divider dividerKind(bool hasImage, bool hasColour)
{
    // The image wins when both are there; the colour is only the second choice.
    return hasImage ? Divider::Image : hasColour ? Divider::Colour : Divider::Platform;
}

QRectF dividerColourRect(const QRectF& divider)
{
    // Grows to the left, top and bottom while the right edge stays: (0, 0, 1, 400) becomes (-2,
    // -2, 3, 404), which still ends at x = 1.
    return {divider.x() - 2, divider.y() - 2, divider.width() + 2, divider.height() + 4};
}

QRectF segmentRect(double width, double height, int count, int index)
{
    // A count of 0 gives an empty segment instead of a division by zero. With width 300 and count
    // 3, index 2 starts at 200.
    const double segment = count > 0 ? width / count : 0;
    return {index * segment, 0, segment, height};
}

double segmentOpacity(bool selected)
{
    return selected ? 0.5 : 1.0;
}

QRectF segmentedBackgroundRect(double width, double height)
{
    // Leaves one point free above and below: a height of 24 is filled from 1 to 23.
    return {0, 1, width, height - 2};
}

QRectF buttonTitleRect(const QRectF& frame, QSizeF title)
{
    // For a frame (0, 0, 60, 40) and a title 30 by 12, x is 15 and y is 20 + (20 - 12) / 2 = 24,
    // the middle of the upper half.
    return {frame.x() + (frame.width() - title.width()) / 2,
            frame.y() + frame.height() / 2 + (frame.height() / 2 - title.height()) / 2, frame.width(), title.height()};
}

void styleScrollers(VRImageBrowserView* browser)
{
    const QImage slot = KDSkin::imageNamed(QStringLiteral("OVQ_VScroller_Background.png"));
    const QImage knob = KDSkin::imageNamed(QStringLiteral("OVQ_VScroller_Foreground.png"));
    auto* vertical = new VRCustomScroller(browser);
    vertical->setOrientation(Qt::Vertical);
    vertical->setBgVerKnobImage(slot);
    vertical->setFgVerKnobImage(knob);
    vertical->setXDetal(verticalKnobOffset(slot.width(), knob.width()));
    const int scrollerSize = OVQConfig::scrollerSize();
    // A configured size above 0 wins; otherwise the knob decides between 11 and 15. The next step
    // never goes below the slot's width: with no configured size, a knob of 9 and a slot of 13
    // give 11, then 13.
    const int width = scrollerSize > 0 ? scrollerSize : (smallScroller(knob.width()) ? 11 : 15);
    vertical->setFixedWidth(std::max(width, slot.width()));
    browser->setVerticalScrollBar(vertical);
    browser->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void styleDivider(QSplitter* splitter)
{
    const QImage image = KDSkin::imageNamed(QStringLiteral("splitDivider.png"));
    // The handle's thickness follows the image's height, held between 1 and 9, so an image 12 high
    // gives 9. Without an image the splitter keeps its own width.
    if (!image.isNull())
        splitter->setHandleWidth(std::max(1, std::min(image.height(), 9)));
    auto* painter = new DividerPainter(splitter);
    // Handle 0 is skipped because QSplitter keeps it hidden. Panes added later bring handles
    // without this filter, so call this once all panes are in place.
    for (int i = 1; i < splitter->count(); ++i)
        splitter->handle(i)->installEventFilter(painter);
}

void styleBarBackground(QWidget* bar, const QImage& image)
{
    // Without this return a missing image would fix the bar's height at 0 and hide its controls.
    if (image.isNull())
        return;
    bar->setFixedHeight(image.height());
    // Each call adds another painter to the bar, so call this once per bar.
    bar->installEventFilter(new BarPainter(bar, image));
}

} // namespace BrowserStyle
