#include "platform/token_vault.h"

#include "utils/clock.h"

#include <qcoro/qcorosignal.h>
#include <qt6keychain/keychain.h>

#include <memory>

namespace bm {

namespace {
TokenVault *g_vault = nullptr;

// How long the protected store may take before this run stops using it.
// A job may wait on the system's own prompt (create or unlock a keyring),
// which takes as long as the user takes to type a password; the limit only
// guards against a store that never answers. (At 5 s, a user choosing a new
// keyring's password lost the stored sign-in: the tokens were kept in memory
// only, and the next start was signed out.)
constexpr qint64 kKeychainTimeoutMs = 120000;

QString describe(QKeychain::Error error)
{
    switch (error) {
    case QKeychain::NoBackendAvailable:
        return QStringLiteral("系统密钥存储不可用");
    case QKeychain::AccessDenied:
    case QKeychain::AccessDeniedByUser:
        return QStringLiteral("系统密钥存储拒绝访问");
    case QKeychain::EntryNotFound:
        return QStringLiteral("未找到凭据");
    default:
        return QStringLiteral("系统密钥存储出错");
    }
}

// Runs a keychain job and waits for it, or for the time-out. Returns false
// when the job did not finish in time; such a job deletes itself when it
// ends, any other is the caller's to delete.
QCoro::Task<bool> runJob(QKeychain::Job *job)
{
    job->setAutoDelete(false);
    std::unique_ptr<Timer> timer(Clock::instance().createTimer());
    timer->setSingleShot(true);
    bool finished = false;
    QObject::connect(job, &QKeychain::Job::finished, timer.get(), [&finished, t = timer.get()] {
        finished = true;
        t->stop();
        Q_EMIT t->timeout();
    });
    timer->start(kKeychainTimeoutMs);
    job->start();
    co_await qCoro(timer.get(), &Timer::timeout);
    if (!finished)
        job->setAutoDelete(true);
    co_return finished;
}
} // namespace

TokenVault &TokenVault::instance()
{
    static KeychainTokenVault system;
    return g_vault ? *g_vault : system;
}

void TokenVault::setInstance(TokenVault *vault)
{
    g_vault = vault;
}

QCoro::Task<std::optional<QString>> MemoryTokenVault::read(QString key)
{
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd())
        co_return std::nullopt;
    co_return *it;
}

QCoro::Task<void> MemoryTokenVault::write(QString key, QString value)
{
    m_values.insert(key, value);
    co_return;
}

QCoro::Task<void> MemoryTokenVault::remove(QString key)
{
    m_values.remove(key);
    co_return;
}

// ---- qtkeychain ------------------------------------------------------------

QtKeychainStore::QtKeychainStore(QString service)
    : m_service(std::move(service))
{
}

namespace {

SecretStore::Answer failedBy(const QString &reason)
{
    return SecretStore::Answer{SecretStore::Outcome::Failed, QString(), reason};
}

// The answer of a finished job.
SecretStore::Answer answerOf(QKeychain::Job *job, QString value = {})
{
    if (job->error() == QKeychain::NoError)
        return SecretStore::Answer{SecretStore::Outcome::Done, std::move(value), QString()};
    if (job->error() == QKeychain::EntryNotFound)
        return SecretStore::Answer{SecretStore::Outcome::NotFound, QString(), QString()};
    return failedBy(describe(job->error()));
}

} // namespace

QCoro::Task<SecretStore::Answer> QtKeychainStore::read(QString key)
{
    auto *job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(key);
    if (!co_await runJob(job))
        co_return failedBy(QStringLiteral("系统密钥存储无响应"));
    const std::unique_ptr<QKeychain::ReadPasswordJob> done(job);
    co_return answerOf(job, job->textData());
}

QCoro::Task<SecretStore::Answer> QtKeychainStore::write(QString key, QString value)
{
    auto *job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(key);
    job->setTextData(value);
    if (!co_await runJob(job))
        co_return failedBy(QStringLiteral("系统密钥存储无响应"));
    const std::unique_ptr<QKeychain::WritePasswordJob> done(job);
    co_return answerOf(job);
}

QCoro::Task<SecretStore::Answer> QtKeychainStore::remove(QString key)
{
    auto *job = new QKeychain::DeletePasswordJob(m_service);
    job->setKey(key);
    if (!co_await runJob(job))
        co_return failedBy(QStringLiteral("系统密钥存储无响应"));
    const std::unique_ptr<QKeychain::DeletePasswordJob> done(job);
    co_return answerOf(job);
}

// ---- the vault -------------------------------------------------------------

namespace {

// Completes a step of the vault's job chain however the step ends.
struct StepDone {
    std::shared_ptr<Completion> step;
    ~StepDone() { step->complete(); }
};

} // namespace

KeychainTokenVault::KeychainTokenVault(QString service)
    : m_store(std::make_unique<QtKeychainStore>(std::move(service)))
{
}

KeychainTokenVault::KeychainTokenVault(std::unique_ptr<SecretStore> store)
    : m_store(std::move(store))
{
}

KeychainTokenVault::~KeychainTokenVault() = default;

void KeychainTokenVault::fallBack(const QString &reason)
{
    if (m_fallback)
        return;
    m_fallback = true;
    m_reason = reason;
    qWarning("Protected token store unavailable (%s); tokens are kept for this run only", qUtf8Printable(reason));
}

bool KeychainTokenVault::takeMemoryOnlyNotice()
{
    if (!m_fallback || m_noticeGiven)
        return false;
    m_noticeGiven = true;
    return true;
}

QCoro::Task<std::optional<QString>> KeychainTokenVault::read(QString key)
{
    const auto step = m_jobs.enqueue();
    const StepDone done{step.second};
    co_await *step.first;
    if (!m_fallback) {
        const SecretStore::Answer answer = co_await m_store->read(key);
        if (answer.outcome == SecretStore::Outcome::Done)
            co_return answer.value;
        if (answer.outcome == SecretStore::Outcome::NotFound)
            co_return std::nullopt;
        fallBack(answer.reason);
    }
    co_return co_await m_memory.read(key);
}

QCoro::Task<void> KeychainTokenVault::write(QString key, QString value)
{
    const auto step = m_jobs.enqueue();
    const StepDone done{step.second};
    co_await *step.first;
    if (!m_fallback) {
        const SecretStore::Answer answer = co_await m_store->write(key, value);
        if (answer.outcome == SecretStore::Outcome::Done)
            co_return;
        fallBack(answer.reason);
    }
    co_await m_memory.write(key, value);
}

QCoro::Task<void> KeychainTokenVault::remove(QString key)
{
    // Gone from memory at once, whatever the store does.
    co_await m_memory.remove(key);
    const auto step = m_jobs.enqueue();
    const StepDone done{step.second};
    co_await *step.first;
    if (m_fallback)
        co_return;
    const SecretStore::Answer answer = co_await m_store->remove(key);
    if (answer.outcome == SecretStore::Outcome::Failed)
        fallBack(answer.reason);
}

} // namespace bm
