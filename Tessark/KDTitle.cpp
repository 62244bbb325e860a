/*
 * Keeps a title's text lines and style, and tells observers when they change. The line edits share
 * one path: take the current list, check the indexes against it, alter that list, store it
 * silently, then send a single "textArray" change carrying the indexes with the old and new lines.
 * Storing comes before notifying, so an observer that reads the title back finds the new lines.
 * Copying into a new title and filling in defaults skip the notifications, while copying onto an
 * existing title goes through the setters.
 */
#include "KDTitle.h"

#include "JYConfig.h"

#include <Check.h>
#include <Localization.h>
#include <QuartzManager.h>

#include <cmath>

QStringList KDTitle::observedKeys() const
{
    return KDObject::observedKeys()
        + QStringList {QStringLiteral("quartzName"), QStringLiteral("needImageCount"), QStringLiteral("textArray"),
                       QStringLiteral("fontName"), QStringLiteral("fontColor"), QStringLiteral("fontSize"),
                       QStringLiteral("position")};
}

std::shared_ptr<KDObject> KDTitle::copy() const
{
    auto title = std::make_shared<KDTitle>();
    copyBaseInto(*title);
    title->writeSilently(title->textArray_, textArray());
    title->writeSilently(title->fontName_, fontName());
    title->writeSilently(title->fontColor_, fontColor());
    title->writeSilently(title->quartzName_, quartzName());
    title->writeSilently(title->fontSize_, fontSize());
    title->writeSilently(title->needImageCount_, needImageCount());
    title->writeSilently(title->position_, position());
    return title;
}

void KDTitle::copyFromSource(const KDObject& source)
{
    // The base values are taken over even when the source is not a title; only the title's own
    // fields are then left alone.
    KDObject::copyFromSource(source);
    const auto* title = dynamic_cast<const KDTitle*>(&source);
    if (!title)
        return;
    // Two empty lines first (unobserved), then the source's lines as one replacement.
    writeSilently(textArray_, QStringList {QString(), QString()});
    // At most two lines are taken, because the list being replaced now holds exactly two and a
    // third index would fail the check. A source with the single line "A" gives "A" and an empty
    // line. A source without lines leaves both empty and sends no line change.
    const QStringList lines = title->textArray().mid(0, 2);
    if (!lines.isEmpty()) {
        mv::IndexSet indexes;
        for (int64_t i = 0; i < lines.size(); ++i)
            indexes.insert(i);
        replaceTextArrayAtIndexes(indexes, lines);
    }
    setFontName(title->fontName());
    setFontColor(title->fontColor());
    setQuartzName(title->quartzName());
    setFontSize(title->fontSize());
    setNeedImageCount(title->needImageCount());
    setPosition(title->position());
}

QString KDTitle::mainText() const
{
    const QStringList lines = textArray();
    return lines.isEmpty() ? QString() : lines.at(0);
}

QString KDTitle::subText() const
{
    const QStringList lines = textArray();
    return lines.size() < 2 ? QString() : lines.at(1);
}

// ---- text lines -----------------------------------------------------------------------------

void KDTitle::notifyLines(mv::ChangeKind kind, const mv::IndexSet& indexes, const QStringList& oldLines,
                          const QStringList& newLines)
{
    mv::Change change;
    change.kind = kind;
    // For a replacement, the indexes, old items and new items run in parallel, so entry n of each
    // describes the same line.
    change.indexes.assign(indexes.begin(), indexes.end());
    for (const QString& line : oldLines)
        change.oldItems.emplace_back(line);
    for (const QString& line : newLines)
        change.newItems.emplace_back(line);
    notify(QStringLiteral("textArray"), change);
}

int64_t KDTitle::countOfTextArray() const
{
    return textArray().size();
}

QString KDTitle::objectInTextArrayAtIndex(int64_t index) const
{
    const QStringList lines = textArray();
    MV_CHECK(index >= 0 && index < lines.size());
    return lines.at(index);
}

void KDTitle::insertObjectInTextArrayAtIndex(const QString& line, int64_t index)
{
    QStringList lines = textArray();
    // An index equal to the count is allowed here and appends, unlike in removal and replacement.
    MV_CHECK(index >= 0 && index <= lines.size());
    lines.insert(index, line);
    writeSilently(textArray_, lines);
    notifyLines(mv::ChangeKind::Insertion, {index}, {}, {line});
}

void KDTitle::removeObjectFromTextArrayAtIndex(int64_t index)
{
    QStringList lines = textArray();
    MV_CHECK(index >= 0 && index < lines.size());
    const QString old = lines.takeAt(index);
    writeSilently(textArray_, lines);
    notifyLines(mv::ChangeKind::Removal, {index}, {old}, {});
}

void KDTitle::replaceObjectInTextArrayAtIndex(int64_t index, const QString& line)
{
    replaceTextArrayAtIndexes({index}, {line});
}

