#include "HandoffSettings.h"

#include <UserDefaults.h>

namespace {

const QString kDiscProgram = QStringLiteral("discBurnProgram");
const QString kMediaLibraryFolder = QStringLiteral("mediaLibraryFolder");
const QString kMediaLibraryPlayer = QStringLiteral("mediaLibraryPlayer");

void store(const QString& key, const QString& value)
{
    auto& defaults = mv::UserDefaults::standard();
    if (value.isEmpty())
        defaults.remove(key);
    else
        defaults.setObject(key, value);
    defaults.synchronize();
}

} // namespace

QString HandoffSettings::discProgram()
{
    return mv::UserDefaults::standard().stringForKey(kDiscProgram);
}

void HandoffSettings::setDiscProgram(const QString& program)
{
    store(kDiscProgram, program);
}

QString HandoffSettings::mediaLibraryFolder()
{
    return mv::UserDefaults::standard().stringForKey(kMediaLibraryFolder);
}

void HandoffSettings::setMediaLibraryFolder(const QString& folder)
{
    store(kMediaLibraryFolder, folder);
}

QString HandoffSettings::mediaLibraryPlayer()
{
    return mv::UserDefaults::standard().stringForKey(kMediaLibraryPlayer);
}

void HandoffSettings::setMediaLibraryPlayer(const QString& program)
{
    store(kMediaLibraryPlayer, program);
}
