#include "ProgramParts.h"

#include "MainWindowController.h"
#include "PreviewPart.h"
#include "TimelinePart.h"
#include "ToolBarPart.h"
#include "TopBarPart.h"

#include <Document.h>
#include <HBMovieEditerController.h>
#include <KDKenBurnsViewController.h>
#include <KDTitleBarWindow.h>
#include <MusicTrimWindowController.h>
#include <MyDocumentController.h>
#include <OVQMediaViewController.h>
#include <ZNSubTitleEditWindowController.h>

namespace {

// The editors the edit tool bar opens, each made on first use; an editor without a maker opens
// nothing.
EditorMakers editorMakers(MyDocumentController& documents)
{
    EditorMakers makers;
    makers.kenBurns = [&documents] { return makeKenBurnsEditor(documents); };
    makers.title = [] { return makeTitleEditor(); };
    // The trim editors ask for the current document's undo manager at each commit, and lie over
    // the program's window.
    const auto undo = [&documents] { return documents.currentUndoManager(); };
    const auto window = []() -> QWidget* {
        MainWindowController* controller = MainWindowController::windowController();
        return controller ? controller->window() : nullptr;
    };
    makers.movieTrim = [undo, window] { return makeMovieTrimEditor(undo, window()); };
    makers.musicTrim = [undo, window] { return makeMusicTrimEditor(undo, window()); };
    return makers;
}

} // namespace

MainWindowPartMakers programPartMakers(MyDocumentController& documents)
{
    // The tool bar is made after the timeline, for the same slideshow.
    auto slideshow = std::make_shared<KDSlideshowPtr>();
    return MainWindowPartMakers {
        [&documents, slideshow](const KDSlideshowPtr& first) -> std::unique_ptr<MainTimelinePart> {
            *slideshow = first;
            // Camera files come through the window's media browser, asked on the import's worker.
            return std::make_unique<TimelinePart>(first, documents, [](const QString& fileName) {
                MainWindowController* window = MainWindowController::windowController();
                OVQMediaViewController* browser = window ? window->mediaViewController() : nullptr;
                return browser ? browser->downloadFileByfilename(fileName) : QString();
            });
        },
        [](const KDSlideshowPtr& first) -> std::unique_ptr<MainPreviewPart> { return std::make_unique<PreviewPart>(first); },
        [&documents, slideshow]() -> std::unique_ptr<MainToolPart> {
            return std::make_unique<ToolBarPart>(*slideshow ? *slideshow : std::make_shared<KDSlideshow>(), documents,
                                                 editorMakers(documents));
        },
        [&documents]() -> std::unique_ptr<MainTopBarPart> { return std::make_unique<TopBarPart>(documents); },
    };
}
