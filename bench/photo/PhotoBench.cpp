// A zoom into a huge camera photo: a fifth of a 12000 x 8000 JPEG cropped for a 1920x1080
// transition. Only the part the crop shows is decoded, so the memory stays far below the
// 384 MB of the whole picture.
//   photo-96mp-crop-ms:      milliseconds to prepare one crop (the mean of five)
//   photo-96mp-crop-peak-mb: the process's peak resident memory in megabytes after them
//   photo-96mp-file-peak-mb: the same figure after only writing the photo, for comparison

#include <GFImage.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <jpeglib.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A /proc/self/status figure in megabytes.
double statusMegabytes(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0)
            return std::stod(line.substr(prefix.size())) / 1024.0;
    }
    return 0.0;
}

// Row by row, so that writing the photo holds one row only.
bool writePhoto(const QString& path, int width, int height)
{
    FILE* out = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!out)
        return false;
    jpeg_compress_struct info {};
    jpeg_error_mgr errors {};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, out);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 85, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(width) * 3);
    while (info.next_scanline < info.image_height) {
        const unsigned y = info.next_scanline;
        for (int x = 0; x < width; ++x) {
            row[size_t(x) * 3] = static_cast<unsigned char>(x * 255 / width);
            row[size_t(x) * 3 + 1] = static_cast<unsigned char>(y * 255 / info.image_height);
            row[size_t(x) * 3 + 2] = static_cast<unsigned char>((x ^ y) & 0xFF);
        }
        JSAMPROW rows[] = { row.data() };
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return std::fclose(out) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("huge.jpg"));
    if (!writePhoto(path, 12000, 8000)) {
        std::fprintf(stderr, "cannot write the photo\n");
        return 1;
    }
    const double filePeak = statusMegabytes("VmHWM");
    GFImage image;
    image.setPath(path);
    constexpr int kRounds = 5;
    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < kRounds; ++i) {
        const QImage picture = image.updateCropImage({ 1920, 1080 }, QRectF(0.1 + 0.15 * i, 0.4, 0.2, 0.2));
        if (picture.size() != QSize(1920, 1080) || picture.pixelColor(960, 540).alpha() != 255) {
            std::fprintf(stderr, "the crop did not render\n");
            return 1;
        }
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    std::printf("photo-96mp-crop-ms: %.1f\n", ms / kRounds);
    std::printf("photo-96mp-crop-peak-mb: %.1f\n", statusMegabytes("VmHWM"));
    std::printf("photo-96mp-file-peak-mb: %.1f\n", filePeak);
    return 0;
}
