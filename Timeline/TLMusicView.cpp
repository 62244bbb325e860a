/*
 * Shows one sound clip on a timeline lane and passes requests to trim it on to the delegate. The
 * used part's start and stop seconds feed the time texts, the length in the subtitle and the
 * window of samples that drawWaveform spreads over the clip. New seconds from the model arrive in
 * observeValue, which stores them on the main thread and then has the lane refresh the clip. The
 * setting button's menu, the context menu and a double click end in settingButtonClick, which
 * needs both a delegate and a lane.
 */
#include "TLMusicView.h"

#include "NSViewCategory.h"
#include "TLConfig.h"
#include "TLSoundTitleRules.h"
#include "TLTimeLineView.h"
#include "TLTrackView.h"
#include "TimelineDataSource.h"
#include "TimelineDelegate.h"

#include <Localization.h>
#include <MainThread.h>
#include <YUpPainter.h>

#include <QFileInfo>
#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include <algorithm>
#include <any>

namespace {

QString trimTitle()
{
    return mv::localizedString(QStringLiteral("Lan_Audio_Trim"));
}

} // namespace

TLMusicView::TLMusicView()
{
    setShowSubTitle(true);
    setShowStartTime(TLConfig::showMusicTime());
    setShowEndTime(TLConfig::showMusicTime());
    setShowForegroundImage(TLConfig::showMusicForeground());
    setTextColour(TLConfig::musicTextColor());
}

TLMusicView::~TLMusicView()
{
    delete settingButton_.data();
    delete customPopUpButton_.data();
}

std::unique_ptr<TLMusicView> TLMusicView::copyMusicView(const TLMusicView& source)
{
    auto copy = std::make_unique<TLMusicView>();
    copy->setFrame(source.frame());
    copy->setTimelineView(source.tlView());
    copy->setTrackView(source.trackView());
    copy->mediaStart_ = source.mediaStart_;
    copy->mediaStop_ = source.mediaStop_;
    copy->backgroundImageNormal_ = source.backgroundImageNormal_;
    copy->backgroundImageSelected_ = source.backgroundImageSelected_;
    copy->waveValue_ = source.waveValue_;
    copy->setTextColour(source.textColour());
    // The mark makes setIsSelected stop before it builds or shows a control, so a copy gets no
    // button of its own.
    copy->setIsTemporary(true);
    return copy;
}

void TLMusicView::copyWaveValue(const int32_t* values, int32_t count)
{
    waveValue_.assign(values, values + std::max(count, 0));
}

QString TLMusicView::startTimeString() const
{
    return NSViewCategory::timeToString(mediaStart_);
}

QString TLMusicView::endTimeString() const
{
    return NSViewCategory::timeToString(mediaStop_);
}

QString TLMusicView::subTitleString() const
{
    // A trim copy has no path, so its subtitle ends after the dash. The length drops fractions: a
    // part from 12.0 to 15.9 seconds counts as 3.
    const QString name = musicPath_.isEmpty() ? QString() : QFileInfo(musicPath_).fileName();
    return QStringLiteral("%1 - %2")
        .arg(TLSoundTitleRules::lengthText(static_cast<int64_t>(mediaStop_ - mediaStart_)), name);
}

QImage TLMusicView::backgroundImage()
{
    return keptLaneBackground([](TimelineDataSource& source, int64_t lane, bool selected) {
        return selected ? source.timelineSelectedMusicBackground(lane) : source.timelineNormalMusicBackground(lane);
    });
}

QImage TLMusicView::settingImage() const
{
    if (TimelineDataSource* source = dataSource()) {
        if (auto image = source->timelineImageForMusicSettingButton(laneIndex()))
            return *image;
    }
    return TLMediaView::settingImage();
}

