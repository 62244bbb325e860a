#pragma once
// The font picker: a small window listing the system's font families and the sizes 1 to 72,
// with a colour well and a close button. It starts on the font it is given; each row the user
// chooses and each colour picked goes to its delegate at once. While it is shown, the program's
// other windows wait for it. Its window keeps an undo manager of its own, on which the
// delegate keeps its font changes (undone and redone with the usual keys in the picker).

#include "ZNColorWell.h"

#include <QColor>
#include <QStringList>
#include <QWidget>
#include <UndoManager.h>

class QLabel;
class QListWidget;
class QPushButton;

class ZNFontPickerControllerDelegate {
public:
    virtual ~ZNFontPickerControllerDelegate() = default;
    // A family row is chosen; the picker's selected row is still the one before it.
    virtual void changeFontName(const QString& family) = 0;
    // A size row is chosen (1..72); the picker's selected row is still the one before it.
    virtual void changeFontSize(int size) = 0;
    virtual void changeFontColor(const QColor& colour) = 0;
    virtual void closeFontsPickerWindow() = 0;
};

class ZNFontPickerController final : public QWidget {
public:
    // The families of the system's font manager, in its order, without its private ones.
    static QStringList availableFamilies();

    explicit ZNFontPickerController(const QStringList& families = availableFamilies());
    ~ZNFontPickerController() override;
    ZNFontPickerController(const ZNFontPickerController&) = delete;
    ZNFontPickerController& operator=(const ZNFontPickerController&) = delete;

    // ---- what it starts from ----
    QString fontName() const { return fontName_; }
    void setFontName(const QString& name) { fontName_ = name; }
    quint64 fontSize() const { return fontSize_; }
    void setFontSize(quint64 size) { fontSize_ = size; }
    QColor fontColor() const { return fontColor_; }
    void setFontColor(const QColor& colour) { fontColor_ = colour; }
    ZNFontPickerControllerDelegate* fontPickerDelegate() const { return delegate_; }
    void setFontPickerDelegate(ZNFontPickerControllerDelegate* delegate) { delegate_ = delegate; }

    // Selects the rows of the font it was given, shows the colour, and shows the window as the
    // one the program waits for: centred on the window of `over`, whole on its screen.
    void runModal(const QWidget* over = nullptr);

    // ---- rows ----
    const QStringList& fontNameArray() const { return fontNameArray_; }
    const QList<int>& fontSizeArray() const { return fontSizeArray_; }
    // Make the row the only selected one and scroll it into view, telling nobody.
    void selectFontNamesAtRow(int row);
    void selectFontSizeAtRow(int row);
    int selectedFontNameRow() const { return nameRow_; }
    int selectedFontSizeRow() const { return sizeRow_; }

    // The colour well's action: the well's colour becomes the font colour and goes to the
    // delegate.
    void changeFontColor();

    mv::UndoManager& undoManager() { return undoManager_; }

    // ---- its controls ----
    QListWidget* fontNameTableView() const { return fontNameTableView_; }
    QListWidget* fontSizeTableView() const { return fontSizeTableView_; }
    ZNColorWell* fontColorWell() const { return fontColorWell_; }
    QLabel* lanFamily() const { return lanFamily_; }
    QLabel* lanSize() const { return lanSize_; }
    QPushButton* lanCloseBtn() const { return lanCloseBtn_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void windowDidLoad();
    void nameRowChosen(int row);
    void sizeRowChosen(int row);
    void windowWillClose();

    ZNFontPickerControllerDelegate* delegate_ = nullptr; // not owned
    QStringList fontNameArray_;
    QList<int> fontSizeArray_;
    QString fontName_;
    quint64 fontSize_ = 0;
    QColor fontColor_ = Qt::white;
    int nameRow_ = -1;
    int sizeRow_ = -1;
    bool selecting_ = false;
    mv::UndoManager undoManager_;

    QListWidget* fontNameTableView_ = nullptr;
    QListWidget* fontSizeTableView_ = nullptr;
    ZNColorWell* fontColorWell_ = nullptr;
    QLabel* lanFamily_ = nullptr;
    QLabel* lanSize_ = nullptr;
    QPushButton* lanCloseBtn_ = nullptr;
};
