/*
 * Builds the catalogue and the renderer on first use and keeps them in function-local statics, so
 * later callers get the same objects. Asking for the renderer reads the catalogue first. A failure
 * in either step records a test failure and aborts the process, so callers can use the returned
 * reference without a check. The picture helpers compare images pixel by pixel on the CPU.
 */
#include "SkinFixture.h"

#include <SampleMoviePatch.h>
#include <SamplePhotos.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

std::unique_ptr<SkinCatalogue>& catalogueHolder()
{
    static std::unique_ptr<SkinCatalogue> holder;
    return holder;
}

std::unique_ptr<SkinRenderer>& rendererHolder()
{
    static std::unique_ptr<SkinRenderer> holder;
    return holder;
}

} // namespace

QString SkinFixture::bundleFolder()
{
    return QStringLiteral(MONTAVIO_SKIN_BUNDLE);
}

const SkinCatalogue& SkinFixture::catalogue()
{
    auto& holder = catalogueHolder();
    if (!holder) {
        auto read = SkinCatalogue::read(bundleFolder());
        if (!read) {
            ADD_FAILURE() << read.error().toStdString();
            std::abort();
        }
        holder = std::make_unique<SkinCatalogue>(std::move(read).value());
    }
    return *holder;
}

SkinRenderer& SkinFixture::renderer()
{
    auto& holder = rendererHolder();
    if (!holder) {
        // Runs only when a renderer is made, so a call to renderer() after release() registers the
        // patch again along with building the new renderer.
        SampleMoviePatch::registerAsVideoRender(SamplePhotos::movieFrame(QSize(320, 180)));
        auto made = SkinRenderer::create(catalogue());
        if (!made) {
            ADD_FAILURE() << made.error().toStdString();
            std::abort();
        }
        holder = std::move(made).value();
    }
    return *holder;
}

void SkinFixture::release()
{
    // Only the renderer goes; the catalogue stays until the statics are destroyed.
    rendererHolder().reset();
}

std::vector<const SkinEntry*> SkinFixture::entries(const QString& category)
{
    std::vector<const SkinEntry*> found;
    for (const SkinEntry& entry : catalogue().entries())
        if (entry.category == category)
            found.push_back(&entry);
    return found;
}

PictureDifference compare(const QImage& a, const QImage& b, int tolerance)
{
    PictureDifference difference;
    // Pictures of different sizes, or two null ones, count as wholly different. The early return
    // also keeps the divisions below from a pixel count of zero.
    if (a.size() != b.size() || a.isNull()) {
        difference.meanPerChannel = 255;
        difference.shareAbove = 1;
        return difference;
    }
    // One common layout of four bytes a pixel, so that p[i * 4 + c] and q[i * 4 + c] are the same
    // channel whatever formats came in.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    double total = 0;
    qint64 above = 0;
    for (int row = 0; row < x.height(); ++row) {
        const uchar* p = x.constScanLine(row);
        const uchar* q = y.constScanLine(row);
        for (int i = 0; i < x.width(); ++i) {
            int worst = 0;
            for (int c = 0; c < 4; ++c) {
                const int d = std::abs(int(p[i * 4 + c]) - int(q[i * 4 + c]));
                total += d;
                worst = std::max(worst, d);
            }
            // A pixel counts once, by its worst channel: differences of 0, 10, 30 and 0 at
            // tolerance 24 add 40 to the total and one to the count.
            above += worst > tolerance;
        }
    }
    const double pixels = double(x.width()) * x.height();
    difference.meanPerChannel = total / (pixels * 4);
    difference.shareAbove = above / pixels;
    return difference;
}

QRect changedBox(const QImage& frame, const QImage& background, int tolerance)
{
    // Stays null when no pixel differs, which callers test with isEmpty(). Alpha is not compared,
    // and the background must be at least as large as the frame.
    QRect box;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            const QColor a = pixel(frame, x, y);
            const QColor b = pixel(background, x, y);
            if (std::abs(a.red() - b.red()) > tolerance || std::abs(a.green() - b.green()) > tolerance
                || std::abs(a.blue() - b.blue()) > tolerance)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

QColor pixel(const QImage& frame, int x, int y)
{
    return QColor::fromRgba(frame.pixel(x, y));
}
