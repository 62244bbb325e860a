/*
 * Draws a title through a renderer fetched on the first rendering, and keeps it in step with the
 * observed model object. observeValue() stores a changed field first and then looks for the
 * renderer, while rendering() stores a new renderer first and then reads the title fields. With
 * these opposite orders, a change made during the setup reaches the renderer by at least one of
 * the two ways. Inputs are set under the renderer's own lock.
 */
#include "GFSubtitleComposer.h"

#include "GFInputKeys.h"

#include <ColorText.h>
#include <Log.h>
#include <RendererLock.h>

GFSubtitleComposer::~GFSubtitleComposer()
{
    // No title change may reach the composer while its own members go away.
    if (const auto object = observedObj())
        object->removeObserver(this);
}

bool GFSubtitleComposer::renderAtTime(double seconds, bool)
{
    // The playing flag does not change a title.
    const auto thread = renderThread();
    // A blocking hand-over, so the captured this and seconds stay valid and the result is read
    // only after the work has run. Without a thread, the caller draws.
    if (!thread || thread->isCurrent())
        rendering(seconds);
    else
        thread->perform([this, seconds] { rendering(seconds); }, true);
    return renderResult();
}

void GFSubtitleComposer::rendering(double seconds)
{
    auto renderer = this->renderer();
    if (!renderer) {
        auto* source = datasource();
        renderer = source ? source->rendererForComposer(quartzName()) : nullptr;
        // Nothing is stored on failure, so the next rendering asks the data source again.
        if (!renderer) {
            MV_LOG_WARN("No renderer for the title {}", quartzName().toStdString());
            setRenderResult(false);
            return;
        }
        // Published before the fields are read: a change that misses the renderer is read here.
        setRenderer(renderer);
        inputParamSetting(*renderer);
    }
    const double length = duration();
    // Held until the frame is drawn, so that no title change lands between setting the progress
    // and drawing.
    std::lock_guard rendererLock(renderer->lock());
    // The elapsed share of the title: with a start of 10, a duration of 4 and seconds at 11 it is
    // 0.25. It is not clamped, so times outside the span give values below 0 or above 1. A
    // duration of 0 or less gives 0 and avoids the division.
    renderer->setValue(length > 0.0 ? (seconds - trackStart()) / length : 0.0, InputParamPercent);
    // Taken second: code that took these two locks in the opposite order could deadlock with this.
    std::lock_guard processLock(mv::RendererLock::shared());
    // The renderer's time counts from the title's start, so 11 seconds with a start of 10 draws at
    // 1.
    setRenderResult(renderer->renderAtTime(seconds - trackStart()));
}

void GFSubtitleComposer::inputParamSetting(GFRenderer& renderer)
{
    // One hold covers the whole group, so a frame shows either none or all of these inputs.
    std::lock_guard lock(renderer.lock());
    const QStringList lines = texts();
    // A missing line, like an unset font, colour or size below, leaves the input at the value the
    // renderer already has.
    if (renderer.hasInputKey(InputParamTitleText1) && !lines.isEmpty())
        renderer.setValue(lines.at(0), InputParamTitleText1);
    if (renderer.hasInputKey(InputParamTitleText2) && lines.size() >= 2)
        renderer.setValue(lines.at(1), InputParamTitleText2);
    const QPointF at = position();
    if (renderer.hasInputKey(InputParamXPosition))
        renderer.setValue(static_cast<float>(at.x()), InputParamXPosition);
    if (renderer.hasInputKey(InputParamYPosition))
        renderer.setValue(static_cast<float>(at.y()), InputParamYPosition);
    if (const QString font = fontName(); !font.isEmpty() && renderer.hasInputKey(InputParamTitleFontName))
        renderer.setValue(font, InputParamTitleFontName);
    if (const auto colour = fontColor(); colour && renderer.hasInputKey(InputParamTitleFontColor))
        renderer.setValue(*colour, InputParamTitleFontColor);
    if (const uint64_t size = fontSize(); size != 0 && renderer.hasInputKey(InputParamTitleFontSize))
        renderer.setValue(fontSizeInputValue(size), InputParamTitleFontSize);
}

void GFSubtitleComposer::tellDelegate()
{
    if (auto* receiver = delegate())
        receiver->composerDidChanged(*this);
}

