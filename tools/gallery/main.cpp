// montavio-gallery: draws every control of the skinned-control library in each of its states,
// one PNG per control, from the skin's own images.
//   montavio-gallery DIR   writes DIR/<Control>.png; fails when a skin image is missing or a
//                          state draws nothing
//   montavio-gallery --screen WxH DIR
//                          writes DIR/Screen-WxH.png: the program's windows on a screen of that
//                          size, the main window as the program lays it out there and each
//                          editor and window in its place
#include "DocumentGallery.h"
#include "ButtonSliderSheets.h"
#include "GallerySheet.h"
#include "MenuAndWindowSheets.h"
#include "TimelineGallery.h"
#include "SoundTitleLaneGallery.h"
#include "ListControlsGallery.h"
#include "TrimAndScrollerSheets.h"
#include "StoryboardGallery.h"
#include "LaneGallery.h"
#include "TimelineControllerGallery.h"
#include "FullScreenControlsGallery.h"
#include "ExportGallery.h"
#include "MainWindowGallery.h"
#include "EditToolBarGallery.h"
#include "EditorOpeningGallery.h"
#include "VideoLaneGallery.h"
#include "DurationPanelGallery.h"
#include "ProgramMenusGallery.h"
#include "TitleClipGallery.h"
#include "ClipveilGallery.h"
#include "TitleEditorGallery.h"
#include "KenBurnsGallery.h"
#include "RecordWindowGallery.h"
#include "UploadGallery.h"
#include "PreferencesGallery.h"
#include "ScreenGallery.h"
#include "TrimEditorGallery.h"

#include <KDConstHeightView.h>
#include <KDConstWidthView.h>
#include <KDCustomCell.h>
#include <KDCustomView.h>
#include <KDNinePartImageView.h>
#include <KDSkin.h>
#include <NSImageDraw.h>
#include <ProgramLook.h>
#include <VRCommon.h>
#include <VRLabel.h>
#include <VRSecureTextField.h>
#include <VRTextField.h>
#include <VRView.h>
#include <YUpPainter.h>

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>

namespace {

// Filled by skin() while the sheets are drawn and read at the end of main, where a single entry is
// enough to fail the run.
QStringList missingImages;

QImage skin(const char* name)
{
    const QString fileName = QString::fromLatin1(name);
    QImage image = KDSkin::imageNamed(fileName);
    // A missing image is noted once, however often it is asked for. The null image is still
    // returned, so the drawing goes on and one run can report all the names it lacks.
    if (image.isNull() && !missingImages.contains(fileName))
        missingImages << fileName;
    return image;
}

// A picture drawn in y-up coordinates on the gallery's ground.
QImage canvas(QSize size, const std::function<void(YUpPainter&)>& draw)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0x24, 0x25, 0x28));
    QPainter painter(&image);
    // The height is needed to turn the coordinates over: on a canvas 60 high, a y of 10 lies 10
    // above the lower edge, which is row 50 of the image.
    YUpPainter yUp(painter, size.height());
    draw(yUp);
    return image;
}

GallerySheet viewSheet()
{
    GallerySheet sheet(QStringLiteral("VRView"));
    // The parent is declared before its child, here and in the sheets below. The child on the
    // stack is then destroyed first and takes itself off the parent; the other way round the
    // parent would try to delete it.
    QWidget window;
    VRView view(&window);
    view.resize(160, 60);
    // One view goes through all the states and keeps what was set before, so moving a state
    // changes those after it.
    view.setBackGroundImage(skin("App_Background.png"));
    sheet.add(QStringLiteral("skin background"), view);
    view.setBackGroundImage(skin("FullBg.png"));
    sheet.add(QStringLiteral("full-screen panel"), view);
    // The image has to go before the plain colour can be shown.
    view.setBackGroundImage({});
    view.setBDrawBackground(true);
    view.setBackGroundColor(QColor(0x30, 0x50, 0x70));
    sheet.add(QStringLiteral("colour"), view);
    // No colour at all is a case of its own, different from a transparent one; the background is
    // still switched on from the state before.
    view.setBackGroundColor(std::nullopt);
    sheet.add(QStringLiteral("no colour: red"), view);
    view.resize(400, 36);
    view.setBackGroundImage(skin("ME_Volumn_Bg.png"));
    sheet.add(QStringLiteral("wide and low"), view);
    return sheet;
}