void KDTitle::replaceTextArrayAtIndexes(const mv::IndexSet& indexes, const QStringList& newLines)
{
    // One new line is needed per index, paired in ascending order: indexes 0 and 2 with lines x
    // and y put x at 0 and y at 2. The count stays the same, so earlier replacements never shift
    // later indexes.
    MV_CHECK(static_cast<qsizetype>(indexes.size()) == newLines.size());
    QStringList lines = textArray();
    QStringList oldLines;
    qsizetype next = 0;
    for (const int64_t index : indexes) {
        MV_CHECK(index >= 0 && index < lines.size());
        oldLines.append(lines.at(index));
        lines[index] = newLines.at(next++);
    }
    writeSilently(textArray_, lines);
    notifyLines(mv::ChangeKind::Replacement, indexes, oldLines, newLines);
}

QStringList KDTitle::textArrayAtIndexes(const mv::IndexSet& indexes) const
{
    const QStringList lines = textArray();
    QStringList picked;
    for (const int64_t index : indexes) {
        MV_CHECK(index >= 0 && index < lines.size());
        picked.append(lines.at(index));
    }
    return picked;
}

QStringList KDTitle::getTextArray(int64_t location, int64_t length) const
{
    const QStringList lines = textArray();
    // A length of 0 is valid even at the end of the list and gives an empty result.
    MV_CHECK(location >= 0 && length >= 0 && location + length <= lines.size());
    return lines.mid(location, length);
}

void KDTitle::insertTextArray(const QStringList& newLines, const mv::IndexSet& indexes)
{
    MV_CHECK(static_cast<qsizetype>(indexes.size()) == newLines.size());
    QStringList lines = textArray();
    qsizetype next = 0;
    // The bound is checked against the growing list. Inserting x and y at 0 and 2 into A, B gives
    // x, A, B and then x, A, y, B; indexes 2 and 3 would also be valid for those two lines.
    for (const int64_t index : indexes) {
        MV_CHECK(index >= 0 && index <= lines.size());
        lines.insert(index, newLines.at(next++));
    }
    writeSilently(textArray_, lines);
    notifyLines(mv::ChangeKind::Insertion, indexes, {}, newLines);
}

void KDTitle::removeTextArrayAtIndexes(const mv::IndexSet& indexes)
{
    if (indexes.empty())
        return;
    QStringList lines = textArray();
    QStringList oldLines;
    // Old lines are gathered and every index checked before anything is removed, while the indexes
    // still match the list.
    for (const int64_t index : indexes) {
        MV_CHECK(index >= 0 && index < lines.size());
        oldLines.append(lines.at(index));
    }
    // Removal runs from the highest index down so that the remaining indexes stay right. Taking 0
    // first from a two-line list would leave index 1 out of range.
    for (auto it = indexes.rbegin(); it != indexes.rend(); ++it)
        lines.removeAt(*it);
    writeSilently(textArray_, lines);
    notifyLines(mv::ChangeKind::Removal, indexes, oldLines, {});
}

// ---- defaults -------------------------------------------------------------------------------

void KDTitle::updateTextFontName(const QString& name, quint64 size)
{
    writeSilently(fontName_, name);
    writeSilently(fontSize_, size);
}

namespace {

// Drops the fraction, so 12.9 gives 12. The range test comes before the cast because converting a
// NaN, negative or too large double to an unsigned integer is undefined; those values give 0, as
// does anything below 1.
quint64 wholeSize(double size)
{
    return std::isfinite(size) && size > 0 && size < 1e9 ? static_cast<quint64>(size) : 0;
}

} // namespace

// The template name must be set beforehand, since the template lookups below use it. The image
// count is not touched.
void KDTitle::initTitleFontNameSizeAndPosition()
{
    const auto templates = QuartzManager::subtitleQuartzResourceManager();
    const QString name = quartzName();

    if (JYConfig::useCustomFont())
        writeSilently(fontName_, JYConfig::defaultFontName().value_or(QString()));
    else
        writeSilently(fontName_, templates->titleDefaultFontNameByName(name).value_or(QString()));

    // The position comes from the template even when the custom font preference is on.
    writeSilently(position_, QPointF(templates->titleDefaultXPositionByName(name), templates->titleDefaultYPositionByName(name)));

    // The preferred size is used as it stands, while the template's is a fraction scaled to
    // hundredths: 0.25 becomes 25.
    if (JYConfig::useCustomFont())
        writeSilently(fontSize_, wholeSize(JYConfig::defaultFontSize()));
    else
        writeSilently(fontSize_, wholeSize(templates->titleDefaultFontSizeByName(name) * 100.0));

    writeSilently(fontColor_, JYConfig::useCustomFont() ? std::optional<mv::Rgba>(JYConfig::defaultFontColor()) : std::nullopt);

    // Any count other than 2 gives a single line.
    if (templates->textCountByName(name) == 2)
        writeSilently(textArray_, QStringList {mv::localizedString(QStringLiteral("Lan_DEFAULT_MAIN_TITLE")),
                                               mv::localizedString(QStringLiteral("Lan_DEFAULT_SUB_TITLE"))});
    else
        writeSilently(textArray_, QStringList {mv::localizedString(QStringLiteral("Lan_DEFAULT_TITLE"))});
}
