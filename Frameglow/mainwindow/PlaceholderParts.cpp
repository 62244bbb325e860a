/*
 * Gives each of the four window parts a working substitute, so the window can be built before a
 * real part is supplied. Every substitute owns one painted panel and answers its interface's calls
 * with empty bodies, which lets the window wire the parts together without testing which kind it
 * got. The makers create a fresh part per call, and withPlaceholders puts them only where the
 * caller's maker is empty.
 */
#include "PlaceholderParts.h"

#include <KDCustomView.h>
#include <KDSkin.h>
#include <YUpPainter.h>

#include <QPainter>
#include <QWidget>

namespace {

// A skin image over the part, three-part at its own height or nine-part over the whole part,
// and the part's name.
class PartPanel final : public QWidget {
public:
    // The image is looked up once here and kept, so painting never goes back to the skin.
    PartPanel(const QString& image, bool ninePart, QColor fill, QString caption)
        : image_(KDSkin::imageNamed(image))
        , ninePart_(ninePart)
        , fill_(fill)
        , caption_(std::move(caption))
    {
        // Reads the member, because the parameter `caption` has already been moved from by the
        // initialiser list.
        setObjectName(caption_);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The fill goes down first, since a three-part image covers only a strip as high as the
        // image and may leave the rest of the panel bare.
        painter.fillRect(rect(), fill_);
        YUpPainter yUp(painter, height());
        if (ninePart_)
            KDCustomView::drawImageAtViewFrame(yUp, image_, QRectF(rect()));
        else
            KDCustomView::drawConstHeightImage(yUp, image_, QRectF(0, 0, width(), image_.height()));
        painter.setPen(QColor(255, 255, 255, 90));
        painter.drawText(rect(), Qt::AlignCenter, caption_);
    }

private:
    QImage image_;
    bool ninePart_;
    QColor fill_;
    QString caption_;
};

// The panel is a member and view() lends its address without giving up ownership. If the widget
// gets a Qt parent, this part must be destroyed before that parent, which would otherwise try to
// delete a member.
class PlaceholderTimeline final : public MainTimelinePart {
public:
    QWidget* view() override { return &view_; }
    void setDelegate(MainToolPart*) override { }
    void observeSlideshow(const KDSlideshowPtr&) override { }
    void stopObservingSlideshow(const KDSlideshowPtr&) override { }

private:
    PartPanel view_ {QStringLiteral("TL_Timeline_Background.png"), true, QColor(0x1d, 0x1e, 0x21), QStringLiteral("Timeline")};
};

class PlaceholderPreview final : public MainPreviewPart {
public:
    QWidget* view() override { return &view_; }
    void setDelegate(MainToolPart*) override { }
    void setCanUpdate(bool) override { }
    // Never running, which agrees with stop() having nothing to do.
    bool isRunning() const override { return false; }
    void stop() override { }

private:
    PartPanel view_ {QStringLiteral("ME_Background.png"), true, Qt::black, QStringLiteral("Preview")};
};

// Its image is drawn at its own height from the panel's bottom edge, not stretched over the panel
// as for the timeline and the preview.
class PlaceholderToolBar final : public MainToolPart {
public:
    QWidget* view() override { return &view_; }
    void setTimelineViewController(MainTimelinePart*) override { }
    void setPlayViewController(MainPreviewPart*) override { }
    void setMediaViewController(OVQMediaViewController*) override { }
    void setPlayerContainer(QWidget*) override { }
    void setDelegate(MainWindowController*) override { }
    void updateMediaTypeContanerPosition() override { }
    void stopKenburnsPreview() override { }
    void closeSubtitleEditor() override { }

private:
    PartPanel view_ {QStringLiteral("Middle_Bar.png"), false, QColor(0x2a, 0x2b, 0x2f), QStringLiteral("Edit tool bar")};
};

class PlaceholderTopBar final : public MainTopBarPart {
public:
    QWidget* view() override { return &view_; }
    void setMediaViewController(OVQMediaViewController*) override { }
    void updateMediaButtonPosition() override { }

private:
    PartPanel view_ {QStringLiteral("Top_Bar.png"), false, QColor(0x2a, 0x2b, 0x2f), QStringLiteral("Top bar")};
};

} // namespace

MainWindowPartMakers placeholderPartMakers()
{
    MainWindowPartMakers makers;
    // The slideshow is ignored and not kept, so this part does not prolong its life.
    makers.timeline = [](const KDSlideshowPtr&) { return std::make_unique<PlaceholderTimeline>(); };
    makers.preview = [](const KDSlideshowPtr&) { return std::make_unique<PlaceholderPreview>(); };
    makers.toolBar = [] { return std::make_unique<PlaceholderToolBar>(); };
    makers.topBar = [] { return std::make_unique<PlaceholderTopBar>(); };
    return makers;
}

MainWindowPartMakers withPlaceholders(MainWindowPartMakers makers)
{
    const MainWindowPartMakers placeholders = placeholderPartMakers();
    // Only an empty function is replaced; a maker that is set but returns null is left alone.
    if (!makers.timeline)
        makers.timeline = placeholders.timeline;
    if (!makers.preview)
        makers.preview = placeholders.preview;
    if (!makers.toolBar)
        makers.toolBar = placeholders.toolBar;
    if (!makers.topBar)
        makers.topBar = placeholders.topBar;
    return makers;
}
