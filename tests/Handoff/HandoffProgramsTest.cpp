// The desktop's own disc burner and music player, found through desktop entries written by the
// test into folders of its own, and the argument vectors that hand them a movie.
#include <DiscBurnProgram.h>
#include <HandoffPrograms.h>
#include <HandoffSettings.h>
#include <UserDefaults.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Creates missing parent folders first. A failed ASSERT leaves this helper but not the calling
// test. The file is flushed and closed when it goes out of scope, so it can be read or run right
// after the call.
void writeText(const QString& path, const QString& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
}

// An application entry of `categories` that runs `exec`.
QString entry(const QString& name, const QString& categories, const QString& exec, const QString& extra = QString())
{
    // The extra line lands in the main group, before the action group. That second group has an
    // Exec of its own, which must not be taken for the entry's.
    return QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\nCategories=%3\n%4\n[Desktop Action New]\nExec=other\n")
        .arg(name, exec, categories, extra);
}

class HandoffProgramsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An in-memory backend gives each test empty settings and keeps the user's real ones out
        // of it.
        mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>());
        // A program that records its arguments, one a line.
        program = dir.filePath(QStringLiteral("bin/record args"));
        writeText(program, QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"%1\"\n").arg(dir.filePath(QStringLiteral("args.txt"))));
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The program's path holds a space, so an Exec line must quote it to keep it one argument.
        quoted = QLatin1Char('"') + program + QLatin1Char('"');
    }
    void TearDown() override
    {
        // The shared instance outlives the fixture, so it must not keep folders inside the
        // temporary directory, which is about to be deleted.
        HandoffPrograms::shared().useFolders({});
        mv::UserDefaults::setStandardBackend(std::make_unique<mv::MemoryDefaultsBackend>());
    }

    QString user() const { return dir.filePath(QStringLiteral("user/applications")); }
    QString system() const { return dir.filePath(QStringLiteral("system/applications")); }
    QStringList recorded() const
    {
        QFile file(dir.filePath(QStringLiteral("args.txt")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                              : QStringList();
    }

    QTemporaryDir dir;
    QString program;
    QString quoted;
};

TEST_F(HandoffProgramsTest, CommandLinesAreSplitByTheEntrysQuotingAndTakeTheFileAsOneArgument)
{
    struct Case {
        const char* exec;
        // No value means that the line cannot be split, which differs from an empty list.
        std::optional<QStringList> split;
    };
    // Runs of spaces count as one separator. Inside double quotes a backslash before a quote,
    // dollar sign, backslash or backtick is removed, so \$HOME becomes a literal $HOME. A quote
    // left open rejects the whole line.
    const Case cases[] = {
        {"brasero  %U", QStringList {"brasero", "%U"}},
        {R"("/opt/My Burner/burn" --disc "%f")", QStringList {"/opt/My Burner/burn", "--disc", "%f"}},
        {R"(sh -c "echo \"\$HOME\" \\ \`x\`")", QStringList {"sh", "-c", R"(echo "$HOME" \ `x`)"}},
        {R"(burn "unclosed %f)", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exec);
        EXPECT_EQ(DesktopEntry::splitExec(QString::fromUtf8(c.exec)), c.split);
    }

    // The @@u and @@ markers must reach flatpak unchanged around the path, so just the %U between
    // them is replaced.
    DesktopProgram flatpak;
    flatpak.exec = QStringList {"flatpak", "run", "--file-forwarding", "org.gnome.Rhythmbox3", "@@u", "%U", "@@"};
    const QString movie = QStringLiteral("/home/me/Movies/Trip; rm -rf ~ $(x).mov");
    EXPECT_EQ(flatpak.commandFor(movie),
              (QStringList {"flatpak", "run", "--file-forwarding", "org.gnome.Rhythmbox3", "@@u", movie, "@@"}));
    DesktopProgram codes;
    // A file code is replaced inside a longer argument too. %i and %c vanish with their whole
    // argument and %% becomes one percent sign, so these six parts give four.
    codes.exec = QStringList {"player", "--open=%f", "%i", "%c", "100%%", "%u"};
    EXPECT_EQ(codes.commandFor(movie), (QStringList {"player", "--open=" + movie, "100%", movie}));
}

TEST_F(HandoffProgramsTest, TheFirstUsableDiscBurnerAndMusicPlayerAreFound)
{
    // The rejected entries have names from aa to af, which sort ahead of k3b and rhythmbox, so one
    // let through by mistake would be picked first.
    const QString burns = quoted + QStringLiteral(" %U");
    // Left aside: no file to take, not shown, hidden by the user's own entry, a missing program,
    // a video player.
    writeText(system() + "/aa-burner.desktop", entry("No file", "AudioVideo;DiscBurning;", quoted));
    writeText(system() + "/ab-burner.desktop", entry("Not shown", "DiscBurning;", burns, "NoDisplay=true"));
    writeText(system() + "/ac-player.desktop", entry("Removed by the user", "Audio;Player;", burns));
    // This has the same file name as the system entry above, which would be usable by itself. The
    // user's folder comes first in the scan, and its Hidden key removes both.
    writeText(user() + "/ac-player.desktop", entry("Removed by the user", "Audio;Player;", burns, "Hidden=true"));
    writeText(system() + "/ad-player.desktop", entry("Gone", "Audio;Player;", burns, "TryExec=/nonexistent/player"));
    writeText(system() + "/ae-player.desktop", entry("Gone too", "Audio;Player;", "/nonexistent/player %U"));
    writeText(system() + "/af-video.desktop", entry("Films", "AudioVideo;Player;Video;", burns));
    // The categories fit a music player, but a link has nothing to run.
    writeText(system() + "/af-link.desktop", "[Desktop Entry]\nType=Link\nURL=https://example.org\nCategories=Audio;Player;\n");
    // Taken.
    writeText(system() + "/k3b.desktop", entry("K3b", "Qt;KDE;AudioVideo;DiscBurning;", burns));
    writeText(system() + "/rhythmbox.desktop", entry("Rhythmbox", "GNOME;GTK;AudioVideo;Audio;Player;", burns));
    // Usable as well, but it sorts after rhythmbox and so must lose to it.
    writeText(system() + "/zz-player.desktop", entry("Later", "Audio;Player;", burns));

    const HandoffPrograms::Found found = HandoffPrograms::scan({user(), system()});
    ASSERT_TRUE(found.discBurner.has_value());
    EXPECT_EQ(found.discBurner->id, QStringLiteral("k3b.desktop"));
    ASSERT_TRUE(found.musicPlayer.has_value());
    EXPECT_EQ(found.musicPlayer->name, QStringLiteral("Rhythmbox"));
    // The scan splits the Exec line but leaves %U in place; commandFor puts the movie in later.
    EXPECT_EQ(found.musicPlayer->exec, (QStringList {program, "%U"}));

    // The user's folder holds just the hidden entry and the other folder does not exist. Both must
    // give an empty result and no error.
    const HandoffPrograms::Found none = HandoffPrograms::scan({user(), dir.filePath(QStringLiteral("missing"))});
    EXPECT_FALSE(none.discBurner.has_value());
    EXPECT_FALSE(none.musicPlayer.has_value());
}

TEST_F(HandoffProgramsTest, TheSettingsWinAndOtherwiseTheDesktopsBurnerTakesTheMovie)
{
    // Nothing has been written to this folder yet, so neither a setting nor an entry supplies a
    // program and the command is empty.
    HandoffPrograms::shared().useFolders({system()});
    EXPECT_FALSE(HandoffSettings::discConfigured());
    EXPECT_FALSE(HandoffSettings::mediaLibraryConfigured());
    EXPECT_TRUE(HandoffSettings::discCommand(QStringLiteral("/m.mov")).isEmpty());

    writeText(system() + "/burner.desktop", entry("Burner", "DiscBurning;", quoted + QStringLiteral(" --burn %f")));
    writeText(system() + "/player.desktop", entry("Player", "Audio;Player;", quoted + QStringLiteral(" %U")));
    // The folders are set again now that the entries exist, so that the shared instance looks at
    // them with the entries in place.
    HandoffPrograms::shared().useFolders({system()});
    EXPECT_TRUE(HandoffSettings::discConfigured());
    EXPECT_TRUE(HandoffSettings::mediaLibraryConfigured());

    const QString movie = dir.filePath(QStringLiteral("My Trip; 1.mov"));
    std::optional<DiscBurnResult> answer;
    DiscBurnProgram::run(HandoffSettings::discCommand(movie), [&](DiscBurnResult result) { answer = result; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 10000));
    EXPECT_EQ(answer->status, DiscBurnStatus::Burned);
    // The script sees its arguments without its own name. %f became the whole path, although that
    // has spaces and a semicolon.
    EXPECT_EQ(recorded(), (QStringList {"--burn", movie}));
    EXPECT_EQ(HandoffSettings::mediaLibraryPlayerCommand(movie), (QStringList {program, movie}));

    // A program from the settings replaces the entry's whole command: the --burn option is gone
    // and the movie is the one argument.
    HandoffSettings::setDiscProgram(QStringLiteral("/usr/bin/my-burner"));
    HandoffSettings::setMediaLibraryPlayer(QStringLiteral("my-player"));
    EXPECT_EQ(HandoffSettings::discCommand(movie), (QStringList {"/usr/bin/my-burner", movie}));
    EXPECT_EQ(HandoffSettings::mediaLibraryPlayerCommand(movie), (QStringList {"my-player", movie}));
}

} // namespace
