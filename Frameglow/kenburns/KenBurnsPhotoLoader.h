#pragma once
// Reads the edited photo for the Ken Burns editing view off the main thread. The photo's size
// comes from its file header at once (the rectangles need it); its pixels are decoded on the
// loader's own thread, at most `maxSize`, and handed to `deliver` there, tagged with the number
// of the request. The newest request wins: one asked for while another waits replaces it.

#include <QImage>
#include <QSize>
#include <QString>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

class KenBurnsPhotoLoader {
public:
    // Called on the loader's thread with the request's number and the picture (null when the
    // file cannot be decoded).
    using Delivery = std::function<void(uint64_t request, QImage picture)>;

    explicit KenBurnsPhotoLoader(Delivery deliver);
    // Ends the thread; a decode under way finishes first.
    ~KenBurnsPhotoLoader();
    KenBurnsPhotoLoader(const KenBurnsPhotoLoader&) = delete;
    KenBurnsPhotoLoader& operator=(const KenBurnsPhotoLoader&) = delete;

    void load(const QString& path, QSize maxSize, uint64_t request);

private:
    struct Request {
        QString path;
        QSize maxSize;
        uint64_t number = 0;
    };
    void run(std::stop_token stop);

    Delivery deliver_;
    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::optional<Request> pending_;
    // Last: it stops and joins before the state it reads goes.
    std::jthread thread_;
};
