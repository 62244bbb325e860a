#pragma once
// The clip view of one title: its first text line, and the title template's name and second
// line where the configuration shows them.

#include "TLMediaView.h"

#include <QString>

#include <memory>

class TLTitleView : public TLMediaView {
public:
    TLTitleView();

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

private:
    QString mainContext_;
    QString effectName_;
    QString subContext_;
};