GallerySheet labelSheet()
{
    GallerySheet sheet(QStringLiteral("VRLabel"));
    QWidget window;
    VRLabel label(&window);
    label.resize(200, 28);
    label.setBackGroundImage(skin("ME_Time_BK.png"));
    label.setTextTitle(QStringLiteral("Left aligned"));
    sheet.add(QStringLiteral("left"), label);
    label.setTextAlignment(VRLabel::kAlignCenter);
    label.setTextTitle(QStringLiteral("Centred"));
    sheet.add(QStringLiteral("centre"), label);
    label.setTextAlignment(VRLabel::kAlignRight);
    label.setTextTitle(QStringLiteral("Right aligned"));
    sheet.add(QStringLiteral("right"), label);
    label.setTextAlignment(VRLabel::kAlignCenter);
    label.setBDrawShadow(true);
    label.setTextColor(Qt::white);
    // The text comes from the program's own time formatter, so the sheet shows its format too.
    label.setTextTitle(VRCommon::formatTimeDescStr(3725));
    sheet.add(QStringLiteral("shadow, white"), label);
    label.setBDrawShadow(false);
    label.setTextColor(QColor(156, 156, 156));
    // Zero sets none of the alignments used above.
    label.setTextAlignment(0);
    label.setBUseDot(true);
    label.setTextTitle(QStringLiteral("A title far too long for the label it is shown in"));
    sheet.add(QStringLiteral("shortened"), label);
    // The same title and settings in a fifth of the width, to show how shortening copes with
    // hardly any room.
    label.resize(40, 28);
    sheet.add(QStringLiteral("shortened, narrow"), label);
    label.resize(200, 28);
    // With the dots off the same title is cut at the edge, which sets it apart from the two states
    // before.
    label.setBUseDot(false);
    sheet.add(QStringLiteral("too long, clipped"), label);
    return sheet;
}

GallerySheet textFieldSheet()
{
    GallerySheet sheet(QStringLiteral("VRTextField"));
    QWidget window;
    VRTextField field(&window);
    field.resize(200, 24);
    field.setBackgroundImage(skin("OVQSearchFiled.png"));
    sheet.add(QStringLiteral("empty"), field);
    field.setText(QStringLiteral("Holiday 2026"));
    sheet.add(QStringLiteral("text"), field);
    // The selection made here is still in place when the field is disabled for the next state.
    field.selectAll();
    field.setFocus();
    sheet.add(QStringLiteral("selected"), field);
    field.setEnabled(false);
    sheet.add(QStringLiteral("disabled"), field);
    // A second field is used because the first one keeps its skin image.
    VRTextField plain(&window);
    plain.resize(200, 24);
    plain.setText(QStringLiteral("No skin image"));
    sheet.add(QStringLiteral("without image"), plain);
    return sheet;
}

GallerySheet secureFieldSheet()
{
    GallerySheet sheet(QStringLiteral("VRSecureTextField"));
    QWidget window;
    VRSecureTextField field(&window);
    field.resize(200, 24);
    sheet.add(QStringLiteral("empty"), field);
    field.setText(QStringLiteral("secret"));
    sheet.add(QStringLiteral("password"), field);
    field.setEnabled(false);
    sheet.add(QStringLiteral("disabled"), field);
    return sheet;
}

