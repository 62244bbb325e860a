/*
 * Reads and writes three user settings and combines them with the programs that HandoffPrograms
 * finds. The command methods take the set program first and the found one otherwise, while the
 * configured methods test those sources without building a command. No value is kept here, so each
 * call asks the settings again.
 */
#include "HandoffSettings.h"

#include "HandoffPrograms.h"

#include <UserDefaults.h>

namespace {

const QString kDiscProgram = QStringLiteral("discBurnProgram");
const QString kMediaLibraryFolder = QStringLiteral("mediaLibraryFolder");
const QString kMediaLibraryPlayer = QStringLiteral("mediaLibraryPlayer");

// An empty value removes the key instead of storing an empty text; either way the change is
// synchronized at once.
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

QStringList HandoffSettings::discCommand(const QString& moviePath)
{
    // A setting of blanks counts as none. Anything else is one program name, not a command line:
    // "burn -x" would be started under that whole name.
    const QString program = discProgram().trimmed();
    if (!program.isEmpty())
        return {program, moviePath};
    const auto found = HandoffPrograms::shared().found().discBurner;
    // Nothing is found until the first background look has ended, so an early call can return an
    // empty vector.
    return found ? found->commandFor(moviePath) : QStringList();
}

QStringList HandoffSettings::mediaLibraryPlayerCommand(const QString& moviePath)
{
    const QString player = mediaLibraryPlayer().trimmed();
    if (!player.isEmpty())
        return {player, moviePath};
    const auto found = HandoffPrograms::shared().found().musicPlayer;
    return found ? found->commandFor(moviePath) : QStringList();
}

bool HandoffSettings::discConfigured()
{
    return !discProgram().trimmed().isEmpty() || HandoffPrograms::shared().found().discBurner.has_value();
}

bool HandoffSettings::mediaLibraryConfigured()
{
    // The folder counts here although mediaLibraryPlayerCommand does not look at it, so this can
    // be true while that command is empty.
    return !mediaLibraryFolder().trimmed().isEmpty() || !mediaLibraryPlayer().trimmed().isEmpty()
        || HandoffPrograms::shared().found().musicPlayer.has_value();
}
