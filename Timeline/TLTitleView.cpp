/*
 * Lays out and paints a title clip: a first text line, optionally a template name above it, a
 * second line below it and an icon, plus the controls that edit it. Rectangles are in y-up
 * coordinates, so QRectF::bottom() is the edge nearest the top of the screen. showsEffectName
 * decides the arrangement by measuring, and titleRect, foregroundRect and drawSubTitle follow its
 * answer. The controls stand on the root timeline view, placed by setIsSelected or
 * showSettingButton; their clicks reach the delegate with the clip's place and lane.
 */
#include "TLTitleView.h"

#include "NSViewCategory.h"
#include "TLConfig.h"
#include "TLTimeLineView.h"
#include "TLTrackView.h"
#include "TimelineDataSource.h"
#include "TimelineDelegate.h"

#include <Localization.h>
#include <MainThread.h>
#include <NSImageDraw.h>
#include <YUpPainter.h>

#include <QFileInfo>
#include <QFontMetricsF>
#include <QMenu>
#include <QToolButton>

namespace {

QString editTitle()
{
    return mv::localizedString(QStringLiteral("Lan_Subtitle_Edit"));
}

QString durationTitle()
{
    return mv::localizedString(QStringLiteral("Lan_SetDuration"));
}

// The template name's and the second line's colour.
QColor cellColour()
{
    if (const std::optional<QColor> c = TLConfig::subtitleTextColor())
        return *c;
    return TLConfig::textColor().value_or(Qt::white);
}

// Where a text of `height` drawn centred in `strip` reaches, whether or not the strip holds it.
QRectF textExtent(const QRectF& strip, double height)
{
    // A 16 high text in a strip from 0 to 10 reaches from -3 to 13, which is how showsEffectName
    // notices text taller than its strip.
    return QRectF(strip.x(), strip.center().y() - height / 2.0, strip.width(), height);
}

// y up: whether two strips share any height.
bool overlapVertically(const QRectF& a, const QRectF& b)
{
    return a.y() < b.y() + b.height() && b.y() < a.y() + a.height();
}

} // namespace

TLTitleView::TLTitleView()
{
    setShowSubTitle(true);
    setShowForegroundImage(TLConfig::showSubtitleForeground());
    if (const std::optional<QColor> c = TLConfig::subtitleTextColor())
        setTextColour(c);
}

TLTitleView::~TLTitleView()
{
    // A button that has already been destroyed leaves its QPointer null, and deleting null does
    // nothing. The click handlers hold this view, so the buttons must not outlive it.
    delete settingButton_.data();
    delete editButton_.data();
}

// The template name and second line are not copied, so showsEffectName and showsSubContext answer
// false for the copy and its first line is centred on the skin. The temporary mark makes
// setIsSelected stop before it builds a setting button for the copy.
std::unique_ptr<TLTitleView> TLTitleView::copySubTitleView(const TLTitleView& source)
{
    auto copy = std::make_unique<TLTitleView>();
    copy->setFrame(source.frame());
    copy->setTimelineView(source.tlView());
    copy->setTrackView(source.trackView());
    copy->mainContext_ = source.mainContext_;
    copy->setForegroundImagePath(source.foregroundImagePath());
    copy->setTextColour(source.textColour());
    copy->backgroundImageNormal_ = source.backgroundImageNormal_;
    copy->backgroundImageSelected_ = source.backgroundImageSelected_;
    copy->setIsTemporary(true);
    return copy;
}

QImage TLTitleView::backgroundImage()
{
    return keptLaneBackground([](TimelineDataSource& source, int64_t lane, bool selected) {
        return selected ? source.timelineSelectedTitleBackground(lane) : source.timelineNormalTitleBackground(lane);
    });
}

QImage TLTitleView::settingImage() const
{
    if (TimelineDataSource* source = dataSource()) {
        if (auto image = source->timelineImageForSubtitleSettingButton(laneIndex()))
            return *image;
    }
    return TLMediaView::settingImage();
}