QRectF TLMusicView::foregroundRect()
{
    QRectF r = atSelectedHeight(backGroundRect());
    r.setWidth(r.width() - TLConfig::musicBackgroundShadowXOffset());
    r.translate(0, TLConfig::musicBackgroundShadowYOffset());
    const double ox = TLConfig::musicForegroundOffsetX();
    const double oy = TLConfig::musicForegroundOffsetY();
    if (showForegroundImage())
        return fitForegroundIcon(r, ox, oy);
    // The offsets come off both sides: a 200 wide skin with an x offset of 5 leaves 190 for the
    // waveform, starting 5 in.
    return QRectF(r.x() + ox, r.y() + oy, r.width() - 2.0 * ox, r.height() - 2.0 * oy);
}

bool TLMusicView::needShowForground() const
{
    // The setting control takes the icon's place while the clip is selected.
    if (TLConfig::showSettingForMusic())
        return showForegroundImage() && !isSelected();
    return showForegroundImage();
}

QRectF TLMusicView::titleRect()
{
    QRectF r = TLMediaView::titleRect();
    const double ox = TLConfig::musicForegroundOffsetX();
    r = QRectF(r.x() + ox, r.y(), r.width() - 2.0 * ox, r.height());
    // A text offset puts the strip at the clip's lower edge, held within the clip: a strip that
    // reached below it would run over the next lane.
    if (TLConfig::musicTextOffsetY() > 0.0f)
        r.moveTop(std::max(0.0, -static_cast<double>(TLConfig::musicTextOffsetY())));
    // Without the start time the strip keeps to the text it holds; a trim copy's strip holds no
    // text, so that its end time stays at its right end.
    if (showSubTitle() && !(showStartTime() && timesShown())) {
        const double natural = QFontMetricsF(textFont()).horizontalAdvance(subTitleString());
        // The strip only shrinks: text 80 wide cuts a 120 wide strip to 80, while text 150 wide
        // leaves it at 120.
        if (natural < r.width())
            r.setWidth(natural);
    }
    return r;
}

QRectF TLMusicView::settingButtonRect()
{
    TimelineDelegate* d = delegate();
    if (!d || !d->timelineRespondsTo(TLDelegateRequest::MusicPopupMenuButton))
        return TLMediaView::settingButtonRect();
    const QSizeF p = customPopUpButton_ ? QSizeF(customPopUpButton_->size()) : QSizeF();
    const QRectF f = frame();
    return QRectF(f.x() + 10.0, f.y() + f.height() - 10.0 - p.height(), p.width(), p.height());
}

// A delegate with its own pop-up takes the first branch, otherwise the built-in button is used. In
// both, hiding is tested before the running preview, so a control can be taken away while the
// preview runs but not brought up.
void TLMusicView::setIsSelected(bool selected)
{
    TLMediaView::setIsSelected(selected);
    // A move or trim copy shows no control.
    if (isTemporary())
        return;
    TimelineDelegate* d = delegate();
    TLTimeLineView* root = tlView();
    TimelineDataSource* source = dataSource();
    const bool running = source && source->timelineIsRunning();
    if (d && d->timelineRespondsTo(TLDelegateRequest::MusicPopupMenuButton)) {
        if (!TLConfig::showSettingForMusic())
            return;
        if (!customPopUpAsked_) {
            // The flag is set before the answer is known, so a delegate that gives no pop-up is
            // asked once and not at each selection.
            customPopUpAsked_ = true;
            customPopUpButton_ = d->timelineMusicPopupMenuButton();
            if (customPopUpButton_) {
                customPopUpButton_->setParent(root);
                customPopUpButton_->hide();
            }
        }
        if (!customPopUpButton_)
            return;
        if (!selected || !root) {
            customPopUpButton_->hide();
            return;
        }
        if (running)
            return;
        // The button stands on the root view: the clip's own rectangle moves to the clip's place.
        const QRectF r = settingButtonRect().translated(frame().x(), frame().y());
        customPopUpButton_->setGeometry(YUpPainter::flipped(r, root->height()).toRect());
        // The clip has to be wider than the pop-up: one 60 wide is not shown on a clip of 60.
        if (frame().width() > r.width()) {
            customPopUpButton_->show();
            root->showSlider();
        }
        return;
    }
    // The button is built once, on the first selection change with a root view, and kept for later
    // ones. The QPointer that takes it from release() owns nothing, so the destructor deletes it.
    if (!settingButton_ && root) {
        settingButton_ = NSViewCategory::createPopupButtonWithImage(settingImage(), settingButtonRect(), {}, root,
                                                                    nullptr)
                             .release();
        settingButton_->hide();
        QObject::connect(settingButton_->menu(), &QMenu::triggered,
                         [this](QAction* action) { popupButtonClick(action->text()); });
    }
    if (!settingButton_ || !TLConfig::showSettingForMusic())
        return;
    if (!selected) {
        settingButton_->hide();
        return;
    }
    if (running)
        return;
    QMenu* menu = settingButton_->menu();
    // Clearing first keeps the menu at one entry however often the clip is selected, with its
    // title looked up afresh.
    menu->clear();
    menu->addAction(trimTitle());
    const QRectF r = settingButtonRect().translated(frame().x(), frame().y());
    // The clip's rectangles count y upwards from the bottom, while Qt widgets count it downwards
    // from the top, so the root's height is needed to convert.
    settingButton_->setGeometry(YUpPainter::flipped(r, root->height()).toRect());
    settingButton_->show();
    root->showSlider();
}

