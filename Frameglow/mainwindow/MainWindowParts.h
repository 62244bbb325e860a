#pragma once
// The parts the main window is assembled from, each made through a seam, so that the window
// takes the timeline controller, the preview controller, the edit tool bar and the top bar as
// they are, and plain stand-ins where they are not given. The window wires them: the tool bar
// learns the timeline, the preview, the media browser and the preview's container, and becomes
// the delegate of the timeline and of the preview.

#include <KDSlideshow.h>

#include <QRect>

#include <functional>
#include <memory>

class MainWindowController;
class OVQMediaViewController;
class QWidget;

class MainToolPart;

class MainTimelinePart {
public:
    virtual ~MainTimelinePart() = default;
    virtual QWidget* view() = 0;
    virtual void setDelegate(MainToolPart* toolBar) = 0;
    // The root timeline view follows the slideshow's added and removed tracks.
    virtual void observeSlideshow(const KDSlideshowPtr& slideshow) = 0;
    virtual void stopObservingSlideshow(const KDSlideshowPtr& slideshow) = 0;
};

class MainPreviewPart {
public:
    virtual ~MainPreviewPart() = default;
    virtual QWidget* view() = 0;
    virtual void setDelegate(MainToolPart* toolBar) = 0;
    virtual void setCanUpdate(bool canUpdate) = 0;
    virtual bool isRunning() const = 0;
    virtual void stop() = 0;
};

class MainToolPart {
public:
    virtual ~MainToolPart() = default;
    virtual QWidget* view() = 0;
    virtual void setTimelineViewController(MainTimelinePart* timeline) = 0;
    virtual void setPlayViewController(MainPreviewPart* preview) = 0;
    virtual void setMediaViewController(OVQMediaViewController* browser) = 0;
    virtual void setPlayerContainer(QWidget* playerBox) = 0;
    virtual void setDelegate(MainWindowController* window) = 0;
    virtual void updateMediaTypeContanerPosition() = 0;
    virtual void stopKenburnsPreview() = 0;
    // Closes the title editor's window when one is open.
    virtual void closeSubtitleEditor() = 0;
};

class MainTopBarPart {
public:
    virtual ~MainTopBarPart() = default;
    virtual QWidget* view() = 0;
    virtual void setMediaViewController(OVQMediaViewController* browser) = 0;
    virtual void updateMediaButtonPosition() = 0;
};

struct MainWindowPartMakers {
    std::function<std::unique_ptr<MainTimelinePart>(const KDSlideshowPtr& slideshow)> timeline;
    std::function<std::unique_ptr<MainPreviewPart>(const KDSlideshowPtr& slideshow)> preview;
    std::function<std::unique_ptr<MainToolPart>()> toolBar;
    std::function<std::unique_ptr<MainTopBarPart>()> topBar;
};

// The screens, y-down as the window system gives them, the main screen first.
using ScreenList = std::function<QList<QRect>()>;
