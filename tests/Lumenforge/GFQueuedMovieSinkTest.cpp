/*
 * Checks that a queued sink takes pictures and sounds from a caller, passes them to an inner sink
 * on a writer thread, and keeps their order, their bytes and a bound on how far the caller may run
 * ahead. The inner sink here only logs what it is asked into a Record, which each test declares
 * before the queued sink so that it is destroyed after it. A Record's settings are made before the
 * sink starts. A closed gate holds the writer inside its first write, and no wait for the writer
 * can end until the gate is opened.
 */
#include <GFQueuedMovieSink.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr size_t kPictureBytes = 64;
constexpr size_t kPictures = 3;

// What the inner sink was asked, kept by the test so that it outlives the sink. Writes may be
// held at a gate, slowed down, or made to fail.
struct Record {
    struct Entry {
        char kind; // 'v' picture, 'a' sound, 'e' end of file, 'd' discard
        int64_t timeStampUs = 0;
        std::vector<uint8_t> bytes;
        // Kept only to tell buffers apart by address; it is left out of the comparison, so
        // expected entries can hold null here.
        const uint8_t* data = nullptr;
        bool operator==(const Entry& other) const
        {
            return kind == other.kind && timeStampUs == other.timeStampUs && bytes == other.bytes;
        }
    };

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Entry> entries;
    // Counted when a write begins, before the gate, so a test can tell that the writer is held
    // inside one.
    int writesStarted = 0;
    bool gateOpen = true;
    int failingWrite = -1; // index among the writes
    bool createOK = true;
    bool endOK = true;
    std::chrono::milliseconds delay { 0 };
    QString discardedPath;

    void openGate()
    {
        {
            // Changed under the mutex so that a writer between its check of the gate and its sleep
            // cannot miss the notification.
            std::lock_guard lock(mutex);
            gateOpen = true;
        }
        changed.notify_all();
    }
    bool waitForWritesStarted(int count)
    {
        std::unique_lock lock(mutex);
        // Gives false after 5 s, so a writer that never starts fails the test rather than hanging
        // it.
        return changed.wait_for(lock, 5s, [&] { return writesStarted >= count; });
    }
    std::vector<char> kinds()
    {
        std::lock_guard lock(mutex);
        std::vector<char> result;
        for (const Entry& entry : entries)
            result.push_back(entry.kind);
        return result;
    }
};

class RecordingSink final : public GFMovieSink {
public:
    explicit RecordingSink(Record& record)
        : record_(record)
    {
    }
    bool createOutputFile(const QString&, QString* error) override
    {
        if (!record_.createOK)
            *error = QStringLiteral("disk full");
        return record_.createOK;
    }
    bool writeVideoFrame(const uint8_t* bgra, int64_t timeStampUs) override
    {
        return write('v', bgra, kPictureBytes, timeStampUs);
    }
    bool writeAudioSamples(const uint8_t* samples, int bytes, int64_t timeStampUs) override
    {
        return write('a', samples, static_cast<size_t>(bytes), timeStampUs);
    }
    bool endOfFile() override
    {
        std::lock_guard lock(record_.mutex);
        record_.entries.push_back({ 'e', 0, {}, nullptr });
        return record_.endOK;
    }
    void discard(const QString& path) override
    {
        std::lock_guard lock(record_.mutex);
        record_.entries.push_back({ 'd', 0, {}, nullptr });
        record_.discardedPath = path;
    }

private:
    // Counts the write and announces it, then waits at the gate with the mutex released. The bytes
    // are copied only after the gate and the delay, so a buffer reused too early shows up as wrong
    // bytes. A failing write is logged too before it answers false, which is why the failure tests
    // still expect its entry.
    bool write(char kind, const uint8_t* bytes, size_t count, int64_t timeStampUs)
    {
        std::unique_lock lock(record_.mutex);
        const int index = record_.writesStarted++;
        record_.changed.notify_all();
        record_.changed.wait(lock, [this] { return record_.gateOpen; });
        // The delay runs unlocked, so the test can read the log or open the gate meanwhile.
        lock.unlock();
        std::this_thread::sleep_for(record_.delay);
        lock.lock();
        record_.entries.push_back({ kind, timeStampUs, std::vector<uint8_t>(bytes, bytes + count), bytes });
        return index != record_.failingWrite;
    }

