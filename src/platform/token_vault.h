#pragma once

#include "utils/completion.h"
#include <QHash>

#include <QString>
#include <memory>
#include <qcoro/qcorotask.h>

#include <optional>
#include <stdexcept>

namespace bm {

class TokenVaultError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Storage for secrets protected for the current user (session tokens).
class TokenVault
{
public:
    virtual ~TokenVault() = default;
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<void> write(QString key, QString value) = 0;
    virtual QCoro::Task<void> remove(QString key) = 0;

    // True once, the first time it is asked after the vault stopped
    // protecting secrets and keeps them in memory for this run: the caller
    // then tells the user that the sign-in will not be remembered.
    virtual bool takeMemoryOnlyNotice() { return false; }

    // The process-wide vault: the system's protected store, or one installed
    // by a test.
    static TokenVault &instance();
    static void setInstance(TokenVault *vault);
};

// Keeps secrets in memory only. Used by tests, and by the system vault for
// the rest of a run in which the protected store cannot be used.
class MemoryTokenVault final : public TokenVault
{
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

    const QHash<QString, QString> &entries() const { return m_values; }

private:
    QHash<QString, QString> m_values;
};

// The system's protected store as the keychain vault uses it. Each call is
// one job of the store; a job may show a system prompt (to unlock or create
// a keyring), so the vault runs one at a time.
class SecretStore
{
public:
    enum class Outcome {
        Done,     // read, written or removed
        NotFound, // no such entry
        Failed,   // no store, access denied, locked, no answer in time…
    };
    struct Answer {
        Outcome outcome = Outcome::Failed;
        QString value;  // of a read
        QString reason; // of a failure, in Chinese
    };

    virtual ~SecretStore() = default;
    virtual QCoro::Task<Answer> read(QString key) = 0;
    virtual QCoro::Task<Answer> write(QString key, QString value) = 0;
    virtual QCoro::Task<Answer> remove(QString key) = 0;
};

// The system's protected store through qtkeychain (Credential Manager on
// Windows, Secret Service on Linux) under one service name.
class QtKeychainStore final : public SecretStore
{
public:
    explicit QtKeychainStore(QString service);
    QCoro::Task<Answer> read(QString key) override;
    QCoro::Task<Answer> write(QString key, QString value) override;
    QCoro::Task<Answer> remove(QString key) override;

private:
    QString m_service;
};

// Secrets in the system's protected store. Its jobs run one after another,
// never side by side, and the first failure (a store that is missing,
// locked, refuses or does not answer) makes the vault keep secrets in memory
// for the rest of the run: a sign-in raises at most one system prompt, the
// user signs in again next time, and nothing is ever written in the clear.
class KeychainTokenVault final : public TokenVault
{
public:
    explicit KeychainTokenVault(QString service = QStringLiteral("Brenmoor"));
    explicit KeychainTokenVault(std::unique_ptr<SecretStore> store);
    ~KeychainTokenVault() override;

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;
    bool takeMemoryOnlyNotice() override;

    bool usingMemoryFallback() const { return m_fallback; }
    // A Chinese description of why the protected store is not used.
    QString fallbackReason() const { return m_reason; }

private:
    void fallBack(const QString &reason);

    std::unique_ptr<SecretStore> m_store;
    TaskChain m_jobs;
    bool m_fallback = false;
    bool m_noticeGiven = false;
    QString m_reason;
    MemoryTokenVault m_memory;
};

} // namespace bm
