/*
 * Fills a scrolling strip with one cell for each entry of objectArray_ and keeps its offset,
 * scroller and arrows in step. Loading a category turns its dictionary into objects, replaces the
 * cells and returns to the start. Arrow clicks and the wheel change scrollXDelta_ and then call
 * updateScrollImageView, which clamps it, moves the scroller and refreshes the arrows; a drag of
 * the scroller comes back through valueChanged. Cell clicks select the cell and are passed on to
 * the delegate. Geometry comes from ThumbStripLayout in y-up coordinates and goes through place
 * before it reaches a widget.
 */
#include "VRThumbImageTableView.h"

#include "ThumbStripLayout.h"
#include "VRScroller.h"
#include "YUpPainter.h"

#include <Log.h>

#include <QPalette>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace L = ThumbStripLayout;

namespace {

enum ArrowImage { Normal, Press, Disable };

// Tags tell buttonUp what a button is: category i has 100 + i, so the third has 102, while tags
// above 999 are settings. Categories therefore have room for indexes 0 to 899.
constexpr long kCategoryTagBase = 100;
constexpr long kSettingTagBase = 999;

} // namespace

VRThumbImageTableView::VRThumbImageTableView(QSize size, QWidget* parent)
    : VRView(parent)
    , toLeftButton_(new VRButton(this))
    , toRightButton_(new VRButton(this))
    , categoryView_(new VRView(this))
{
    // The size comes first: addScrollViewWithBtnWdt reads width() and height(), and the arrow
    // frames are worked out from the same size.
    resize(size);
    const QSizeF strip(size);
    toLeftButton_->setGeometry(place(L::leftArrowFrame(strip), strip.height()));
    toRightButton_->setGeometry(place(L::rightArrowFrame(strip), strip.height()));
    for (VRButton* arrow : {toLeftButton_, toRightButton_}) {
        arrow->setTextTitle({});
        arrow->setDelegate(this);
    }
    addScrollViewWithBtnWdt(L::kArrowAreaWidth);
    categoryView_->setGeometry(place(QRectF(0, 0, strip.width(), 0), strip.height()));
    categoryView_->setBDrawBackground(false);
    // Arrows sit on top of the scroll view's edges.
    toLeftButton_->raise();
    toRightButton_->raise();
}

VRThumbImageTableView::~VRThumbImageTableView() = default;

// The flip needs the height of the widget that will hold the child: this view for the arrows and
// the scroll view, imageParentView_ for the cells, categoryView_ for the category buttons.
QRect VRThumbImageTableView::place(const QRectF& yUp, double parentHeight)
{
    return YUpPainter::flipped(yUp, parentHeight).toRect();
}

void VRThumbImageTableView::addScrollViewWithBtnWdt(double buttonWidth)
{
    // The scroll view takes what is left between the two arrow areas: with a width of 800 and
    // areas of 30 it starts at x 30 and is 740 wide.
    const QRectF frame(buttonWidth, 0, width() - 2 * buttonWidth, height());
    scrollView_ = new QScrollArea(this);
    scrollView_->setFrameShape(QFrame::NoFrame);
    scrollView_->setGeometry(place(frame, height()));
    scrollView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroller_ = new VRScroller;
    // The scroll area takes ownership of the scroller here, and of the holder in setWidget below,
    // so neither is deleted by this class.
    scrollView_->setHorizontalScrollBar(scroller_);
    scroller_->setFixedHeight(static_cast<int>(L::kScrollerHeight));
    // The holder's width is set by resizeImageParentView; a resizable widget would be resized by
    // the scroll area instead.
    scrollView_->setWidgetResizable(false);
    imageParentView_ = new VRView;
    // The cells stand on the scroller: the holder is as high as the part above it.
    imageParentView_->resize(frame.size().toSize() - QSize(0, static_cast<int>(L::kScrollerHeight)));
    imageParentView_->setBDrawBackground(false);
    imageParentView_->setBUseScrollWheel(true);
    imageParentView_->setDelegate(this);
    scrollView_->setWidget(imageParentView_);
    // A drag of the scroller moves the strip as the arrows do.
    connect(scroller_, &QScrollBar::valueChanged, this, [this](int value) {
        // updateScrollImageView also ends up here through setValue. The test keeps its fractional
        // offset: 37.4 sets the scroller to 37, and without the return that 37 would replace 37.4.
        if (std::lround(scrollXDelta_) == value)
            return;
        scrollXDelta_ = value;
        updateDirectionButton();
    });
    updateDirectionButton();
}

double VRThumbImageTableView::scrollViewWidth() const
{
    return scrollView_->width();
}