    Record& record_;
};

std::unique_ptr<GFQueuedMovieSink> makeStartedSink(Record& record)
{
    auto sink = std::make_unique<GFQueuedMovieSink>(std::make_unique<RecordingSink>(record), kPictureBytes, kPictures);
    QString error;
    EXPECT_TRUE(sink->createOutputFile(QStringLiteral("/tmp/movie.mp4"), &error));
    return sink;
}

std::vector<uint8_t> filled(size_t bytes, int value)
{
    return std::vector<uint8_t>(bytes, static_cast<uint8_t>(value));
}

TEST(GFQueuedMovieSinkTest, WritesArriveInOrderWithTheirBytesThoughTheCallerReusesItsBuffers)
{
    Record record;
    record.delay = 2ms; // the writer falls behind, so the caller's buffers change under it
    auto sink = makeStartedSink(record);
    std::vector<uint8_t> picture(kPictureBytes);
    std::vector<uint8_t> sound(8);
    std::vector<Record::Entry> expected;
    for (int i = 0; i < 12; ++i) {
        picture.assign(kPictureBytes, static_cast<uint8_t>(i));
        ASSERT_TRUE(sink->writeVideoFrame(picture.data(), i * 1000));
        expected.push_back({ 'v', i * 1000, picture, nullptr });
        // Overwritten as soon as the call returns: a sink that kept the pointer instead of the
        // bytes would log 0xEE.
        picture.assign(kPictureBytes, 0xEE);
        if (i % 2 == 0) {
            sound.assign(8, static_cast<uint8_t>(100 + i));
            ASSERT_TRUE(sink->writeAudioSamples(sound.data(), 8, i * 1000 + 1));
            expected.push_back({ 'a', i * 1000 + 1, sound, nullptr });
            sound.assign(8, 0xEE);
        }
    }
    EXPECT_TRUE(sink->endOfFile());
    expected.push_back({ 'e', 0, {}, nullptr });

    std::lock_guard lock(record.mutex);
    EXPECT_EQ(record.entries, expected);
    std::set<const uint8_t*> pictureBuffers;
    for (const Record::Entry& entry : record.entries) {
        if (entry.kind == 'v')
            pictureBuffers.insert(entry.data);
    }
    EXPECT_LE(pictureBuffers.size(), kPictures) << "picture buffers are reused";
}

TEST(GFQueuedMovieSinkTest, APictureIsReadStraightIntoTheBufferTheWriterGets)
{
    Record record;
    auto sink = makeStartedSink(record);
    std::vector<const uint8_t*> lent;
    int value = 0;
    // Captures value by reference, so each call fills the picture with the loop's current number,
    // and notes the address it was lent.
    const GFPictureReader read = [&](uint8_t* bgra) {
        lent.push_back(bgra);
        std::fill(bgra, bgra + kPictureBytes, static_cast<uint8_t>(value));
        return true;
    };
    const GFPictureReader unreadable = [](uint8_t* bgra) {
        std::fill(bgra, bgra + kPictureBytes, 0xEE);
        return false;
    };
    // The reader is not to be called for a wrong size; an address noted here would shift lent
    // against the log in the last check.
    EXPECT_FALSE(sink->writeVideoFrameFrom(read, kPictureBytes + 4, 0)) << "not the picture size";
    // Eight rounds exceed the three buffers: if a failed read kept its buffer, three rounds would
    // use them up and the next call would find none free.
    for (value = 1; value <= 8; ++value) {
        ASSERT_TRUE(sink->writeVideoFrameFrom(read, kPictureBytes, value * 1000));
        // A picture that cannot be read is not queued, and its buffer is free again.
        EXPECT_FALSE(sink->writeVideoFrameFrom(unreadable, kPictureBytes, value * 1000 + 1));
    }
    EXPECT_TRUE(sink->endOfFile());

    std::vector<Record::Entry> expected;
    for (int i = 1; i <= 8; ++i)
        expected.push_back({ 'v', i * 1000, filled(kPictureBytes, i), nullptr });
    expected.push_back({ 'e', 0, {}, nullptr });
    std::lock_guard lock(record.mutex);
    EXPECT_EQ(record.entries, expected);
    for (size_t i = 0; i < expected.size() - 1; ++i)
        EXPECT_EQ(record.entries[i].data, lent[i]) << "read into the buffer that is written, not copied";
}

