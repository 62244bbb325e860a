#pragma once
// The skin bundle's two catalogue lists as the skin tools see them: every composition the lists
// name, by category in file order and by name within a category, with its photo or text-line
// count and a title template's defaults.

#include <Result.h>

#include <QColor>
#include <QString>
#include <QStringList>

#include <vector>

struct SkinEntry {
    enum class Kind { Effect, Title };
    QString name;
    QString category;
    Kind kind = Kind::Effect;
    int count = 0; // photos of an effect, text lines of a title template

    // Title templates only.
    QString fontName;
    double fontSize = 0.0;
    QString fontColorText;
    double xPosition = 0.0;
    double yPosition = 0.0;
};

class SkinCatalogue {
public:
    static mv::Result<SkinCatalogue> read(const QString& bundleFolder);

    const QString& folder() const { return folder_; }
    const std::vector<SkinEntry>& entries() const { return entries_; }
    QStringList categories(SkinEntry::Kind kind) const;
    const SkinEntry* find(const QString& name) const;
    QString compositionPath(const QString& name) const;

private:
    mv::Result<bool> readList(const QString& listName, SkinEntry::Kind kind);

    QString folder_;
    std::vector<SkinEntry> entries_;
    QStringList effectCategories_;
    QStringList titleCategories_;
};
