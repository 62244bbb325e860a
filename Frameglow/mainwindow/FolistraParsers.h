#pragma once
// The program's sources of the media browser: the effect catalogue's transitions and themes,
// and the title-template catalogue's first two categories. They register with the browser when
// the program's library loads.

#include <OVQParser.h>

class TransitionDirectoryParser final : public OVQEffectDirectoryParser {
public:
    explicit TransitionDirectoryParser(const QString& mediaType);
    QString parserName() const override { return QStringLiteral("TransitionDirectoryParser"); }
};

class ThemesDirectoryParser final : public OVQEffectDirectoryParser {
public:
    explicit ThemesDirectoryParser(const QString& mediaType);
    QString parserName() const override { return QStringLiteral("ThemesDirectoryParser"); }
};

class SubtitleDirectoryParser1 final : public OVQSubtitleDirectoryParser {
public:
    explicit SubtitleDirectoryParser1(const QString& mediaType);
    QString parserName() const override { return QStringLiteral("SubtitleDirectoryParser1"); }
};

class SubtitleDirectoryParser2 final : public OVQSubtitleDirectoryParser {
public:
    explicit SubtitleDirectoryParser2(const QString& mediaType);
    QString parserName() const override { return QStringLiteral("SubtitleDirectoryParser2"); }
};