// Every image set, whatever its state, also resizes the arrow to that image, so the last one set
// decides the frame. A state other than Normal or Press sets the disabled image.
void VRThumbImageTableView::setArrowImage(VRButton* button, bool left, const QImage& image, int state)
{
    button->setGeometry(place(L::arrowFrameForImage(pointSize(image), QSizeF(size()), left), height()));
    if (state == Normal)
        button->setNormalImage(image);
    else if (state == Press)
        button->setPressImage(image);
    else
        button->setDisableImage(image);
    button->update();
}

void VRThumbImageTableView::setLeftArrowNormal(const QImage& image)
{
    setArrowImage(toLeftButton_, true, image, Normal);
}

void VRThumbImageTableView::setLeftArrowPress(const QImage& image)
{
    setArrowImage(toLeftButton_, true, image, Press);
}

void VRThumbImageTableView::setLeftArrowDisable(const QImage& image)
{
    setArrowImage(toLeftButton_, true, image, Disable);
}

void VRThumbImageTableView::setRightArrowNormal(const QImage& image)
{
    setArrowImage(toRightButton_, false, image, Normal);
}

void VRThumbImageTableView::setRightArrowPress(const QImage& image)
{
    setArrowImage(toRightButton_, false, image, Press);
}

void VRThumbImageTableView::setRightArrowDisable(const QImage& image)
{
    setArrowImage(toRightButton_, false, image, Disable);
}

// The images are kept for cells made later by addObjectToView and handed at once to those already
// in the strip.
void VRThumbImageTableView::setCellBg(const QImage& cellBg, const QImage& andSettingBtnImage)
{
    cellBgImage_ = cellBg;
    settingImage_ = andSettingBtnImage;
    for (VRImageCellView* cell : cells()) {
        cell->setCellBackGroundImage(cellBgImage_);
        cell->setSettingImage(settingImage_);
    }
}

void VRThumbImageTableView::setScrollViewBg(const QImage& image)
{
    QPalette palette = scrollView_->viewport()->palette();
    // The image becomes a texture brush, which repeats where the viewport is larger than the
    // image.
    palette.setBrush(QPalette::Window, QBrush(image));
    scrollView_->viewport()->setPalette(palette);
    scrollView_->viewport()->setAutoFillBackground(true);
    scrollView_->viewport()->update();
}

void VRThumbImageTableView::setHScrollerBg(const QImage& image)
{
    scroller_->setHScrollerBg(image);
    scroller_->update();
}

void VRThumbImageTableView::setHScrollerFg(const QImage& image)
{
    scroller_->setHScrollerFg(image);
    scroller_->update();
}

void VRThumbImageTableView::initCategory(const QStringList& names)
{
    categoryArray_ << names;
}

// The keys are appended to the names already in categoryArray_, so an index for
// loadCategoryByMediaType counts names from initCategory too. The first key in ascending order is
// loaded; an empty dictionary leaves the shown cells as they are.
void VRThumbImageTableView::initDictionary(const QVariantMap& dictionary, const QString& withPrefix)
{
    dictionary_ = dictionary;
    for (auto it = dictionary_.cbegin(); it != dictionary_.cend(); ++it)
        categoryArray_ << it.key();
    if (dictionary_.isEmpty())
        return;
    currentKey_ = dictionary_.firstKey();
    loadCategoryByMainKey(currentKey_, withPrefix);
}

// Replaces the strip with the items of one category and scrolls back to the start. A name that is
// not in the dictionary gives an empty map and so an empty strip. An item's key is kept as
// orderName, which later serves as the cell's key for looking the item up again.
void VRThumbImageTableView::loadCategoryByMainKey(const QString& name, const QString& withPrefix)
{
    removeAllThumbImageView();
    currentKey_ = name;
    const QVariantMap category = dictionary_.value(name).toMap();
    std::vector<VRObject> objects;
    objects.reserve(static_cast<std::size_t>(category.size()));
    // The map's own order is the keys' ascending order.
    for (auto it = category.cbegin(); it != category.cend(); ++it) {
        const QVariantMap item = it.value().toMap();
        VRObject object;
        object.keyName = item.contains(QStringLiteral("keyName")) ? item.value(QStringLiteral("keyName")).toString()
                                                                   : it.key();
        object.orderName = it.key();
        const QString resource = L::iconResourceName(withPrefix, it.key());
        // Without a locator or a resource name imagePath stays empty, and addObjectToView then
        // sets no image on the cell.
        if (!resource.isEmpty() && locator_)
            object.imagePath = locator_(resource, QStringLiteral("png"));
        objects.push_back(std::move(object));
    }
    addObjects(objects);
    resetScrollImageView();
}

