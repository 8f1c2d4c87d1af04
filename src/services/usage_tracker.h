#pragma once

#include "services/usage_segment.h"
#include "utils/completion.h"

#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace bm {

class Timer;

// The server side of the usage ledger: "/api/usage/segments" on the usage
// host, sent for a named account only.
class UsageRemote
{
public:
    virtual ~UsageRemote() = default;
    // Sends 1 to 50 segments; throws on any failure.
    virtual QCoro::Task<void> push(QString account, QList<UsageSegment> segments);
    // The account's segments between the two instants; throws on failure.
    virtual QCoro::Task<QList<UsageSegment>> pull(QString account, qint64 fromMs, qint64 toMs);

private:
    static void checkOwner(const QString &account);
};

// Records how long each module of the app is in the foreground, keeps the
// record per account in the preference file ("usage_v1:<account>") and
// exchanges it with the server.
class UsageTracker : public QObject
{
    Q_OBJECT
public:
    explicit UsageTracker(std::shared_ptr<UsageRemote> remote = std::make_shared<UsageRemote>(),
                          QObject *parent = nullptr);
    ~UsageTracker() override;

    static UsageTracker &instance();
    // Replaces the process-wide tracker (tests); null restores a fresh one.
    static void setInstance(UsageTracker *tracker);

    void start();
    void setForeground(bool foreground);
    void setRoute(const QString &path);
    void setAccount(const std::optional<QString> &account);
    UsageSnapshot snapshot();
    // Runs an exchange (or waits for the running one); never fails.
    QCoro::Task<void> refresh(bool automatic = false);
    void dispose();

    // Completes when every ledger load and write asked for so far has
    // finished (a load ends with a write of its own).
    QCoro::Task<void> whenWritten();
    // Returns when every ledger write asked for so far has finished (the
    // app is about to quit; runs the event loop meanwhile).
    void finishWrites();

    std::optional<QString> account() const { return m_account; }
    QString module() const { return m_module; }
    bool isLoaded() const { return m_loaded; }
    int failures() const { return m_failures; }
    qint64 backoffUntil() const { return m_backoffUntil; }
    bool syncArmed() const;
    QList<UsageSegment> records() const { return m_ledger->valuesInOrder(); }
    QStringList pending() const { return m_ledger->pending; }

    static QString key(const QString &account) { return QStringLiteral("usage_v1:") + account; }

Q_SIGNALS:
    void changed();

private:
    struct Ledger {
        // Insertion order is kept in `order`.
        QHash<QString, UsageSegment> byId;
        QStringList order;
        QStringList pending;
        std::optional<qint64> syncedMs;

        QList<UsageSegment> valuesInOrder() const;
        void add(const UsageSegment &s);
        bool has(const QString &id) const { return byId.contains(id); }
    };

    qint64 now() const;
    void cut(qint64 at);
    void changedStep();
    void persist();
    void save(const QString &account, const Ledger &ledger, const std::optional<UsageSegment> &open);
    struct WriteState;
    static QCoro::Task<void> writeStep(std::shared_ptr<Completion> previous, std::shared_ptr<Completion> done,
                                       std::shared_ptr<WriteState> state, QString key, Ledger ledger,
                                       std::optional<UsageSegment> open);
    QCoro::Task<void> loadStep(std::shared_ptr<Completion> previousLoad, std::shared_ptr<Completion> writes,
                               std::shared_ptr<Completion> done, QString account, std::shared_ptr<Ledger> into,
                               quint64 generation);
    QCoro::Task<void> saveAfterLoad(std::shared_ptr<Completion> previousLoad, std::shared_ptr<Completion> done,
                                    QString account, std::shared_ptr<Ledger> ledger);
    // Reads a stored ledger text into `into`; answers what went wrong, if
    // anything (what was read before that is kept).
    static std::optional<QString> loadLedger(const QJsonValue &stored, Ledger &into);
    void queueSync();
    void tick();
    QCoro::Task<void> exchange(quint64 generation, QString account, bool automatic);
    std::optional<UsageSegment> openSegment(qint64 at) const;
    bool current(quint64 generation) const { return m_generation == generation && !m_disposed; }
    void notify();
    static QByteArray ledgerJson(const Ledger &ledger, const std::optional<UsageSegment> &open);

    std::shared_ptr<UsageRemote> m_remote;
    std::optional<QString> m_account;
    std::shared_ptr<Ledger> m_ledger;
    QString m_module = QStringLiteral("startup");
    bool m_started = false;
    bool m_foreground = true;
    bool m_accountKnown = false;
    bool m_hadAccount = false;
    bool m_loaded = false;
    bool m_disposed = false;
    std::optional<qint64> m_openStart;
    QString m_openId;
    qint64 m_sessionMs = 0;
    quint64 m_generation = 0;
    int m_failures = 0;
    qint64 m_backoffUntil = 0;
    TaskChain m_writeChain;
    std::shared_ptr<WriteState> m_writeState;
    TaskChain m_loadChain;
    std::shared_ptr<Completion> m_running; // the exchange under way
    Timer *m_tick = nullptr;
    Timer *m_syncTimer = nullptr;
    std::optional<UsageTimeline> m_merged;
};

} // namespace bm
