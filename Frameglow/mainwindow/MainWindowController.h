#pragma once
// The main window's controller: it makes the slideshow that the whole window edits, assembles
// the timeline, the preview, the media browser and the tool bars in their order, wires them to
// each other, lays them out in a window of fixed aspect, remembers the window's frame under
// "windowframe", styles the media browser through the browser's delegate callbacks, and stops
// the preview when the window closes. The base does the assembly; the edition's
// `HBWindowController` answers the layout and adds the top bar and the skin.

#include "KDTitleBarWindow.h"
#include "MainWindowLayout.h"
#include "MainWindowParts.h"
#include "SlideshowArray.h"

#include <OVQMediaViewController.h>

#include <QObject>
#include <QPointer>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

class VRView;

class MainWindowController : public QObject, public OVQMediaViewControllerDelegate {
    Q_OBJECT
public:
    struct Parts {
        SlideshowArrayPtr slideshows;
        MainWindowPartMakers makers;
        // Empty: the window system's screens.
        ScreenList screens;
        // Copies a project read before the window existed into the window's slideshow 0 on a
        // worker, under the progress sheet; empty: copied at once.
        std::function<void(KDSlideshowPtr opened)> openSlideshow;
    };

    static constexpr QLatin1String kWindowFrameKey {"windowframe"};

    // The live controller, or nothing.
    static MainWindowController* windowController();

    explicit MainWindowController(Parts parts);
    ~MainWindowController() override;

    // Builds and lays out the window (once); `show` shows it.
    void windowDidLoad();
    void showWindow();

    KDTitleBarWindow* window() const { return window_.get(); }
    QWidget* mainView() const;
    QWidget* timelineBox() const { return timelineBox_; }
    QWidget* playerBox() const { return playerBox_; }
    const QVariantMap& folistraDictionay() const { return folistraDictionay_; }

    MainTimelinePart* timelineViewController() const { return timeline_.get(); }
    MainPreviewPart* playViewController() const { return preview_.get(); }
    MainToolPart* middleToolViewController() const { return toolBar_.get(); }
    OVQMediaViewController* mediaViewController() const { return mediaViewController_.get(); }
    const SlideshowArrayPtr& slideshows() const { return slideshows_; }
    KDSlideshowPtr firstSlideshow() const;

    // Layout, y-up in the main view's coordinates.
    virtual QRectF timelineViewFrame() const;
    virtual QRectF playerViewFrame() const;
    virtual QRectF mediaViewFrame() const;
    QRectF middleToolViewFrame() const;

    QStringList mediaTypes() const;
    virtual void createSlideshow();

    // Frame handling, y-up in screen space.
    void initWindowSize();
    static double frameResizeFactor();
    void resizeWindow(const QRectF& frame);
    void markWindowFrame(const QRectF& frame);
    void windowDidResize();
    void windowWillClose();
    void windowWillMiniaturize();
    // The tool bar says this after a timeline change; nothing to do.
    void timelineViewDidChanged() { }

    // The main screen, y-down, and every screen.
    QRect mainScreen() const;
    QList<QRect> screens() const;

    // ---- the media browser's delegate ----
    bool parserControllerShouldLoadParser(const QString& parserName, const QString& mediaType) override;
    QWidget* libraryTopView() override;
    void libraryControllerAwakeFromView(VRTreeView* sources) override;
    void libraryControllerAwakeFromSplitView(QSplitter* splitView) override;
    void imageBrowserAwake(VRImageBrowserView* browser) override;
    void objectViewControllerAwakeFromView(QWidget* view) override;

protected:
    // Steps of the edition around the base assembly.
    virtual void windowWillLoad() { }
    virtual void windowDidAssemble() { }
    virtual void didResizeSubviews() { }
    const MainWindowPartMakers& makers() const { return makers_; }
    // A colour of the browser's property list; white when missing.
    QColor folistraColor(const QString& key) const;

private:
    void layoutSubviews();
    void applyBrowserTitleColors(VRImageBrowserView* browser);

    SlideshowArrayPtr slideshows_;
    MainWindowPartMakers makers_;
    ScreenList screens_;
    std::function<void(KDSlideshowPtr)> openSlideshow_;
    QVariantMap folistraDictionay_;
    std::unique_ptr<KDTitleBarWindow> window_;
    VRView* mainView_ = nullptr;
    QWidget* timelineBox_ = nullptr;
    QWidget* playerBox_ = nullptr;
    std::unique_ptr<MainTimelinePart> timeline_;
    std::unique_ptr<MainPreviewPart> preview_;
    std::unique_ptr<OVQMediaViewController> mediaViewController_;
    std::unique_ptr<MainToolPart> toolBar_;
    bool loaded_ = false;
    bool resizing_ = false;
};

// The edition's window: the layout from the skin's images, the top bar and the line left of
// the preview, two sound tracks and two title tracks.
class HBWindowController : public MainWindowController {
    Q_OBJECT
public:
    explicit HBWindowController(Parts parts);
    ~HBWindowController() override;

    MainWindowSkinMetrics skinMetrics() const;
    MainWindowLayout currentLayout() const;

    QRectF timelineViewFrame() const override;
    QRectF playerViewFrame() const override;
    QRectF mediaViewFrame() const override;
    QRectF topToolViewFrame() const;
    QRectF playerLeftLineRect() const;
    void createSlideshow() override;

    MainTopBarPart* topToolViewController() const { return topBar_.get(); }
    QWidget* playerLeftLine() const { return playerLeftLine_; }

protected:
    void windowWillLoad() override;
    void windowDidAssemble() override;
    void didResizeSubviews() override;

private:
    std::unique_ptr<MainTopBarPart> topBar_;
    QWidget* playerLeftLine_ = nullptr;
};
