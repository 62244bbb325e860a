/*
 * Decides by a file lock which start of the program runs, and passes file paths from later starts
 * to it over a local socket. The first start calls lock(), then listen(), which writes the
 * socket's path into the lock file. A later start, refused by lock(), calls handOver(), which
 * reads that path and sends its list. The lock file's text is thus the one link between the two
 * programs, and only the lock's holder may change it.
 */
#include "SingleInstance.h"

#include <Log.h>
#include <SystemPaths.h>

#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// A handed-over request is a list of paths; anything larger is no request of ours.
constexpr qint64 kMaxRequestBytes = 1 << 20;

// What the lock file names: the socket of the program that holds it.
QString socketNamedIn(const QString& lockPath)
{
    QFile file(lockPath);
    // An unreadable file counts like an empty one: handOver() takes both as "not listening yet"
    // and tries again.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.read(4096)).trimmed();
}

} // namespace

SingleInstance::SingleInstance(QString lockPath, QString socketPath, QObject* parent)
    : QObject(parent)
    , lockPath_(std::move(lockPath))
    , socketPath_(std::move(socketPath))
{
}

SingleInstance::~SingleInstance()
{
    if (server_)
        server_->close();
    // The file is emptied while the lock is still held. After close() a new holder may already
    // have written its own socket there, which a late truncation would wipe out.
    if (lockFd_ >= 0) {
        // The next program must not read this one's socket from the file.
        if (ftruncate(lockFd_, 0) != 0)
            MV_LOG_WARN("the lock file {} cannot be emptied", lockPath_.toStdString());
        ::close(lockFd_);
    }
}

QString SingleInstance::defaultLockPath()
{
    QString folder = mv::stateFolder();
    if (folder.isEmpty())
        folder = mv::privateTemporaryFolder();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("Montavio.lock"));
}

QString SingleInstance::defaultSocketPath()
{
    const QString folder = mv::privateTemporaryFolder();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("Montavio.socket"));
}

bool SingleInstance::lock()
{
    // A second open() here would get a lock of its own, which flock() refuses while the first
    // descriptor holds one, so a repeated call must stop at this point.
    if (isFirst())
        return true;
    if (lockPath_.isEmpty()) {
        MV_LOG_ERROR("there is no folder for the program's lock: it runs without one");
        withoutLock_ = true;
        return true;
    }
    // No O_TRUNC: a later start opens the file before it knows whether the lock is free, and would
    // erase the running program's socket name. O_CLOEXEC keeps child processes from inheriting the
    // descriptor and holding the lock after this program ends.
    const int fd = ::open(QFile::encodeName(lockPath_).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        MV_LOG_ERROR("the lock {} cannot be opened: {}; the program runs without one", lockPath_.toStdString(),
                     std::strerror(errno));
        withoutLock_ = true;
        return true;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    lockFd_ = fd;
    return true;
}

// False has two meanings, told apart by isFirst(): this program took over the lock, or time ran
// out. The deadline is checked between rounds, so the last round may run past it, and a timeout of
// 0 tries nothing.
bool SingleInstance::handOver(const QStringList& files, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        // Read anew in each round, since the holder may name its socket only after this program
        // began waiting.
        const QString socket = socketNamedIn(lockPath_);
        if (!socket.isEmpty() && sendTo(socket, files, 500))
            return true;
        // The holder ended: this program is the first now.
        if (lock())
            return false;
        QThread::msleep(50);
    }
    MV_LOG_ERROR("the running program does not take the files handed over");
    return false;
}

bool SingleInstance::sendTo(const QString& socketPath, const QStringList& files, int timeoutMs) const
{
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    QByteArray request;
    QDataStream out(&request, QIODevice::WriteOnly);
    out << files;
    socket.write(request);
    socket.flush();
    // Each wait drives the socket without an event loop; a failed or timed-out wait ends the loop.
    while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(timeoutMs)) { }
    // Closing marks the end of the request: it carries no separate end mark, and the receiver
    // reads when its channel finishes.
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return true;
}

bool SingleInstance::listen()
{
    if (socketPath_.isEmpty())
        return false;
    server_ = new QLocalServer(this);
    // Takes effect only when set before listen().
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // Only the lock's holder gets here: a socket at the path is a leftover nobody answers on.
    QLocalServer::removeServer(socketPath_);
    if (!server_->listen(socketPath_)) {
        MV_LOG_ERROR("cannot open {}: {}", socketPath_.toStdString(), server_->errorString().toStdString());
        return false;
    }
    // Named only once the server listens, so a later start that finds a path has something to
    // connect to. A program running without a lock has no file to write in.
    if (lockFd_ >= 0) {
        const QByteArray named = QFile::encodeName(socketPath_);
        if (ftruncate(lockFd_, 0) != 0 || pwrite(lockFd_, named.constData(), static_cast<size_t>(named.size()), 0) != named.size())
            MV_LOG_ERROR("the lock {} cannot name the socket: {}", lockPath_.toStdString(), std::strerror(errno));
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections, so the queue is drained.
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readChannelFinished, this, [this, socket] {
                const QByteArray request = socket->readAll();
                // The limit is 1048576 bytes; a request of exactly that size still passes.
                if (request.size() > kMaxRequestBytes)
                    return;
                QStringList files;
                QDataStream stream(request);
                stream >> files;
                // The whole list is decoded before the first signal, so a request cut short opens
                // none of its files.
                if (stream.status() != QDataStream::Ok)
                    return;
                for (const QString& file : files)
                    emit fileRequested(file);
            });
        }
    });
    return true;
}
