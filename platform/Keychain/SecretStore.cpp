/*
 * Reads, writes and removes named secrets, in QtKeychain or in a hash, and answers through
 * callbacks. Each keychain method sets up a job, connects its handler and then starts it; the
 * handler turns the job's error into the answer and logs failures by entry name. The memory store
 * calls back before its method returns, so a caller must work with either order.
 */
#include "SecretStore.h"

#include <Log.h>

#include <qt6keychain/keychain.h>

namespace {

// Every job refuses QtKeychain's plain-file fallback: without a secret service the secret is
// not kept at all.
const QString kService = QStringLiteral("Montavio");

} // namespace

KeychainSecretStore& KeychainSecretStore::shared()
{
    static KeychainSecretStore store;
    return store;
}

void KeychainSecretStore::readSecret(const QString& name, std::function<void(std::optional<QByteArray>)> done)
{
    auto* job = new QKeychain::ReadPasswordJob(kService);
    // The job deletes itself after its finished signal: the handler can still read its error and
    // data, but nothing may keep or free the job.
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(name);
    QObject::connect(job, &QKeychain::Job::finished, [job, name, done = std::move(done)] {
        if (job->error() == QKeychain::NoError) {
            done(job->binaryData());
            return;
        }
        // A missing entry is an ordinary answer and is not logged. The caller gets nothing in both
        // cases and cannot tell them apart.
        if (job->error() != QKeychain::EntryNotFound)
            MV_LOG_WARN("the keychain entry {} cannot be read: {}", name.toStdString(), job->errorString().toStdString());
        done(std::nullopt);
    });
    job->start();
}

void KeychainSecretStore::writeSecret(const QString& name, const QByteArray& secret, std::function<void(bool)> done)
{
    auto* job = new QKeychain::WritePasswordJob(kService);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(name);
    job->setBinaryData(secret);
    QObject::connect(job, &QKeychain::Job::finished, [job, name, done = std::move(done)] {
        const bool stored = job->error() == QKeychain::NoError;
        if (!stored)
            MV_LOG_WARN("the keychain entry {} cannot be written: {}", name.toStdString(), job->errorString().toStdString());
        done(stored);
    });
    job->start();
}

void KeychainSecretStore::removeSecret(const QString& name, std::function<void()> done)
{
    auto* job = new QKeychain::DeletePasswordJob(kService);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(name);
    QObject::connect(job, &QKeychain::Job::finished, [job, name, done = std::move(done)] {
        // Removing an entry that does not exist is no failure. The callback runs after a real
        // failure too, so it tells that the attempt ended, not that the secret is gone.
        if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
            MV_LOG_WARN("the keychain entry {} cannot be removed: {}", name.toStdString(), job->errorString().toStdString());
        done();
    });
    job->start();
}

void MemorySecretStore::readSecret(const QString& name, std::function<void(std::optional<QByteArray>)> done)
{
    const auto found = secrets.constFind(name);
    // An empty secret that was stored comes back as a value, unlike a name that is missing.
    done(found == secrets.cend() ? std::nullopt : std::optional<QByteArray>(*found));
}

void MemorySecretStore::writeSecret(const QString& name, const QByteArray& secret, std::function<void(bool)> done)
{
    // A secret already kept under the name is replaced.
    secrets.insert(name, secret);
    done(true);
}

void MemorySecretStore::removeSecret(const QString& name, std::function<void()> done)
{
    secrets.remove(name);
    done();
}
