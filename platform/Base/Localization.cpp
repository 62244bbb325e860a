/*
 * Keeps one process-wide map from text keys to user-visible texts and answers lookups from it. The
 * map is filled from the built-in resource on the first lookup, unless a file was loaded before;
 * loading a file or resetting swaps the whole map. One mutex guards it, and a given file is parsed
 * before that lock is taken.
 */
#include "Localization.h"

#include "Log.h"
#include "PropertyList.h"

#include <QHash>

#include <mutex>
#include <optional>

namespace mv {
namespace {

std::optional<QHash<QString, QString>> tableFromFile(const QString& path)
{
    const auto root = readPropertyListFile(path);
    if (!root || root.value().typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    QHash<QString, QString> table;
    const QVariantMap map = root.value().toMap();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        // Entries of other types are dropped without rejecting the file.
        if (it.value().typeId() == QMetaType::QString)
            table.insert(it.key(), it.value().toString());
    }
    return table;
}

struct Table {
    std::mutex mutex;
    std::optional<QHash<QString, QString>> texts;
};

Table& table()
{
    static Table instance;
    return instance;
}

void loadBuiltInLocked(Table& t)
{
    auto texts = tableFromFile(QStringLiteral(":/montavio/localisation/English.plist"));
    if (!texts)
        MV_LOG_ERROR("the built-in English localisation table cannot be read");
    // An unreadable table is stored as an empty one, so the next lookup does not try the resource
    // again.
    t.texts = texts.value_or(QHash<QString, QString>());
}

} // namespace

QString localizedString(const QString& key)
{
    Table& t = table();
    std::lock_guard lock(t.mutex);
    if (!t.texts)
        loadBuiltInLocked(t);
    return t.texts->value(key);
}

bool loadLocalizationTable(const QString& path)
{
    auto texts = tableFromFile(path);
    if (!texts) {
        MV_LOG_WARN("localisation table {} is not a dictionary of texts", path.toStdString());
        return false;
    }
    Table& t = table();
    std::lock_guard lock(t.mutex);
    t.texts = std::move(texts);
    return true;
}

void resetLocalizationTable()
{
    Table& t = table();
    std::lock_guard lock(t.mutex);
    loadBuiltInLocked(t);
}

} // namespace mv