GallerySheet constHeightSheet()
{
    GallerySheet sheet(QStringLiteral("KDConstHeightView"));
    QWidget window;
    KDConstHeightView view(&window);
    for (const char* name :
         {"Top_Bar.png", "Slider_Background.png", "Slider_Foreground.png", "TL_Scroller_Foreground.png"}) {
        view.setImage(skin(name));
        for (int width : {20, 30, 240}) {
            // The height is the image's own, so just the width is stretched. The image must be set
            // first, since the size is read back from the view. Four images in three widths give
            // 12 states.
            view.resize(width, view.image().height());
            sheet.add(QStringLiteral("%1, %2 wide").arg(QLatin1String(name)).arg(width), view);
        }
    }
    return sheet;
}

GallerySheet constWidthSheet()
{
    GallerySheet sheet(QStringLiteral("KDConstWidthView"));
    QWidget window;
    KDConstWidthView view(&window);
    for (const char* name : {"VSlider_Background.png", "VSlider_Foreground.png", "OVQ_VScroller_Foreground.png"}) {
        view.setImage(skin(name));
        for (int height : {30, 160}) {
            // The counterpart of the sheet above: the width is the image's own and the height
            // varies, which gives 3 x 2 = 6 states.
            view.resize(view.image().width(), height);
            sheet.add(QStringLiteral("%1, %2 high").arg(QLatin1String(name)).arg(height), view);
        }
    }
    return sheet;
}

GallerySheet ninePartSheet()
{
    GallerySheet sheet(QStringLiteral("KDNinePartImageView"));
    QWidget window;
    KDNinePartImageView view(&window);
    for (const char* name : {"TL_Image_Background.png", "TL_Image_Background_Selected.png", "TL_Sound_Background.png",
                             "TL_Title_Background_Selected.png", "TL_Trans_Normal.png"}) {
        view.setImage(skin(name));
        view.resize(180, 48);
        sheet.add(QLatin1String(name), view);
    }
    // The view still holds the last image of the loop and is made too narrow to draw it. The
    // caption below is compared word for word in main, where this one state may be blank; changing
    // it in one place alone makes the run fail.
    view.resize(2, 48);
    sheet.add(QStringLiteral("under 3 points: nothing"), view);
    return sheet;
}

GallerySheet drawingSheet()
{
    GallerySheet sheet(QStringLiteral("Drawing"));
    const QImage clip = skin("TL_Music_Background_Selected.png");
    const QImage bar = skin("Middle_Bar.png");
    const QImage track = skin("ME_Trim_Background.png");
    const QSize size(220, 60);
    // Leaves 10 on each side of the 220 x 60 canvas: 10 + 200 + 10 and 10 + 40 + 10.
    const QRectF frame(10, 10, 200, 40);
    // The lambdas capture by reference, which works because canvas() calls them before it returns.
    sheet.add(QStringLiteral("image: three-part"),
              canvas(size, [&](YUpPainter& p) { NSImageDraw::drawConstHeightAtFrame(p, bar, frame); }));
    sheet.add(QStringLiteral("image: nine-part"),
              canvas(size, [&](YUpPainter& p) { NSImageDraw::drawAtViewFrame(p, clip, frame); }));
    // The same call as in the state before with one more argument, so the two pictures can be
    // compared directly.
    sheet.add(QStringLiteral("image: nine-part at 0.3"),
              canvas(size, [&](YUpPainter& p) { NSImageDraw::drawAtViewFrame(p, clip, frame, 0.3); }));
    sheet.add(QStringLiteral("view: three-part"),
              canvas(size, [&](YUpPainter& p) { KDCustomView::drawConstHeightImage(p, bar, frame); }));
    // The frame is just 8 high, to show the frame drawing with very little height.
    sheet.add(QStringLiteral("view: player frame, low"), canvas(QSize(220, 24), [&](YUpPainter& p) {
                  KDCustomView::drawImageAtPlayerViewFrame(p, skin("ME_Background.png"), QRectF(10, 10, 200, 8));
              }));
    // Centred on the canvas: 17 + 6 + 17 = 40 across and 10 + 100 + 10 = 120 up.
    sheet.add(QStringLiteral("view: vertical"), canvas(QSize(40, 120), [&](YUpPainter& p) {
                  KDCustomView::drawConstWidthImage(p, skin("VSlider_Foreground.png"), QRectF(17, 10, 6, 100));
              }));
    sheet.add(QStringLiteral("cell: trim track"),
              canvas(size, [&](YUpPainter& p) { KDCustomCell::drawConstHeightImage(p, track, frame); }));
    sheet.add(QStringLiteral("centred"), canvas(QSize(60, 60), [&](YUpPainter& p) {
                  NSImageDraw::drawCenterAtFrame(p, skin("Slider_Normal.png"), QRectF(0, 0, 60, 60));
              }));
    // This state needs no canvas, as the call itself returns an image. scaled() ignores the
    // proportions by default, so the source is exactly 160 x 90 before its corners are cut.
    sheet.add(QStringLiteral("rounded copy"),
              NSImageDraw::roundCornersImageCornerRadius(skin("Lost.png").scaled(160, 90), 12));
    QFont font(QStringLiteral("DejaVu Sans"));
    // A size in pixels, not points, keeps the text equally high whatever resolution the screen
    // reports.
    font.setPixelSize(13);
    sheet.add(QStringLiteral("shadowed title, time text"), canvas(QSize(220, 30), [&](YUpPainter& p) {
                  KDCustomView::drawTitle(p, QStringLiteral("Clip  ") + KDCustomView::stringFromTimeValue(123456),
                                          QRectF(8, 4, 210, 22), Qt::white, Qt::black, font);
              }));
    return sheet;
}

