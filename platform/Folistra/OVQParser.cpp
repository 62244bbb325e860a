/*
 * Keeps the process-wide list of parser classes and makes parsers from it, and turns catalogue
 * entries into media items. Classes are added by registerParserClass(); makeParsers() later calls
 * the stored functions of one media type. The two directory parsers list the category named by
 * mediaSource(), which must be set before items() is called.
 */
#include "OVQParser.h"

#include <QuartzManager.h>

#include <QFileInfo>

#include <mutex>
#include <utility>

namespace {

struct Registered {
    QString name;
    QString mediaType;
    OVQParserController::ParserClass make;
};

// Classes register while the program's libraries load, before main; hence the lock.
struct Registry {
    std::mutex mutex;
    std::vector<Registered> classes;
};

Registry& registry()
{
    // A local static is built on first use, so a registration running before main finds it ready
    // whatever the load order.
    static Registry shared;
    return shared;
}

QList<OVQMediaItem> catalogueItems(const QuartzManager& catalogue, const QString& category, const QString& itemType)
{
    QList<OVQMediaItem> items;
    for (const QString& name : catalogue.quartzNamesByType(category).value_or(QStringList())) {
        OVQMediaItem item;
        item.title = name;
        item.qtzType = itemType;
        item.qtzName = name;
        item.path = catalogue.quartzPathByName(name);
        item.thumbnail = catalogue.quartzThumbnailPathByName(name);
        items.append(item);
    }
    return items;
}

} // namespace

OVQParser::OVQParser(const QString& mediaType)
    : mediaType_(mediaType)
{
}

QList<OVQMediaItem> OVQEffectDirectoryParser::items() const
{
    const auto catalogue = QuartzManager::effectQuartzResourceManager();
    // Without a catalogue the source is simply empty.
    return catalogue ? catalogueItems(*catalogue, mediaSource(), kOVQItemTypeEffect) : QList<OVQMediaItem>();
}

std::shared_ptr<QuartzManager> OVQSubtitleDirectoryParser::quartzManager() const
{
    return QuartzManager::subtitleQuartzResourceManager();
}

QList<OVQMediaItem> OVQSubtitleDirectoryParser::items() const
{
    const auto catalogue = quartzManager();
    return catalogue ? catalogueItems(*catalogue, mediaSource(), kOVQItemTypeSubtitle) : QList<OVQMediaItem>();
}

void OVQParserController::registerParserClass(const QString& name, ParserClass make, const QString& mediaType)
{
    Registry& shared = registry();
    std::lock_guard lock(shared.mutex);
    for (Registered& known : shared.classes) {
        if (known.name == name && known.mediaType == mediaType) {
            // Replaced in place, so the class keeps its position among the sources.
            known.make = std::move(make);
            return;
        }
    }
    shared.classes.push_back({name, mediaType, std::move(make)});
}

QStringList OVQParserController::parserClassNames(const QString& mediaType)
{
    Registry& shared = registry();
    std::lock_guard lock(shared.mutex);
    QStringList names;
    for (const Registered& known : shared.classes) {
        if (known.mediaType == mediaType)
            names << known.name;
    }
    return names;
}

std::vector<std::unique_ptr<OVQParser>> OVQParserController::makeParsers(const QString& mediaType)
{
    // The functions are copied under the lock and called after it is released. One that used the
    // registry itself would otherwise block on the mutex, which isn't recursive.
    std::vector<ParserClass> makers;
    {
        Registry& shared = registry();
        std::lock_guard lock(shared.mutex);
        for (const Registered& known : shared.classes) {
            if (known.mediaType == mediaType)
                makers.push_back(known.make);
        }
    }
    std::vector<std::unique_ptr<OVQParser>> parsers;
    for (const ParserClass& make : makers) {
        // A function may return null to offer no parser; the result never holds null pointers.
        if (auto parser = make(mediaType))
            parsers.push_back(std::move(parser));
    }
    return parsers;
}
