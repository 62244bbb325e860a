#pragma once
// A widget that plays a composition in a window at the screen's refresh rate, for the Ken Burns
// editor's player. Before each frame it calls its frame callback with the time since rendering
// started, so that the owner can set inputs; the frame is rendered on the GUI thread into a
// context of the view's own (outside the process-wide renderer lock) and painted.

#include "Composition.h"
#include "CompositionRenderer.h"
#include "GLContext.h"

#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace mv {

class CompositionView : public QWidget {
    Q_OBJECT
public:
    using FrameCallback = std::function<void(CompositionView& view, double timeSeconds)>;

    explicit CompositionView(QWidget* parent = nullptr);
    ~CompositionView() override;

    // Replaces the composition shown; a failure leaves the view without one.
    Result<bool> loadComposition(std::shared_ptr<const Composition> composition);
    void unloadComposition();
    // The renderer of the loaded composition, for its inputs; nothing without a composition.
    CompositionRenderer* renderer() const { return renderer_.get(); }
    bool setValue(const QVariant& value, const QString& forInputKey);

    void setFrameCallback(FrameCallback callback) { frameCallback_ = std::move(callback); }

    void startRendering();
    void stopRendering();
    bool isRendering() const { return timer_.isActive(); }
    // Renders one frame at `timeSeconds` now (also while stopped); false when nothing was drawn.
    bool renderAtTime(double timeSeconds);
    // The frame shown last (BGRA, top row first); null before the first frame.
    const QImage& lastFrame() const { return frame_; }

    QSize sizeHint() const override { return {480, 270}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void tick();
    QSize drawableSizeForWidget() const;
    bool ensureContext();

    std::shared_ptr<GLContext> context_;
    std::shared_ptr<CompositionRenderer> renderer_;
    std::shared_ptr<const Composition> composition_;
    FrameCallback frameCallback_;
    QTimer timer_;
    QElapsedTimer clock_;
    QImage frame_;
};

} // namespace mv