TEST(GFQueuedMovieSinkTest, ACallerAheadOfTheWriterByTheBoundWaits)
{
    struct Case {
        const char* name;
        bool picture;
        size_t bound;
    };
    for (const Case& c : { Case { "pictures", true, kPictures },
             Case { "sound chunks", false, GFQueuedMovieSink::kQueuedSoundChunks } }) {
        SCOPED_TRACE(c.name);
        Record record;
        record.gateOpen = false;
        auto sink = makeStartedSink(record);
        const std::vector<uint8_t> bytes = filled(kPictureBytes, 1);
        // Five more than the bound, so for pictures 8 writes are tried and 3 return while the gate
        // is shut. The write held by the inner sink counts towards the bound.
        const int writes = static_cast<int>(c.bound) + 5;
        std::atomic<int> returned { 0 };
        std::thread caller([&] {
            for (int i = 0; i < writes; ++i) {
                const bool written
                    = c.picture ? sink->writeVideoFrame(bytes.data(), i) : sink->writeAudioSamples(bytes.data(), 16, i);
                EXPECT_TRUE(written);
                ++returned;
            }
        });
        // From here to the join the checks are EXPECT, not ASSERT: an early return would destroy a
        // joinable thread and end the whole program.
        EXPECT_TRUE(record.waitForWritesStarted(1));
        for (int waited = 0; returned < static_cast<int>(c.bound) && waited < 5000; ++waited)
            std::this_thread::sleep_for(1ms);
        std::this_thread::sleep_for(50ms); // time enough to run past the bound
        EXPECT_EQ(returned, static_cast<int>(c.bound)) << "one write with the inner sink, the rest waiting";
        record.openGate();
        caller.join();
        EXPECT_TRUE(sink->endOfFile());
        EXPECT_EQ(record.kinds().size(), static_cast<size_t>(writes) + 1);
    }
}

TEST(GFQueuedMovieSinkTest, AFailedWriteIsAnsweredAtALaterCallAndNothingIsWrittenAfterIt)
{
    Record record;
    record.failingWrite = 0;
    auto sink = makeStartedSink(record);
    const std::vector<uint8_t> bytes = filled(kPictureBytes, 1);
    // The writes before the failure was noticed were queued; with all buffers taken, the next
    // one waits for the writer and learns of the failure.
    int answered = 0;
    // Tries times 0 to 3 at most. Three accepted writes can take all the buffers, so the fourth
    // must answer false; if it were accepted too, answered would reach 4 and fail the check below.
    while (answered <= static_cast<int>(kPictures) && sink->writeVideoFrame(bytes.data(), answered))
        ++answered;
    ASSERT_LE(answered, static_cast<int>(kPictures));

    // The failure stays: later pictures, sounds and the end of the file are all refused, and none
    // of them reaches the inner sink.
    EXPECT_FALSE(sink->writeVideoFrame(bytes.data(), 100));
    EXPECT_FALSE(sink->writeAudioSamples(bytes.data(), 16, 100));
    EXPECT_FALSE(sink->endOfFile());
    EXPECT_EQ(record.kinds(), std::vector<char> { 'v' }) << "only the failed write; no end of file";
}

