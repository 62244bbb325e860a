/*
 * Turns the export types of a built-in property list, and the choices kept in the user defaults,
 * into what the output settings select. The parsed list is handed to the two selection rules,
 * typeToSelect and resolutionToSelect, along with a remembered text that may be empty or name
 * something no longer listed. Nothing is cached between calls, so a stored choice is looked up
 * afresh each time it is asked for.
 */
#include "OutputSettings.h"

#include <Log.h>
#include <PropertyList.h>
#include <UserDefaults.h>

#include <QFile>
#include <QVariantMap>

namespace {

// Resolutions are stored under the bare title of their type, so no export type may be titled like
// one of these two keys.
const QString kExportTypeKey = QStringLiteral("exportType");
const QString kQualityKey = QStringLiteral("quality");

} // namespace

std::vector<ExportType> OutputSettings::exportConfig()
{
    QFile file(QStringLiteral(":/montavio/main/ExportConfig.plist"));
    if (!file.open(QIODevice::ReadOnly)) {
        MV_LOG_ERROR("The export types cannot be read");
        return {};
    }
    return parseExportConfig(file.readAll());
}

std::vector<ExportType> OutputSettings::parseExportConfig(const QByteArray& plist)
{
    // The same bytes are read twice because a QVariantMap sorts its keys, which loses the order of
    // the file; the second reading recovers it.
    const auto root = mv::readPropertyList(plist);
    const auto order = mv::readPropertyListKeyOrder(plist);
    if (!root || root.value().typeId() != QMetaType::QVariantMap)
        return {};
    const QVariantMap types = root.value().toMap();
    // Without a key order the types come sorted by title.
    const QStringList titles = order ? order.value() : types.keys();
    std::vector<ExportType> result;
    for (const QString& title : titles) {
        const QVariant entry = types.value(title);
        if (entry.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap fields = entry.toMap();
        ExportType type {title, fields.value(QStringLiteral("icon")).toString(),
                         fields.value(QStringLiteral("extention")).toString(),
                         fields.value(QStringLiteral("format")).toString(), {}};
        for (const QVariant& resolution : fields.value(QStringLiteral("resolution")).toList()) {
            if (resolution.toString().contains(QLatin1Char('x')))
                type.resolutions.append(resolution.toString());
        }
        // A missing or wrongly typed field has become an empty text or list by now, so this one
        // test covers both cases.
        if (type.extension.isEmpty() || type.format.isEmpty() || type.resolutions.isEmpty()) {
            MV_LOG_WARN("The export type {} is incomplete and not offered", title.toStdString());
            continue;
        }
        result.push_back(std::move(type));
    }
    return result;
}

int32_t OutputSettings::qualityForColumn(int64_t column, int32_t current)
{
    // Column 1 gives 512, the same as kDefaultQuality; column -1 or 4 leaves the current quality
    // as it is.
    constexpr int32_t kSteps[] = {256, 512, 768, 1023};
    return column >= 0 && column < 4 ? kSteps[column] : current;
}

QSizeF OutputSettings::sizeFromResolution(const QString& title)
{
    const qsizetype x = title.indexOf(QLatin1Char('x'));
    if (x < 0)
        return {};
    // For "1920x1080" x is 4, so the parts are "1920" and "1080". A part that is not a whole
    // number counts as 0.
    return {static_cast<double>(title.left(x).trimmed().toInt()), static_cast<double>(title.mid(x + 1).trimmed().toInt())};
}

QStringList OutputSettings::allowedTypesAfterChoosing(const QString& extension, const QStringList& previous)
{
    // Choosing "mp4" after "mov", "mp4", "m4v" gives "mp4", "mov", "m4v".
    QStringList allowed {extension};
    for (const QString& type : previous) {
        if (type != extension)
            allowed.append(type);
    }
    return allowed;
}

QString OutputSettings::resolutionToSelect(const ExportType& type, const QString& remembered)
{
    if (type.resolutions.contains(remembered))
        return remembered;
    // An empty list yields an empty text here rather than an access out of range.
    return type.resolutions.value(0);
}

std::optional<size_t> OutputSettings::typeToSelect(const std::vector<ExportType>& types, const QString& stored)
{
    const auto find = [&types](const QString& title) -> std::optional<size_t> {
        for (size_t i = 0; i < types.size(); ++i) {
            if (types[i].title == title)
                return i;
        }
        return std::nullopt;
    };
    if (const auto found = find(stored.isEmpty() ? defaultExportType() : stored))
        return found;
    // Reached with a stored title that is no longer listed, or when the default itself is not in
    // the list.
    if (const auto fallback = find(defaultExportType()))
        return fallback;
    return types.empty() ? std::nullopt : std::optional<size_t>(0);
}

QString OutputSettings::storedExportType()
{
    return mv::UserDefaults::standard().stringForKey(kExportTypeKey);
}

void OutputSettings::storeExportType(const QString& title)
{
    mv::UserDefaults::standard().setObject(kExportTypeKey, title);
}

QString OutputSettings::storedResolution(const QString& typeTitle)
{
    return mv::UserDefaults::standard().stringForKey(typeTitle);
}

void OutputSettings::storeResolution(const QString& typeTitle, const QString& resolution)
{
    mv::UserDefaults::standard().setObject(typeTitle, resolution);
}

std::optional<int64_t> OutputSettings::storedQualityColumn()
{
    auto& defaults = mv::UserDefaults::standard();
    // An unset key has to stay distinct from a stored 0, which is the column Low.
    if (!defaults.contains(kQualityKey))
        return std::nullopt;
    return defaults.integerForKey(kQualityKey);
}

void OutputSettings::storeQualityColumn(int64_t column)
{
    mv::UserDefaults::standard().setInteger(kQualityKey, column);
}
