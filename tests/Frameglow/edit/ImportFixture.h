/*
 * Lets an import run against recorders instead of a real model and progress sheet, with its files
 * in a temporary folder. ports() connects the import to the recorders, and unusable files end up
 * in alerts_. Calls may come from a worker thread while the test reads, so both recorders append
 * texts under a mutex and hand out copies. dropFromWorker() makes the drop on a second thread,
 * waits for it and then processes the events left for the test's thread.
 */
#pragma once
// Small files for the import tests (photos, a text file, a damaged photo, a short sound), a
// target that records what the import asked of the model, and a progress sheet that records its
// values and can be cancelled after a number of files.

#include <MediaImport.h>
#include <SilentWave.h>

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

class RecordingTarget final : public MediaImportTarget {
public:
    int64_t quartzObjectCount() const override { return objectCount.load(); }
    void registerVideoTrackUndo() override { record(QStringLiteral("undo video")); }
    void registerAudioTrackUndo(int64_t t) override { record(QStringLiteral("undo sound %1").arg(t)); }
    void registerTitleTrackUndo(int64_t t) override { record(QStringLiteral("undo title %1").arg(t)); }
    // A text such as "insert a.png at 2/0 movie" holds the whole call. The index is returned as it
    // came, as if the file had landed where it was asked to.
    int64_t insertFile(const QString& path, int64_t i, int64_t k, bool movie) override
    {
        record(QStringLiteral("insert %1 at %2/%3%4").arg(name(path)).arg(i).arg(k).arg(movie ? " movie" : ""));
        return i;
    }
    int64_t addImage(const QString& path) override
    {
        record(QStringLiteral("add ") + name(path));
        return 0;
    }
    int64_t addVideo(const QString& path) override
    {
        record(QStringLiteral("add movie ") + name(path));
        return 0;
    }
    int64_t insertAudio(const QString& path, double start, double seconds, int64_t t) override
    {
        record(QStringLiteral("sound %1 at %2 for %3 on %4").arg(name(path)).arg(start).arg(seconds).arg(t));
        return 0;
    }
    int64_t insertTitle(const QString& templateName, double start, int64_t t) override
    {
        record(QStringLiteral("title %1 at %2 on %3").arg(templateName).arg(start).arg(t));
        return 0;
    }
    void updateTimelineData() override { record(QStringLiteral("visible range")); }

    QStringList calls() const
    {
        std::lock_guard lock(mutex_);
        return calls_;
    }

    // Atomic so that a test can set the count while an import on another thread asks for it.
    std::atomic<int64_t> objectCount {0};

private:
    // Keeps what follows the last slash, so expected texts do not depend on the temporary folder's
    // path.
    static QString name(const QString& path) { return path.section(QLatin1Char('/'), -1); }
    void record(const QString& call)
    {
        std::lock_guard lock(mutex_);
        calls_.append(call);
    }
    mutable std::mutex mutex_;
    QStringList calls_;
};

class RecordingProgress final : public MediaImportProgress {
public:
    void start(const QString& message, const QString&) override { record(QStringLiteral("start ") + message); }
    void setValue(double percent) override
    {
        // Logged without decimals, so 33.3 is recorded as "33". The count goes up after the entry
        // is made.
        record(QString::number(percent, 'f', 0));
        values_.fetch_add(1);
    }
    void setText(const QString& text) override { record(text); }
    // With cancelAfter at 2 the import sees a cancel once two values were set; 0 cancels from the
    // start, and the default -1 turns counting off. It is a plain int, so set it before the import
    // starts; cancelNow is the one to change during a run.
    bool canceled() const override { return cancelNow.load() || (cancelAfter >= 0 && values_.load() >= cancelAfter); }
    void close() override { record(QStringLiteral("close")); }

    QStringList events() const
    {
        std::lock_guard lock(mutex_);
        return events_;
    }

    int cancelAfter = -1;
    std::atomic<bool> cancelNow {false}; // Cancel pressed while the import runs

private:
    void record(const QString& event)
    {
        std::lock_guard lock(mutex_);
        events_.append(event);
    }
    mutable std::mutex mutex_;
    QStringList events_;
    std::atomic<int> values_ {0};
};

class ImportTest : public ::testing::Test {
protected:
    QString photo(const QString& name)
    {
        QImage picture(16, 12, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        const QString path = dir_.filePath(name);
        picture.save(path);
        return path;
    }
    QString textFile(const QString& name, const QByteArray& content = "just words\n")
    {
        const QString path = dir_.filePath(name);
        // The file is closed and flushed when this object goes out of scope, so the caller gets
        // the path of a complete file.
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(content);
        return path;
    }
    // One second of silence, 8 kHz mono 16-bit PCM.
    QString sound(const QString& name)
    {
        const QString path = dir_.filePath(name);
        writeSilentWave(path, 1);
        return path;
    }
    QString folder() const { return dir_.path(); }

    MediaImport::Ports ports()
    {
        MediaImport::Ports p;
        // The import gets pointers to fixture members and must not outlive the fixture.
        p.target = &target_;
        p.progress = &progress_;
        // One entry per alert, each with its own list of files, so the size of alerts_ is the
        // number of alerts.
        p.showUnusable = [this](const QList<UnusableFile>& files) { alerts_.append(files); };
        p.downloadFolder = dir_.filePath(QStringLiteral("downloads"));
        return p;
    }
    // A drop as the timeline makes it: from its own worker thread.
    static void dropFromWorker(MediaImport& import, const QStringList& paths, int64_t atIndex, int64_t offset)
    {
        // Capturing by reference works because join() waits before the arguments go away. The
        // test's thread is blocked meanwhile, so events posted to it are handled only by the call
        // below.
        std::thread([&] { import.timelineVideoTrackAddMedias(paths, atIndex, offset); }).join();
        QCoreApplication::processEvents();
    }

    QTemporaryDir dir_;
    RecordingTarget target_;
    RecordingProgress progress_;
    QList<QList<UnusableFile>> alerts_;
};
