#pragma once
// Common ground of the fault tests: a private home for each test (XDG state, cache, config and
// runtime folders, a folder of photos, a folder of projects), runs of the program's document
// layer in processes of their own (see ProgramRun.h) driven line by line, and the real program.

#include "PhotoProject.h"

#include <KDSlideshow.h>
#include <ProjectArchive.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/mount.h>
#include <unistd.h>

// One run in a child process. Its reports are read as lines; a test waits for the one it needs.
class ChildRun {
public:
    ChildRun(const QProcessEnvironment& environment, const QString& photoFolder, int autosaveDelayMs)
    {
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--run"), photoFolder, QString::number(autosaveDelayMs)});
    }
    ~ChildRun()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }

    qint64 pid() const { return process_.processId(); }
    QProcess& process() { return process_; }

    void send(const QString& line)
    {
        process_.write((line + QLatin1Char('\n')).toLocal8Bit());
        process_.waitForBytesWritten();
    }

    // The next report that starts with `prefix` (reports before it are kept in `lines`); empty
    // when none came in time.
    QString waitFor(const QString& prefix, int timeoutMs = 30000)
    {
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            while (process_.canReadLine()) {
                const QString line = QString::fromLocal8Bit(process_.readLine()).trimmed();
                lines.append(line);
                if (line.startsWith(prefix))
                    return line;
            }
            const int left = timeoutMs - static_cast<int>(waited.elapsed());
            if (left <= 0 || process_.state() == QProcess::NotRunning)
                return {};
            process_.waitForReadyRead(left);
        }
    }

    // Sends a command and waits for it to be done; the reports on the way are answered.
    QStringList command(const QString& line, int timeoutMs = 30000)
    {
        const qsizetype from = lines.size();
        send(line);
        EXPECT_FALSE(waitFor(QStringLiteral("done ") + line.section(QLatin1Char(' '), 0, 0), timeoutMs).isEmpty())
            << line.toStdString();
        return lines.mid(from);
    }

    void signal(int number) { ::kill(static_cast<pid_t>(process_.processId()), number); }

    // Waits for the process to end; whether it ended by itself with status 0.
    bool endedNormally(int timeoutMs = 30000)
    {
        if (!process_.waitForFinished(timeoutMs))
            return false;
        return process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
    }

    QStringList lines;

private:
    QProcess process_;
};

// Whether the process holds a file under the folder open for writing: a write under way (a
// temporary file may have no name until it is renamed).
inline bool isWritingInto(qint64 pid, const QString& folder)
{
    const std::string base = QDir(folder).canonicalPath().toStdString() + '/';
    std::error_code error;
    const std::string proc = "/proc/" + std::to_string(pid);
    for (const auto& entry : std::filesystem::directory_iterator(proc + "/fd", error)) {
        const auto target = std::filesystem::read_symlink(entry.path(), error).string();
        if (error || !target.starts_with(base))
            continue;
        // The descriptor's flags say whether it was opened for writing.
        QFile info(QString::fromStdString(proc + "/fdinfo/" + entry.path().filename().string()));
        if (!info.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : info.readAll().split('\n')) {
            if (line.startsWith("flags:") && (line.mid(6).trimmed().toInt(nullptr, 8) & 3) != 0)
                return true;
        }
    }
    return false;
}

inline QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The number of photos of a project file; -1 when it cannot be read.
inline qsizetype photosIn(const QString& file)
{
    const auto read = ProjectArchive::readDocumentFile(file);
    return read && !read.value().empty() ? static_cast<qsizetype>(read.value().front()->videoTrack()->medias().size()) : -1;
}

// Writes a project of `photos` photos of the photo folder.
inline bool writeProjectFile(const QString& file, const QString& photoFolder, int photos)
{
    return static_cast<bool>(ProjectArchive::writeDocumentFile(file, {photoProject(photoFolder, photos)}, QStringLiteral("1.0")));
}

// A small file system mounted for the test when it may mount one (as root); unmounted at the end.
class SmallDisk {
public:
    explicit SmallDisk(const QString& folder, const char* options = "size=1m,mode=0755")
        : folder_(folder)
    {
        QDir().mkpath(folder);
        mounted_ = ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options) == 0;
    }
    ~SmallDisk()
    {
        if (mounted_)
            ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
    }
    bool isMounted() const { return mounted_; }

    // Fills what is left of the disk.
    void fill() const
    {
        QFile filler(QDir(folder_).filePath(QStringLiteral("filler")));
        if (!filler.open(QIODevice::WriteOnly))
            return;
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        filler.write(QByteArray(1, 'x'));
        filler.flush();
    }
    bool makeReadOnly() const
    {
        return ::mount("tmpfs", QFile::encodeName(folder_).constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    QString folder_;
    bool mounted_ = false;
};

class FaultTest : public ::testing::Test {
protected:
    // The quiet time before a recovery copy in these runs: the program's few seconds, shortened.
    static constexpr int kAutosaveDelayMs = 300;

    void SetUp() override
    {
        ASSERT_TRUE(root_.isValid());
        for (const char* folder : {"home", "state", "cache", "config", "runtime", "photos", "projects", "movies"})
            ASSERT_TRUE(QDir(root_.path()).mkpath(QString::fromLatin1(folder)));
        QFile::setPermissions(path(QStringLiteral("runtime")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QColor colours[] = {QColor(200, 40, 40), QColor(40, 160, 60), QColor(40, 60, 200)};
        for (int i = 0; i < 3; ++i) {
            QImage photo(160, 90, QImage::Format_RGB32);
            photo.fill(colours[i]);
            ASSERT_TRUE(photo.save(path(QStringLiteral("photos/photo-%1.png").arg(i))));
        }
        environment_ = QProcessEnvironment::systemEnvironment();
        environment_.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
        environment_.insert(QStringLiteral("XDG_STATE_HOME"), path(QStringLiteral("state")));
        environment_.insert(QStringLiteral("XDG_CACHE_HOME"), path(QStringLiteral("cache")));
        environment_.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
        environment_.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("runtime")));
        environment_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }

    QString path(const QString& name) const { return root_.filePath(name); }
    std::unique_ptr<ChildRun> start(int autosaveDelayMs = kAutosaveDelayMs)
    {
        auto run = std::make_unique<ChildRun>(environment_, path(QStringLiteral("photos")), autosaveDelayMs);
        EXPECT_FALSE(run->waitFor(QStringLiteral("ready")).isEmpty());
        return run;
    }

    // The recovery copies in a folder of the program's (the state folder's by default).
    QStringList copiesIn(const QString& base = QStringLiteral("state")) const
    {
        return QDir(path(base + QStringLiteral("/montavio/Recovery"))).entryList({QStringLiteral("*.montavio")}, QDir::Files);
    }
    QString copyPath(const QString& name, const QString& base = QStringLiteral("state")) const
    {
        return path(base + QStringLiteral("/montavio/Recovery/") + name);
    }

    // Files of a folder other than those named.
    static QStringList filesBesides(const QString& folder, const QStringList& kept)
    {
        QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
        for (const QString& name : kept)
            names.removeAll(name);
        return names;
    }

    QTemporaryDir root_;
    QProcessEnvironment environment_;
};
