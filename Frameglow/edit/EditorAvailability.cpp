/*
 * Fixes which windows the program answers for and derives from that which controls are offered.
 * editorControls asks the test it is given, isWindowAvailable by default, once per window and
 * combines the answers, so another set of windows can be tried by passing another function.
 */
#include "EditorAvailability.h"

bool isWindowAvailable(ProgramWindow window)
{
    switch (window) {
    case ProgramWindow::KenBurnsEditor:
    case ProgramWindow::TitleEditor:
    case ProgramWindow::RecordingWindow:
    case ProgramWindow::YouTubeUpload:
    case ProgramWindow::FacebookUpload:
    case ProgramWindow::MovieTrimEditor:
    case ProgramWindow::MusicTrimEditor:
    case ProgramWindow::Preferences:
        return true;
    case ProgramWindow::AboutPanel:
    case ProgramWindow::HelpBook:
        return false;
    }
    // The switch has no default, so a compiler can warn about a new enumerator; only a value
    // outside the enum gets here.
    return false;
}

EditorControls editorControls(const std::function<bool(ProgramWindow)>& available)
{
    const bool kenBurns = available(ProgramWindow::KenBurnsEditor);
    const bool title = available(ProgramWindow::TitleEditor);
    const bool movieTrim = available(ProgramWindow::MovieTrimEditor);
    const bool musicTrim = available(ProgramWindow::MusicTrimEditor);
    EditorControls controls;
    controls.settingButton = kenBurns || title;
    controls.trimButton = kenBurns || movieTrim || musicTrim;
    controls.recordButton = available(ProgramWindow::RecordingWindow);
    controls.photoSetting = kenBurns || movieTrim;
    controls.soundSetting = musicTrim;
    controls.titleSetting = title;
    controls.clipMenus = kenBurns || title || movieTrim || musicTrim;
    return controls;
}
