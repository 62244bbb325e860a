#pragma once
// The browser's sources. A parser lists the items of one source for one media type; the
// program registers its own parser classes by name for a media type (`OVQParserController`),
// and the browser makes one parser of every registered class for each of its types.

#include "OVQMediaItem.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QuartzManager;

class OVQParser {
public:
    explicit OVQParser(const QString& mediaType);
    virtual ~OVQParser() = default;

    // The registered class name.
    virtual QString parserName() const = 0;
    // The source's name in the browser's source list.
    virtual QString sourceTitle() const { return mediaSource_; }
    // Whether the source can be shown on this computer.
    virtual bool canBeUsed() const { return true; }
    // The source's items; cheap (the catalogue's lists).
    virtual QList<OVQMediaItem> items() const = 0;

    QString mediaType() const { return mediaType_; }
    QString mediaSource() const { return mediaSource_; }
    void setMediaSource(const QString& source) { mediaSource_ = source; }
    bool custom() const { return custom_; }
    void setCustom(bool custom) { custom_ = custom; }

private:
    QString mediaType_;
    QString mediaSource_;
    bool custom_ = false;
};

// Lists one category of the effect catalogue.
class OVQEffectDirectoryParser : public OVQParser {
public:
    using OVQParser::OVQParser;
    QList<OVQMediaItem> items() const override;
};

// Lists one category of the title-template catalogue.
class OVQSubtitleDirectoryParser : public OVQParser {
public:
    using OVQParser::OVQParser;
    std::shared_ptr<QuartzManager> quartzManager() const;
    QList<OVQMediaItem> items() const override;
};

class OVQParserController {
public:
    using ParserClass = std::function<std::unique_ptr<OVQParser>(const QString& mediaType)>;

    // Registers a class under `name` for `mediaType`; a second registration of a name for the
    // same type replaces the first. Registration order is the order of the sources.
    static void registerParserClass(const QString& name, ParserClass make, const QString& mediaType);
    static QStringList parserClassNames(const QString& mediaType);
    // One parser of every class registered for the type, in registration order.
    static std::vector<std::unique_ptr<OVQParser>> makeParsers(const QString& mediaType);
};
