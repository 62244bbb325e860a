#pragma once
// Secrets kept by name: the sign-ins of the upload services. The program's store is the
// desktop's secret service (through QtKeychain); tests use the store in memory. Answers come
// on the main thread, later (the secret service) or at once (the memory store); nothing here
// writes a secret to a file or a log.

#include <QByteArray>
#include <QHash>
#include <QString>

#include <functional>
#include <optional>

class SecretStore {
public:
    virtual ~SecretStore() = default;

    // The secret stored under `name`; nothing when there is none or the store cannot be read.
    virtual void readSecret(const QString& name, std::function<void(std::optional<QByteArray>)> done) = 0;
    // Answers whether the secret was stored.
    virtual void writeSecret(const QString& name, const QByteArray& secret, std::function<void(bool)> done) = 0;
    virtual void removeSecret(const QString& name, std::function<void()> done) = 0;
};

// The desktop's secret service, one entry per name under the program's service name.
class KeychainSecretStore final : public SecretStore {
public:
    static KeychainSecretStore& shared();

    void readSecret(const QString& name, std::function<void(std::optional<QByteArray>)> done) override;
    void writeSecret(const QString& name, const QByteArray& secret, std::function<void(bool)> done) override;
    void removeSecret(const QString& name, std::function<void()> done) override;
};

class MemorySecretStore final : public SecretStore {
public:
    void readSecret(const QString& name, std::function<void(std::optional<QByteArray>)> done) override;
    void writeSecret(const QString& name, const QByteArray& secret, std::function<void(bool)> done) override;
    void removeSecret(const QString& name, std::function<void()> done) override;

    QHash<QString, QByteArray> secrets;
};
