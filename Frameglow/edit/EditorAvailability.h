#pragma once
// The editors and windows the program has so far, and the controls that open them. A control
// whose window the program does not have is hidden (not only disabled), so that nothing invites
// a click that does nothing; it keeps its place in the code and shows again once its window
// answers available here.

#include <functional>

enum class ProgramWindow {
    KenBurnsEditor,  // Ken Burns, crop and fit of a photo or a motion
    TitleEditor,
    MovieTrimEditor,
    MusicTrimEditor,
    RecordingWindow,
    YouTubeUpload,
    FacebookUpload,
    Preferences,
    AboutPanel,
    HelpBook,
};

// Whether the program has that window.
bool isWindowAvailable(ProgramWindow window);

// The controls that open an editor or the recording window, each offered while at least one of
// the windows it opens is there.
struct EditorControls {
    // The edit tool bar: settings (Ken Burns, crop or fit of a motion; a title), trim (a movie
    // or sound clip; crop or fit of a photo) and record.
    bool settingButton = false;
    bool trimButton = false;
    bool recordButton = false;
    // The timeline: a photo slot's setting button (crop and Ken Burns, or the movie's trim), a
    // sound clip's (trim), a title's edit button and setting menu, and the clips' context menus,
    // each of which opens one of these editors.
    bool photoSetting = false;
    bool soundSetting = false;
    bool titleSetting = false;
    bool clipMenus = false;
    bool operator==(const EditorControls&) const = default;
};
EditorControls editorControls(const std::function<bool(ProgramWindow)>& available = isWindowAvailable);
