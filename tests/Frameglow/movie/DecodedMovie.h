#pragma once
// A built movie decoded by the ffmpeg program into its pictures, with what the movie tests ask of
// them: a hash of each decoded picture, the luma difference of two pictures, and the cuts between
// effects measured against the frames around them.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <vector>

class DecodedMovie {
public:
    // Decodes the movie, whose pictures are `size`; error() tells why when it cannot.
    DecodedMovie(const QString& path, QSize size);

    QString error() const { return error_; }
    int frameCount() const { return static_cast<int>(frames_.size()); }
    const QImage& frame(int index) const { return frames_[size_t(index)]; }
    // The MD5 of the decoded picture's bytes.
    QByteArray hash(int index) const;
    // The mean absolute difference of the two pictures' luma, 0 .. 255.
    double lumaDifference(int a, int b) const;

private:
    std::vector<QImage> frames_;
    QString error_;
};

// One cut between neighbouring effects: the last frame before it and the first after it.
struct MovieCut {
    QString before;
    QString after;
    int firstFrameAfter = 0;
    // The luma difference across the cut, and the largest between neighbouring frames around it
    // (two steps before it and two after it, inside the two effects).
    double jump = 0;
    double around = 0;
};

// The index of the first frame the build draws at or after `seconds` (frame n at n x 1001/30000 s).
int firstFrameAtOrAfter(double seconds);

// The cuts of a storyboard whose effects `names` start at `starts` (seconds), in the movie.
std::vector<MovieCut> measureCuts(const DecodedMovie& movie, const QStringList& names, const std::vector<double>& starts);

// Every cut as the two frames beside it with the effects' names and the figures, for a person to
// look at.
QImage drawCuts(const DecodedMovie& movie, const std::vector<MovieCut>& cuts);
