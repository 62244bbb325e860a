#pragma once
// The media browser's media types. The tool bars number them 0 image, 1 sound, 2 movie,
// 3 effect, 4 title, which is also their order in the browser.

#include <QLatin1String>
#include <QString>
#include <QStringList>

inline constexpr QLatin1String kOVQMediaTypeImage {"image"};
inline constexpr QLatin1String kOVQMediaTypeAudio {"audio"};
inline constexpr QLatin1String kOVQMediaTypeMovie {"movie"};
inline constexpr QLatin1String kOVQMediaTypeEffect {"effect"};
inline constexpr QLatin1String kOVQMediaTypeSubtitle {"subtitle"};

// The five types in the tool bars' order.
QStringList OVQAllMediaTypes();
