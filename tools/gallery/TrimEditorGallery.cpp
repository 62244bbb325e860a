/*
 * Draws the trim editors over real media: test clips are made by running ffmpeg into a temporary
 * folder, loaded into real editor windows, and each state is added to a GallerySheet after the
 * event loop has run until the editor is ready. The media is made on first use and found again by
 * file name. A wait that runs out prints a message on stderr and the drawing carries on. The
 * function at the end just registers the sheet makers by name; the caller runs them later.
 */
#include "TrimEditorGallery.h"

#include <KDTimeView.h>
#include <KDVolumeSlider.h>
#include <KDVolumeWindow.h>
#include <MEPopUpButton.h>
#include <HBMovieEditerController.h>
#include <MusicTrimWindowController.h>

#include <KDAudioTrack.h>
#include <KDQuartzMovie.h>
#include <KDVideoTrack.h>

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

// The folder is made at the first call and removed with its content when the program ends, so the
// clips stay on disk for as long as an editor may read them.
QTemporaryDir& mediaFolder()
{
    static QTemporaryDir dir;
    return dir;
}

// A 12 s clip with sound and a subtitle stream, made with the ffmpeg program.
QString galleryMovie()
{
    const QString path = mediaFolder().filePath(QStringLiteral("Summer Trip.mkv"));
    if (QFile::exists(path))
        return path;
    const QString cues = mediaFolder().filePath(QStringLiteral("cues.srt"));
    QFile file(cues);
    if (file.open(QIODevice::WriteOnly))
        file.write("1\n00:00:00,000 --> 00:00:12,000\nOn the beach\n\n");
    // Closing writes out the buffered text, so ffmpeg, a separate process, finds the whole cue
    // when it opens the file.
    file.close();
    QProcess ffmpeg;
    // The inputs are numbered in order: 0 is the test picture, 1 the tone, 2 the cue file, and the
    // -map options take one stream from each. At 25 frames a second the 12 s give 300 frames.
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
                  "testsrc2=size=640x360:rate=25:duration=12", "-f", "lavfi", "-i", "sine=frequency=440:duration=12",
                  "-i", cues, "-map", "0:v", "-map", "1:a", "-map", "2:s", "-c:v", "libx264", "-preset", "ultrafast",
                  "-pix_fmt", "yuv420p", "-c:a", "aac", "-c:s", "srt", "-metadata:s:a:0", "language=eng",
                  "-metadata:s:s:0", "language=eng", path});
    // Blocks until ffmpeg ends, for two minutes at most.
    ffmpeg.waitForFinished(120000);
    return path;
}

QString gallerySound()
{
    const QString path = mediaFolder().filePath(QStringLiteral("Song.m4a"));
    if (QFile::exists(path))
        return path;
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {"-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-f", "lavfi",
                                           "-i", "sine=frequency=330:duration=60", "-c:a", "aac", path});
    ffmpeg.waitForFinished(120000);
    return path;
}

void waitForFrame(QMPlayer& player)
{
    // qWaitFor keeps the event loop running while it polls, which a plain sleep would not, so the
    // player can deliver its frame. It gives up after 5 s.
    if (!QTest::qWaitFor([&] { return !player.currentFrame().isNull(); }, 5000))
        std::fprintf(stderr, "montavio-gallery: the trim editor's player showed no frame\n");
    QApplication::processEvents();
}