void TLTitleView::beginDragged()
{
    setShowForegroundImage(false);
    setShowSubTitle(false);
    setIsSelected(false);
}

void TLTitleView::endDragged()
{
    // beginDragged overwrote the flag without keeping it, so the icon's visibility is read from
    // the configuration again, not restored from before the drag.
    setShowForegroundImage(TLConfig::showSubtitleForeground());
    setShowSubTitle(true);
    setIsSelected(true);
}

// ---- the template name, the lines and the icon ------------------------------------------------

QImage TLTitleView::foregoundImage()
{
    // The template's icon is kept at its own size.
    if (foregroundImage().isNull() && !foregroundImagePath().isEmpty() && QFileInfo::exists(foregroundImagePath()))
        setForegroundImage(QImage(foregroundImagePath()));
    return foregroundImage();
}

bool TLTitleView::needShowForground() const
{
    // Beside the template name the icon carries the edit button; else the setting control takes
    // its place while the title is selected.
    if (TLConfig::showSubtitleEffectName())
        return showForegroundImage();
    if (TLConfig::showSettingForTitle())
        return showForegroundImage() && !isSelected();
    return showForegroundImage();
}

QRectF TLTitleView::foregroundRect()
{
    return iconRect(showsEffectName());
}

QRectF TLTitleView::iconRect(bool besideName)
{
    if (besideName) {
        const QSizeF icon = pointSize(foregroundImage());
        const QRectF name = effectNameRect();
        // While the icon is switched on, effectNameRect leaves its width free ahead of the name,
        // so stepping back by that width stays on the skin.
        return QRectF(name.x() - icon.width(), name.center().y() - icon.height() / 2.0, icon.width(), icon.height());
    }
    QRectF r = atSelectedHeight(backGroundRect());
    r.setWidth(r.width() - TLConfig::subtitleBackgroundShadowXOffset());
    r.translate(0, TLConfig::subtitleBackgroundShadowYOffset());
    return fitForegroundIcon(r, TLConfig::subtitleForegroundOffsetX(), TLConfig::subtitleForegroundOffsetY());
}

// Cuts the strip from the skin in steps: height part, text height, room for the icon, text width.
// In a skin from 0 to 60 with the second line configured, the part is 20 and starts at 40; a 14
// high font then takes 43 to 57.
QRectF TLTitleView::effectNameRect()
{
    QRectF r = atSelectedHeight(backGroundRect());
    // The top part of the skin (y up: the part with the larger y).
    const double part = TLConfig::showSubtitleSubContext() ? r.height() / 3.0 : r.height() / 2.0;
    r = QRectF(r.x(), r.y() + r.height() - part, r.width(), part);
    const QFontMetricsF metrics(textFont(TLConfig::useBoldFont()));
    const auto natural = static_cast<float>(metrics.height());
    if (r.height() > natural)
        r = QRectF(r.x(), r.y() + (r.height() - natural) / 2.0, r.width(), natural);
    if (showForegroundImage()) {
        const double w = pointSize(foregroundImage()).width();
        // setX keeps the right edge, so together with setWidth the strip gives up the icon's width
        // at both ends and stays centred on the skin: 200 wide with a 16 wide icon leaves 16 to
        // 184.
        r.setX(r.x() + w);
        r.setWidth(r.width() - w);
    }
    const double textWidth = metrics.horizontalAdvance(effectName_);
    if (textWidth < r.width())
        r = QRectF(r.x() + (r.width() - textWidth) / 2.0, r.y(), textWidth, r.height());
    return r;
}