TEST(GFQueuedMovieSinkTest, EndOfFileAnswersWhetherEverythingWasWritten)
{
    struct Case {
        const char* name;
        int failingWrite;
        bool endOK;
        bool answer;
        std::vector<char> kinds;
    };
    const Case cases[] = {
        { "all written", -1, true, true, { 'v', 'a', 'v', 'e' } },
        { "the file cannot be ended", -1, false, false, { 'v', 'a', 'v', 'e' } },
        // The failure comes after the last write returned: only the end of the file tells it.
        { "a sound write failed", 1, true, false, { 'v', 'a' } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Record record;
        record.failingWrite = c.failingWrite;
        record.endOK = c.endOK;
        // The closed gate keeps the first write pending until all three are queued, so no failure
        // is known yet and each write answers true. Two pictures fit the bound of 3, so this
        // thread does not block. With failingWrite 1 the sound fails, the second picture is
        // dropped and no 'e' follows.
        record.gateOpen = false;
        auto sink = makeStartedSink(record);
        const std::vector<uint8_t> bytes = filled(kPictureBytes, 1);
        EXPECT_TRUE(sink->writeVideoFrame(bytes.data(), 0));
        EXPECT_TRUE(sink->writeAudioSamples(bytes.data(), 16, 0));
        EXPECT_TRUE(sink->writeVideoFrame(bytes.data(), 33367));
        record.openGate();
        EXPECT_EQ(sink->endOfFile(), c.answer);
        EXPECT_EQ(record.kinds(), c.kinds);
    }
}

TEST(GFQueuedMovieSinkTest, AFileThatCannotBeCreatedTakesNoWrites)
{
    Record record;
    record.createOK = false;
    GFQueuedMovieSink sink(std::make_unique<RecordingSink>(record), kPictureBytes, kPictures);
    QString error;
    EXPECT_FALSE(sink.createOutputFile(QStringLiteral("/tmp/movie.mp4"), &error));
    EXPECT_EQ(error, QStringLiteral("disk full"));
    const std::vector<uint8_t> bytes = filled(kPictureBytes, 1);
    // Both calls answer false without reaching the inner sink, yet discard is still passed on, so
    // the log holds 'd' alone.
    EXPECT_FALSE(sink.writeVideoFrame(bytes.data(), 0));
    EXPECT_FALSE(sink.endOfFile());
    sink.discard(QStringLiteral("/tmp/movie.mp4"));
    EXPECT_EQ(record.kinds(), std::vector<char> { 'd' });
}

TEST(GFQueuedMovieSinkTest, DiscardDropsWhatWaitsAndWaitsOnlyForTheWriteUnderWay)
{
    Record record;
    record.gateOpen = false;
    auto sink = makeStartedSink(record);
    const std::vector<uint8_t> bytes = filled(kPictureBytes, 1);
    // Exactly as many pictures as there are buffers: one more would block this thread behind the
    // closed gate.
    for (int i = 0; i < static_cast<int>(kPictures); ++i)
        ASSERT_TRUE(sink->writeVideoFrame(bytes.data(), i));
    ASSERT_TRUE(record.waitForWritesStarted(1));

    // Runs on its own thread because it waits for the held write. Of pictures 0, 1 and 2 only 0 is
    // logged, and 'd' comes after it because the inner sink is told to discard once that write has
    // ended.
    std::thread discarding([&] { sink->discard(QStringLiteral("/tmp/movie.mp4")); });
    std::this_thread::sleep_for(50ms); // the queue is dropped by now; the first write still waits
    record.openGate();
    discarding.join();

    EXPECT_EQ(record.kinds(), (std::vector<char> { 'v', 'd' }));
    EXPECT_EQ(record.discardedPath, QStringLiteral("/tmp/movie.mp4"));
}

TEST(GFQueuedMovieSinkTest, TheDestructorEndsTheWriterWithoutWritingTheRest)
{
    for (const bool busy : { false, true }) {
        SCOPED_TRACE(busy ? "pictures waiting behind a write" : "an idle writer");
        Record record;
        record.gateOpen = !busy;
        auto sink = makeStartedSink(record);
        const std::vector<uint8_t> bytes = filled(kPictureBytes, 1);
        std::thread opener;
        if (busy) {
            for (int i = 0; i < static_cast<int>(kPictures); ++i)
                ASSERT_TRUE(sink->writeVideoFrame(bytes.data(), i));
            ASSERT_TRUE(record.waitForWritesStarted(1));
            // The reset below blocks until the held write ends, so the gate is opened from a
            // second thread, after 50 ms in which the destructor can drop the other two pictures.
            opener = std::thread([&] {
                std::this_thread::sleep_for(50ms);
                record.openGate();
            });
        }
        sink.reset();
        if (opener.joinable())
            opener.join();
        // Neither 'e' nor 'd' appears: destruction alone asks the inner sink neither to end the
        // file nor to discard it.
        EXPECT_EQ(record.kinds(), busy ? std::vector<char> { 'v' } : std::vector<char> {});
    }
}

} // namespace
