#pragma once
// One running program per user: a later launch hands the files named on its command line to the
// running one and ends. The meeting point is a local socket in the user's private temporary
// folder, open to the user alone.

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `name`: the socket's file name inside the private temporary folder.
    explicit SingleInstance(const QString& name, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Hands `files` to a running program; false when none answers.
    bool handOver(const QStringList& files, int timeoutMs = 2000) const;

    // Becomes the running program; false when the socket cannot be opened.
    bool listen();

    const QString& socketPath() const { return socketPath_; }

signals:
    // A file handed over by a later launch.
    void fileRequested(const QString& path);

private:
    QString socketPath_;
    QLocalServer* server_ = nullptr;
};
