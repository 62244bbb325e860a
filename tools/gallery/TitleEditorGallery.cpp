/*
 * Pictures the title editor over a painted backdrop, and then its font picker. editorOverPreview()
 * paints the backdrop from the title's present position, font and texts and renders the editor's
 * child widgets on top, so a picture taken after a drag or typing shows the title as it then is.
 * The sheet runs as one sequence: the two-line editor stays open while a second one shows a
 * one-line title, and is used again for the picker.
 */
#include "TitleEditorGallery.h"

#include <JYConfig.h>
#include <KDTitle.h>
#include <QApplication>
#include <QLineEdit>
#include <QLinearGradient>
#include <QListWidget>
#include <QPainter>
#include <QuartzManager.h>
#include <TitleEditRules.h>
#include <UserDefaults.h>
#include <ZNSubTitleEditWindowController.h>

namespace {

// A stand-in for the preview's picture: an evening sky with the title's two lines drawn where
// the title lies, in its font.
QImage previewPicture(QSize size, const KDTitle& title)
{
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&picture);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(0x1d, 0x3b, 0x6b));
    sky.setColorAt(0.65, QColor(0xd9, 0x8a, 0x4e));
    sky.setColorAt(1, QColor(0x3a, 0x2a, 0x22));
    painter.fillRect(picture.rect(), sky);
    // Title positions are fractions with y counted from the bottom, while widget pixels count from
    // the top: (0.5, 0.3) on 640 x 360 becomes x 320, y 252.
    const QPointF at(title.position().x() * size.width(), (1.0 - title.position().y()) * size.height());
    QFont font(title.fontName());
    // The font size is taken as a percentage of the height: 10 on 360 px gives 36 px, and results
    // under 8 are raised to 8.
    font.setPixelSize(std::max<int>(8, static_cast<int>(title.fontSize() * size.height() / 100)));
    painter.setFont(font);
    painter.setPen(Qt::white);
    // Measured before the font shrinks, so both lines get boxes of equal height, one ending and
    // the other starting at the title's y.
    const int line = QFontMetrics(font).height();
    painter.drawText(QRectF(at.x() - 300, at.y() - line, 600, line), Qt::AlignCenter, title.mainText());
    font.setPixelSize(font.pixelSize() * 6 / 10);
    painter.setFont(font);
    painter.drawText(QRectF(at.x() - 300, at.y(), 600, line), Qt::AlignCenter, title.subText());
    return picture;
}

// The editor window's own drawing laid over the picture beneath it.
QImage editorOverPreview(ZNSubTitleEditWindowController& editor, const KDTitle& title)
{
    QImage picture = previewPicture(editor.window()->size(), title);
    QPainter painter(&picture);
    // The panel's own drawing, without a window background of its own.
    editor.window()->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    return picture;
}

KDTitlePtr twoLineTitle()
{
    auto title = std::make_shared<KDTitle>();
    const auto templates = QuartzManager::subtitleQuartzResourceManager();
    QString name = QStringLiteral("Lower Third");
    for (const QString& category : templates->category()) {
        for (const QString& candidate : templates->quartzNamesByType(category).value_or(QStringList())) {
            // Keeps the first name that has two texts: once name has two, the test fails for the
            // rest. Lower Third itself stays if it has two, and also if no template does.
            if (templates->textCountByName(name) != 2 && templates->textCountByName(candidate) == 2)
                name = candidate;
        }
    }
    title->setQuartzName(name);
    title->initTitleFontNameSizeAndPosition();
    title->setTextArray({ QStringLiteral("Summer at the Lake"), QStringLiteral("August 2026") });
    // Set after the init call, so that this position is the one that stays.
    title->setPosition(QPointF(0.5, 0.3));
    return title;
}

} // namespace

GallerySheet titleEditorSheet()
{
    mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>());
    GallerySheet sheet(QStringLiteral("ZNSubTitleEditWindowController"));
    const KDTitlePtr title = twoLineTitle();

    // The editor lies over the preview, in the preview's box.
    QWidget box;
    box.setAttribute(Qt::WA_DontShowOnScreen);
    box.resize(640, 360);
    auto* preview = new QWidget(&box);
    preview->setGeometry(0, 0, 640, 360);
    box.show();
    ZNSubTitleEditWindowController editor;
    editor.editTitle(title, preview);
    QApplication::processEvents();
    sheet.add(QStringLiteral("two-line title over a 640 x 360 preview"), editorOverPreview(editor, *title));

    // The title dragged up and its second line typed anew.
    editor.subTitleDragged(QPointF(320, 250));
    editor.title2Field()->setText(QStringLiteral("A week of sun"));
    // setText() does not emit textEdited as typing does, so the editor is told of the change
    // directly.
    editor.controlTextDidChange(editor.title2Field());
    sheet.add(QStringLiteral("dragged up, second line typed"), editorOverPreview(editor, *title));

    auto oneLine = std::make_shared<KDTitle>();
    oneLine->setQuartzName(QStringLiteral("Centered Fade"));
    oneLine->initTitleFontNameSizeAndPosition();
    oneLine->setTextArray({ QStringLiteral("The End") });
    ZNSubTitleEditWindowController single;
    preview->setGeometry(0, 0, 480, 270);
    single.editTitle(oneLine, preview);
    QApplication::processEvents();
    sheet.add(QStringLiteral("one line, 480 x 270"), editorOverPreview(single, *oneLine));

    editor.changeTitleFont();
    if (ZNFontPickerController* picker = editor.fontPickr()) {
        picker->setAttribute(Qt::WA_DontShowOnScreen);
        QApplication::processEvents();
        sheet.add(QStringLiteral("font picker on the title's font"), *picker);
        picker->fontNameTableView()->setCurrentRow(0);
        // Rows count from 0 and sizes from 1, so row 47 is size 48.
        picker->fontSizeTableView()->setCurrentRow(47);
        picker->fontColorWell()->pick(QColor(0xf2, 0xc1, 0x4e));
        sheet.add(QStringLiteral("first family, 48, gold"), *picker);
        picker->close();
    }
    editor.close();
    single.close();
    return sheet;
}
