/*
 * Writes bundle folders, files and single-colour images for tests. Bundles go under a temporary
 * folder that is deleted with the fixture, while the static writers take full paths and make
 * missing parent folders first.
 */
#pragma once
// Builds small resource bundles in a temporary folder for tests.

#include <PropertyList.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class BundleFixture {
public:
    // A bundle folder "<root>/<folder>" whose manifest names `identifier`.
    QString makeBundle(const QString& folder, const QString& identifier)
    {
        const QString path = root_.filePath(folder);
        EXPECT_TRUE(QDir().mkpath(path));
        EXPECT_TRUE(mv::writePropertyListFile(path + QStringLiteral("/Bundle.plist"),
                                              QVariantMap {{QStringLiteral("identifier"), identifier}},
                                              mv::PlistFormat::Xml));
        return path;
    }

    static void writeFile(const QString& path, const QByteArray& content = "x")
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        // ASSERT leaves only this helper; the calling test runs on unless it checks for the
        // failure.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(content);
    }

    // The default size has unequal sides, so swapped width and height show up.
    static void writeImage(const QString& path, QColor colour, QSize size = {4, 3})
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QImage image(size, QImage::Format_ARGB32);
        // Fills every pixel, since a new QImage starts with undefined content.
        image.fill(colour);
        ASSERT_TRUE(image.save(path)) << path.toStdString();
    }

    QString root() const { return root_.path(); }

private:
    QTemporaryDir root_;
};
