#pragma once
// The movie builder as the build sheet drives it: made for one movie with its data source and
// delegate, run once, paused, continued and stopped from the main thread without waiting for the
// build thread. The program's builder is GFBuildRender with the user's watermark; tests give a
// fake.

#include <GFBuildRenderDataSource.h>
#include <GFBuildRenderDelegate.h>

#include <QSizeF>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class GFBuildRender;

// What one build writes.
struct ExportSettings {
    QString path;
    QString format;
    QSizeF resolution;
    int32_t quality = 512;
};

class ExportBuilder {
public:
    // Destroying a builder ends its build and its thread.
    virtual ~ExportBuilder() = default;
    virtual void run() = 0;
    virtual void pause() = 0;
    virtual void continueBuild() = 0;
    virtual void stop() = 0;
};

using ExportBuilderFactory = std::function<std::unique_ptr<ExportBuilder>(
    const ExportSettings& settings, GFBuildRenderDataSource& dataSource, GFBuildRenderDelegate& delegate)>;

class RenderExportBuilder final : public ExportBuilder {
public:
    RenderExportBuilder(const ExportSettings& settings, GFBuildRenderDataSource& dataSource, GFBuildRenderDelegate& delegate);
    ~RenderExportBuilder() override;

    static ExportBuilderFactory factory();
    // The user watermark of the shared settings store into the builder.
    static void initWaterMark(GFBuildRender& builder);

    void run() override;
    void pause() override;
    void continueBuild() override;
    void stop() override;

private:
    std::unique_ptr<GFBuildRender> builder_;
};
