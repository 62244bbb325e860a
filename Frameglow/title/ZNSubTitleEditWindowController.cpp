/*
 * Runs the editing of one title on a panel over the preview, passing what the user types, drags or
 * picks straight into the shared title. editTitle stores the title, lays the window over the
 * preview and fills the views; from then on the fields, the drag view and the font picker call
 * back into this controller. Text and font changes read the title's present value first, register
 * a step that puts it back, and only then write the new one. The views are children of the window,
 * which may be deleted along with the preview's box, so window_ is tested before they are touched.
 */
#include "ZNSubTitleEditWindowController.h"

#include <JYConfig.h>
#include <Log.h>
#include <QLineEdit>
#include <QuartzManager.h>

namespace {

constexpr int kFieldHeight = 26;
constexpr int kFieldMargin = 20;
constexpr int kButtonMargin = 10;

// A y-up rectangle of a window `height` high as the widget geometry Qt takes.
QRect widgetRect(const QRectF& yUp, int height)
{
    // In a window 360 high, a field at y 8 with height 26 gets the widget y 360 - 8 - 26 = 326,
    // counted from the top.
    return QRectF(yUp.x(), height - yUp.y() - yUp.height(), yUp.width(), yUp.height()).toRect();
}

QLineEdit* makeField(const QString& name, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setAlignment(Qt::AlignCenter);
    field->setStyleSheet(QStringLiteral("QLineEdit { background: rgba(0, 0, 0, 120); color: white;"
                                        " border: 1px solid rgba(255, 255, 255, 150); border-radius: 3px;"
                                        " padding: 2px 6px; font-size: 15px; }"));
    return field;
}

} // namespace

std::unique_ptr<TitleEditorPort> makeTitleEditor()
{
    return std::make_unique<ZNSubTitleEditWindowController>();
}

ZNSubTitleEditWindowController::ZNSubTitleEditWindowController()
{
    loadWindow();
}

// The picker and the window are cut off from this controller before they are deleted, so that
// neither calls back into an object that is half gone.
ZNSubTitleEditWindowController::~ZNSubTitleEditWindowController()
{
    MV_LOG_INFO("Destroy ZNSubTitleEditWindowController");
    if (fontPickr_) {
        fontPickr_->setFontPickerDelegate(nullptr);
        fontPickr_->undoManager().removeAllActions();
        fontPickr_.reset();
    }
    // If the window has gone, its child views went with it and the raw pointers used below are
    // dangling, so nothing more may be touched.
    if (!window_)
        return;
    window_->setDelegate(nullptr);
    window_->setResized({});
    subTitleView_->setDelegate(nullptr);
    dragView_->setDragViewDelegate(nullptr);
    QObject::disconnect(title1Field_, nullptr, nullptr, nullptr);
    QObject::disconnect(title2Field_, nullptr, nullptr, nullptr);
    // The text steps capture this controller, so they must not outlive it.
    window_->undoManager().removeAllActionsWithTarget(this);
    delete window_.data();
}

// ---- the window ------------------------------------------------------------------------------

void ZNSubTitleEditWindowController::loadWindow()
{
    window_ = new KDSubtitleEditerWindow();
    window_->setDelegate(this);
    mainView_ = new ZNTransparencyView(window_);
    mainView_->setObjectName(QStringLiteral("mainView"));
    subTitleView_ = new KDSubTitleEditerView(mainView_);
    subTitleView_->setObjectName(QStringLiteral("subTitleView"));
    subTitleView_->setDelegate(this);
    dragView_ = new ZNTitleDragView(mainView_);
    dragView_->setDragViewDelegate(this);
    title1Field_ = makeField(QStringLiteral("title1Field"), mainView_);
    title2Field_ = makeField(QStringLiteral("title2Field"), mainView_);
    changeFontBtn_ = new ZNChangeFont(mainView_);
    // No Qt layout manages the button, so it gets its size here; layoutViews only moves it and
    // relies on this width.
    changeFontBtn_->resize(changeFontBtn_->sizeHint());
    window_->takeUndoKeysOf(title1Field_);
    window_->takeUndoKeysOf(title2Field_);
    // textEdited fires for typing but not for setText, so filling a field or undoing a step does
    // not come back as a new edit. The field is also the context object, which ends the connection
    // when the field goes.
    QObject::connect(
        title1Field_, &QLineEdit::textEdited, title1Field_, [this] { controlTextDidChange(title1Field_); });
    QObject::connect(
        title2Field_, &QLineEdit::textEdited, title2Field_, [this] { controlTextDidChange(title2Field_); });
    QObject::connect(changeFontBtn_, &QAbstractButton::clicked, changeFontBtn_, [this] { changeTitleFont(); });
    // Set only once the views exist, because layoutViews uses all of them without a null test.
    window_->setResized([this] { layoutViews(); });
    window_->resize(640, 360);
    layoutViews();
}

