/*
 * Lists font families and sizes and passes each new choice, like each colour picked in the well,
 * straight to the delegate. runModal turns fontName_, fontSize_ and fontColor_ into selected rows
 * and a swatch, so they have to be set before it is called. nameRow_ and sizeRow_ hold the row
 * last chosen or set by code, and selecting_ mutes the lists' signals while code moves the
 * selection. Closing leads to windowWillClose, which puts the windows away and then tells the
 * delegate.
 */
#include "ZNFontPickerController.h"

#include "KDSubtitleEditerWindow.h"
#include "TitleEditRules.h"

#include <EditorPlacement.h>
#include <Localization.h>
#include <Log.h>
#include <QCloseEvent>
#include <QColorDialog>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

QStringList ZNFontPickerController::availableFamilies()
{
    QStringList families;
    for (const QString& family : QFontDatabase::families()) {
        // Private families are meant for the system's own use and are not for users to choose.
        if (!QFontDatabase::isPrivateFamily(family))
            families.append(family);
    }
    return families;
}

namespace {

QListWidget* makeTable(const QString& name, QWidget* parent)
{
    auto* table = new QListWidget(parent);
    table->setObjectName(name);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With equal heights the view need not measure each row of a long family list.
    table->setUniformItemSizes(true);
    return table;
}

} // namespace

