#pragma once
// The clip view of one title: its first text line, and the title template's name and second
// line where the configuration shows them.

#include "TLMediaView.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class QMenu;
class QToolButton;

class TLTitleView : public TLMediaView {
public:
    TLTitleView();
    ~TLTitleView() override;

    // A translucent copy for a trim: frame, first line, icon path and skins.
    static std::unique_ptr<TLTitleView> copySubTitleView(const TLTitleView& source);

    QString mainContext() const { return mainContext_; }
    void setMainContext(const QString& text) { mainContext_ = text; }
    QString effectName() const { return effectName_; }
    void setEffectName(const QString& name) { effectName_ = name; }
    QString subContext() const { return subContext_; }
    void setSubContext(const QString& text) { subContext_ = text; }

    QString subTitleString() const override { return mainContext_; }
    QImage backgroundImage() override;
    QImage settingImage() const override;

    void beginDragged();
    void endDragged();

    // ---- the template name, the lines and the icon (view coordinates) ----
    // The template's icon, kept at its own size.
    QImage foregoundImage() override;
    // The icon stays beside the template name (it carries the edit button); otherwise it gives
    // way to the setting control while the title is selected.
    bool needShowForground() const override;
    // Beside the template name (when it shows): the icon at its own size, just left of the
    // name. Otherwise fitted into the skin like a sound clip's icon.
    QRectF foregroundRect() override;
    // The template name's strip: the top third of the skin with the second line shown, else
    // its top half; narrowed to the text.
    QRectF effectNameRect();
    // The second line: under the first.
    QRectF subTextRect();
    // The first line: centred on the skin, or in its lower half under the template name.
    QRectF titleRect() override;
    // With the template name shown, the edit button lies over the icon.
    QRectF settingButtonRect() override;
    // What the clip has room for. The first line always shows; the template name only when it
    // clears the first line within the skin, the second line only when it fits under the first.
    bool showsEffectName();
    bool showsSubContext();

    // ---- commands ----
    // Selecting shows the setting menu (edit, duration) where the settings ask for one; with the
    // template name shown the edit button takes its place.
    void setIsSelected(bool selected) override;
    // The edit button, shown whether or not the title is selected; only with the template name and
    // the titles' setting control switched on.
    void showSettingButton();
    bool editButtonVisible() const;
    QStringList settingMenuTitles() const;
    // Asks the delegate to edit the title.
    void settingButtonClick();
    // The duration item asks for the duration sheet; any other edits the title.
    void popupButtonClick(const QString& title);
    std::unique_ptr<QMenu> menuForEvent() const;

    // The title's times, lines and template: its lane shows them again.
    void observeValue(const QString& key, mv::Observable& object, const mv::Change& change) override;

protected:
    void drawSubTitle(YUpPainter& painter) override;

private:
    QString mainContext_;
    QString effectName_;
    QString subContext_;
    QPointer<QToolButton> settingButton_;
    QPointer<QToolButton> editButton_;

    // The first line's strip, under the template name or alone.
    QRectF lineRect(bool underName);
    // The icon's place, beside the template name or fitted into the skin.
    QRectF iconRect(bool besideName);
};
