#pragma once
// A title on a title track: one or two text lines, the template it is drawn with, its font,
// size (hundredths of the composition's font size), colour (none: the template's own) and
// position (fractions 0..1 of the picture, y up; the centre is 0.5, 0.5).
//
// Observed keys after the base's, with their values: "quartzName" QString, "needImageCount"
// qint64, "textArray" (list changes; items QString), "fontName" QString, "fontColor"
// std::optional<mv::Rgba>, "fontSize" quint64, "position" QPointF.

#include "KDObject.h"

#include <ColorText.h>
#include <IndexSet.h>

#include <QPointF>
#include <QString>
#include <QStringList>

#include <optional>

class KDTitle final : public KDObject {
public:
    KDTitle() = default;

    QStringList observedKeys() const override;
    std::shared_ptr<KDObject> copy() const override;
    // Base values, then the lines (always two afterwards, as one observed replacement), then the
    // font, colour, template, size, image count and position through the setters.
    void copyFromSource(const KDObject& source) override;

    QString mainText() const;
    QString subText() const;

    // ---- text lines ----
    QStringList textArray() const { return read(textArray_); }
    void setTextArray(const QStringList& lines) { write(QStringLiteral("textArray"), textArray_, lines); }
    int64_t countOfTextArray() const;
    QString objectInTextArrayAtIndex(int64_t index) const;
    void insertObjectInTextArrayAtIndex(const QString& line, int64_t index);
    void removeObjectFromTextArrayAtIndex(int64_t index);
    void replaceObjectInTextArrayAtIndex(int64_t index, const QString& line);
    void replaceTextArrayAtIndexes(const mv::IndexSet& indexes, const QStringList& lines);
    QStringList textArrayAtIndexes(const mv::IndexSet& indexes) const;
    // The lines [location, location + length).
    QStringList getTextArray(int64_t location, int64_t length) const;
    // Inserts the lines at the ascending indexes, each index counted in the list being built.
    void insertTextArray(const QStringList& lines, const mv::IndexSet& indexes);
    void removeTextArrayAtIndexes(const mv::IndexSet& indexes);

    // ---- fields ----
    QPointF position() const { return read(position_); }
    void setPosition(QPointF position) { write(QStringLiteral("position"), position_, position); }
    QString fontName() const { return read(fontName_); }
    void setFontName(const QString& name) { write(QStringLiteral("fontName"), fontName_, name); }
    quint64 fontSize() const { return read(fontSize_); }
    void setFontSize(quint64 size) { write(QStringLiteral("fontSize"), fontSize_, size); }
    std::optional<mv::Rgba> fontColor() const { return read(fontColor_); }
    void setFontColor(std::optional<mv::Rgba> colour) { write(QStringLiteral("fontColor"), fontColor_, colour); }
    QString quartzName() const { return read(quartzName_); }
    void setQuartzName(const QString& name) { write(QStringLiteral("quartzName"), quartzName_, name); }
    qint64 needImageCount() const { return read(needImageCount_); }
    void setNeedImageCount(qint64 count) { write(QStringLiteral("needImageCount"), needImageCount_, count); }

    // Silent updates (no observers told), and the observed colour update.
    void updateTextPosition(QPointF position) { writeSilently(position_, position); }
    void updateTextFontColor(std::optional<mv::Rgba> colour) { setFontColor(colour); }
    void updateTextFontName(const QString& name, quint64 size);

    // Fills font, size, colour, position and the default lines from the template `quartzName`
    // and the model's preferences, silently: the title is not on a track yet.
    void initTitleFontNameSizeAndPosition();

private:
    void notifyLines(mv::ChangeKind kind, const mv::IndexSet& indexes, const QStringList& oldLines,
                     const QStringList& newLines);

    QStringList textArray_;
    QPointF position_;
    QString fontName_;
    quint64 fontSize_ = 0;
    std::optional<mv::Rgba> fontColor_;
    QString quartzName_;
    qint64 needImageCount_ = 0;
};

using KDTitlePtr = std::shared_ptr<KDTitle>;
