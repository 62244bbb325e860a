#pragma once
// What the movie builder reports, on its build thread. Exactly one of renderSucceed,
// renderFailed and renderCanceled ends every build. A delegate that touches the interface hands
// the work to the main thread without waiting, so that the build never waits for it.

#include <QString>

#include <optional>

class GFBuildRenderDelegate {
public:
    virtual ~GFBuildRenderDelegate() = default;
    virtual void renderBegin() = 0;
    virtual void renderTitle(const QString& text) = 0;
    virtual void renderAtPercent(double) {}
    virtual void renderTimePast(double /*elapsedSeconds*/, double /*leftSeconds*/) {}
    virtual void renderEnd() = 0;
    virtual void renderSucceed(const QString& path) = 0;
    // Why the build failed: the writer's error when the file cannot be created, the file that
    // cannot be read, or what went wrong while building.
    virtual void renderFailed(const std::optional<QString>& error) = 0;
    virtual void renderCanceled() = 0;
};