bool TLMusicView::settingButtonVisible() const
{
    if (customPopUpButton_)
        return customPopUpButton_->isVisibleTo(customPopUpButton_->parentWidget());
    return settingButton_ && settingButton_->isVisibleTo(settingButton_->parentWidget());
}

QStringList TLMusicView::settingMenuTitles() const
{
    QStringList titles;
    if (settingButton_) {
        for (QAction* action : settingButton_->menu()->actions())
            titles << action->text();
    }
    return titles;
}

void TLMusicView::settingButtonClick()
{
    TimelineDelegate* d = delegate();
    if (d && trackView())
        d->timelineEditMusicAtIndex(indexAtTrackView(), trackView()->trackIndex());
}

// The button's menu holds a single entry, so the title need not be compared: a click on it can
// only mean trim.
void TLMusicView::popupButtonClick(const QString& title)
{
    (void)title;
    settingButtonClick();
}

void TLMusicView::mouseDoubleClick()
{
    if (!tlView() || !tlView()->enabled())
        return;
    if (TimelineDataSource* source = dataSource(); source && source->timelineIsRunning())
        return;
    settingButtonClick();
}

std::unique_ptr<QMenu> TLMusicView::menuForEvent() const
{
    if (!TLConfig::usePopupMenu())
        return nullptr;
    auto menu = std::make_unique<QMenu>();
    QAction* item = menu->addAction(trimTitle());
    // The entry calls a method that is not const, hence the cast. The lambda keeps a bare pointer
    // to this clip, so the clip must outlive the menu, which the caller owns.
    auto* self = const_cast<TLMusicView*>(this);
    QObject::connect(item, &QAction::triggered, [self] { self->settingButtonClick(); });
    return menu;
}

void TLMusicView::beginDragged()
{
    setShowStartTime(false);
    setShowEndTime(false);
    setShowSubTitle(false);
    setShowForegroundImage(false);
    setIsSelected(false);
}

// The times and the icon return by the current settings, not by their state before the drag, and
// the clip ends up selected whether or not it was before.
void TLMusicView::endDragged()
{
    setShowStartTime(TLConfig::showMusicTime());
    setShowEndTime(TLConfig::showMusicTime());
    setShowSubTitle(true);
    setIsSelected(true);
    setShowForegroundImage(TLConfig::showMusicForeground());
}

void TLMusicView::observeValue(const QString& key, mv::Observable& object, const mv::Change& change)
{
    (void)object;
    const bool start = key == QLatin1String("soundStart");
    const bool stop = key == QLatin1String("soundStop");
    if (!start && !stop && key != QLatin1String("trackStart") && key != QLatin1String("duration"))
        return;
    // The pointer form of any_cast gives null for a value of another type instead of throwing; the
    // seconds then stay as they were, but the lane is still refreshed.
    const double* seconds = std::any_cast<double>(&change.newValue);
    const std::optional<double> value = seconds ? std::optional<double>(*seconds) : std::nullopt;
    mv::runOnMainThread(
        [this, start, stop, value] {
            if (start && value)
                mediaStart_ = *value;
            else if (stop && value)
                mediaStop_ = *value;
            // The clip takes its new place and length on its lane.
            if (TLTrackView* lane = trackView()) {
                if (const int64_t index = lane->indexOfClipView(this); index != mv::kNotFound)
                    lane->refreshSubviewAtIndex(index);
            }
        },
        true);
}

