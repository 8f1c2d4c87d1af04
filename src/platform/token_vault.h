#pragma once

#include <QHash>
#include <QString>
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

// The system's protected store through qtkeychain (Credential Manager on
// Windows, Secret Service on Linux). When the store is missing, locked or
// does not answer, the vault keeps secrets in memory for this run: the user
// signs in again next time; nothing is ever written in the clear.
class KeychainTokenVault final : public TokenVault
{
public:
    explicit KeychainTokenVault(QString service = QStringLiteral("Brenmoor"));

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

    bool usingMemoryFallback() const { return m_fallback; }
    // A Chinese description of why the protected store is not used.
    QString fallbackReason() const { return m_reason; }

private:
    void fallBack(const QString &reason);

    QString m_service;
    bool m_fallback = false;
    QString m_reason;
    MemoryTokenVault m_memory;
};

} // namespace bm