// Every control image of the skin at its own size.
GallerySheet skinSheet(const QStringList& names)
{
    GallerySheet sheet(QStringLiteral("Skin control images"));
    // An image is fitted into 64 x 64 but grows to no more than twice its size: 20 x 10 becomes 40
    // x 20, and 200 x 100 becomes 64 x 32. The names come from the folder listing, so they are
    // loaded directly and not through skin().
    for (const QString& name : names)
        sheet.add(name, KDSkin::imageNamed(name).scaled(QSize(64, 64).boundedTo(KDSkin::imageNamed(name).size() * 2),
                                                        Qt::KeepAspectRatio));
    return sheet;
}

// The size asked for with --screen, or an empty size.
QSize screenArgument(int argc, char** argv)
{
    // Looks at the raw arguments because it is called before the application object exists.
    if (argc != 4 || QByteArray(argv[1]) != "--screen")
        return {};
    const QRegularExpressionMatch size = QRegularExpression(QStringLiteral("^(\\d+)x(\\d+)$")).match(QString::fromLatin1(argv[2]));
    // "1280x720" gives that size and "1280x" an empty one. A zero, or a number too large for an
    // int, which toInt turns into 0, also makes the size empty. The caller then takes the
    // arguments as those of the plain gallery and, as there are too many, prints the usage.
    return size.hasMatch() ? QSize(size.captured(1).toInt(), size.captured(2).toInt()) : QSize();
}

// The off-screen platform with one screen of the size: the program lays its windows out on it.
bool useScreen(QSize size, QTemporaryFile& configuration)
{
    // Opening gives the temporary file its name, which is needed for the platform setting below.
    if (!configuration.open())
        return false;
    configuration.write(QStringLiteral(R"({"screens": [{"name": "Screen", "x": 0, "y": 0, "width": %1, "height": %2,
                                          "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                            .arg(size.width())
                            .arg(size.height())
                            .toUtf8());
    // Closing writes out the text so that Qt can read it. The file itself stays until the caller's
    // object is destroyed.
    configuration.close();
    // Overwrites a platform the user has set, because the screen size can be given just to this
    // one. Qt reads the variable when the application object is made, so this has to come before
    // it.
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + configuration.fileName().toLocal8Bit()).constData(), 1);
    return true;
}