void TLMusicView::drawForeground(YUpPainter& painter)
{
    if (!TLConfig::showAudioWaveasForground()) {
        TLMediaView::drawForeground(painter);
        return;
    }
    drawWaveform(painter);
}

void TLMusicView::drawWaveform(YUpPainter& painter)
{
    if (waveValue_.empty())
        return;
    const QRectF r = foregroundRect().translated(frame().x(), frame().y());
    // The window picks the samples of the used part. Its first + count must stay within the stored
    // samples, because sample below indexes the vector without a check.
    const auto window = TLSoundTitleRules::waveWindow(mediaStart_, mediaStop_,
                                                      static_cast<double>(TLConfig::audioWaveSamples()),
                                                      countOfRandomValue());
    if (window.count <= 0 || window.first < 0)
        return;
    const QColor mainColour = TLConfig::audioWaveMainColor().value_or(QColor(90, 140, 200));
    const QColor subColour = TLConfig::audioWaveSubColor().value_or(QColor(40, 80, 140));
    const auto step = static_cast<float>(r.width() / static_cast<double>(window.count));
    auto sample = [&](int64_t i) { return waveValue_[static_cast<size_t>(window.first + i)] / 255.0; };
    if (TLConfig::audioWaveStyle() != 0) {
        const auto cell = static_cast<float>(r.height() / 10.0);
        if (cell <= 0.0f)
            return;
        for (int64_t i = 0; i < window.count; ++i) {
            // Each column is a stack of blocks, each a tenth of the height. At height 50 a cell is
            // 5; a sample of 128 reaches 25 after the cut to a whole number, so it gets 5 blocks.
            // A silent sample still gets one.
            const auto m = static_cast<double>(static_cast<int64_t>(sample(i) * r.height())) / cell;
            const auto blocks = static_cast<int64_t>(std::max(1.0, m));
            for (int64_t j = 0; j < blocks; ++j) {
                const QRectF block(r.x() + static_cast<double>(i) * step, r.y() + static_cast<double>(j) * cell,
                                   step - 2.0, cell - 2.0);
                // The topmost block of a column takes the second colour, and the 2 taken off each
                // side length leaves gaps.
                painter.fillRect(block, j == blocks - 1 ? subColour : mainColour);
            }
        }
        return;
    }
    const double half = r.height() / 2.0;
    const double mid = r.y() + half;
    QPainterPath path;
    // The outline runs along the upper edge and back along the lower one. At height 40 a sample of
    // 255 reaches 20 to either side of the middle. From the second sample on, the upper edge keeps
    // at least 1 above it, so silence still shows as a thin line.
    path.moveTo(r.x(), mid + sample(0) * half);
    for (int64_t i = 1; i < window.count; ++i)
        path.lineTo(r.x() + static_cast<double>(i) * step, mid + std::max(1.0, sample(i) * half));
    for (int64_t i = window.count - 1; i >= 0; --i)
        path.lineTo(r.x() + static_cast<double>(i) * step, mid - sample(i) * half);
    path.closeSubpath();
    painter.fillPath(path, mainColour);
    QPainter& p = painter.painter();
    p.save();
    p.setPen(QPen(subColour, 1.0));
    p.setBrush(Qt::NoBrush);
    // The outline goes through the plain QPainter, which counts y downwards. These two calls turn
    // y into height - y, so 40 on a painter 300 high lands at 260; save and restore keep the flip
    // from later drawing.
    p.translate(0, painter.height());
    p.scale(1, -1);
    p.drawPath(path);
    p.restore();
}
