// montavio-controls: draws the skin's control images.
//   montavio-controls --images BUNDLE   every control image into BUNDLE/Images, checked against
//                                       the way it is stretched; a picture the bundle already
//                                       has at its top level is left to that one
#include "ControlImages.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (!std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 3 || arguments[1] != QLatin1String("--images")) {
        std::fprintf(stderr, "usage: montavio-controls --images BUNDLE\n");
        return 2;
    }
    const QDir bundle(arguments[2]);
    const QString folder = bundle.filePath(QStringLiteral("Images"));
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "montavio-controls: cannot make %s\n", qPrintable(folder));
        return 1;
    }
    int failures = 0;
    for (const ControlImage& control : drawControlImages()) {
        if (const QString fault = stretchFault(control); !fault.isEmpty()) {
            std::fprintf(stderr, "montavio-controls: %s: %s\n", qPrintable(control.name), qPrintable(fault));
            ++failures;
            continue;
        }
        if (QFileInfo::exists(bundle.filePath(control.name)))
            continue;
        const QString path = QDir(folder).filePath(control.name);
        if (!control.image.save(path, "PNG")) {
            std::fprintf(stderr, "montavio-controls: cannot write %s\n", qPrintable(path));
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
