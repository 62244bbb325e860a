#pragma once
// The subtitle lines of a movie in time order: from a subtitle stream as it is read, or from an
// external SubRip (.srt) file. Internal to the layer.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace codara {

struct SubtitleCue {
    int64_t startUs = 0;
    int64_t endUs = 0;
    QString text;
};

class SubtitleCues {
public:
    // Parses SubRip text; cues that do not parse are left out.
    static SubtitleCues fromSubRip(const QByteArray& data);

    // The plain text of an ASS event line ("ReadOrder,Layer,Style,Name,MarginL,MarginR,MarginV,
    // Effect,Text"), override blocks removed and "\N" turned into line breaks.
    static QString plainTextOfAssEvent(const QString& event);

    void add(SubtitleCue cue);
    void clear() { cues_.clear(); }
    bool isEmpty() const { return cues_.empty(); }
    std::size_t count() const { return cues_.size(); }

    // The text shown at a time, lines of overlapping cues joined; empty when none.
    QString textAt(int64_t timeUs) const;

private:
    std::vector<SubtitleCue> cues_; // sorted by start
};

} // namespace codara