// The views as the window has them for its size: the background and the drag view over the
// whole picture, the fields at the bottom as the title's lines ask, the font button top right.
void ZNSubTitleEditWindowController::layoutViews()
{
    if (!window_)
        return;
    const int width = window_->width();
    const int height = window_->height();
    mainView_->setGeometry(0, 0, width, height);
    dragView_->setGeometry(0, 0, width, height);
    // At 640 wide the fields get 600. Below 80 wide they stay at 40 and give up part of the right
    // margin.
    const double fieldWidth = std::max(40, width - 2 * kFieldMargin);
    // The starting frames in y-up coordinates: the second field at 8, the first at 42, the picture
    // area from 84 upwards. fieldLayoutForLines adapts them to the line count and tells which
    // fields are shown.
    TitleEditRules::FieldLayout loaded;
    loaded.field2 = QRectF(kFieldMargin, 8, fieldWidth, kFieldHeight);
    loaded.field1 = QRectF(kFieldMargin, 8 + 8 + kFieldHeight, fieldWidth, kFieldHeight);
    loaded.subTitleView = QRectF(0, 2 * kFieldHeight + 32, width, height - (2 * kFieldHeight + 32));
    const TitleEditRules::FieldLayout layout = TitleEditRules::fieldLayoutForLines(laidOutLines_, loaded, height);
    title1Field_->setGeometry(widgetRect(layout.field1, height));
    title2Field_->setGeometry(widgetRect(layout.field2, height));
    subTitleView_->setGeometry(widgetRect(layout.subTitleView, height));
    title1Field_->setVisible(layout.field1Shown);
    title2Field_->setVisible(layout.field2Shown);
    changeFontBtn_->move(width - changeFontBtn_->width() - kButtonMargin, kButtonMargin);
    // The fields and the button lie over the drag view, the drag view over the background.
    dragView_->raise();
    title1Field_->raise();
    title2Field_->raise();
    changeFontBtn_->raise();
}

// The order matters: windowDidLoad reads the selected title and lays the views out for the
// window's size, so the title must be set and the window placed before it runs.
void ZNSubTitleEditWindowController::editTitle(const KDTitlePtr& title, QWidget* preview)
{
    if (!window_)
        return;
    setSelectedTitle(title);
    window_->lieOver(preview);
    windowDidLoad();
    window_->makeKeyAndOrderFront(title1Field_);
}

void ZNSubTitleEditWindowController::close()
{
    // The picker goes without bringing the editor back.
    if (fontPickr_ && fontPickr_->isVisible()) {
        fontPickr_->setFontPickerDelegate(nullptr);
        fontPickr_->close();
        // The picker object stays until the next one is made or the editor goes, so its delegate
        // is put back.
        fontPickr_->setFontPickerDelegate(this);
    }
    if (window_)
        window_->close();
}

void ZNSubTitleEditWindowController::windowDidLoad()
{
    const KDTitlePtr title = selectedTitle_;
    if (!title || !window_)
        return;
    // The title stores its position in its own coordinates, while the drag view tests its grab box
    // against a normalised one.
    dragView_->updateTitlePosition(TitleEditRules::normalisedFromTitlePosition(title->position()));
    const auto templates = QuartzManager::subtitleQuartzResourceManager();
    // Without a resource manager the composition is null, and offersFontChoice decides on that
    // null.
    const auto composition = templates ? templates->compositionByName(title->quartzName()) : nullptr;
    changeFontBtn_->setVisible(TitleEditRules::offersFontChoice(composition.get()));
    updateTitlesFieldUI();
}

void ZNSubTitleEditWindowController::updateTitlesFieldUI()
{
    // The count is taken before layoutViews reads it, and nowhere else. A second line added by
    // typing therefore leaves the fields where they are until the window is filled again.
    laidOutLines_ = selectedTitle_ ? selectedTitle_->countOfTextArray() : 0;
    layoutViews();
    title1Field_->setText(selectedTitle_ ? selectedTitle_->mainText() : QString());
    title2Field_->setText(selectedTitle_ ? selectedTitle_->subText() : QString());
}

