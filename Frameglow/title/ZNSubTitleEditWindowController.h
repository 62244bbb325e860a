#pragma once
// The title editor: a see-through panel laid exactly over the preview in which the user edits
// one title in place: its one or two lines in two text fields at the bottom, its place by
// dragging it, and its font family, size and colour through the font picker (offered only when
// the title's template takes a font). Every change goes into the title at once, whose observers
// update the timeline and the preview.
//
// Text edits and drags leave steps on the editor window's own undo manager; each font, size or
// colour change replaces the previous such step on the font picker's. The panel closes when
// the user presses its background or works elsewhere (also when the picker opens); closing only
// hides it, and it comes back when the picker closes or a drag ends. The panel lies in the
// preview's box and goes with it. Main thread only.

#include "KDSubTitleEditerView.h"
#include "KDSubtitleEditerWindow.h"
#include "TitleEditRules.h"
#include "ZNChangeFont.h"
#include "ZNFontPickerController.h"
#include "ZNTitleDragView.h"
#include "ZNTransparencyView.h"

#include <EditorPorts.h>
#include <KDTitle.h>
#include <QPointer>
#include <memory>
#include <optional>

class QLineEdit;

class ZNSubTitleEditWindowController final : public TitleEditorPort,
                                             public ZNFontPickerControllerDelegate,
                                             public ZNTitleDragViewDelegate,
                                             public KDSubTitleEditerViewDelegate,
                                             public KDSubtitleEditerWindowDelegate {
public:
    ZNSubTitleEditWindowController();
    ~ZNSubTitleEditWindowController() override;
    ZNSubTitleEditWindowController(const ZNSubTitleEditWindowController&) = delete;
    ZNSubTitleEditWindowController& operator=(const ZNSubTitleEditWindowController&) = delete;

    // ---- the tool bar's port ----
    // Takes the title, lays the panel over `preview`, fills it from the title and makes it the
    // key window.
    void editTitle(const KDTitlePtr& title, QWidget* preview) override;
    void close() override;

    // ---- fields ----
    KDTitlePtr selectedTitle() const { return selectedTitle_; }
    void setSelectedTitle(const KDTitlePtr& title) { selectedTitle_ = title; }
    // Null once the box it lay in has gone.
    KDSubtitleEditerWindow* window() const { return window_.data(); }
    ZNTransparencyView* mainView() const { return mainView_; }
    KDSubTitleEditerView* subTitleView() const { return subTitleView_; }
    ZNChangeFont* changeFontBtn() const { return changeFontBtn_; }
    ZNTitleDragView* dragView() const { return dragView_; }
    QLineEdit* title1Field() const { return title1Field_; }
    QLineEdit* title2Field() const { return title2Field_; }
    ZNFontPickerController* fontPickr() const { return fontPickr_.get(); }
    mv::UndoManager& undoManager() const { return window_->undoManager(); }

    // ---- operations ----
    // Fills the window from the title: the drag view's title position, the font button, the
    // fields' layout and texts.
    void windowDidLoad();
    // The font button's action: a new picker on the title's font, shown as the window the
    // program waits for.
    void changeTitleFont();
    // A text field's text changed (typed by the user).
    void controlTextDidChange(QLineEdit* field);
    // Undo targets.
    void replaceText(const QString& text, qint64 index);
    void restoreFontName(const QString& name, int row);
    void restoreFontSize(float size, int row);
    void restoreFontColor(const std::optional<mv::Rgba>& colour);
    // Shows the window again where it was and makes it the active one.
    void visableSubTitleEditWindow();

    // ---- delegates ----
    void changeFontName(const QString& family) override;
    void changeFontSize(int size) override;
    void changeFontColor(const QColor& colour) override;
    void closeFontsPickerWindow() override;
    void subTitleDragged(QPointF point) override;
    void subTitleEndDragged(bool dragged, QPointF point) override;
    void windowDidloseFocus() override;
    void windowDidResignKey() override;

private:
    void loadWindow();
    void updateTitlesFieldUI();
    void layoutViews();
    void writeLine(qint64 index, const QString& text);
    QString lineAt(qint64 index) const;
    QPointF titlePositionAt(QPointF point) const;
    // Replaces this controller's step on the picker's undo manager by `step`.
    void replaceFontStep(std::function<void()> step);

    KDTitlePtr selectedTitle_;
    // A child of the preview's box once it lies over the preview: the box may take it along.
    QPointer<KDSubtitleEditerWindow> window_;
    ZNTransparencyView* mainView_ = nullptr;
    KDSubTitleEditerView* subTitleView_ = nullptr;
    ZNChangeFont* changeFontBtn_ = nullptr;
    ZNTitleDragView* dragView_ = nullptr;
    QLineEdit* title1Field_ = nullptr;
    QLineEdit* title2Field_ = nullptr;
    std::unique_ptr<ZNFontPickerController> fontPickr_;
    // The title's line count when the window was filled: the fields' layout follows it.
    qint64 laidOutLines_ = 2;
};

// A title editor for the edit tool bar, made anew for each title it edits.
std::unique_ptr<TitleEditorPort> makeTitleEditor();
