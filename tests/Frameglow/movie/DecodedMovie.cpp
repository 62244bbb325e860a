/*
 * Runs ffmpeg once to turn a movie into RGB images held in memory, then compares those images. The
 * cut measurements turn effect start times into frame numbers, take the luma step across each
 * boundary, and set it against the steps just beside it. The contact sheet draws from those
 * results, so its frame numbers must come from the same movie. Frame lookups are unchecked, so
 * error() and frameCount() should be consulted first.
 */
#include "DecodedMovie.h"

#include <QCryptographicHash>
#include <QPainter>
#include <QProcess>

#include <algorithm>
#include <cmath>
#include <cstdlib>

DecodedMovie::DecodedMovie(const QString& path, QSize size)
{
    QProcess process;
    process.start(QStringLiteral("ffmpeg"),
        {"-hide_banner", "-loglevel", "error", "-nostdin", "-i", path, "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
    // QProcess buffers the output while waiting, so the whole raw movie sits in memory. A failed
    // start, five minutes without an end, a crash or a nonzero exit code all leave the object
    // without frames.
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        error_ = QStringLiteral("ffmpeg cannot decode %1: %2").arg(path, QString::fromLocal8Bit(process.readAllStandardError()));
        return;
    }
    const QByteArray raw = process.readAllStandardOutput();
    const qsizetype bytes = qsizetype(size.width()) * size.height() * 3;
    // The raw stream has no headers, so its length is the one check on the given size. Empty
    // output passes and gives zero frames without an error.
    if (bytes <= 0 || raw.size() % bytes != 0) {
        error_ = QStringLiteral("%1 bytes of pictures are no whole number of %2 x %3 frames")
                     .arg(raw.size())
                     .arg(size.width())
                     .arg(size.height());
        return;
    }
    for (qsizetype at = 0; at < raw.size(); at += bytes) {
        QImage picture(size, QImage::Format_RGB888);
        // QImage pads each row to a multiple of four bytes while the stream is packed: at width 5
        // a row has 15 bytes but a scan line takes 16. Hence the copy goes row by row.
        for (int y = 0; y < size.height(); ++y)
            std::copy_n(raw.constData() + at + qsizetype(y) * size.width() * 3, size.width() * 3, picture.scanLine(y));
        frames_.push_back(std::move(picture));
    }
}

QByteArray DecodedMovie::hash(int index) const
{
    const QImage& picture = frame(index);
    QCryptographicHash hash(QCryptographicHash::Md5);
    // Only the pixel bytes of each row are hashed, since padding could differ between equal
    // pictures.
    for (int y = 0; y < picture.height(); ++y)
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(picture.constScanLine(y)), picture.width() * 3));
    return hash.result().toHex();
}

double DecodedMovie::lumaDifference(int a, int b) const
{
    const QImage& one = frame(a);
    const QImage& other = frame(b);
    double sum = 0;
    for (int y = 0; y < one.height(); ++y) {
        const uchar* p = one.constScanLine(y);
        const uchar* q = other.constScanLine(y);
        for (int x = 0; x < one.width() * 3; x += 3) {
            const double lumaP = 0.299 * p[x] + 0.587 * p[x + 1] + 0.114 * p[x + 2];
            const double lumaQ = 0.299 * q[x] + 0.587 * q[x + 1] + 0.114 * q[x + 2];
            sum += std::abs(lumaP - lumaQ);
        }
    }
    return sum / (double(one.width()) * one.height());
}

int firstFrameAtOrAfter(double seconds)
{
    // Frame n is drawn at n x 100100 / 3 microseconds, rounded half up, as the build times it.
    const auto timeUs = [](int64_t n) { return (n * 100100 + 1) / 3; };
    // Starts one below the truncated estimate, because the loop can only move up. For 0.6 s the
    // estimate is 17, so it starts at 16 and stops at 18, drawn at 600600 microseconds.
    int64_t n = std::max<int64_t>(0, static_cast<int64_t>(seconds * 30000.0 / 1001.0) - 1);
    while (static_cast<double>(timeUs(n)) / 1e6 < seconds)
        ++n;
    return static_cast<int>(n);
}

