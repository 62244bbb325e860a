#pragma once
// What the gallery's windows are shown with: the event loop run while they settle, and photos
// of a few coloured bands and a disc, so that thumbnails can be told apart.

#include <QSize>
#include <QString>

#include <functional>

// Runs the event loop for at most `milliseconds`, or until `done` says so.
void spin(int milliseconds, const std::function<bool()>& done = {});

// Writes a JPEG photo of `size` whose colours follow `seed`.
void writePhoto(const QString& path, int seed, QSize size);
