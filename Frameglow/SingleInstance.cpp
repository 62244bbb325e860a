#include "SingleInstance.h"

#include <Log.h>
#include <SystemPaths.h>

#include <QDataStream>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

namespace {

// A handed-over request is a list of paths; anything larger is no request of ours.
constexpr qint64 kMaxRequestBytes = 1 << 20;

} // namespace

SingleInstance::SingleInstance(const QString& name, QObject* parent)
    : QObject(parent)
{
    const QString folder = mv::privateTemporaryFolder();
    if (!folder.isEmpty())
        socketPath_ = QDir(folder).filePath(name);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::handOver(const QStringList& files, int timeoutMs) const
{
    if (socketPath_.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    QByteArray request;
    QDataStream out(&request, QIODevice::WriteOnly);
    out << files;
    socket.write(request);
    socket.flush();
    while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(timeoutMs)) { }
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
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(socketPath_)) {
        // A socket left by a program that ended without closing it: nobody answers on it.
        QLocalServer::removeServer(socketPath_);
        if (!server_->listen(socketPath_)) {
            MV_LOG_ERROR("cannot open {}: {}", socketPath_.toStdString(), server_->errorString().toStdString());
            return false;
        }
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readChannelFinished, this, [this, socket] {
                const QByteArray request = socket->readAll();
                if (request.size() > kMaxRequestBytes)
                    return;
                QStringList files;
                QDataStream stream(request);
                stream >> files;
                if (stream.status() != QDataStream::Ok)
                    return;
                for (const QString& file : files)
                    emit fileRequested(file);
            });
        }
    });
    return true;
}
