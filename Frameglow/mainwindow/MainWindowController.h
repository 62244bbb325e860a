#pragma once
// The main window's controller: it makes the slideshow that the whole window edits, assembles
// the timeline, the preview, the media browser and the tool bars in their order, wires them to
// each other, lays them out in a window that fits the screen it starts on, remembers the
// window's frame under "windowframe", styles the media browser through the browser's delegate
// callbacks, hints at dropping media while the project is empty, and stops the preview when the
// window closes. The base does the assembly; the edition's `HBWindowController` answers the
// layout and adds the top bar and the skin.

#include "KDTitleBarWindow.h"
#include "MainWindowLayout.h"
#include "MainWindowParts.h"
#include "SlideshowContentWatch.h"
#include "SlideshowArray.h"

#include <OVQMediaViewController.h>

#include <QLabel>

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
        // The screens' available areas; empty: the window system's screens.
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

    // Builds and lays out the window (once); `show` shows it, maximised where its first frame
    // is the whole screen, and makes it the active window.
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
    // The window's frame: its content's size at its outer frame's top-left corner.
    QRectF windowFrame() const;
    void markWindowFrame(const QRectF& frame);
    // Lays the parts out anew and, for a window neither maximised nor full screen, stores its frame
    // (as it does after a move).
    void windowDidResize();
    void windowWillClose();
    void windowWillMiniaturize();
    // The tool bar says this after a timeline change; nothing to do.
    void timelineViewDidChanged() { }
    // Whether the first frame was the whole screen, taken maximised.
    bool startsMaximized() const { return startsMaximized_; }

    // The main screen's available area, y-down, and every screen's.
    QRect mainScreen() const;
    QList<QRect> screens() const;
    // The main screen's whole size: the shape the preview takes.
    QSizeF mainScreenShape() const;
    // The hint shown over the empty timeline.
    QWidget* emptyTimelineHint() const { return emptyHint_; }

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

    // Everything but the preview, for the first frame.
    virtual double chromeHeight() const { return 0; }
    virtual QSizeF minimumMainViewSize() const { return {}; }

private:
    void layoutSubviews();
    void applyBrowserTitleColors(VRImageBrowserView* browser);
    void updateEmptyTimelineHint();
    // Once the window manager has framed the shown window: moves it, and makes it smaller where it
    // must be, so that its outer frame lies on the screen's available area.
    void fitFrameToScreen();
    // The main window becomes the active one again when the window system activated a window of
    // the program that is no longer shown.
    void takeBackActivation();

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
    QLabel* emptyHint_ = nullptr;
    std::unique_ptr<SlideshowContentWatch> contentWatch_;
    bool loaded_ = false;
    bool startsMaximized_ = false;
    // Set from showing until the window manager's frame is known and fitted.
    bool fitPending_ = false;
    bool fitting_ = false;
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
    double chromeHeight() const override;
    QSizeF minimumMainViewSize() const override;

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
