#pragma once
// The skin library: skin images by file name ("Middle_Bar.png"), from the skin bundle
// ("com.skin"): its "Images" folder first, then the bundle folder itself.

#include <QImage>
#include <QString>

class KDSkin {
public:
    // The image of that file, or a null image when the skin has none.
    static QImage imageNamed(const QString& fileName);

    // The path of that file, or the empty text.
    static QString imagePathNamed(const QString& fileName);

    // Forgets cached images (after the bundle search folders change).
    static void clearCache();
};
