/*
 * Ties four catalogue sources to the media browser. Static initialisation registers a factory for
 * each class under its name and media type; a constructor then sets the media source its parser
 * reads. The effect parsers take a fixed type name, while the title parsers take a category by its
 * position in the catalogue.
 */
#include "FolistraParsers.h"

#include <OVQMediaType.h>
#include <QuartzManager.h>

namespace {

// Gives an empty text when there is no catalogue or too few categories: with one category, index 1
// gives "". A negative index is not caught; the callers pass 0 and 1.
QString titleCategory(const OVQSubtitleDirectoryParser& parser, int index)
{
    const auto catalogue = parser.quartzManager();
    const QStringList categories = catalogue ? catalogue->category() : QStringList();
    return index < categories.size() ? categories.at(index) : QString();
}

template<typename Parser>
void registerParser(const QString& name, const QString& mediaType)
{
    // The parser is built when the factory is called, so the constructor reads the catalogue then
    // and not at registration.
    OVQParserController::registerParserClass(
        name, [](const QString& type) { return std::make_unique<Parser>(type); }, mediaType);
}

// Registers the four classes as the library loads.
[[maybe_unused]] const bool registered = [] {
    registerParser<TransitionDirectoryParser>(QStringLiteral("TransitionDirectoryParser"), kOVQMediaTypeEffect);
    registerParser<ThemesDirectoryParser>(QStringLiteral("ThemesDirectoryParser"), kOVQMediaTypeEffect);
    registerParser<SubtitleDirectoryParser1>(QStringLiteral("SubtitleDirectoryParser1"), kOVQMediaTypeSubtitle);
    registerParser<SubtitleDirectoryParser2>(QStringLiteral("SubtitleDirectoryParser2"), kOVQMediaTypeSubtitle);
    return true;
}();

} // namespace

TransitionDirectoryParser::TransitionDirectoryParser(const QString& mediaType)
    : OVQEffectDirectoryParser(mediaType)
{
    setMediaSource(QuartzManager::transitionTypeName());
    setCustom(false);
}

ThemesDirectoryParser::ThemesDirectoryParser(const QString& mediaType)
    : OVQEffectDirectoryParser(mediaType)
{
    setMediaSource(QuartzManager::styleTypeName());
    setCustom(false);
}

SubtitleDirectoryParser1::SubtitleDirectoryParser1(const QString& mediaType)
    : OVQSubtitleDirectoryParser(mediaType)
{
    // Runs in the body because titleCategory asks the base part for its catalogue, which must be
    // built by then.
    setMediaSource(titleCategory(*this, 0));
    setCustom(false);
}

SubtitleDirectoryParser2::SubtitleDirectoryParser2(const QString& mediaType)
    : OVQSubtitleDirectoryParser(mediaType)
{
    setMediaSource(titleCategory(*this, 1));
    setCustom(false);
}