ZNFontPickerController::ZNFontPickerController(const QStringList& families)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , fontNameArray_(families)
    , fontSizeArray_(TitleEditRules::fontSizes())
{
    setObjectName(QStringLiteral("ZNFontPickerController"));
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowModality(Qt::ApplicationModal);
    setAutoFillBackground(true);
    undoManager_.setGroupsByEvent(false);

    lanFamily_ = new QLabel(this);
    lanFamily_->setObjectName(QStringLiteral("Lan_Family"));
    lanSize_ = new QLabel(this);
    lanSize_->setObjectName(QStringLiteral("Lan_Size"));
    fontNameTableView_ = makeTable(QStringLiteral("fontNameTableView"), this);
    fontSizeTableView_ = makeTable(QStringLiteral("fontSizeTableView"), this);
    fontSizeTableView_->setFixedWidth(72);
    // Both lists are filled in the order of their arrays, so a row number serves directly as an
    // array index later.
    fontNameTableView_->addItems(fontNameArray_);
    for (const int size : fontSizeArray_)
        fontSizeTableView_->addItem(QString::number(size));
    fontColorWell_ = new ZNColorWell(this);
    fontColorWell_->setChanged([this](const QColor&) { changeFontColor(); });
    lanCloseBtn_ = new QPushButton(this);
    lanCloseBtn_->setObjectName(QStringLiteral("Lan_CloseBtn"));
    lanCloseBtn_->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(14, 12, 14, 12);
    grid->addWidget(lanFamily_, 0, 0);
    grid->addWidget(lanSize_, 0, 1);
    grid->addWidget(fontNameTableView_, 1, 0);
    grid->addWidget(fontSizeTableView_, 1, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(fontColorWell_);
    bottom->addStretch(1);
    bottom->addWidget(lanCloseBtn_);
    grid->addLayout(bottom, 2, 0, 1, 2);
    resize(340, 320);

    QObject::connect(
        fontNameTableView_, &QListWidget::currentRowChanged, this, [this](int row) { nameRowChosen(row); });
    QObject::connect(
        fontSizeTableView_, &QListWidget::currentRowChanged, this, [this](int row) { sizeRowChosen(row); });
    QObject::connect(lanCloseBtn_, &QPushButton::clicked, this, [this] { close(); });
    // The keyboard is usually in one of the lists, which get their key events first, so a filter
    // on the window alone would see only the keys they pass on.
    installEventFilter(this);
    fontNameTableView_->installEventFilter(this);
    fontSizeTableView_->installEventFilter(this);
    windowDidLoad();
}

ZNFontPickerController::~ZNFontPickerController()
{
    // The lists are children, deleted only after this body has run; a change of row during their
    // teardown must not call back into the picker.
    QObject::disconnect(fontNameTableView_, nullptr, this, nullptr);
    QObject::disconnect(fontSizeTableView_, nullptr, this, nullptr);
    MV_LOG_INFO("Destroy ZNFontPickerController");
}

void ZNFontPickerController::windowDidLoad()
{
    setWindowTitle(mv::localizedString(QStringLiteral("Lan_Fonts")));
    lanFamily_->setText(mv::localizedString(QStringLiteral("Lan_Family")));
    lanSize_->setText(mv::localizedString(QStringLiteral("Lan_Size")));
    lanCloseBtn_->setText(mv::localizedString(QStringLiteral("Lan_Close")));
}

void ZNFontPickerController::runModal(const QWidget* over)
{
    // setColor does not report, so showing the starting colour is not passed to the delegate as a
    // choice.
    fontColorWell_->setColor(fontColor_);
    // A family or size that is not listed is shown as row 0, and the delegate hears nothing of it.
    selectFontNamesAtRow(TitleEditRules::fontFamilyRow(fontNameArray_, fontName_));
    selectFontSizeAtRow(TitleEditRules::fontSizeRow(fontSize_));
    EditorPlacement::place(this, over);
    // The picker is modal but no event loop is run here: this returns at once, and the delegate
    // learns of the end through closeFontsPickerWindow.
    show();
    raise();
    activateWindow();
}

void ZNFontPickerController::selectFontNamesAtRow(int row)
{
    // This also stops the fallback row 0 when the list is empty; nameRow_ then keeps its value.
    if (row < 0 || row >= fontNameTableView_->count())
        return;
    // setCurrentRow emits currentRowChanged before it returns, so the flag must be up around it.
    // nameRowChosen then leaves early, which is why nameRow_ is set here.
    selecting_ = true;
    fontNameTableView_->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    fontNameTableView_->scrollToItem(fontNameTableView_->item(row));
    selecting_ = false;
    nameRow_ = row;
}

void ZNFontPickerController::selectFontSizeAtRow(int row)
{
    if (row < 0 || row >= fontSizeTableView_->count())
        return;
    // Muted in the same way as the family list, with sizeRow_ noted afterwards.
    selecting_ = true;
    fontSizeTableView_->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    fontSizeTableView_->scrollToItem(fontSizeTableView_->item(row));
    selecting_ = false;
    sizeRow_ = row;
}

void ZNFontPickerController::nameRowChosen(int row)
{
    // The list sends -1 when it has no current item. That, a move made by code and the row already
    // in force are not choices of the user.
    if (selecting_ || row < 0 || row >= fontNameArray_.size() || row == nameRow_)
        return;
    if (delegate_)
        delegate_->changeFontName(fontNameArray_.at(row));
    // Noted after the call, so while the delegate runs nameRow_ still holds the previous row.
    nameRow_ = row;
}

void ZNFontPickerController::sizeRowChosen(int row)
{
    // The same guards as for families; row 23 passes size 24 to the delegate.
    if (selecting_ || row < 0 || row >= fontSizeArray_.size() || row == sizeRow_)
        return;
    if (delegate_)
        delegate_->changeFontSize(fontSizeArray_.at(row));
    sizeRow_ = row;
}

void ZNFontPickerController::changeFontColor()
{
    if (!delegate_)
        return;
    // The well stores a pick before reporting it, so this reads the new colour.
    fontColor_ = fontColorWell_->color();
    delegate_->changeFontColor(fontColor_);
}

void ZNFontPickerController::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    // A close that was refused leaves the picker open and the delegate untold.
    if (event->isAccepted())
        windowWillClose();
}

void ZNFontPickerController::windowWillClose()
{
    // The panel is a window of its own and is hidden separately; it is null until the well is
    // first clicked.
    if (QWidget* panel = fontColorWell_->panel())
        panel->hide();
    // Hidden before the delegate is told, so that this modal window no longer blocks whatever the
    // delegate turns to next.
    hide();
    if (delegate_)
        delegate_->closeFontsPickerWindow();
}

bool ZNFontPickerController::eventFilter(QObject* watched, QEvent* event)
{
    // Undo and redo keys act on the picker's own manager and go no further; other events take the
    // usual path.
    if (TitleEditUndo::handleKey(undoManager_, event))
        return true;
    return QWidget::eventFilter(watched, event);
}
