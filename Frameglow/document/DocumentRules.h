#pragma once
// The document's rules that need no window: unique output paths, the feedback mail's address,
// the output action of a build pop-up index and when the edit menu's items are enabled.

#include <KDSlideshow.h>

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>
#include <vector>

namespace DocumentRules {

// `path` itself when no file is there, else "<folder>/<base name>(N).<extension>" with the
// first N from 1 up that names no file.
QString rename(const QString& path);

// "mailto:<mailBox>?subject=<subject>&body=<body>" with every space written "%20".
QUrl mailURL(const QString& mailBox, const QString& subject, const QString& body);

enum class OutputAction { LocalMovie, YouTube, Facebook, Disc, MediaLibrary };
// The build pop-up's item index: 1 local movie, 3 YouTube, 4 Facebook, 6 disc, 7 media library;
// any other index names no action.
std::optional<OutputAction> outputActionForIndex(int64_t index);

// Whether any held sound track of the slideshow has a duration above 0.
bool existAudios(const KDSlideshow& slideshow);
// Fitting the picture to the music needs a video track item and a held sound track with an item.
bool canSyncDuration(const KDSlideshow& slideshow);

// The photos, movies and sound files of the slideshows that are not where the project says,
// each once, in the order the project holds them.
QStringList missingMediaFiles(const std::vector<KDSlideshowPtr>& slideshows);
// The message that names them: the first `shown` of them, one a line, and how many more.
QString missingMediaMessage(const QString& projectName, const QStringList& missing, int shown = 12);

} // namespace DocumentRules
