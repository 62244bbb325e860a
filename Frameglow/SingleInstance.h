#pragma once
// One running program per user: the first start takes a lock file before anything else; a later
// start finds the lock held, hands the files named on its command line to the running program
// and ends. The lock is an advisory lock on a file in the state folder, which the system lets go
// of when its program ends however it ends, so no leftover can keep the next start out; the file
// names the socket, in the first program's private temporary folder and open to the user alone,
// on which the running program takes the files.

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `lockPath`: the lock file. `socketPath`: where this program listens once it runs.
    SingleInstance(QString lockPath, QString socketPath, QObject* parent = nullptr);
    ~SingleInstance() override;

    // The program's own places: the lock in the state folder (the private temporary folder when
    // there is none), the socket in the private temporary folder.
    static QString defaultLockPath();
    static QString defaultSocketPath();

    // Takes the lock; false when another program holds it. A lock file that cannot be opened is
    // logged and lets this program run without one.
    bool lock();
    // Whether this program is the one that runs: it holds the lock, or runs without one.
    bool isFirst() const { return lockFd_ >= 0 || withoutLock_; }

    // Hands `files` to the program that holds the lock, waiting up to `timeoutMs` for it to
    // listen (it may have started a moment ago). False when it does not answer in time; when the
    // holder ends meanwhile this program takes the lock itself (isFirst()).
    bool handOver(const QStringList& files, int timeoutMs = 10000);

    // Listens for later starts and names the socket in the lock file; false when the socket
    // cannot be opened.
    bool listen();

signals:
    // A file handed over by a later start.
    void fileRequested(const QString& path);

private:
    bool sendTo(const QString& socketPath, const QStringList& files, int timeoutMs) const;

    QString lockPath_;
    QString socketPath_;
    int lockFd_ = -1;
    bool withoutLock_ = false;
    QLocalServer* server_ = nullptr;
};
