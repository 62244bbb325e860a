/*
 * Adapts GFBuildRender to the ExportBuilder interface. The constructor sets up everything before
 * run() can be called: output settings, data source, delegate and watermark; after that the
 * methods just forward. The data source and the delegate are handed over by address and not owned
 * here, so the caller must keep both until the builder is destroyed.
 */
#include "ExportBuilder.h"

#include <GFBuildRender.h>
#include <Log.h>
#include <Setwell.h>

#include <QImageReader>

RenderExportBuilder::RenderExportBuilder(const ExportSettings& settings, GFBuildRenderDataSource& dataSource,
                                         GFBuildRenderDelegate& delegate)
    : builder_(std::make_unique<GFBuildRender>(settings.path, settings.format, settings.resolution, settings.quality))
{
    builder_->setDatasource(&dataSource);
    builder_->setDelegate(&delegate);
    initWaterMark(*builder_);
}

// The builder's own destructor stops the build and waits for its thread.
RenderExportBuilder::~RenderExportBuilder() = default;

ExportBuilderFactory RenderExportBuilder::factory()
{
    // The lambda captures nothing, so the factory can be copied and kept freely.
    return [](const ExportSettings& settings, GFBuildRenderDataSource& dataSource, GFBuildRenderDelegate& delegate) {
        return std::make_unique<RenderExportBuilder>(settings, dataSource, delegate);
    };
}

void RenderExportBuilder::initWaterMark(GFBuildRender& builder)
{
    builder.setPosition(Setwell::waterMarkPosition());
    // Type 1 means an image and any other value means text. Each branch also clears the other
    // kind, so the two are not drawn together.
    if (Setwell::waterMarkType() == 1) {
        // An image that cannot be read leaves neither image nor text.
        QImageReader reader(Setwell::watermarkImagePath());
        const QImage image = reader.read();
        if (image.isNull())
            MV_LOG_WARN("The watermark image {} cannot be read", Setwell::watermarkImagePath().toStdString());
        builder.setWatermarkImage(image);
        builder.setWatermarkContext(QString());
    } else {
        builder.setWatermarkImage(QImage());
        builder.setWatermarkContext(Setwell::watermarkText());
    }
    builder.setWatermarkAlpha(static_cast<float>(Setwell::waterMarkAlpha()));
    builder.setFontName(Setwell::waterTextFontName());
    builder.setFontSize(Setwell::waterTextFontSizeScale());
    builder.setFontColor(Setwell::waterMarkTextColor());
    // The look is set even when the watermark is off; this switch is passed separately.
    builder.setDrawBanner(Setwell::enableWatermark());
}

void RenderExportBuilder::run()
{
    builder_->run();
}

void RenderExportBuilder::pause()
{
    builder_->pause();
}

void RenderExportBuilder::continueBuild()
{
    builder_->continueBuild();
}

void RenderExportBuilder::stop()
{
    builder_->stop();
}