void ZNSubTitleEditWindowController::visableSubTitleEditWindow()
{
    if (window_)
        window_->makeKeyAndOrderFront(title1Field_);
}

void ZNSubTitleEditWindowController::windowDidloseFocus()
{
    if (window_)
        window_->close();
}

void ZNSubTitleEditWindowController::windowDidResignKey()
{
    if (window_)
        window_->close();
}

// ---- text ------------------------------------------------------------------------------------

QString ZNSubTitleEditWindowController::lineAt(qint64 index) const
{
    // Needs a selected title, which both callers check. An index other than 0 reads the second
    // line.
    return index == 0 ? selectedTitle_->mainText() : selectedTitle_->subText();
}

void ZNSubTitleEditWindowController::writeLine(qint64 index, const QString& text)
{
    KDTitle& title = *selectedTitle_;
    // A title without the line gets empty lines up to it, so that the typed text is kept.
    while (title.countOfTextArray() < TitleEditRules::linesNeededToWrite(index))
        title.insertObjectInTextArrayAtIndex(QString(), title.countOfTextArray());
    title.replaceObjectInTextArrayAtIndex(index, text);
}

void ZNSubTitleEditWindowController::controlTextDidChange(QLineEdit* field)
{
    if (!selectedTitle_ || !window_)
        return;
    qint64 index = -1;
    if (field == title1Field_)
        index = 0;
    else if (field == title2Field_)
        index = 1;
    if (index < 0)
        return;
    // The field already holds the new text, but the title still has the old line, which is what
    // undo needs. Read after writeLine, it would be the new text.
    const QString present = lineAt(index);
    TitleEditUndo::registerStep(undoManager(), this, [this, present, index] { replaceText(present, index); });
    writeLine(index, field->text());
}

void ZNSubTitleEditWindowController::replaceText(const QString& text, qint64 index)
{
    if (!selectedTitle_ || !window_)
        return;
    const QString present = lineAt(index);
    // The opposite step is registered before the write, so each run leaves a way back: a step that
    // turns "Help" into "Hello" first registers one that restores "Help".
    TitleEditUndo::registerStep(undoManager(), this, [this, present, index] { replaceText(present, index); });
    writeLine(index, text);
    (index == 0 ? title1Field_ : title2Field_)->setText(text);
}

// ---- position --------------------------------------------------------------------------------

QPointF ZNSubTitleEditWindowController::titlePositionAt(QPointF point) const
{
    // The y-up view point is first normalised by the main view's size, then turned into the
    // title's own coordinates. The main view's size serves for points of the drag view because
    // layoutViews gives both the same geometry.
    return TitleEditRules::titlePositionFromNormalised(
        TitleEditRules::convertToTitlePosition(point, mainView_->size()));
}

// Registers no undo step, since the drag view keeps one for the press. The grab box is not moved
// here either; it follows at the release.
void ZNSubTitleEditWindowController::subTitleDragged(QPointF point)
{
    if (selectedTitle_ && window_)
        selectedTitle_->setPosition(titlePositionAt(point));
}

void ZNSubTitleEditWindowController::subTitleEndDragged(bool dragged, QPointF point)
{
    // A click without movement leaves the title where it is and does not bring the window forward.
    if (!dragged || !selectedTitle_ || !window_)
        return;
    selectedTitle_->setPosition(titlePositionAt(point));
    // The grab box takes the normalised position, one conversion short of what the title stores.
    dragView_->updateTitlePosition(TitleEditRules::convertToTitlePosition(point, mainView_->size()));
    visableSubTitleEditWindow();
}

// ---- font ------------------------------------------------------------------------------------

void ZNSubTitleEditWindowController::changeTitleFont()
{
    if (!selectedTitle_)
        return;
    // The assignment below destroys the old picker after the new one is built; detached, it cannot
    // report to this controller on its way out.
    if (fontPickr_)
        fontPickr_->setFontPickerDelegate(nullptr);
    fontPickr_ = std::make_unique<ZNFontPickerController>();
    fontPickr_->setFontPickerDelegate(this);
    const TitleEditRules::FontChoice start = TitleEditRules::pickerStart(selectedTitle_->fontName(),
        selectedTitle_->fontSize(), selectedTitle_->fontColor(), JYConfig::defaultFontName(),
        JYConfig::defaultFontSize(), JYConfig::defaultFontColor());
    // Name, size and colour must be in place before runModal, which selects the rows and shows the
    // colour from them.
    fontPickr_->setFontName(start.name);
    fontPickr_->setFontSize(start.size);
    fontPickr_->setFontColor(TitleEditRules::colorFromRgba(start.colour));
    fontPickr_->runModal(window_);
}

