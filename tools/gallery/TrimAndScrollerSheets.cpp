/*
 * Builds six sheets that show trim, slider, overlay, scroller and table header controls in their
 * states. A sheet function takes a skin, a callback from image name to picture, sets up its
 * control and then alternates between changing it and adding a picture, so later pictures build on
 * earlier steps. trimAndScrollerSheets() hands out named makers that hold the skin; a sheet is
 * built when its maker is called.
 */
#include "TrimAndScrollerSheets.h"

#include <KDConstHeightView.h>
#include <KDTrimView.h>
#include <OVQTableHeaderCornerView.h>
#include <OVQTableHeaderView.h>
#include <VRConverWin.h>
#include <VRCustomScroller.h>
#include <VRCutSlider.h>
#include <VRLabel.h>
#include <VRScroller.h>
#include <VRView.h>

#include <QCoreApplication>
#include <QStandardItemModel>

namespace {

using Skin = std::function<QImage(const char*)>;

GallerySheet trimViewSheet(const Skin& skin)
{
    GallerySheet sheet(QStringLiteral("KDTrimView"));
    KDTrimView plain(QSize(320, 40));
    plain.model().setRightPosition(0.7F);
    plain.model().setLeftPosition(0.2F);
    plain.model().setCurrentPosition(0.45F);
    sheet.add(QStringLiteral("default images"), plain);

    KDTrimView view(QSize(320, 40));
    KDTrimModel& model = view.model();
    model.setBackgound(skin("ME_Trim_Background.png"));
    model.setForgound(skin("ME_Trim_Foreground.png"));
    model.setLeftButtonNormal(skin("ME_Left_Cut_Normal.png"));
    model.setLeftButtonSelected(skin("ME_Left_Cut_Click.png"));
    model.setRightButtonNormal(skin("ME_Right_Cut_Normal.png"));
    model.setRightButtonSelected(skin("ME_Right_Cut_Click.png"));
    model.setSliderNormal(skin("ME_Slider_Normal.png"));
    model.setSliderSelected(skin("ME_Slider_Click.png"));
    model.setTrimButtonPosition(1);
    sheet.add(QStringLiteral("whole file"), view);
    model.setRightPosition(0.8F);
    model.setLeftPosition(0.25F);
    model.setCurrentPosition(0.5F);
    sheet.add(QStringLiteral("trimmed, play-head inside"), view);
    // The handle's rectangle is asked for after the positions were set, so the press lands where
    // the handle now lies. No release follows: the next press goes to the slider, and
    // restoreNormalState() ends the pressed look.
    model.mouseDown(model.leftButtonRect().center());
    sheet.add(QStringLiteral("left handle grabbed"), view);
    model.mouseDown(model.sliderRect().center());
    sheet.add(QStringLiteral("play-head grabbed"), view);
    model.restoreNormalState();
    // The left edge was set to 0.25 and the right is now asked to go to 0.1, past it. With a span
    // of at least 0.3 the right edge can be no lower than 0.25 + 0.3 = 0.55 while the left stays
    // put.
    model.setMinValue(0.3F);
    model.setRightPosition(0.1F);
    sheet.add(QStringLiteral("minimum span"), view);
    return sheet;
}

GallerySheet cutSliderSheet(const Skin& skin)
{
    GallerySheet sheet(QStringLiteral("VRCutSlider"));
    VRCutSlider bare(QRect(0, 0, 320, 80));
    // The values are current time, cut start, cut end and total: 30 s in a file of 100 s, cut from
    // 20 s to 80 s.
    bare.initTotalTimeValue(30, 20, 80, 100);
    sheet.add(QStringLiteral("no images: fallbacks"), bare);

    VRCutSlider slider(QRect(0, 0, 320, 80));
    slider.setLeftCutNormal(skin("ME_LeftCut_Normal.png"));
    slider.setLeftCutPress(skin("ME_LeftCut_Click.png"));
    slider.setRightCutNormal(skin("ME_RightCut_Normal.png"));
    slider.setRightCutPress(skin("ME_RightCut_Click.png"));
    slider.setCursorNormal(skin("ME_Down_Normal.png"));
    slider.setCursorPress(skin("ME_Down_Click.png"));
    slider.setPrgStartBg(skin("FullCtrlPrgLeftBg.png"));
    slider.setPrgMidBg(skin("FullCtrlPrgMiddleBg.png"));
    slider.setPrgEndBg(skin("FullCtrlPrgRightBg.png"));
    slider.setPrgStartFg(skin("FullCtrlPrgLeftFg.png"));
    slider.setPrgMidFg(skin("FullCtrlPrgMiddleFg.png"));
    slider.setPrgEndFg(skin("FullCtrlPrgRightFg.png"));
    slider.initTotalTimeValue(100);
    sheet.add(QStringLiteral("whole file"), slider);
    slider.initTotalTimeValue(50, 20, 80, 100);
    slider.setCurrentTime(50);
    sheet.add(QStringLiteral("cut 20 s to 80 s, at 50 s"), slider);
    slider.seekAtPoint({120, 20});
    sheet.add(QStringLiteral("cursor pressed"), slider);
    return sheet;
}

// Answers the controls of the full-screen overlay: a panel, a play button, a progress bar and
// two time labels.
class OverlayControls final : public VRConvertWinViewDataSource {
public:
    explicit OverlayControls(const Skin& skin)
        : skin_(skin)
    {
    }
    QWidget* backgroundView(VRConverWinView*) override
    {
        // Like the other answers here, this makes a new widget without a parent and keeps no
        // pointer to it, so the window that asks has to take it over.
        auto* panel = new VRView;
        panel->setGeometry(0, 0, 420, 64);
        panel->setBackGroundImage(skin_("FullBg.png"));
        return panel;
    }
    QWidget* playController(VRConverWinView*) override
    {
        auto* play = new VRView;
        play->setGeometry(12, 16, 32, 32);
        play->setBackGroundImage(skin_("FullCtrlPlayNormal.png"));
        return play;
    }
    QWidget* voiceLogoController(VRConverWinView*) override
    {
        auto* sound = new VRView;
        sound->setGeometry(384, 22, 20, 20);
        sound->setBackGroundImage(skin_("FullCtrlVoiceLogoNormal.png"));
        return sound;
    }
    QWidget* progressController(VRConverWinView*) override
    {
        auto* progress = new KDConstHeightView;
        // The image comes first because the bar's height is read from it.
        progress->setImage(skin_("FullCtrlPrgMiddleFg.png"));
        progress->setGeometry(110, 29, 200, progress->image().height());
        return progress;
    }
    QWidget* leftLabelController(VRConverWinView*) override { return label(QStringLiteral("00:42"), 56); }
    // The parts sit side by side in the 420 px panel: play 12 to 44, left label 56 to 108, bar 110
    // to 310, right label 318 to 370, sound 384 to 404.
    QWidget* rightLabelController(VRConverWinView*) override { return label(QStringLiteral("-02:18"), 318); }

private:
    QWidget* label(const QString& text, int x) const
    {
        auto* label = new VRLabel;
        label->setGeometry(x, 22, 52, 20);
        label->setTextColor(Qt::white);
        label->setTextTitle(text);
        return label;
    }
    Skin skin_;
};

GallerySheet overlaySheet(const Skin& skin)
{
    GallerySheet sheet(QStringLiteral("VRConverWin"));
    OverlayControls controls(skin);
    VRConvertWinViewDelegate delegate;
    VRConverWin* win = VRConverWin::showConverWinAsChildWithFrame(QRect(0, 0, 420, 64), &controls, &delegate, true,
                                                                 nullptr);
    sheet.add(QStringLiteral("transport controls"), *win);
    // The window was given the addresses of controls and delegate, which die with this function,
    // so it must go first. sendPostedEvents() carries out pending deferred deletes now instead of
    // leaving them to the event loop.
    VRConverWin::destrayConverWin();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return sheet;
}

void scrollTo(QScrollBar& scroller, QSize size, int value)
{
    scroller.resize(size);
    // The range must precede the value: a QScrollBar starts with 0 to 99 and would clamp 300 to
    // 99. A page of 100 in a range of 300 makes the knob a quarter of the slot by Qt's usual rule,
    // 100 / (300 + 100).
    scroller.setRange(0, 300);
    scroller.setPageStep(100);
    scroller.setValue(value);
}

GallerySheet customScrollerSheet(const Skin& skin)
{
    GallerySheet sheet(QStringLiteral("VRCustomScroller"));
    // The parent is declared first so that the scroller is destroyed before it; a parent that died
    // first would delete a child that lives on the stack.
    QWidget window;
    VRCustomScroller scroller(&window);
    scroller.setBgHorKnobImage(skin("TL_Scroller_Background.png"));
    scroller.setFgHorKnobImage(skin("TL_Scroller_Foreground.png"));
    scroller.setBgVerKnobImage(skin("TL_Scroller_Background2.png"));
    scroller.setFgVerKnobImage(skin("TL_Scroller_Foreground2.png"));
    scrollTo(scroller, QSize(300, 12), 0);
    sheet.add(QStringLiteral("horizontal, at the start"), scroller);
    scrollTo(scroller, QSize(300, 12), 300);
    sheet.add(QStringLiteral("horizontal, at the end"), scroller);
    // No orientation is set: the scroller is made to stand by its size, 12 x 160 being higher than
    // wide.
    scrollTo(scroller, QSize(12, 160), 100);
    sheet.add(QStringLiteral("vertical"), scroller);
    scroller.setXDetal(-3);
    sheet.add(QStringLiteral("vertical, knob moved"), scroller);
    return sheet;
}

GallerySheet scrollerSheet(const Skin& skin)
{
    GallerySheet sheet(QStringLiteral("VRScroller"));
    QWidget window;
    VRScroller scroller(&window);
    scrollTo(scroller, QSize(9, 160), 100);
    // Added before the images are set, which is what brings out the fallback.
    sheet.add(QStringLiteral("no images: system slot"), scroller);
    scroller.setVScrollerBg(skin("OVQ_VScroller_Background.png"));
    scroller.setVScrollerFg(skin("OVQ_VScroller_Foreground.png"));
    sheet.add(QStringLiteral("vertical"), scroller);
    scroller.setHScrollerBg(skin("KD_HScrollerBK.png"));
    scroller.setHScrollerFg(skin("KD_HScroller.png"));
    scrollTo(scroller, QSize(240, 11), 250);
    sheet.add(QStringLiteral("horizontal"), scroller);
    return sheet;
}

GallerySheet tableHeaderSheet(const Skin& skin)
{
    GallerySheet sheet(QStringLiteral("OVQTableHeaderCell"));
    // A header needs columns alone, so the model has no rows; three sections of 120 px fill the
    // width of 360.
    QStandardItemModel model(0, 3);
    model.setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Duration"), QStringLiteral("Date")});
    OVQTableHeaderView header;
    header.setModel(&model);
    header.setDefaultSectionSize(120);
    header.resize(360, 20);
    OVQTableHeaderCell& cell = header.headerCell();
    cell.setBackgroundImage(skin("tableheadercell_background.png"));
    cell.setSelectedOffImage(skin("tableheadercell_off.png"));
    cell.setSelectedOnImage(skin("tableheadercell_on.png"));
    cell.setLineImage(skin("tableheadercell_line.png"));
    cell.setSortUpImage(skin("tableheadercell_up.png"));
    cell.setSortDownImage(skin("tableheadercell_down.png"));
    cell.setTextColor(QColor(0xdd, 0xdd, 0xdd));
    header.show();
    sheet.add(QStringLiteral("unsorted"), header);
    header.setSortIndicatorShown(true);
    // Sections count from 0: 1 is Duration, 2 is Date. With no rows to sort, just the header's
    // look changes.
    header.setSortIndicator(1, Qt::AscendingOrder);
    sheet.add(QStringLiteral("sorted by duration, ascending"), header);
    header.setSortIndicator(2, Qt::DescendingOrder);
    sheet.add(QStringLiteral("sorted by date, descending"), header);

    OVQTableHeaderCornerView corner;
    corner.resize(21, 20);
    corner.setBlackgroundImage(skin("tableheaderview_corner.png"));
    sheet.add(QStringLiteral("corner"), corner);
    return sheet;
}

} // namespace

std::vector<GallerySheetMaker> trimAndScrollerSheets(std::function<QImage(const char*)> skin)
{
    // The makers capture the skin by value, since they are called after this function has returned
    // and its parameter is gone.
    return {
        {QStringLiteral("KDTrimView"), [skin] { return trimViewSheet(skin); }},
        {QStringLiteral("VRCutSlider"), [skin] { return cutSliderSheet(skin); }},
        {QStringLiteral("VRConverWin"), [skin] { return overlaySheet(skin); }},
        {QStringLiteral("VRCustomScroller"), [skin] { return customScrollerSheet(skin); }},
        {QStringLiteral("VRScroller"), [skin] { return scrollerSheet(skin); }},
        {QStringLiteral("OVQTableHeaderCell"), [skin] { return tableHeaderSheet(skin); }},
    };
}