void GFSubtitleComposer::textsChanged(const mv::Change& change)
{
    // Only replacements are taken over; other kinds of change leave the stored lines and the
    // renderer as they are.
    if (change.kind != mv::ChangeKind::Replacement || change.indexes.empty())
        return;
    QStringList lines;
    for (const auto& item : change.newItems) {
        if (const auto* line = std::any_cast<QString>(&item))
            lines.append(*line);
    }
    if (lines.isEmpty())
        return;
    // Only the first index is used, and the new lines are taken to follow it in order. From 0, two
    // lines replace both titles; from 1, lines.at(0) is the second title.
    const int64_t first = change.indexes.front();
    if (first != 0 && first != 1)
        return;
    // The lines are kept whether or not the renderer exists yet, so that a title edited before
    // its first rendering shows the new text then.
    const auto store = [this](qsizetype at, const QString& line) {
        texts_.update([&](QStringList& texts) {
            if (at < texts.size())
                texts[at] = line;
            else if (at == texts.size())
                texts.append(line);
        });
    };
    if (first == 0) {
        store(0, lines.at(0));
        if (lines.size() >= 2)
            store(1, lines.at(1));
    } else {
        store(1, lines.at(0));
    }
    if (const auto renderer = this->renderer()) {
        // Both lines are set under one hold, so no frame pairs a new first line with an old second
        // one.
        std::lock_guard lock(renderer->lock());
        if (first == 0) {
            if (renderer->hasInputKey(InputParamTitleText1))
                renderer->setValue(lines.at(0), InputParamTitleText1);
            if (lines.size() >= 2 && renderer->hasInputKey(InputParamTitleText2))
                renderer->setValue(lines.at(1), InputParamTitleText2);
        } else if (renderer->hasInputKey(InputParamTitleText2)) {
            renderer->setValue(lines.at(0), InputParamTitleText2);
        }
    }
    // The renderer's lock has been released by now, so the receiver does not run under it.
    tellDelegate();
}

void GFSubtitleComposer::observeValue(const QString& key, mv::Observable&, const mv::Change& change)
{
    // Each field is stored before the renderer is read (see rendering()).
    if (key == QLatin1String("trackStart")) {
        // The renderer needs no update here, because rendering() reads the start and the duration
        // for each frame. A change without a double keeps the old value.
        if (const auto value = mv::newValueOf<double>(change))
            setTrackStart(*value);
    } else if (key == QLatin1String("duration")) {
        if (const auto value = mv::newValueOf<double>(change))
            setDuration(*value);
    } else if (key == QLatin1String("textArray")) {
        textsChanged(change);
    } else if (key == QLatin1String("fontName")) {
        // A change without a string stores an empty name, which means unset: the renderer then
        // keeps its present font.
        setFontName(mv::newValueOf<QString>(change).value_or(QString()));
        const QString font = fontName();
        if (const auto renderer = this->renderer();
            renderer && !font.isEmpty() && renderer->hasInputKey(InputParamTitleFontName)) {
            std::lock_guard lock(renderer->lock());
            renderer->setValue(font, InputParamTitleFontName);
        }
        tellDelegate();
    } else if (key == QLatin1String("fontColor")) {
        // The model's colour is itself optional, so two levels are flattened here: a missing value
        // and an empty colour both become no colour.
        const auto rgba = mv::newValueOf<std::optional<mv::Rgba>>(change).value_or(std::nullopt);
        setFontColor(rgba
                ? std::optional<QColor>(QColor::fromRgbF(static_cast<float>(rgba->red), static_cast<float>(rgba->green),
                    static_cast<float>(rgba->blue), static_cast<float>(rgba->alpha)))
                : std::nullopt);
        const auto colour = fontColor();
        if (const auto renderer = this->renderer();
            renderer && colour && renderer->hasInputKey(InputParamTitleFontColor)) {
            std::lock_guard lock(renderer->lock());
            renderer->setValue(*colour, InputParamTitleFontColor);
        }
        tellDelegate();
    } else if (key == QLatin1String("fontSize")) {
        // 0 stands for no size and is not passed on.
        setFontSize(mv::newValueOf<quint64>(change).value_or(0));
        const uint64_t size = fontSize();
        if (const auto renderer = this->renderer();
            renderer && size != 0 && renderer->hasInputKey(InputParamTitleFontSize)) {
            std::lock_guard lock(renderer->lock());
            renderer->setValue(fontSizeInputValue(size), InputParamTitleFontSize);
        }
        tellDelegate();
    } else if (key == QLatin1String("position")) {
        // Unlike font, colour and size, a position has no unset state: a missing value becomes (0,
        // 0) and is sent to the renderer.
        setPosition(mv::newValueOf<QPointF>(change).value_or(QPointF()));
        const QPointF at = position();
        if (const auto renderer = this->renderer()) {
            // Both coordinates change under one hold, so no frame is drawn with only one of them
            // moved.
            std::lock_guard lock(renderer->lock());
            if (renderer->hasInputKey(InputParamXPosition))
                renderer->setValue(static_cast<float>(at.x()), InputParamXPosition);
            if (renderer->hasInputKey(InputParamYPosition))
                renderer->setValue(static_cast<float>(at.y()), InputParamYPosition);
        }
        tellDelegate();
    }
}
