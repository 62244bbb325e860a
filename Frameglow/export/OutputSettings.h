#pragma once
// The rules of the output settings: the export types of "ExportConfig", the quality steps, the
// remembered choices ("exportType", each type's last resolution under the type's title,
// "quality" as the chosen column) and the size named by a resolution title.

#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

struct ExportType {
    QString title;
    QString icon;
    QString extension;
    QString format;
    QStringList resolutions;
};

class OutputSettings {
public:
    static QString defaultExportType() { return QStringLiteral("QuickTime Movie"); }
    static constexpr int32_t kDefaultQuality = 512;

    // The program's "ExportConfig".
    static std::vector<ExportType> exportConfig();
    // The types of a property list, in the order the file gives them; entries that are not a
    // dictionary with an extension, a format and resolution titles with an "x" are left out.
    static std::vector<ExportType> parseExportConfig(const QByteArray& plist);

    // 256, 512, 768 or 1023 for the columns Low, Normal, High and Best; `current` for any other.
    static int32_t qualityForColumn(int64_t column, int32_t current);
    // "1920x1080": 1920 x 1080, split at the first "x".
    static QSizeF sizeFromResolution(const QString& title);
    // The type's extension first, then the previously allowed types without it, in their order.
    static QStringList allowedTypesAfterChoosing(const QString& extension, const QStringList& previous);
    // The resolution remembered for the type when it still lists it, else its first.
    static QString resolutionToSelect(const ExportType& type, const QString& remembered);
    // The stored type when the list has it, else the default type, else the first type.
    static std::optional<size_t> typeToSelect(const std::vector<ExportType>& types, const QString& stored);

    // ---- the remembered choices (user defaults) ----
    static QString storedExportType();
    static void storeExportType(const QString& title);
    static QString storedResolution(const QString& typeTitle);
    static void storeResolution(const QString& typeTitle, const QString& resolution);
    static std::optional<int64_t> storedQualityColumn();
    static void storeQualityColumn(int64_t column);
};