// The caller passes the arrangement in; asking showsEffectName here would recurse, because that
// method measures with lineRect(true).
QRectF TLTitleView::lineRect(bool underName)
{
    QRectF r = atSelectedHeight(backGroundRect());
    const auto natural = static_cast<float>(QFontMetricsF(textFont()).height());
    if (!underName || TLConfig::showSubtitleSubContext()) {
        r = QRectF(r.x(), r.y() + (r.height() - natural) / 2.0, r.width(), natural);
    } else {
        // The lower half (y up: the smaller y).
        r.setHeight(r.height() / 2.0);
        if (r.height() > natural)
            r = QRectF(r.x(), r.y() + (r.height() - natural) / 2.0, r.width(), natural);
    }
    r.translate(0, TLConfig::subtitleTextOffsetY());
    const QImage icon = foregroundImage();
    if (showForegroundImage() && !icon.isNull()) {
        const QSizeF size = pointSize(icon);
        // The icon's drawn width, from its aspect ratio and its height in this arrangement: a 32
        // by 16 image drawn 8 high takes 16.
        const double s = size.width() * iconRect(underName).height() / size.height();
        r.setX(r.x() + s);
        r.setWidth(r.width() - s);
    }
    return r;
}

// Tests full text heights, since the strips may be lower than the font. With 16 high fonts, no
// second line configured and no text offset, a 40 high skin gives 22 to 38 and 2 to 18, so the
// name shows; a 24 high one gives 10 to 26 and -2 to 14, so it stays out.
bool TLTitleView::showsEffectName()
{
    if (!TLConfig::showSubtitleEffectName() || effectName_.isEmpty())
        return false;
    // The first line comes first: on a skin too low for both, the name stays out.
    const QRectF name = textExtent(effectNameRect(), QFontMetricsF(textFont(TLConfig::useBoldFont())).height());
    const QRectF line = textExtent(lineRect(true), QFontMetricsF(textFont()).height());
    const QRectF skin = atSelectedHeight(backGroundRect());
    return !overlapVertically(name, line) && name.bottom() <= skin.bottom() + 0.5;
}

// For 16 high text centred without an offset, a 48 high skin puts the second line at 0 and shows
// it; a 46 high one puts it at -1, past the half-unit tolerance, and leaves it out.
bool TLTitleView::showsSubContext()
{
    if (!TLConfig::showSubtitleSubContext() || subContext_.isEmpty())
        return false;
    // Under the first line, and within the skin.
    return subTextRect().y() >= atSelectedHeight(backGroundRect()).y() - 0.5;
}

QRectF TLTitleView::titleRect()
{
    return lineRect(showsEffectName());
}

QRectF TLTitleView::subTextRect()
{
    const QRectF r = titleRect();
    return r.translated(0, -r.height());
}

QRectF TLTitleView::settingButtonRect()
{
    if (!TLConfig::showSubtitleEffectName())
        return TLMediaView::settingButtonRect();
    // Called for its loading: the rectangle below is measured from the kept icon, which may not
    // have been read from its file yet.
    foregoundImage();
    return foregroundRect();
}

void TLTitleView::drawSubTitle(YUpPainter& painter)
{
    TLMediaView::drawSubTitle(painter);
    if (!showSubTitle())
        return;
    const int centred = Qt::AlignHCenter | Qt::AlignVCenter;
    if (showsEffectName()) {
        const QFont font = textFont(TLConfig::useBoldFont());
        const QRectF r = effectNameRect().translated(frame().topLeft());
        painter.drawText(r, QFontMetricsF(font).elidedText(effectName_, Qt::ElideRight, r.width()), font, cellColour(),
                         QColor(), centred);
    }
    if (showsSubContext()) {
        const QFont font = textFont();
        const QRectF r = subTextRect().translated(frame().topLeft());
        painter.drawText(r, QFontMetricsF(font).elidedText(subContext_, Qt::ElideRight, r.width()), font, cellColour(),
                         QColor(), centred);
    }
}

// ---- commands -------------------------------------------------------------------------------------

