/*
 * Sets up the top bar and acts as the media browser port it calls. The bar's tab numbers are
 * turned into type names for the browser, once the window has supplied one, and a chosen output
 * item goes to the document that is current at that moment.
 */
#include "TopBarPart.h"

#include "MyDocumentController.h"

#include <HandoffSettings.h>
#include <OVQMediaType.h>
#include <OVQMediaViewController.h>
#include <TopBarViewController.h>

namespace {

QString mediaTypeOf(int tag)
{
    // Tags count from 0 in the list's order; a negative one, or one equal to the list's size,
    // gives an empty name, which the callers below ignore.
    const QStringList types = OVQAllMediaTypes();
    return tag >= 0 && tag < types.size() ? types.at(tag) : QString();
}

// The disc and media-library items stand for the hand-offs the user has set up.
bool handoffConfigured(const QString& identifier)
{
    if (identifier == QLatin1String("com.apple.idvd"))
        return HandoffSettings::discConfigured();
    if (identifier == QLatin1String("com.apple.iTunes"))
        return HandoffSettings::mediaLibraryConfigured();
    // Any other identifier counts as unavailable.
    return false;
}

} // namespace

TopBarPart::TopBarPart(MyDocumentController& documents)
{
    TopBarViewController::Ports ports;
    // The bar keeps a pointer to this object, so the part must outlive its calls.
    ports.mediaBrowser = this;
    ports.applicationAvailable = handoffConfigured;
    ports.startOutput = [&documents](int itemIndex) {
        // Without a current document the choice does nothing.
        if (Document* document = documents.currentDocument())
            document->buildMovieAtIndex(itemIndex);
    };
    bar_ = std::make_unique<TopBarViewController>(std::move(ports));
}

TopBarPart::~TopBarPart() = default;

QWidget* TopBarPart::view()
{
    return bar_.get();
}

void TopBarPart::setMediaViewController(OVQMediaViewController* browser)
{
    // Must be set before the call below, which does nothing while there is no browser.
    browser_ = browser;
    // The bar chose its tab before the window had a browser: the browser shows that tab too.
    selectMediaType(bar_->currentMediaTypeTag());
}

void TopBarPart::updateMediaButtonPosition()
{
    bar_->updateMediaButtonPosition();
}

void TopBarPart::selectMediaType(int tag)
{
    if (const QString type = mediaTypeOf(tag); browser_ && !type.isEmpty())
        browser_->selectTabViewItemWithIdentifier(type);
}

void TopBarPart::updateIconSize(double size, int tag)
{
    if (const QString type = mediaTypeOf(tag); browser_ && !type.isEmpty())
        browser_->updateIconSize(size, type);
}

double TopBarPart::iconSizeForMedia(int tag) const
{
    const QString type = mediaTypeOf(tag);
    // Zero stands for no browser or an unknown tag.
    return browser_ && !type.isEmpty() ? browser_->iconSizeForMedia(type) : 0.0;
}
