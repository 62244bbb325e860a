/*
 * Draws the help bubble and lays a clickable link over words made invisible in its text. The
 * constructor builds the text view and the link button, and placeLink then finds where the font
 * put those words and moves the button there, again after each resize. Following the link opens
 * the package if it exists and posts the notification either way. The rectangles from HelpBubble
 * are y-up and are flipped with the view's height before use.
 */
#include "WJHelpView.h"

#include "HelpBubble.h"
#include "WJHelpViewDelegate.h"

#include <Log.h>
#include <NotificationCenter.h>
#include <YUpPainter.h>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextCursor>
#include <QTextEdit>
#include <QUrl>

#include <cmath>

namespace {

const QColor kBubbleGrey(232, 232, 232);
const QColor kLinkColour = QColor::fromRgbF(6 / 255.0f, 118 / 255.0f, 196 / 255.0f);

QFont helpFont()
{
    QFont font(QStringLiteral("Lucida Grande"));
    // A size in pixels does not vary with the screen's resolution setting, as one in points would.
    font.setPixelSize(12);
    return font;
}

} // namespace

WJHelpView::WJHelpView(QWidget* parent)
    : QWidget(parent)
    , installerPackagePath_(QCoreApplication::applicationDirPath() + QStringLiteral("/Tonwell.pkg"))
{
    // Keeps Qt from filling the background, so the area outside the bubble's path stays unpainted.
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::StrongFocus);
    resize(static_cast<int>(HelpBubble::kWidth), static_cast<int>(HelpBubble::kHeight));

    textView_ = new QTextEdit(this);
    textView_->setFrameShape(QFrame::NoFrame);
    textView_->setStyleSheet(QStringLiteral("QTextEdit { background: transparent; color: black; }"));
    textView_->viewport()->setAutoFillBackground(false);
    textView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    textView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    textView_->setFont(helpFont());
    textView_->setFocusPolicy(Qt::NoFocus);
    // Qt's default margin would shift the text inside the rectangle chosen for it.
    textView_->document()->setDocumentMargin(0);
    // The pop-up follows the pointer itself; the text only shows.
    textView_->setAttribute(Qt::WA_TransparentForMouseEvents);
    const HelpBubble::HelpText help = HelpBubble::helpText();
    textView_->setPlainText(help.text);
    QTextCursor clear(textView_->document());
    // Moving the cursor with the anchor kept selects the run: start 10 and length 5 select
    // positions 10 to 15.
    clear.setPosition(help.clearStart);
    clear.setPosition(help.clearStart + help.clearLength, QTextCursor::KeepAnchor);
    QTextCharFormat invisible;
    invisible.setForeground(QColor(Qt::transparent));
    // Merging changes the foreground alone, so the words keep their font and still take up the
    // space that the link covers.
    clear.mergeCharFormat(invisible);
    textView_->setReadOnly(true);

    downloadBtn_ = new QPushButton(HelpBubble::linkTitle(), this);
    downloadBtn_->setFlat(true);
    downloadBtn_->setFocusPolicy(Qt::NoFocus);
    downloadBtn_->setFont(helpFont());
    // Zero padding and margin make the title start at the button's left edge, which placeLink sets
    // to the x of the hidden words.
    downloadBtn_->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; padding: 0; "
                                               "margin: 0; text-align: left; color: %1; }")
                                    .arg(kLinkColour.name()));
    connect(downloadBtn_, &QPushButton::clicked, this, &WJHelpView::openDownloadUrl);
    // Places the link at once, since Qt holds back the resize event of a widget that is not yet
    // shown.
    placeLink();
}

void WJHelpView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeLink();
}