void TLTitleView::setIsSelected(bool selected)
{
    // The base class takes the state first, since needShowForground reads it.
    // TLTrackView::paintClip calls this for the view it paints, so repeated calls with the same
    // value are normal and move the button along with the clip.
    TLMediaView::setIsSelected(selected);
    TLTimeLineView* root = tlView();
    if (TLConfig::showSubtitleEffectName() || isTemporary() || !root)
        return;
    if (!settingButton_) {
        settingButton_
            = NSViewCategory::createPopupButtonWithImage(settingImage(), settingButtonRect(), {}, root, nullptr)
                  .release();
        settingButton_->hide();
        QObject::connect(settingButton_->menu(), &QMenu::triggered,
                         [this](QAction* action) { popupButtonClick(action->text()); });
    }
    if (!TLConfig::showSettingForTitle())
        return;
    if (!selected) {
        settingButton_->hide();
        return;
    }
    if (TimelineDataSource* source = dataSource(); source && source->timelineIsRunning())
        return;
    QMenu* menu = settingButton_->menu();
    // Emptied first, because a repeated selecting call would otherwise add both items again.
    menu->clear();
    menu->addAction(editTitle());
    menu->addAction(durationTitle());
    // The button stands on the root view: the clip's own rectangle moves to the clip's place.
    const QRectF r = settingButtonRect().translated(frame().x(), frame().y());
    settingButton_->setGeometry(YUpPainter::flipped(r, root->height()).toRect());
    settingButton_->show();
    root->showSlider();
}

void TLTitleView::showSettingButton()
{
    TLTimeLineView* root = tlView();
    // The edit button is the title's setting control while the template name is shown.
    if (!TLConfig::showSubtitleEffectName() || !TLConfig::showSettingForTitle() || !root)
        return;
    const QRectF r = settingButtonRect().translated(frame().topLeft());
    if (!editButton_) {
        editButton_ = NSViewCategory::createButtonWithImage(settingImage(), QImage(), r, root,
                                                            [this] { settingButtonClick(); })
                          .release();
    }
    editButton_->setGeometry(YUpPainter::flipped(r, root->height()).toRect());
    editButton_->show();
    root->showSlider();
}

bool TLTitleView::editButtonVisible() const
{
    return editButton_ && editButton_->isVisibleTo(editButton_->parentWidget());
}

QStringList TLTitleView::settingMenuTitles() const
{
    QStringList titles;
    if (settingButton_) {
        for (QAction* action : settingButton_->menu()->actions())
            titles << action->text();
    }
    return titles;
}

void TLTitleView::settingButtonClick()
{
    TimelineDelegate* d = delegate();
    if (d && trackView())
        d->timelineEditSubtitleAtIndex(indexAtTrackView(), trackView()->trackIndex());
}

void TLTitleView::popupButtonClick(const QString& title)
{
    // The item is recognised by its localized text, so the menu and this test must both take it
    // from durationTitle().
    if (title != durationTitle()) {
        settingButtonClick();
        return;
    }
    TimelineDelegate* d = delegate();
    if (d && trackView())
        d->timelineSettingDurationForTitleViewAtIndex(indexAtTrackView(), trackView()->trackIndex());
}

void TLTitleView::observeValue(const QString& key, mv::Observable& object, const mv::Change& change)
{
    (void)object;
    (void)change;
    static const QStringList shown { QStringLiteral("trackStart"), QStringLiteral("duration"),
                                     QStringLiteral("textArray"), QStringLiteral("quartzName") };
    if (!shown.contains(key))
        return;
    mv::runOnMainThread(
        [this] {
            // The lane and the index are looked up when the task runs; a view its lane no longer
            // lists is skipped.
            if (TLTrackView* lane = trackView()) {
                if (const int64_t index = lane->indexOfClipView(this); index != mv::kNotFound)
                    lane->refreshSubviewAtIndex(index);
            }
        },
        true);
}

std::unique_ptr<QMenu> TLTitleView::menuForEvent() const
{
    if (!TLConfig::usePopupMenu())
        return nullptr;
    auto menu = std::make_unique<QMenu>();
    QAction* item = menu->addAction(editTitle());
    // The menu keeps a plain pointer to this view, so it must not be used after the view is gone.
    auto* self = const_cast<TLTitleView*>(this);
    QObject::connect(item, &QAction::triggered, [self] { self->settingButtonClick(); });
    return menu;
}
