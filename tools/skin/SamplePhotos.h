#pragma once
// Sample photos that the skin tools draw themselves (no outside pictures): landscapes in
// different light and shapes, used to render thumbnails, icons, previews and the contact sheet.

#include <QImage>
#include <QSize>

class SamplePhotos {
public:
    static constexpr int kCount = 6;

    // Sample `index` (taken modulo kCount) drawn at `size`.
    static QImage photo(int index, QSize size);
    // A picture with a clear top, bottom, left and right, standing in for a movie frame.
    static QImage movieFrame(QSize size);
};
