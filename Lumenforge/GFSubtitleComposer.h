#pragma once
// Renders one title: its one or two lines, font, size, colour and position are the inputs of
// its template's renderer, made at the title's first rendering and kept from then on. It
// follows its title by observation and tells its delegate when the picture changes.
//
// Rendering runs on the render thread; model changes set inputs on the changing thread under
// the renderer object's lock, which a frame holds too, so a frame never sees half a change.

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

    QStringList texts() const;
    void setTexts(const QStringList& lines);
    // Empty: the template's own font.
    QString fontName() const;
    void setFontName(const QString& name);
    // Hundredths of the composition's "FontSize"; 0: the template's own size.
    uint64_t fontSize() const { return fontSize_; }
    void setFontSize(uint64_t size) { fontSize_ = size; }
    // Nothing: the template's own colour.
    std::optional<QColor> fontColor() const;
    void setFontColor(std::optional<QColor> colour);
    QPointF position() const;
    void setPosition(QPointF position);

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
    mutable std::mutex fieldsMutex_;
    QStringList texts_;
    QString fontName_;
    std::optional<QColor> fontColor_;
    QPointF position_;
};

using GFSubtitleComposerPtr = std::shared_ptr<GFSubtitleComposer>;
