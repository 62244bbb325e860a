/*
 * Makes photos, a clip and music for the test, and reads movies back as facts and frames. Photos
 * are painted with Qt; sound, clip and movie work goes through runTool, which blocks until the
 * ffmpeg or ffprobe process ends. Failure comes back as false, an empty value or none, so callers
 * must check before they use a path. The clip's brightness formula, clipLevel and clipSeconds hold
 * the same numbers and must change together, or a time read from a frame is wrong.
 */
#include "ProgramMedia.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

namespace hands {

bool runTool(const QString& program, const QStringList& arguments, QByteArray* output)
{
    QProcess process;
    // A caller that wants the output gets standard output alone, so that messages on the error
    // channel cannot mix into the JSON that probeMovie parses.
    process.setProcessChannelMode(output ? QProcess::SeparateChannels : QProcess::MergedChannels);
    process.start(program, arguments);
    // Ten seconds to start, five minutes to finish. On a timeout the QProcess destructor kills a
    // process that still runs.
    if (!process.waitForStarted(10000) || !process.waitForFinished(300000))
        return false;
    if (output)
        *output = process.readAllStandardOutput();
    // An exit code means something only after a normal exit, so a crash is ruled out first.
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool writePhoto(const QString& path, QSize size, QColor colour)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    // A darker band across the middle, so that motion and cropping show in the pictures.
    QPainter painter(&picture);
    // For a height of 1200 the band covers rows 480 to 719. The darker colour keeps its hue, and a
    // value of 200 falls to about 125, still bright enough for dominantHue to count.
    painter.fillRect(QRect(0, size.height() * 2 / 5, size.width(), size.height() / 5), colour.darker(160));
    painter.end();
    return picture.save(path, "JPEG", 85);
}

QStringList writePhotos(const QString& folder, const QString& stem, const QList<int>& hues, bool withLarge)
{
    // Landscape, portrait, square, wide and narrow, small and large.
    static const QSize shapes[] = {{1600, 1200}, {900, 1200}, {1000, 1000}, {1920, 1080},
                                   {2400, 800},  {640, 480},  {1200, 1800}, {3000, 2000}};
    QDir().mkpath(folder);
    QStringList paths;
    for (qsizetype i = 0; i < hues.size(); ++i) {
        // Shapes repeat after the eighth photo; the large size replaces only the first photo's
        // shape.
        const QSize size = (withLarge && i == 0) ? QSize(6000, 4000) : shapes[i % qsizetype(std::size(shapes))];
        const QColor colour = QColor::fromHsv(hues[i], 230, 200);
        const QString path = QDir(folder).filePath(QStringLiteral("%1%2.jpg").arg(stem).arg(i + 1, 2, 10, QLatin1Char('0')));
        // One failed write gives an empty list, though photos written before it stay in the
        // folder.
        if (!writePhoto(path, size, colour))
            return {};
        paths << path;
    }
    return paths;
}

// Limited-range luma 20 at the start, 35 more each second, as the clip is encoded.
double clipLevel(double seconds)
{
    // At 2 seconds the luma is 90, and (90 - 16) * 255 / 219 gives about 86. Luma reaches white,
    // 235, at about 6.1 seconds; later frames can no longer show their time, and nothing here
    // clamps the result.
    return (20.0 + 35.0 * seconds - 16.0) * 255.0 / 219.0;
}

double clipSeconds(double level)
{
    // The exact inverse of clipLevel: a level of 86.2 gives about 2 seconds. A level below that of
    // the first frame gives a negative time.
    return (level * 219.0 / 255.0 + 16.0 - 20.0) / 35.0;
}

QString writeTimeClip(const QString& path, double seconds)
{
    // ffmpeg does not create missing folders for its output.
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString length = QString::number(seconds);
    // The geq filter sets each frame's luma from its time T in seconds, and chroma 128 keeps it
    // grey. The format filter comes first so that geq works on luma and chroma planes. -y
    // overwrites an old file, where ffmpeg would otherwise ask.
    const bool made = runTool(QStringLiteral("ffmpeg"),
                              {QStringLiteral("-y"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                               QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                               QStringLiteral("color=c=black:size=640x360:rate=25:duration=") + length,
                               QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                               QStringLiteral("sine=frequency=660:sample_rate=44100:duration=") + length,
                               QStringLiteral("-vf"), QStringLiteral("format=yuv420p,geq=lum='20+35*T':cb=128:cr=128"),
                               QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-pix_fmt"),
                               QStringLiteral("yuv420p"), QStringLiteral("-c:a"), QStringLiteral("aac"),
                               QStringLiteral("-shortest"), path});
    return made ? path : QString();
}

QString writeMusic(const QString& path, double seconds)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The sine source has one channel; -ac 2 makes it stereo.
    const bool made = runTool(QStringLiteral("ffmpeg"),
                              {QStringLiteral("-y"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                               QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                               QStringLiteral("sine=frequency=330:sample_rate=44100:duration=") + QString::number(seconds),
                               QStringLiteral("-ac"), QStringLiteral("2"), QStringLiteral("-c:a"), QStringLiteral("aac"),
                               path});
    return made ? path : QString();
}

std::optional<MovieFacts> probeMovie(const QString& path)
{
    QByteArray output;
    // -count_frames makes ffprobe decode the streams, which fills nb_read_frames with a true count
    // but takes time on a long movie.
    if (!runTool(QStringLiteral("ffprobe"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"),
                  QStringLiteral("-show_streams"), QStringLiteral("-of"), QStringLiteral("json"), path},
                 &output))
        return std::nullopt;
    // A missing stream leaves its zeros, so a result does not prove that the file has video. With
    // several streams of one kind the last one counts.
    MovieFacts facts;
    const QJsonArray streams = QJsonDocument::fromJson(output).object().value(QStringLiteral("streams")).toArray();
    for (const QJsonValue& value : streams) {
        const QJsonObject stream = value.toObject();
        const QString kind = stream.value(QStringLiteral("codec_type")).toString();
        // ffprobe writes durations and frame counts as JSON strings, hence the step through
        // toString; width and height are numbers. A missing duration becomes 0.
        const double duration = stream.value(QStringLiteral("duration")).toString().toDouble();
        if (kind == QLatin1String("video")) {
            facts.width = stream.value(QStringLiteral("width")).toInt();
            facts.height = stream.value(QStringLiteral("height")).toInt();
            facts.frameRate = stream.value(QStringLiteral("r_frame_rate")).toString();
            facts.frames = stream.value(QStringLiteral("nb_read_frames")).toString().toLongLong();
            facts.videoSeconds = duration;
        } else if (kind == QLatin1String("audio")) {
            facts.audioSeconds = duration;
        }
    }
    return facts;
}

QList<QPair<double, QImage>> movieFrames(const QString& path, double rate, QSize size)
{
    // The folder and its PNG files go when this function returns, so the frames are loaded into
    // memory before that.
    QTemporaryDir folder;
    const QString pattern = QDir(folder.path()).filePath(QStringLiteral("frame%05d.png"));
    // The fps filter repeats or drops frames to reach an even rate, and scale stretches to the
    // given size whatever the movie's proportions.
    if (!runTool(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-y"), QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-i"), path,
                  QStringLiteral("-vf"),
                  QStringLiteral("fps=%1,scale=%2:%3").arg(rate).arg(size.width()).arg(size.height()), pattern}))
        return {};
    QList<QPair<double, QImage>> frames;
    // ffmpeg numbers its pictures from 1, and the first number without a readable file ends the
    // list. At a rate of 10, picture 21 belongs to 2.0 seconds.
    for (int n = 1;; ++n) {
        const QImage frame(QDir(folder.path()).filePath(QStringLiteral("frame%1.png").arg(n, 5, 10, QLatin1Char('0'))));
        if (frame.isNull())
            break;
        frames.append({(n - 1) / rate, frame.convertToFormat(QImage::Format_RGB32)});
    }
    return frames;
}

} // namespace hands
