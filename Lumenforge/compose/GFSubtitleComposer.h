#pragma once
// Renders one title: its one or two lines, font, size, colour and position are the inputs of
// its template's renderer, made at the title's first rendering and kept from then on. It
// follows its title by observation and tells its delegate when the picture changes.
//
// Rendering runs on the render thread; model changes set inputs on the changing thread under
// the renderer object's lock, which a frame holds too, so a frame never sees half a change.

#include <Locked.h>
#include "GFComposer.h"
#include "GFSubtitleComposerDataSource.h"

#include <QColor>
#include <QPointF>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>

class GFSubtitleComposer final : public GFComposer {
public:
    GFSubtitleComposer() = default;
    ~GFSubtitleComposer() override;

    // Renders the title at timeline time `seconds` on the render thread (the caller waits);
    // the first rendering makes the renderer.
    bool renderAtTime(double seconds, bool playing) override;

    void observeValue(const QString& key, mv::Observable& object, const mv::Change& change) override;

    GFSubtitleComposerDataSource* datasource() const { return datasource_; }
    void setDatasource(GFSubtitleComposerDataSource* datasource) { datasource_ = datasource; }
    GFSubtitleComposerDelegate* delegate() const { return delegate_; }
    void setDelegate(GFSubtitleComposerDelegate* delegate) { delegate_ = delegate; }

    QStringList texts() const { return texts_.get(); }
    void setTexts(const QStringList& lines) { texts_.set(lines); }
    // Empty: the template's own font.
    QString fontName() const { return fontName_.get(); }
    void setFontName(const QString& name) { fontName_.set(name); }
    // Hundredths of the composition's "FontSize"; 0: the template's own size.
    uint64_t fontSize() const { return fontSize_; }
    void setFontSize(uint64_t size) { fontSize_ = size; }
    // Nothing: the template's own colour.
    std::optional<QColor> fontColor() const { return fontColor_.get(); }
    void setFontColor(std::optional<QColor> colour) { fontColor_.set(colour); }
    QPointF position() const { return position_.get(); }
    void setPosition(QPointF position) { position_.set(position); }

    // The "FontSize" value of a stored size.
    static float fontSizeInputValue(uint64_t fontSize)
    {
        return static_cast<float>(static_cast<double>(fontSize) / 100.0);
    }

private:
    void rendering(double seconds);
    void inputParamSetting(GFRenderer& renderer);
    void textsChanged(const mv::Change& change);
    void tellDelegate();

    std::atomic<GFSubtitleComposerDataSource*> datasource_ { nullptr };
    std::atomic<GFSubtitleComposerDelegate*> delegate_ { nullptr };
    std::atomic<uint64_t> fontSize_ { 0 };
    mv::Locked<QStringList> texts_;
    mv::Locked<QString> fontName_;
    mv::Locked<std::optional<QColor>> fontColor_;
    mv::Locked<QPointF> position_;
};

using GFSubtitleComposerPtr = std::shared_ptr<GFSubtitleComposer>;