GallerySheet movieEditorSheet()
{
    GallerySheet sheet(QStringLiteral("MovieEditerController"));
    HBMovieEditerController editor([] { return nullptr; });
    // With this attribute show() lays the window out and makes it count as visible, without
    // putting it on the screen.
    editor.setAttribute(Qt::WA_DontShowOnScreen);
    auto movie = std::make_shared<KDQuartzMovie>();
    movie->setQuartzName(QStringLiteral("Movie"));
    movie->setMovieLocation(galleryMovie());
    movie->setTrimStart(2.0);
    movie->setTrimStop(9.5);
    // The clip starts with subtitle index -1; the second state then picks entry 0 of the pop-up.
    movie->setSubtitleIndex(-1);
    auto track = std::make_shared<KDVideoTrack>();
    track->addMedia(movie);
    editor.setIndex(0);
    editor.setVideoTrack(track);
    editor.setConnectedDuration(1.0);
    editor.setQuartzMovie(movie);
    // Loading needs the event loop, so the window is shown and drawn only after this wait of up to
    // 10 s.
    if (!QTest::qWaitFor([&] { return editor.isLoaded(); }, 10000))
        std::fprintf(stderr, "montavio-gallery: the movie trim editor did not read its clip\n");
    editor.show();
    waitForFrame(*editor.player());
    sheet.add(QStringLiteral("a clip trimmed to 2.0 .. 9.5 s"), editor);

    // The key tells one image from another. It is taken before the subtitle change and the seek,
    // so that the wait below ends on a frame that came after them.
    const qint64 shownBefore = editor.player()->currentFrame().cacheKey();
    editor.subtitleButton()->setCurrentIndex(0);
    editor.changeSubtitle();
    // The position is set in the model and the handler is then called by hand, since no mouse
    // moves the play-head here.
    editor.trimView()->model().setCurrentPosition(0.5F);
    editor.currentPositionChanging(0.5F);
    // Only the frame the seek asked for is shown: the one asked for with the subtitle is dropped.
    if (!QTest::qWaitFor([&] { return editor.player()->currentFrame().cacheKey() != shownBefore; }, 10000))
        std::fprintf(stderr, "montavio-gallery: the trim editor's player did not show the middle\n");
    QApplication::processEvents();
    sheet.add(QStringLiteral("play-head in the middle, subtitles on"), editor);

    // Stays null if the editor closes without asking, and the prompt state is then left out of the
    // sheet.
    QWidget* prompt = nullptr;
    QObject::connect(&editor, &MovieEditerController::closePromptShown, &editor,
                     [&prompt](QWidget* shown) { prompt = shown; });
    // Moving the start of the clip to the play-head is the change that makes windowClose ask.
    editor.useCurrentPositionAsMediaStart();
    editor.windowClose();
    QApplication::processEvents();
    if (prompt) {
        prompt->setAttribute(Qt::WA_DontShowOnScreen);
        sheet.add(QStringLiteral("closing after a change"), *prompt);
        prompt->close();
    }
    QApplication::processEvents();
    editor.closeEditor();
    return sheet;
}

GallerySheet musicEditorSheet()
{
    GallerySheet sheet(QStringLiteral("MusicTrimWindowController"));
    HBMusicTrimWindowController editor([] { return nullptr; });
    editor.setAttribute(Qt::WA_DontShowOnScreen);
    editor.resize(720, 200);
    auto track = std::make_shared<KDAudioTrack>();
    const int64_t index = track->insertAudio(gallerySound(), 0.0, 60.0);
    // The track hands out its general media type, so the entry is looked up by the index
    // insertAudio gave and cast to the sound type, which has the start and stop. From 5 to 20 s,
    // 15 of the 60 s play.
    auto clip = std::dynamic_pointer_cast<KDAudio>(track->mediaAtIndex(index));
    clip->setSoundStart(5.0);
    clip->setSoundStop(20.0);
    editor.setPlayObject(clip);
    editor.setIndex(index);
    editor.setAudioTrack(track);
    if (!QTest::qWaitFor([&] { return editor.isLoaded(); }, 10000))
        std::fprintf(stderr, "montavio-gallery: the music trim editor did not read its clip\n");
    editor.show();
    QApplication::processEvents();
    sheet.add(QStringLiteral("a song playing 5 .. 20 s of 60 s"), editor);
    editor.closeEditor();
    return sheet;
}

GallerySheet trimViewsSheet()
{
    GallerySheet sheet(QStringLiteral("Trim editor views"));
    // The lowest value, one in between, and one equal to the maximum set below.
    for (const uint64_t value : {uint64_t(0), uint64_t(6540), uint64_t(360000)}) {
        KDTimeView view;
        view.resize(110, 24);
        view.setMaxTimeValue(360000);
        view.setTimeValue(value);
        sheet.add(QStringLiteral("KDTimeView %1").arg(value), view);
    }
    KDVolumeWindow window;
    window.resize(40, 130);
    // The slider leaves 10 pixels on each side of the 40 x 130 window (10 + 20 + 10 and 10 + 110 +
    // 10), and 256 is the middle of its range. It is in place before awakeFromNib is called.
    auto* slider = new KDVolumeSlider(window.contentView());
    slider->setRange(0, 512);
    slider->setValue(256);
    slider->setGeometry(10, 10, 20, 110);
    window.awakeFromNib();
    sheet.add(QStringLiteral("KDVolumeWindow"), window);
    MEPopUpButton popUp;
    popUp.addItems({QStringLiteral("English"), QStringLiteral("No subtitle")});
    popUp.cell().setBackgroundColor(QColor(50, 49, 49));
    popUp.setTitleColor(QColor(190, 194, 197));
    popUp.resize(150, 22);
    sheet.add(QStringLiteral("MEPopUpButtonCell"), popUp);
    popUp.setEnabled(false);
    sheet.add(QStringLiteral("disabled"), popUp);
    return sheet;
}

} // namespace

void appendTrimEditorSheets(std::vector<GallerySheetMaker>& sheets)
{
    // The name is also the file name of the PNG, so it must differ from those of the other sheets.
    sheets.emplace_back(QStringLiteral("TrimEditorViews"), trimViewsSheet);
    sheets.emplace_back(QStringLiteral("MovieEditerController"), movieEditorSheet);
    sheets.emplace_back(QStringLiteral("MusicTrimWindowController"), musicEditorSheet);
}