// An index outside categoryArray_ is ignored, and the current category stays.
void VRThumbImageTableView::loadCategoryByMediaType(std::int64_t index, const QString& withPrefix)
{
    if (index < 0 || index >= categoryArray_.size())
        return;
    loadCategoryByMainKey(categoryArray_.at(static_cast<qsizetype>(index)), withPrefix);
}

void VRThumbImageTableView::addObjects(const std::vector<VRObject>& objects)
{
    removeAllThumbImageView();
    objectArray_ = objects;
    addObjectToView(0);
}

void VRThumbImageTableView::addObject(const VRObject& object)
{
    objectArray_.push_back(object);
    addObjectToView(objectArray_.size() - 1);
}

// Makes cells for the objects from index `from` to the end: 0 after a full replacement, the last
// index after addObject. Each cell's index is its place in objectArray_. The holder's width, the
// scroller's range and the arrows are brought up to date once, after the loop.
void VRThumbImageTableView::addObjectToView(std::size_t from)
{
    const auto items = static_cast<std::int64_t>(objectArray_.size());
    const double holderHeight = imageParentView_->height();
    for (std::size_t i = from; i < objectArray_.size(); ++i) {
        const VRObject& object = objectArray_[i];
        auto* cell = new VRImageCellView(imageParentView_);
        cell->setGeometry(place(L::cellFrame(static_cast<std::int64_t>(i), items, scrollViewWidth()), holderHeight));
        cell->layoutForSize();
        cell->setImageCellViewDelegate(this);
        cell->setCellIndex(static_cast<std::int64_t>(i));
        if (!object.imagePath.isEmpty())
            cell->setImage(QImage(object.imagePath));
        // An empty keyName falls back to the item's key, so a cell of a loaded category still has
        // a title.
        cell->setTextLabelTitle(object.keyName.isEmpty() ? object.orderName : object.keyName);
        cell->setTextKey(object.orderName);
        if (!cellBgImage_.isNull())
            cell->setCellBackGroundImage(cellBgImage_);
        if (!settingImage_.isNull())
            cell->setSettingImage(settingImage_);
        // Qt does not show a child added to a parent that is already visible until it is asked to.
        cell->show();
    }
    resizeImageParentView();
    updateDirectionButton();
}

void VRThumbImageTableView::removeAllThumbImageView()
{
    // Works on a copied list, since deleting a cell also removes it from the holder's children.
    // The offset and arrows are not touched here; the callers refresh them after adding the new
    // cells.
    std::vector<VRImageCellView*> all = cells();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        delete *it;
    objectArray_.clear();
}

// The cells are found among the holder's children rather than kept in a list of their own. Qt
// keeps children in the order they were added, so the result follows objectArray_ as long as no
// cell is raised or lowered.
std::vector<VRImageCellView*> VRThumbImageTableView::cells() const
{
    std::vector<VRImageCellView*> found;
    for (QObject* child : imageParentView_->children())
        if (auto* cell = qobject_cast<VRImageCellView*>(child))
            found.push_back(cell);
    return found;
}

// Each cell whose title equals the key is selected, so equal titles are selected together; without
// a match nothing stays selected.
void VRThumbImageTableView::selectImageCellWithKey(const QString& key)
{
    for (VRImageCellView* cell : cells()) {
        if (cell->cellTitle() == key)
            cell->selectView();
        else
            cell->unSelectView();
    }
}

// Looks only in the current category. A missing category or key gives an empty map, as for a cell
// that came from addObject and has no dictionary entry.
QVariantMap VRThumbImageTableView::dictFromSubKey(const QString& key) const
{
    return dictionary_.value(currentKey_).toMap().value(key).toMap();
}

double VRThumbImageTableView::maxWdt() const
{
    return L::maxWdt(static_cast<std::int64_t>(objectArray_.size()));
}

double VRThumbImageTableView::maxScrollWdt() const
{
    return L::maxScrollWdt(static_cast<std::int64_t>(objectArray_.size()), scrollViewWidth());
}

// Adds one button for each name in categoryArray_. The title must be the dictionary key itself,
// because buttonUp loads the category by the button's title.
void VRThumbImageTableView::addCategoryButton()
{
    const auto count = static_cast<std::int64_t>(categoryArray_.size());
    const QColor highlight = palette().color(QPalette::Highlight);
    for (std::int64_t i = 0; i < count; ++i) {
        auto* button = new VRButton(categoryView_);
        button->setGeometry(place(L::categoryButtonFrame(i, count, width()), categoryView_->height()));
        button->setTextNormalColor(highlight);
        button->setTextPressColor(highlight);
        button->setBShadowText(false);
        button->setTag(kCategoryTagBase + static_cast<long>(i));
        button->setDelegate(this);
        button->setTextTitle(categoryArray_.at(static_cast<qsizetype>(i)));
        button->show();
    }
}

