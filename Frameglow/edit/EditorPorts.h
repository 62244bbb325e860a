#pragma once
// What the edit tool bar asks of each editor it opens, and what the Ken Burns editor tells it
// back. The tool bar chooses which editor a selection or a clip's menu opens and prepares the
// window around it (the player box, the abilities, the title's undo step); each editor then
// edits the model objects it is handed. The editors are made through `EditorMakers`, on first
// use, and kept for the tool bar's life (a title editor is made anew for each title).
//
// Everything here runs on the main thread.

#include <KDAudio.h>
#include <KDQuartzMovie.h>
#include <KDQuartzObject.h>
#include <KDTitle.h>
#include <KDTrack.h>
#include <KDVideoTrack.h>

#include <cstdint>
#include <functional>
#include <memory>

class QWidget;

// The movie trim editor: trims movie clip `index` of the video track, in a modal window; it
// writes the clip itself, under its own undo step. `connectedDuration` is the video track's
// connected duration at `index`.
class MovieTrimEditorPort {
public:
    virtual ~MovieTrimEditorPort() = default;
    virtual void editMovie(const KDVideoTrackPtr& videoTrack, int64_t index, const KDQuartzMoviePtr& movie,
                           double connectedDuration) = 0;
};

// The music trim editor: trims sound clip `index` of `audioTrack`, in a modal window.
class MusicTrimEditorPort {
public:
    virtual ~MusicTrimEditorPort() = default;
    virtual void editMusic(const KDTrackPtr& audioTrack, int64_t index, const KDAudioPtr& clip) = 0;
};

// The title editor: edits `title` in place, in a panel lying exactly over the preview's view
// `preview` (in the preview's box, following it). The tool bar has registered the undo step
// already.
class TitleEditorPort {
public:
    virtual ~TitleEditorPort() = default;
    virtual void editTitle(const KDTitlePtr& title, QWidget* preview) = 0;
    // Closes the editor's window when it is open.
    virtual void close() = 0;
};

// What the Ken Burns editor tells the tool bar: it is about to close (the preview goes back into
// the player box), it has closed (play, seeking and the abilities come back), and its own preview
// of the motion starts and ends (its player takes the editing view's place, and gives it back).
class KDKenBurnsViewControllerDelegate {
public:
    virtual ~KDKenBurnsViewControllerDelegate() = default;
    virtual void kenBurnsViewWillClose() = 0;
    virtual void kenBurnsViewDidClosed() = 0;
    virtual void kenBurnsBeginPreview() = 0;
    virtual void kenBurnsEndPreview() = 0;
};

// The Ken Burns, crop and fit editor, shown in the preview's place in the player box.
class KenBurnsEditorPort {
public:
    virtual ~KenBurnsEditorPort() = default;
    virtual void setDelegate(KDKenBurnsViewControllerDelegate* delegate) = 0;
    // The editing view, and the player that previews the motion; the tool bar puts each into
    // the player box in turn.
    virtual QWidget* view() = 0;
    virtual QWidget* player() = 0;
    // Effect object `index` of the video track, and the photo `imageIndex` of it to edit.
    virtual void setQuartzObj(const KDQuartzObjectPtr& object, int64_t index) = 0;
    virtual void setImageIndex(int64_t imageIndex) = 0;
    // Opens in one mode; `kenBurnsOffered` says whether crop and fit may switch to Ken Burns.
    virtual void doKenburns() = 0;
    virtual void doCrop(bool kenBurnsOffered) = 0;
    virtual void doFix(bool kenBurnsOffered) = 0;
    // The editor's own preview of the motion.
    virtual bool isRendering() const = 0;
    virtual void stopRendering() = 0;
};

struct EditorMakers {
    std::function<std::unique_ptr<MovieTrimEditorPort>()> movieTrim;
    std::function<std::unique_ptr<MusicTrimEditorPort>()> musicTrim;
    std::function<std::unique_ptr<TitleEditorPort>()> title;
    std::function<std::unique_ptr<KenBurnsEditorPort>()> kenBurns;
};
