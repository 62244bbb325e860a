#pragma once
// What the recording tests play and measure: a tone played into the test sound server's null
// sink on a thread of its own, and the length and loudness of a written file.

#include <QString>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>

// The null sink `./dev test` starts; empty when the tests run without it.
QString testSinkName();

// A null sink of the test's own, loaded on the test server for the test's life: what is played
// into it and recorded from its monitor stays apart from the sound of other tests.
class OwnSink {
public:
    explicit OwnSink(const QString& purpose);
    ~OwnSink();
    OwnSink(const OwnSink&) = delete;
    OwnSink& operator=(const OwnSink&) = delete;
    bool loaded() const { return !module_.isEmpty(); }
    QString name() const { return name_; }
    QString monitor() const { return name_ + QStringLiteral(".monitor"); }

private:
    QString name_;
    QString module_;
};

class TonePlayer {
public:
    // A sine of `hertz` at `amplitude` (0..1 of full scale) into `sink`, until destroyed.
    TonePlayer(const QString& sink, double hertz, double amplitude);
    ~TonePlayer();
    TonePlayer(const TonePlayer&) = delete;
    TonePlayer& operator=(const TonePlayer&) = delete;
    bool playing() const { return playing_.load(); }

private:
    std::atomic<bool> stop_ {false};
    std::atomic<bool> playing_ {false};
    std::thread thread_;
};

struct SoundFileFacts {
    double seconds = 0.0;      // the container's length
    double decodedSeconds = 0.0;
    double peak = 0.0;         // 0..1 of full scale
    int audioStreams = 0;
    int videoStreams = 0;
};

std::optional<SoundFileFacts> readSoundFile(const QString& path);

// Spins the event loop until `done` answers true or `ms` pass; answers `done()`.
bool waitUntil(const std::function<bool()>& done, int ms);