int drawScreen(QSize size, const QDir& out)
{
    const GallerySheet sheet = screenSheet(size);
    const QString path = out.filePath(QStringLiteral("Screen-%1x%2.png").arg(size.width()).arg(size.height()));
    // The save is tried only when no state is blank, so a screen that is not drawn whole leaves no
    // new file behind.
    if (!sheet.blankStates().isEmpty() || !sheet.render().save(path, "PNG")) {
        std::fprintf(stderr, "montavio-gallery: %s not drawn whole\n", qPrintable(path));
        return 1;
    }
    // Paths of written files go to stdout and problems to stderr, so a script can read the list by
    // itself.
    std::printf("%s\n", qPrintable(path));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const QSize screen = screenArgument(argc, argv);
    // Declared in main, ahead of the application, so that the file it holds is there when the
    // application starts and is removed after it.
    QTemporaryFile screenConfiguration;
    // An empty size means that no screen was asked for, and the description is skipped.
    if (!screen.isEmpty() && !useScreen(screen, screenConfiguration)) {
        std::fprintf(stderr, "montavio-gallery: cannot describe the screen\n");
        return 1;
    }
    // A platform chosen by the user is kept, and so is the one useScreen has just set. Without
    // either, the gallery runs where there is no display.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    if (!screen.isEmpty()) {
        // The screens show the windows as the program starts them, in its own look.
        ProgramLook::apply();
        const QDir out(app.arguments().at(3));
        // mkpath also succeeds when the folder is already there, so a second run into the same
        // folder works.
        if (!QDir().mkpath(out.path()))
            return 1;
        return drawScreen(screen, out);
    }
    const QStringList arguments = app.arguments();
    // The program name and the folder. Options that Qt handles itself are already taken out of
    // this list. Wrong usage ends with 2, failed drawing with 1.
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: montavio-gallery DIR | montavio-gallery --screen WxH DIR\n");
        return 2;
    }
    const QDir out(arguments[1]);
    if (!QDir().mkpath(out.path())) {
        std::fprintf(stderr, "montavio-gallery: cannot make %s\n", qPrintable(out.path()));
        return 1;
    }
    QStringList skinNames;
    // The folder of the skin is found through one image known by name, and the other images are
    // then listed from there. If it isn't found the list stays empty, which counts as a failure
    // after the loop.
    const QString skinImages = QFileInfo(KDSkin::imagePathNamed(QStringLiteral("Top_Bar.png"))).path();
    if (!skinImages.isEmpty())
        skinNames = QDir(skinImages).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);

    // Pairs of a file name and a function; nothing is drawn until the loop below calls it. The
    // lambdas pass skin on to makers that need it. The one for the skin images holds a reference
    // to skinNames, which lives as long as main does. Two equal names would write to the same PNG.
    std::vector<std::pair<QString, std::function<GallerySheet()>>> sheets {
        {QStringLiteral("VRView"), viewSheet},
        {QStringLiteral("VRLabel"), labelSheet},
        {QStringLiteral("VRTextField"), textFieldSheet},
        {QStringLiteral("VRSecureTextField"), secureFieldSheet},
        {QStringLiteral("KDConstHeightView"), constHeightSheet},
        {QStringLiteral("KDConstWidthView"), constWidthSheet},
        {QStringLiteral("KDNinePartImageView"), ninePartSheet},
        {QStringLiteral("Drawing"), drawingSheet},
        {QStringLiteral("VRImageBrowserView"), [] { return imageBrowserSheet(skin); }},
        {QStringLiteral("VRTreeView"), [] { return treeViewSheet(skin); }},
        {QStringLiteral("VRThumbImageTableView"), [] { return thumbStripSheet(skin); }},
        {QStringLiteral("SkinImages"), [&] { return skinSheet(skinNames); }},
        {QStringLiteral("DocumentMenus"), documentMenusSheet},
        {QStringLiteral("Timeline"), timelineSheet},
        {QStringLiteral("TLStoryBoardView"), storyboardSheet},
        {QStringLiteral("TLTrackView"), laneSheet},
        {QStringLiteral("TLAudioTrackView"), soundTitleLaneSheet},
        {QStringLiteral("EditToolBars"), editToolBarsSheet},
        {QStringLiteral("TLVideoTrackView"), videoLaneSheet},
    };
    // The order of this list is the order of drawing. Some makers change settings shared by the
    // whole program, such as the defaults store and the lane settings, and these stay in force for
    // the sheets that follow.
    appendMenuAndWindowSheets(sheets, skin);
    appendButtonAndSliderSheets(sheets, skin);
    // The returned list is a temporary that lives as long as the loop, so its makers can be moved
    // out instead of copied.
    for (GallerySheetMaker& maker : trimAndScrollerSheets(skin))
        sheets.push_back(std::move(maker));
    sheets.emplace_back(QStringLiteral("TimelineViewController"), timelineControllerSheet);
    sheets.push_back({QStringLiteral("FullScreenControls"), fullScreenControlsSheet});
    appendExportSheets(sheets);
    appendMainWindowSheets(sheets);
    sheets.emplace_back(QStringLiteral("TLSettingWindowController"), durationPanelSheet);
    appendProgramMenusSheets(sheets);
    sheets.emplace_back(QStringLiteral("TLTitleView"), titleClipSheet);
    appendClipveilSheets(sheets, skin);
    sheets.emplace_back(QStringLiteral("ZNSubTitleEditWindowController"), titleEditorSheet);
    sheets.emplace_back(QStringLiteral("KDKenBurnsView"), kenBurnsEditorSheet);
    sheets.emplace_back(QStringLiteral("QMRecordWindowController"), recordWindowSheet);
    sheets.emplace_back(QStringLiteral("EditorOpening"), editorOpeningSheet);
    appendUploadSheets(sheets);
    sheets.emplace_back(QStringLiteral("PreferencesWindowController"), preferencesSheet);
    appendTrimEditorSheets(sheets);
    int failures = 0;
    for (const auto& [name, make] : sheets) {
        // A sheet is made, checked, saved and dropped within one turn, so the pictures of all the
        // sheets are not in memory together.
        const GallerySheet sheet = make();
        QStringList blank = sheet.blankStates();
        // Takes out the one state that is meant to be empty, by its exact caption from the
        // nine-part sheet.
        blank.removeAll(QStringLiteral("under 3 points: nothing"));
        if (!blank.isEmpty()) {
            std::fprintf(stderr, "montavio-gallery: %s drew nothing in: %s\n", qPrintable(name),
                         qPrintable(blank.join(QStringLiteral(", "))));
            // The sheet is still saved, so the blank state can be looked at. If saving fails as
            // well, the same sheet counts twice.
            ++failures;
        }
        const QString path = out.filePath(name + QStringLiteral(".png"));
        if (!sheet.render().save(path, "PNG")) {
            std::fprintf(stderr, "montavio-gallery: cannot write %s\n", qPrintable(path));
            ++failures;
            // The path is not printed for a file that was not written, and the remaining sheets
            // are still tried.
            continue;
        }
        std::printf("%s\n", qPrintable(path));
    }
    // Checked after the loop together with the single missing images, so a skin that isn't found
    // is reported in the same message.
    if (skinNames.isEmpty())
        missingImages << QStringLiteral("(the skin's control images)");
    if (!missingImages.isEmpty()) {
        std::fprintf(stderr, "montavio-gallery: the skin lacks %s\n",
                     qPrintable(missingImages.join(QStringLiteral(", "))));
        // Missing images add one failure however many there are; the names are in the message.
        ++failures;
    }
    // The count is reduced to 0 or 1 because an exit status keeps just its low 8 bits: 256
    // failures returned as they are would read as success.
    return failures == 0 ? 0 : 1;
}