// Moves the scroll view sideways only; its width and y stay.
void VRThumbImageTableView::resizeScrollViewSize()
{
    const double x = L::resizedScrollViewX(static_cast<std::int64_t>(objectArray_.size()), width());
    scrollView_->move(static_cast<int>(std::lround(x)), scrollView_->y());
}

void VRThumbImageTableView::resizeImageParentView()
{
    const double viewWidth = scrollViewWidth();
    // The holder is never narrower than the view. With a view of 600 and cells needing 900.5 it is
    // 901 wide and the scroller runs from 0 to 301; with cells needing 400 it is 600 wide and the
    // range is 0 to 0.
    const double content = maxWdt() > viewWidth ? maxWdt() : viewWidth;
    imageParentView_->resize(static_cast<int>(std::ceil(content)), imageParentView_->height());
    // The scroll view learns of the new width when it next lays out; the range is needed now.
    scroller_->setRange(0, static_cast<int>(std::ceil(content - viewWidth)));
}

void VRThumbImageTableView::resetScrollImageView()
{
    scrollXDelta_ = 0;
    // The range must be right before updateScrollImageView sets the value, because a scroll bar
    // limits its value to its range.
    resizeImageParentView();
    updateScrollImageView();
}

void VRThumbImageTableView::updateScrollImageView()
{
    // Callers may add a whole step without checking the ends, since the offset is brought back
    // into range here, for the present number of cells, before the scroller sees it.
    scrollXDelta_ = L::clampScroll(scrollXDelta_, static_cast<std::int64_t>(objectArray_.size()), scrollViewWidth());
    scroller_->setValue(static_cast<int>(std::lround(scrollXDelta_)));
    updateDirectionButton();
}

void VRThumbImageTableView::updateDirectionButton()
{
    // The states depend on the cell count, the view's width and the offset, so this has to run
    // after a change to one of them.
    const L::ArrowStates states =
        L::arrowStates(static_cast<std::int64_t>(objectArray_.size()), scrollViewWidth(), scrollXDelta_);
    toLeftButton_->setBEnabled(states.left);
    toRightButton_->setBEnabled(states.right);
    toLeftButton_->update();
    toRightButton_->update();
}

// Arrows are told apart by pointer, other buttons by tag. Settings are tested before categories
// because a tag above 999 would pass the category test too: 1001 logs setting 2, while 102 loads a
// category.
void VRThumbImageTableView::buttonUp(VRButton* button)
{
    if (button == toLeftButton_) {
        scrollXDelta_ -= L::kArrowStep;
    } else if (button == toRightButton_) {
        scrollXDelta_ += L::kArrowStep;
    } else if (button->tag() > kSettingTagBase) {
        MV_LOG_INFO("select setting {}", button->tag() - kSettingTagBase);
    } else if (button->tag() > kCategoryTagBase - 1) {
        removeAllThumbImageView();
        // The clicked button is a child of categoryView_, not of the cells' holder, so it outlives
        // the clearing above and its title can still be read.
        loadCategoryByMainKey(button->textTitle(), QString());
    }
    updateScrollImageView();
}

void VRThumbImageTableView::onScrollWheel(QWheelEvent* event)
{
    // One notch of a wheel is 120 eighths of a degree: one unit of delta.
    scrollXDelta_ += event->angleDelta().y() / 120.0 * -L::kWheelStep;
    // An accepted event does not travel on to the scroll area, which would scroll by its own step
    // as well.
    event->accept();
    updateScrollImageView();
}

// Clears every cell before selecting one, so at most one stays selected; a null cell only clears.
void VRThumbImageTableView::selectOnly(VRImageCellView* cell)
{
    for (VRImageCellView* each : cells())
        each->unSelectView();
    if (cell)
        cell->selectView();
}

void VRThumbImageTableView::selectImageCellView(VRImageCellView* cell, std::int64_t, const QString& withKey)
{
    // The selection changes before the delegate is told, so a delegate that looks at the strip
    // finds the new cell selected.
    selectOnly(cell);
    if (delegate_)
        delegate_->selectCellWithDictionary(dictFromSubKey(withKey), withKey);
}

// Selects the cell as a plain click does, but passes on the index and key instead of the item's
// dictionary.
void VRThumbImageTableView::showMediaInfoWin(VRImageCellView* cell, std::int64_t atWinIdx, const QString& withKey)
{
    selectOnly(cell);
    if (delegate_)
        delegate_->showMediaInfoAtIndex(atWinIdx, withKey);
}
