#pragma once
// The localisation table: user-visible texts by key ("Lan_..."). A key the table does not hold
// reads as the empty text. The English table is built into the library; another table can be
// loaded from a property-list file (a dictionary of texts).

#include <QString>

namespace mv {

QString localizedString(const QString& key);

// Replaces the table; false, and the table unchanged, when the file is not a dictionary of texts.
bool loadLocalizationTable(const QString& path);

// Back to the built-in English table.
void resetLocalizationTable();

} // namespace mv
