/*
 * Generates test media with Qt painting and the ffmpeg program: the constructor paints and saves
 * one photo per entry of the shape table, then has ffmpeg synthesise a clip and a music file. The
 * steps run in that order and the first failure ends them, leaving its message in error_ and ok_
 * false. All files go into one temporary folder owned by the object, so the paths it hands out are
 * good only while it lives.
 */
#include "MovieMedia.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>

namespace {

struct Shape {
    const char* name;
    QSize size;
    const char* format;
};

constexpr Shape kShapes[] = {
    {"3:2", {1500, 1000}, "jpg"},
    {"4:3", {1200, 900}, "png"},
    {"2:3", {800, 1200}, "jpg"},
    {"1:1", {1000, 1000}, "jpg"},
    {"4:1", {2400, 600}, "jpg"},
    {"tiny", {40, 30}, "png"},
    {"24MP", {6000, 4000}, "jpg"},
};

// A picture whose every part differs from the others: a diagonal gradient of its own hues, a
// grid of lines and a ring of discs, so that any other framing of it shows.
QImage pictureOf(int index, QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor::fromHsv((index * 53) % 360, 200, 240));
    gradient.setColorAt(1, QColor::fromHsv((index * 53 + 150) % 360, 220, 60));
    // A new QImage holds undefined pixels; this fill covers them all, so the picture depends on
    // index and size alone.
    painter.fillRect(picture.rect(), gradient);
    // Grid, pen and discs scale with the shorter side: unit is 125 for 1500 x 1000 and 3.75 for 40
    // x 30, where the pen is held at 1 because 3.75 / 12 would be too thin to see.
    const double unit = std::min(size.width(), size.height()) / 8.0;
    painter.setPen(QPen(QColor(255, 255, 255, 150), std::max(1.0, unit / 12)));
    for (double x = unit; x < size.width(); x += unit)
        painter.drawLine(QPointF(x, 0), QPointF(x, size.height()));
    for (double y = unit; y < size.height(); y += unit)
        painter.drawLine(QPointF(0, y), QPointF(size.width(), y));
    painter.setPen(Qt::NoPen);
    const QPointF centre(size.width() / 2.0, size.height() / 2.0);
    for (int k = 0; k < 8; ++k) {
        painter.setBrush(QColor::fromHsv((index * 53 + k * 45) % 360, 255, 130 + 15 * k));
        const double along = k / 8.0 * 6.2832;
        const QPointF at = centre + QPointF(std::cos(along) * size.width() * 0.33, std::sin(along) * size.height() * 0.33);
        painter.drawEllipse(at, unit * 0.7, unit * 0.7);
    }
    painter.setBrush(Qt::black);
    // The black corner marks the top left, so a turned or mirrored picture can be told apart.
    painter.drawRect(QRectF(0, 0, size.width() * 0.1, size.height() * 0.1));
    return picture;
}

} // namespace

QString MovieMedia::runFfmpeg(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("ffmpeg"), QStringList { "-hide_banner", "-loglevel", "error", "-nostdin", "-y" } + arguments);
    // The wait also fails when the program cannot start or runs past two minutes. Standard error
    // may then be empty, but the prefix keeps the answer non-empty, which the constructor takes as
    // failure.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("ffmpeg failed: ") + QString::fromLocal8Bit(process.readAllStandardError());
    return {};
}

MovieMedia::MovieMedia()
{
    if (!folder_.isValid()) {
        error_ = QStringLiteral("no temporary folder");
        return;
    }
    int index = 0;
    for (const Shape& shape : kShapes) {
        const QString path
            = folder_.filePath(QStringLiteral("photo-%1.%2").arg(index).arg(QLatin1String(shape.format)));
        // With no format given, Qt picks the encoder from the path's suffix, so the table's format
        // decides it.
        if (!pictureOf(index, shape.size).save(path, nullptr, 90)) {
            error_ = QStringLiteral("cannot write %1").arg(path);
            return;
        }
        photos_.push_back({QLatin1String(shape.name), shape.size, path});
        ++index;
    }
    movie_ = folder_.filePath(QStringLiteral("clip.mp4"));
    error_ = runFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=320x180:rate=30:duration=1.5", "-f", "lavfi", "-i",
        "sine=frequency=440:sample_rate=48000:duration=1.5", "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac",
        "-shortest", movie_});
    if (!error_.isEmpty())
        return;
    music_ = folder_.filePath(QStringLiteral("music.wav"));
    error_ = runFfmpeg({"-f", "lavfi", "-i", "sine=frequency=330:sample_rate=48000:duration=30", "-ac", "2", music_});
    ok_ = error_.isEmpty();
}