std::vector<MovieCut> measureCuts(const DecodedMovie& movie, const QStringList& names, const std::vector<double>& starts)
{
    std::vector<MovieCut> cuts;
    for (size_t k = 1; k < starts.size() && k < size_t(names.size()); ++k) {
        MovieCut cut;
        cut.before = names[qsizetype(k - 1)];
        cut.after = names[qsizetype(k)];
        cut.firstFrameAfter = firstFrameAtOrAfter(starts[k]);
        const int b = cut.firstFrameAfter;
        const int firstBefore = firstFrameAtOrAfter(starts[k - 1]);
        const int lastAfter = k + 1 < starts.size() ? firstFrameAtOrAfter(starts[k + 1]) - 1 : movie.frameCount() - 1;
        // The jump needs a frame on both sides, so a cut outside the movie is left out and the
        // result can be shorter than the list of starts.
        if (b < 1 || b >= movie.frameCount())
            continue;
        cut.jump = movie.lumaDifference(b - 1, b);
        // Steps inside the effect before the cut, and inside the one after it.
        for (const int from : {b - 3, b - 2}) {
            if (from >= firstBefore)
                cut.around = std::max(cut.around, movie.lumaDifference(from, from + 1));
        }
        for (const int from : {b, b + 1}) {
            if (from + 1 <= std::min(lastAfter, movie.frameCount() - 1))
                cut.around = std::max(cut.around, movie.lumaDifference(from, from + 1));
        }
        cuts.push_back(cut);
    }
    return cuts;
}

QImage drawCuts(const DecodedMovie& movie, const std::vector<MovieCut>& cuts)
{
    if (movie.frameCount() == 0)
        return {};
    const QSize picture = movie.frame(0).size();
    constexpr int kColumns = 3;
    constexpr int kMargin = 8;
    constexpr int kText = 30;
    const int cellWidth = 2 * picture.width() + 3 * kMargin;
    const int cellHeight = picture.height() + kText + kMargin;
    // Rounds up, so 7 cuts take 3 rows.
    const int rows = (int(cuts.size()) + kColumns - 1) / kColumns;
    QImage sheet(kColumns * cellWidth, std::max(1, rows) * cellHeight, QImage::Format_RGB32);
    sheet.fill(QColor(40, 40, 44));
    QPainter painter(&sheet);
    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);
    for (size_t i = 0; i < cuts.size(); ++i) {
        const MovieCut& cut = cuts[i];
        const QPoint at(int(i % kColumns) * cellWidth + kMargin, int(i / kColumns) * cellHeight + kMargin);
        painter.drawImage(at, movie.frame(cut.firstFrameAfter - 1));
        painter.drawImage(at + QPoint(picture.width() + kMargin, 0), movie.frame(cut.firstFrameAfter));
        // The same limit as kCutOverAround and kCutNoise in MovieExactTest.cpp, so red captions
        // mark the cuts that fail there. With around 0.5 the limit is 2.5.
        const bool jumps = cut.jump > 3 * cut.around + 1.0;
        painter.setPen(jumps ? QColor(255, 120, 110) : QColor(220, 220, 220));
        painter.drawText(QRect(at.x(), at.y() + picture.height(), cellWidth - kMargin, kText / 2),
            Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("%1 | %2").arg(cut.before, cut.after));
        painter.drawText(QRect(at.x(), at.y() + picture.height() + kText / 2, cellWidth - kMargin, kText / 2),
            Qt::AlignLeft | Qt::AlignVCenter,
            QStringLiteral("frame %1: cut %2, around %3").arg(cut.firstFrameAfter).arg(cut.jump, 0, 'f', 2).arg(cut.around, 0, 'f', 2));
    }
    return sheet;
}
