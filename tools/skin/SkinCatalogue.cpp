/*
 * Loads the skin's two property lists into one flat list of entries, with the category order kept
 * apart for effects and titles. read runs readList once per list and fails as a whole if either
 * cannot be read. Effects are loaded first, so find, which returns the first match, prefers an
 * effect to a title of the same name.
 */
#include "SkinCatalogue.h"

#include <PropertyList.h>

#include <QFile>

#include <algorithm>

mv::Result<SkinCatalogue> SkinCatalogue::read(const QString& bundleFolder)
{
    SkinCatalogue catalogue;
    catalogue.folder_ = bundleFolder;
    for (const auto& [list, kind] : {std::pair {QStringLiteral("EffectConfigure"), SkinEntry::Kind::Effect},
                                     std::pair {QStringLiteral("SubtitleConfigure"), SkinEntry::Kind::Title}}) {
        if (auto read = catalogue.readList(list, kind); !read)
            return mv::fail(read.error());
    }
    return catalogue;
}

mv::Result<bool> SkinCatalogue::readList(const QString& listName, SkinEntry::Kind kind)
{
    const QString path = folder_ + QLatin1Char('/') + listName + QStringLiteral(".plist");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return mv::fail(QStringLiteral("cannot open %1").arg(path));
    const QByteArray data = file.readAll();
    const auto root = mv::readPropertyList(data);
    // The same bytes are read a second time for the key order, because a QVariantMap sorts its
    // keys and loses the order of the file.
    const auto order = mv::readPropertyListKeyOrder(data);
    if (!root || !order)
        return mv::fail(QStringLiteral("cannot read %1: %2").arg(path, root ? order.error() : root.error()));
    const QVariantMap lists = root.value().toMap();
    (kind == SkinEntry::Kind::Effect ? effectCategories_ : titleCategories_) = order.value();
    for (const QString& category : order.value()) {
        // A category whose value is no dictionary gives an empty map: it stays in the category
        // list but adds no entries.
        const QVariantMap names = lists.value(category).toMap();
        QStringList sorted = names.keys();
        // The map's keys come sorted by case, with "Zoom" before "fade"; this puts "fade" first.
        std::sort(sorted.begin(), sorted.end(),
                  [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        for (const QString& name : sorted) {
            const QVariantMap fields = names.value(name).toMap();
            SkinEntry entry;
            entry.name = name;
            entry.category = category;
            entry.kind = kind;
            if (kind == SkinEntry::Kind::Effect) {
                // A missing or non-numeric field reads as 0, and an effect with count 0 is neither
                // a motion nor a transition for the join sheet.
                entry.count = fields.value(QStringLiteral("imageCountKey")).toInt();
            } else {
                entry.count = fields.value(QStringLiteral("textCountKey")).toInt();
                entry.fontName = fields.value(QStringLiteral("FontNameKey")).toString();
                entry.fontSize = fields.value(QStringLiteral("FontSizeKey")).toDouble();
                entry.fontColorText = fields.value(QStringLiteral("FontColorKey")).toString();
                entry.xPosition = fields.value(QStringLiteral("XPositionKey")).toDouble();
                entry.yPosition = fields.value(QStringLiteral("YPositionKey")).toDouble();
            }
            entries_.push_back(entry);
        }
    }
    return true;
}

QStringList SkinCatalogue::categories(SkinEntry::Kind kind) const
{
    return kind == SkinEntry::Kind::Effect ? effectCategories_ : titleCategories_;
}

// Searches from the front and returns null when nothing matches. The pointer leads into this
// catalogue's own entries, so it must not outlive the catalogue.
const SkinEntry* SkinCatalogue::find(const QString& name) const
{
    const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const SkinEntry& e) { return e.name == name; });
    return it == entries_.end() ? nullptr : &*it;
}

// Only joins the path; neither the name nor the file is checked.
QString SkinCatalogue::compositionPath(const QString& name) const
{
    return folder_ + QLatin1Char('/') + name + QStringLiteral(".qtz");
}