void ZNSubTitleEditWindowController::replaceFontStep(std::function<void()> step)
{
    mv::UndoManager& manager = fontPickr_->undoManager();
    // Leaves at most one step of this controller: after a change of family and then of size, undo
    // brings back the size alone. The callers have checked that there is a picker.
    manager.removeAllActionsWithTarget(this);
    TitleEditUndo::registerStep(manager, this, std::move(step));
}

void ZNSubTitleEditWindowController::changeFontName(const QString& family)
{
    if (!selectedTitle_ || !fontPickr_)
        return;
    const QString present = selectedTitle_->fontName();
    // Name and row are both read before the change, so that undo puts the title and the list back
    // together.
    const int row = fontPickr_->selectedFontNameRow();
    replaceFontStep([this, present, row] { restoreFontName(present, row); });
    selectedTitle_->setFontName(family);
}

void ZNSubTitleEditWindowController::restoreFontName(const QString& name, int row)
{
    if (!selectedTitle_ || !fontPickr_)
        return;
    const QString present = selectedTitle_->fontName();
    const int presentRow = fontPickr_->selectedFontNameRow();
    replaceFontStep([this, present, presentRow] { restoreFontName(present, presentRow); });
    selectedTitle_->setFontName(name);
    // Selecting the row tells no delegate, so changeFontName does not run and replace the step
    // just registered.
    fontPickr_->selectFontNamesAtRow(row);
}

void ZNSubTitleEditWindowController::changeFontSize(int size)
{
    // A negative size is refused because the cast to an unsigned type would wrap it: -1 would
    // become 18446744073709551615.
    if (!selectedTitle_ || !fontPickr_ || size < 0)
        return;
    // A float holds whole numbers exactly up to 16777216, far beyond the picker's largest size of
    // 72; wholeFontSize turns the value back when the step runs.
    const auto present = static_cast<float>(selectedTitle_->fontSize());
    const int row = fontPickr_->selectedFontSizeRow();
    replaceFontStep([this, present, row] { restoreFontSize(present, row); });
    selectedTitle_->setFontSize(static_cast<quint64>(size));
}

void ZNSubTitleEditWindowController::restoreFontSize(float size, int row)
{
    if (!selectedTitle_ || !fontPickr_)
        return;
    const auto present = static_cast<float>(selectedTitle_->fontSize());
    const int presentRow = fontPickr_->selectedFontSizeRow();
    replaceFontStep([this, present, presentRow] { restoreFontSize(present, presentRow); });
    selectedTitle_->setFontSize(TitleEditRules::wholeFontSize(size));
    fontPickr_->selectFontSizeAtRow(row);
}

void ZNSubTitleEditWindowController::changeFontColor(const QColor& colour)
{
    if (!selectedTitle_ || !fontPickr_)
        return;
    // Empty when the title has no colour of its own; the step keeps that state too, so undo can
    // return to it.
    const std::optional<mv::Rgba> present = selectedTitle_->fontColor();
    replaceFontStep([this, present] { restoreFontColor(present); });
    selectedTitle_->setFontColor(TitleEditRules::rgbaFromColor(colour));
}

void ZNSubTitleEditWindowController::restoreFontColor(const std::optional<mv::Rgba>& colour)
{
    if (!selectedTitle_ || !fontPickr_)
        return;
    const std::optional<mv::Rgba> present = selectedTitle_->fontColor();
    replaceFontStep([this, present] { restoreFontColor(present); });
    selectedTitle_->setFontColor(colour);
    // The well shows the colour the title has again, without reporting it.
    if (colour)
        fontPickr_->fontColorWell()->setColor(TitleEditRules::colorFromRgba(*colour));
}

// Brings back the panel that was hidden when the picker opened. close() detaches the delegate
// first, so this does not run when the whole editor is closed.
void ZNSubTitleEditWindowController::closeFontsPickerWindow()
{
    visableSubTitleEditWindow();
}