void WJHelpView::placeLink()
{
    // Both pointers are null until the constructor has made the children, and a resize may come
    // before that.
    if (!textView_ || !downloadBtn_)
        return;
    textView_->setGeometry(YUpPainter::flipped(HelpBubble::textRect(QSizeF(size())), height()).toRect());
    // The link stands over the invisible copy of its words, wherever the font lays them out; the
    // fixed place is where they lie in the font the text was written for.
    QTextDocument* document = textView_->document();
    // The lines must be broken at the width actually shown before the height and the link's place
    // are read from the document.
    document->setTextWidth(textView_->viewport()->width());
    // The text view grows downwards to hold its whole text.
    const int needed = static_cast<int>(std::ceil(document->size().height()));
    if (needed > textView_->height())
        textView_->resize(textView_->width(), needed);
    const int at = HelpBubble::helpText().clearStart;
    // The layout counts positions from the start of its block: position 120 in a block that begins
    // at 100 is 20.
    const QTextBlock block = document->findBlock(at);
    const QTextLayout* layout = block.layout();
    // A default QTextLine is invalid, so a missing layout and a position without a line both take
    // the fixed place below.
    const QTextLine line = layout ? layout->lineForTextPosition(at - block.position()) : QTextLine();
    if (!line.isValid()) {
        downloadBtn_->setGeometry(YUpPainter::flipped(HelpBubble::linkRect(), height()).toRect());
        return;
    }
    const QRectF blockRect = document->documentLayout()->blockBoundingRect(block);
    // The block's rectangle is in document coordinates and the line's y is relative to the block,
    // hence the sum. Only the line with the first hidden character counts, so the link always
    // stands on one line.
    const QPointF inText(blockRect.x() + line.cursorToX(at - block.position()), blockRect.y() + line.y());
    const QPoint topLeft = textView_->viewport()->mapTo(this, inText.toPoint());
    // The width comes from the link's own title, not from the hidden run, so the whole title fits.
    const int width = downloadBtn_->fontMetrics().horizontalAdvance(HelpBubble::linkTitle());
    downloadBtn_->setGeometry(topLeft.x(), topLeft.y(), width, static_cast<int>(std::ceil(line.height())));
}

void WJHelpView::openDownloadUrl()
{
    if (QFileInfo(installerPackagePath_).isFile())
        QDesktopServices::openUrl(QUrl::fromLocalFile(installerPackagePath_));
    else
        MV_LOG_ERROR("help: the system-audio device package {} is missing", installerPackagePath_.toStdString());
    // Posted even when the package was missing, so a receiver cannot take it as proof that an
    // installer was opened.
    mv::NotificationCenter::defaultCenter().post(QString::fromLatin1(kInstallAudioDeviceNotification));
}

void WJHelpView::closeSelf()
{
    // The view does not close itself: without a delegate, or with one that keeps the default,
    // nothing happens.
    if (delegate_)
        delegate_->closeHelpWindow(this);
}

void WJHelpView::updateMouseCursor(QPointF point)
{
    const bool overLink = downloadBtn_ && downloadBtn_->geometry().contains(point.toPoint());
    setCursor(overLink ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // A child's own cursor takes precedence over its parent's, so the button needs the hand set on
    // itself as well.
    if (downloadBtn_)
        downloadBtn_->setCursor(Qt::PointingHandCursor);
}

void WJHelpView::mouseMoveEvent(QMouseEvent* event)
{
    updateMouseCursor(event->position());
    QWidget::mouseMoveEvent(event);
}

void WJHelpView::focusInEvent(QFocusEvent* event)
{
    // Tracking follows the focus: without it, moves reach the view only while a button is held,
    // and the cursor is not updated on hover.
    setMouseTracking(true);
    QWidget::focusInEvent(event);
}

void WJHelpView::focusOutEvent(QFocusEvent* event)
{
    setMouseTracking(false);
    QWidget::focusOutEvent(event);
}

void WJHelpView::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    YUpPainter yUp(painter, height());
    // Children are painted after their parent, so the bubble lies beneath the text and the link.
    yUp.fillPath(HelpBubble::bubblePath(QRectF(rect()), HelpBubble::kCorner, HelpBubble::kCorner), kBubbleGrey);
}
