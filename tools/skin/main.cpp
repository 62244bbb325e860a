// montavio-skin: renders the skin bundle's pictures from its compositions.
//   montavio-skin --images FOLDER          thumbnails, icons and preview pictures of the bundle in FOLDER
//   montavio-skin --contact-sheet FOLDER OUT.png
//                                          every composition at several progress values, for review,
//                                          and beside it OUT-joins.png: the joins between neighbours
#include "ContactSheet.h"
#include "SampleMoviePatch.h"
#include "SamplePhotos.h"
#include "SkinCatalogue.h"
#include "SkinImages.h"
#include "SkinRenderer.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

namespace {

// Status 2 stands for a wrong command line, 1 for a run that failed.
int usage()
{
    std::fprintf(stderr, "usage: montavio-skin --images FOLDER | --contact-sheet FOLDER OUT.png\n");
    return 2;
}

int failed(const QString& message)
{
    std::fprintf(stderr, "montavio-skin: %s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin when the application object is constructed, so this has to come
    // first. A platform already chosen in the environment is left alone.
    if (!std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    // The program's name counts as an argument, so one option and a folder make 3. The size is
    // tested first, which keeps the indexing in range.
    const bool images = arguments.size() == 3 && arguments[1] == QLatin1String("--images");
    const bool sheet = arguments.size() == 4 && arguments[1] == QLatin1String("--contact-sheet");
    if (!images && !sheet)
        return usage();

    // Declared before the renderer and the writer, which keep references to it, and so destroyed
    // after them.
    auto catalogue = SkinCatalogue::read(arguments[2]);
    if (!catalogue)
        return failed(catalogue.error());
    // Done before the renderer exists, and so before it loads any composition.
    SampleMoviePatch::registerAsVideoRender(SamplePhotos::photo(4, QSize(640, 360)));
    auto renderer = SkinRenderer::create(catalogue.value());
    if (!renderer)
        return failed(renderer.error());

    // The pictures go into the same folder the catalogue was read from.
    if (images) {
        SkinImages writer(catalogue.value(), *renderer.value());
        if (auto written = writer.writeAll(arguments[2]); !written)
            return failed(written.error());
        return 0;
    }
    auto picture = ContactSheet::draw(catalogue.value(), *renderer.value());
    if (!picture)
        return failed(picture.error());
    if (!picture.value().save(arguments[3], "PNG"))
        return failed(QStringLiteral("cannot write %1").arg(arguments[3]));
    // A path is printed only once its file is saved. If the joins fail later, the sheet remains
    // and the status is still 1.
    std::printf("%s\n", qPrintable(arguments[3]));
    auto joins = ContactSheet::drawJoins(catalogue.value(), *renderer.value());
    if (!joins)
        return failed(joins.error());
    // Both "out.png" and "out.PNG" give "out-joins.png"; a name without that ending just gets the
    // suffix added.
    QString joinsPath = arguments[3];
    if (joinsPath.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        joinsPath.chop(4);
    joinsPath += QStringLiteral("-joins.png");
    if (!joins.value().save(joinsPath, "PNG"))
        return failed(QStringLiteral("cannot write %1").arg(joinsPath));
    std::printf("%s\n", qPrintable(joinsPath));
    return 0;
}
