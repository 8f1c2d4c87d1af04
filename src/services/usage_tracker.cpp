/*
 * Turns the user's moves between modules and in and out of the foreground into timed stretches,
 * kept in one ledger per account. A change of route, foreground or account first cuts the open
 * stretch into the ledger; once that account's stored ledger has loaded, the ledger is saved to
 * the preference store and a push and pull with the server is queued. Loads and writes each run in
 * a chain of completions, so that they take effect in the order they were asked for. The
 * coroutines compare a generation number after they resume, and setAccount raises it, so that work
 * for a former account stops there. Time is counted only after start(), and snapshot() merges the
 * ledger with the stretch still running for display.
 */
#include "services/usage_tracker.h"

#include "api/api_client.h"
#include "api/worker_answer.h"
#include "utils/clock.h"
#include "utils/guard.h"
#include "utils/json_reader.h"
#include "utils/preference_store.h"
#include "utils/storage_util.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QUuid>
#include <QtConcurrent>
#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace bm {

namespace {

constexpr qint64 kDayMs = 86400000;
constexpr qint64 kTickMs = 30000;
// Delay between the first change and the sync it asks for; changes within it share that sync.
constexpr qint64 kDebounceMs = 4000;
constexpr qint64 kCutAfterMs = 180000;
// Age up to which a pull counts as fresh: tick() then queues a sync only for pending stretches,
// and an automatic exchange pushes without pulling again.
constexpr qint64 kFreshPullMs = 180000;
constexpr qint64 kRemoteTimeoutMs = 12000;
constexpr int kBatch = 50;

// May point to a tracker owned elsewhere, set through setInstance(); g_owned holds only the one
// that instance() made itself.
UsageTracker *g_tracker = nullptr;
std::unique_ptr<UsageTracker> g_owned;

QString freshId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

class UsageError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

QString usageUrl()
{
    return ApiClient::usageBaseUrl() + QStringLiteral("/api/usage/segments");
}

} // namespace

// --- UsageRemote -----------------------------------------------------------

void UsageRemote::checkOwner(const QString &account)
{
    // Both requests check this before anything is sent, so that one account's stretches do not go
    // out under the session of another.
    if (StorageUtil::authenticatedUserId() != account)
        throw UsageError("session changed");
}

QCoro::Task<void> UsageRemote::push(QString account, QList<UsageSegment> segments)
{
    checkOwner(account);
    // The list is joined as text, which keeps the key order of toJson(): no segments give "[]",
    // two give "[{...},{...}]".
    QByteArray list = "[";
    for (qsizetype i = 0; i < segments.size(); ++i)
        list += (i ? "," : "") + segments[i].toJson();
    list += ']';
    RequestOptions options;
    options.ownerAccount = account;
    options.receiveTimeoutMs = kRemoteTimeoutMs;
    const auto response = co_await unlessRefused(ApiClient::shared().post(
        usageUrl(), {}, JsonBody(OrderedJsonWriter().addRaw(QStringLiteral("segments"), list)), RawData{}, options));
    // A refusal has to become an exception: exchange() takes a normal return as accepted and drops
    // the batch from the pending list.
    if (!response)
        throw UsageError("sync rejected");
}

QCoro::Task<QList<UsageSegment>> UsageRemote::pull(QString account, qint64 fromMs, qint64 toMs)
{
    checkOwner(account);
    RequestOptions options;
    options.ownerAccount = account;
    options.receiveTimeoutMs = kRemoteTimeoutMs;
    Query query;
    query.add(QStringLiteral("fromMs"), fromMs).add(QStringLiteral("toMs"), toMs);
    // A whole window is thousands of stretches, megabytes of text: the
    // answer is read on a worker, by the same envelope rules as any other.
    const auto segments = [](const QJsonValue &data) {
        if (!data.isArray())
            throw ParseError("usage pull: data is not a list");
        try {
            return JsonReader::listOf<UsageSegment>(data.toArray());
        } catch (const std::exception &e) {
            throw ParseError(std::string("usage pull: ") + e.what());
        }
    };
    using Answer = ApiResponse<QList<UsageSegment>>;
    std::optional<Answer> answer;
    try {
        answer = co_await sendReadingOnWorker(
            ApiClient::shared(), ApiRequest::make("GET", usageUrl(), std::move(query), {}, std::move(options)),
            segments);
    } catch (const ApiRefusal<QList<UsageSegment>> &) {
        throw UsageError("sync rejected");
    }
    // An answer without data is an error and not an empty list; otherwise exchange() would record
    // a successful pull.
    if (!answer->data)
        throw ParseError("usage pull: data is not a list");
    co_return std::move(*answer->data);
}

// --- Ledger ----------------------------------------------------------------

QList<UsageSegment> UsageTracker::Ledger::valuesInOrder() const
{
    // Relies on order and byId holding the same ids; an id without a record would come out as an
    // empty segment.
    QList<UsageSegment> out;
    out.reserve(order.size());
    for (const QString &id : order)
        out.append(byId.value(id));
    return out;
}

// Adding an id again replaces its record but keeps its place: with order [a, b], a new a leaves
// [a, b] and changes only the value.
void UsageTracker::Ledger::add(const UsageSegment &s)
{
    if (!byId.contains(s.id))
        order.append(s.id);
    byId.insert(s.id, s);
}

// --- UsageTracker ----------------------------------------------------------

// What the ledger writes share, one after another.
struct UsageTracker::WriteState {
    // The last write did not reach the file: the next one is made even when
    // the text is the same.
    bool failed = false;
};

UsageTracker::UsageTracker(std::shared_ptr<UsageRemote> remote, QObject *parent)
    : QObject(parent)
    , m_remote(std::move(remote))
    , m_ledger(std::make_shared<Ledger>())
    , m_openId(freshId())
    , m_writeState(std::make_shared<WriteState>())
{
}

// Only the current tracker clears the pointer; one that was already replaced must leave its
// successor in place.
UsageTracker::~UsageTracker()
{
    if (g_tracker == this)
        g_tracker = nullptr;
}

UsageTracker &UsageTracker::instance()
{
    if (!g_tracker) {
        g_owned = std::make_unique<UsageTracker>();
        g_tracker = g_owned.get();
    }
    return *g_tracker;
}

// Destroys the tracker made by instance() unless that same one is passed in; any other tracker
// stays with its owner. Passing null makes the next instance() call create a new one.
void UsageTracker::setInstance(UsageTracker *tracker)
{
    if (g_owned && g_owned.get() != tracker) {
        g_tracker = nullptr;
        g_owned.reset();
    }
    g_tracker = tracker;
}

qint64 UsageTracker::now() const
{
    return Clock::instance().nowMs();
}

void UsageTracker::notify()
{
    if (!m_disposed)
        Q_EMIT changed();
}

bool UsageTracker::syncArmed() const
{
    return m_syncTimer && m_syncTimer->isActive();
}

void UsageTracker::start()
{
    if (m_started)
        return;
    m_started = true;
    // Until m_started is set, cut() leaves m_openStart empty, so the time before this call is not
    // counted.
    if (m_foreground)
        m_openStart = now();
    m_tick = Clock::instance().createTimer(this);
    connect(m_tick, &Timer::timeout, this, &UsageTracker::tick);
    m_tick->start(kTickMs);
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &UsageTracker::finishWrites);
}

// Closes the open stretch at `at` and, while in the foreground, opens the next one at the same
// moment, so no gap arises. When `at` is not after the start, as when the clock was set back,
// nothing is recorded and the start just moves to `at`. Callers must cut before they change
// m_module, since the pieces take its present value.
void UsageTracker::cut(qint64 at)
{
    if (m_openStart && *m_openStart < at) {
        const qint64 start = *m_openStart;
        // No piece is longer than a day: a stretch of 200000000 ms gives two pieces of 86400000 ms
        // and one of 27200000 ms. The first takes the open id and each later one a fresh id, as a
        // shared id would overwrite the piece before it in the ledger.
        for (qint64 pieceStart = start; pieceStart < at; pieceStart += kDayMs) {
            const qint64 pieceEnd = std::min(at, pieceStart + kDayMs);
            const UsageSegment piece{m_openId, m_module, pieceStart, pieceEnd};
            m_ledger->add(piece);
            if (!m_ledger->pending.contains(piece.id))
                m_ledger->pending.append(piece.id);
            m_openId = freshId();
        }
        m_sessionMs += at - start;
        m_merged.reset();
    }
    if (m_foreground && m_started)
        m_openStart = at;
    else
        m_openStart.reset();
}

// Nothing is saved before the stored ledger has loaded, because the write would replace the stored
// records with only those cut since. loadStep() does the save and the queueing when it ends.
void UsageTracker::changedStep()
{
    if (m_account && m_loaded) {
        persist();
        queueSync();
    }
    notify();
}

void UsageTracker::setForeground(bool foreground)
{
    if (foreground == m_foreground)
        return;
    // Set before the cut, which reads it: on going to the background the stretch is closed and
    // none is opened, and on coming back there is nothing to close and one starts now.
    m_foreground = foreground;
    cut(now());
    changedStep();
}

void UsageTracker::setRoute(const QString &path)
{
    const QString module = usageModuleFor(path);
    if (module == m_module)
        return;
    // The cut comes first so that the time up to now is booked to the module being left.
    cut(now());
    m_module = module;
    changedStep();
}

// The running stretch as it would be if it ended at `at`, without closing it. It has the id that
// cut() will give its first piece, so the saved copy and the later record are the same segment.
std::optional<UsageSegment> UsageTracker::openSegment(qint64 at) const
{
    if (!m_openStart || *m_openStart >= at)
        return std::nullopt;
    return UsageSegment{m_openId, m_module, *m_openStart, at};
}

void UsageTracker::persist()
{
    if (!m_loaded || !m_account)
        return;
    save(*m_account, *m_ledger, openSegment(now()));
}

QByteArray UsageTracker::ledgerJson(const Ledger &ledger, const std::optional<UsageSegment> &open)
{
    // {"records":[...],"pending":[...],"open":{...}|null,"synced":ms|null}
    QByteArray out;
    out.reserve(ledger.order.size() * 96 + ledger.pending.size() * 40 + 256);
    out += "{\"records\":[";
    bool first = true;
    for (const QString &id : ledger.order) {
        if (!first)
            out += ',';
        first = false;
        const auto it = ledger.byId.constFind(id);
        (it == ledger.byId.constEnd() ? UsageSegment{} : *it).appendJson(out);
    }
    out += "],\"pending\":";
    out += jsonValueText(QJsonArray::fromStringList(ledger.pending));
    out += ",\"open\":";
    if (open)
        open->appendJson(out);
    else
        out += "null";
    out += ",\"synced\":";
    out += jsonValueText(ledger.syncedMs ? QJsonValue(*ledger.syncedMs) : QJsonValue());
    out += '}';
    return out;
}

void UsageTracker::save(const QString &account, const Ledger &ledger, const std::optional<UsageSegment> &open)
{
    // The ledger is taken now (a shared copy): later changes do not reach
    // this write.
    auto [previous, done] = m_writeChain.enqueue();
    // The task object is dropped, but the coroutine has already started and runs on by itself. It
    // gets all it needs by value and uses no member, so it can finish after the tracker is gone.
    auto task = writeStep(previous, done, m_writeState, key(account), ledger, open);
    Q_UNUSED(task)
}

QCoro::Task<void> UsageTracker::writeStep(std::shared_ptr<Completion> previous, std::shared_ptr<Completion> done,
                                          std::shared_ptr<WriteState> state, QString key, Ledger ledger,
                                          std::optional<UsageSegment> open)
{
    // Writes go one at a time, so an older ledger cannot land after a newer one.
    co_await *previous;
    // A long ledger takes a while to write out: the text is made on a worker
    // thread, and compared there with what the store holds.
    struct Made {
        QString text;
        bool unchanged = false;
    };
    // Remembers which store the text was compared with. If another has become the shared one by
    // the time the worker is done, "unchanged" says nothing about it and the write is made.
    QPointer<PreferenceStore> store(&PreferenceStore::shared());
    PreferenceStore::Held stored = state->failed ? PreferenceStore::Held() : store->held(key);
    // The copies are let go of on the worker as soon as they are read, so
    // that changes meanwhile need not copy the ledger or the store.
    QFuture<Made> making =
        QtConcurrent::run([ledger = std::move(ledger), open = std::move(open), stored = std::move(stored)]() mutable {
            Made made;
            made.text = QString::fromUtf8(ledgerJson(ledger, open));
            ledger = Ledger();
            made.unchanged = stored.holdsText(made.text);
            stored = {};
            return made;
        });
    const Made made = co_await making;
    // Nothing changed since the last write: nothing is written.
    if (made.unchanged && store == &PreferenceStore::shared()) {
        // Completed even though nothing was written, since the next write in the chain waits for
        // it.
        done->complete();
        co_return;
    }
    try {
        co_await PreferenceStore::shared().setString(key, made.text);
        state->failed = false;
    } catch (const std::exception &e) {
        state->failed = true;
        qDebug().noquote() << "Usage cache write failed: " + QString::fromLatin1(typeid(e).name());
    }
    done->complete();
}

// Loads are waited for as well as writes, because a load ends by asking for a write. With both
// chains idle it returns at once, without running an event loop.
void UsageTracker::finishWrites()
{
    // The text of a write is made on a worker and lands in the store when
    // the event loop next runs: at quit there is no next time, so wait here.
    if (!m_loadChain.tail()->isComplete() || !m_writeChain.tail()->isComplete())
        QCoro::waitFor(whenWritten());
}

QCoro::Task<void> UsageTracker::whenWritten()
{
    QPointer<UsageTracker> alive(this);
    auto loads = m_loadChain.tail();
    auto writes = m_writeChain.tail();
    co_await *loads;
    // A load (or the save of a ledger left while it loaded) asks for a
    // write of its own when it ends.
    if (alive)
        writes = m_writeChain.tail();
    co_await *writes;
}

// Adds the stored records to `into`, which may already hold stretches cut before the load; those
// win when an id occurs twice. A value that is not a string counts as nothing stored and is no
// error. On a failure the error text is returned, and the records read up to that point stay in
// `into`.
std::optional<QString> UsageTracker::loadLedger(const QJsonValue &stored, Ledger &into)
{
    if (!stored.isString())
        return std::nullopt;
    try {
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(stored.toString().toUtf8(), &error);
        if (error.error != QJsonParseError::NoError || !doc.isObject())
            throw ParseError("usage ledger is not a JSON object");
        JsonReader r(doc.object(), "UsageLedger");
        for (const QJsonValue &v : r.reqArray(QStringLiteral("records"))) {
            const UsageSegment s = UsageSegment::fromJson(v);
            if (s.startMs < s.endMs && !into.has(s.id))
                into.add(s);
        }
        // A set beside the list, so that a long pending list is not searched through for each id.
        QSet<QString> pending(into.pending.cbegin(), into.pending.cend());
        for (const QJsonValue &v : r.reqArray(QStringLiteral("pending"))) {
            const QString id = v.toString();
            // An id without a record is left out, as there would be nothing to push for it.
            if (v.isString() && into.has(id) && !pending.contains(id)) {
                into.pending.append(id);
                pending.insert(id);
            }
        }
        // The stretch that was running at the last save is taken in as a finished one, ending at
        // that save, and is marked pending.
        if (r.has(QStringLiteral("open"))) {
            const UsageSegment open = UsageSegment::fromJson(r.object().value(QStringLiteral("open")));
            if (open.startMs < open.endMs) {
                if (!into.has(open.id))
                    into.add(open);
                if (!pending.contains(open.id))
                    into.pending.append(open.id);
            }
        }
        if (const auto synced = r.object().value(QStringLiteral("synced")); JsonReader::isInteger(synced))
            into.syncedMs = qint64(synced.toDouble());
    } catch (const std::exception &e) {
        return QStringLiteral("Usage cache unavailable: ") + QString::fromLatin1(typeid(e).name());
    }
    return std::nullopt;
}

// m_accountKnown tells "not told yet" from "told that nobody is signed in", so a first call
// without an account still goes through.
void UsageTracker::setAccount(const std::optional<QString> &account)
{
    if (m_accountKnown && account == m_account)
        return;
    const bool first = !m_accountKnown;
    m_accountKnown = true;
    // Comes before the account changes, so that the time up to now stays in the ledger of the
    // account being left.
    cut(now());

    if (m_account) {
        if (m_loaded) {
            // Saved without an open stretch, because the cut above has just put it among the
            // records.
            save(*m_account, *m_ledger, std::nullopt);
        } else {
            auto [previous, done] = m_loadChain.enqueue();
            auto task = saveAfterLoad(previous, done, *m_account, m_ledger);
            Q_UNUSED(task)
        }
    }
    // Stretches cut before the first call go to the account it names, so that ledger is kept.
    // Otherwise a new object is made instead of clearing the old one, which a load or save under
    // way may still hold. The session time starts again only after an account has been there:
    // nobody, then A keeps it, and a change to B sets it to 0.
    if (!first || !account) {
        m_ledger = std::make_shared<Ledger>();
        m_merged.reset();
        if (m_hadAccount)
            m_sessionMs = 0;
    }
    m_hadAccount = m_hadAccount || account.has_value();
    m_account = account;
    m_loaded = false;
    m_openId = freshId();
    // Coroutines started for the former account see the new number at their next check and stop.
    ++m_generation;
    // Lets the new account start its own exchange without waiting for the former one's.
    m_running.reset();
    m_backoffUntil = 0;
    m_failures = 0;
    if (m_syncTimer)
        m_syncTimer->stop();

    if (account) {
        auto [previous, done] = m_loadChain.enqueue();
        // The write tail taken here holds the read back until the writes queued so far are
        // through: on going from A to B and back to A, the load finds what was saved when A was
        // left.
        auto task = loadStep(previous, m_writeChain.tail(), done, *account, m_ledger, m_generation);
        Q_UNUSED(task)
    }
    notify();
}

// The load waited for fills this same ledger object in place; saving it earlier would overwrite
// the stored records with just the few cut meanwhile.
QCoro::Task<void> UsageTracker::saveAfterLoad(std::shared_ptr<Completion> previousLoad,
                                              std::shared_ptr<Completion> done, QString account,
                                              std::shared_ptr<Ledger> ledger)
{
    auto alive = bm::guard(this);
    co_await *previousLoad;
    // A tracker that went away meanwhile writes nothing more; the chain
    // still moves on.
    if (alive)
        save(account, *ledger, std::nullopt);
    done->complete();
}

QCoro::Task<void> UsageTracker::loadStep(std::shared_ptr<Completion> previousLoad, std::shared_ptr<Completion> writes,
                                         std::shared_ptr<Completion> done, QString account,
                                         std::shared_ptr<Ledger> into, quint64 generation)
{
    auto alive = bm::guard(this);
    co_await *previousLoad;
    co_await *writes;
    if (!alive) {
        done->complete();
        co_return;
    }
    // A long ledger takes a while to read: its text is parsed on a worker,
    // into a copy of what was cut before it loaded (the stored records
    // follow those).
    struct Loaded {
        Ledger ledger;
        std::optional<QString> error;
    };
    // The ledger only grows until it is loaded, since an exchange does not start before that. The
    // entries from this index on are therefore the ones the worker's copy lacks: with 2 before and
    // 3 after, only index 2 is added below.
    const qsizetype cutBefore = into->order.size();
    QFuture<Loaded> loading =
        QtConcurrent::run([stored = PreferenceStore::shared().held(key(account)), ledger = *into]() mutable {
            Loaded loaded;
            loaded.error = loadLedger(stored.toJson(), ledger);
            stored = {};
            loaded.ledger = std::move(ledger);
            return loaded;
        });
    Loaded loaded = co_await loading;
    if (!alive) {
        done->complete();
        co_return;
    }
    // An unreadable text is only logged; the load still counts as done and goes on with what could
    // be read.
    if (loaded.error)
        qDebug().noquote() << *loaded.error;
    // Stretches cut while the text was parsed come after the stored ones.
    for (qsizetype i = cutBefore; i < into->order.size(); ++i) {
        const QString &id = into->order[i];
        if (!loaded.ledger.has(id))
            loaded.ledger.add(into->byId.value(id));
    }
    for (const QString &id : std::as_const(into->pending)) {
        if (!loaded.ledger.pending.contains(id))
            loaded.ledger.pending.append(id);
    }
    // The ledger is filled even when the account changed meanwhile: the
    // step that saves it for the account it belongs to waits for this one.
    *into = std::move(loaded.ledger);
    // For a former account the work ends with the filled ledger: m_loaded and the merged timeline
    // now belong to another one.
    if (current(generation)) {
        m_loaded = true;
        m_merged.reset();
        persist();
        queueSync();
        notify();
    }
    done->complete();
}

// A timer already running is not started again, so steady changes cannot put the sync off: changes
// at 0 s and 3 s give one sync at 4 s. During the back-off nothing is queued, and a later tick()
// asks again.
void UsageTracker::queueSync()
{
    if (!m_account || m_disposed)
        return;
    if (now() < m_backoffUntil)
        return;
    if (syncArmed())
        return;
    if (!m_syncTimer) {
        m_syncTimer = Clock::instance().createTimer(this);
        m_syncTimer->setSingleShot(true);
        connect(m_syncTimer, &Timer::timeout, this, [this] {
            auto task = refresh(true);
            Q_UNUSED(task)
        });
    }
    m_syncTimer->start(kDebounceMs);
}

void UsageTracker::tick()
{
    if (!m_foreground || !m_account || !m_loaded)
        return;
    const qint64 at = now();
    // A long stay in one module is cut so that it can be pushed while it goes on. The check runs
    // only on ticks, so a stretch begun 5 s before a tick is cut at 185 s, not at 180 s.
    if (m_openStart && at - *m_openStart >= kCutAfterMs) {
        cut(at);
        queueSync();
    }
    // Saves the running stretch on each tick, so that an abrupt end of the app loses little more
    // than one tick of it.
    persist();
    if (m_ledger->syncedMs && at - *m_ledger->syncedMs < kFreshPullMs && m_ledger->pending.isEmpty())
        return;
    queueSync();
}

// Lets one exchange run at a time. An automatic call that meets a running one just waits for it; a
// call by hand then does another, since the running one may have skipped the pull.
QCoro::Task<void> UsageTracker::refresh(bool automatic)
{
    QPointer<UsageTracker> alive(this);
    const quint64 generation = m_generation;
    auto loads = m_loadChain.tail();
    co_await *loads;
    if (!alive || !m_account || !m_loaded || !current(generation))
        co_return;
    if (!m_running) {
        auto running = std::make_shared<Completion>();
        m_running = running;
        co_await exchange(generation, *m_account, automatic);
        running->complete();
        // setAccount() may have cleared m_running meanwhile and a new exchange may have set it
        // again; only this call's own entry may be removed.
        if (alive && m_generation == generation && m_running == running)
            m_running.reset();
        co_return;
    }
    auto running = m_running;
    co_await *running;
    if (!automatic && alive && current(generation))
        co_await refresh(false);
}

QCoro::Task<void> UsageTracker::exchange(quint64 generation, QString account, bool automatic)
{
    QPointer<UsageTracker> alive(this);
    try {
        auto writes = m_writeChain.tail();
        co_await *writes;
        while (alive && current(generation) && !m_ledger->pending.isEmpty()) {
            // Pending stretches go out in batches, 120 of them as 50, 50 and 20. The list is read
            // again each round, so stretches cut during a push go out too.
            const QStringList batchIds = m_ledger->pending.mid(0, kBatch);
            QList<UsageSegment> batch;
            for (const QString &id : batchIds)
                batch.append(m_ledger->byId.value(id));
            std::shared_ptr<Ledger> ledger = m_ledger;
            co_await m_remote->push(account, batch);
            if (!alive || !current(generation))
                co_return;
            // Removed by id and only after the push succeeded, so a failed batch stays pending.
            // The save after each batch keeps a later failure from undoing what was already
            // accepted.
            for (const QString &id : batchIds)
                ledger->pending.removeOne(id);
            persist();
        }
        if (!alive || !current(generation))
            co_return;
        const qint64 at = now();
        // Everything pending is out and the last pull is recent enough, so the automatic run ends
        // here and clears the back-off. syncedMs stays, as it stands for the last pull.
        if (automatic && m_ledger->syncedMs && at - *m_ledger->syncedMs < kFreshPullMs) {
            m_failures = 0;
            m_backoffUntil = 0;
            notify();
            co_return;
        }
        const qint64 from = usageWindowStart(QDateTime::fromMSecsSinceEpoch(at)).toMSecsSinceEpoch();
        const QList<UsageSegment> pulled = co_await m_remote->pull(account, from, at);
        if (!alive || !current(generation))
            co_return;
        // The pull is merged by id: a pull of what the ledger already holds
        // changes nothing, and the merged timeline is kept.
        bool changed = false;
        for (const UsageSegment &s : pulled) {
            if (!m_ledger->has(s.id)) {
                m_ledger->add(s);
                changed = true;
            }
        }
        const Ledger &held = *m_ledger;
        const auto leftWindow = [&held, from](const QString &id) {
            const auto it = held.byId.constFind(id);
            // A stretch ending exactly at the window's start is already outside. One still
            // pending, such as a stretch cut while the pull ran, is kept until it has been pushed.
            return it != held.byId.constEnd() && it->endMs <= from && !held.pending.contains(id);
        };
        // Looked for first, so that the order list is rebuilt only when something has to go. The
        // list being walked is replaced only after the loop.
        if (std::any_of(held.order.cbegin(), held.order.cend(), leftWindow)) {
            QStringList keep;
            keep.reserve(held.order.size());
            for (const QString &id : held.order) {
                if (leftWindow(id))
                    m_ledger->byId.remove(id);
                else
                    keep.append(id);
            }
            m_ledger->order = keep;
            changed = true;
        }
        // The time before the pull, which is the end of the span asked for, not the moment the
        // answer came.
        m_ledger->syncedMs = at;
        if (changed)
            m_merged.reset();
        m_failures = 0;
        m_backoffUntil = 0;
        persist();
        notify();
    } catch (const std::exception &) {
        if (!alive || !current(generation))
            co_return;
        // The wait doubles with each failure in a row: 10 s after the first, 20 s after the
        // second, and 160 s from the fifth on. Only queueSync() looks at it, so a refresh by hand
        // is not held back.
        m_failures = std::min(m_failures + 1, 5);
        m_backoffUntil = now() + 5000LL * (1LL << m_failures);
        notify();
    }
}

UsageSnapshot UsageTracker::snapshot()
{
    const qint64 at = now();
    // A clock set back behind the start counts as 0 and not as negative time.
    const qint64 openMs = m_openStart ? std::max<qint64>(0, at - *m_openStart) : 0;
    // Built when first needed and kept until a change of the ledger's records resets it.
    if (!m_merged)
        m_merged = UsageTimeline(mergeUsage(m_ledger->valuesInOrder()));
    // The page asks every second: the snapshot shares the merged timeline,
    // and the running stretch is passed beside it.
    const UsageTimeline &timeline = *m_merged;
    const QList<UsageSlice> &merged = timeline.slices();
    std::optional<QDateTime> synced;
    if (m_ledger->syncedMs)
        synced = QDateTime::fromMSecsSinceEpoch(*m_ledger->syncedMs);
    const QDateTime nowAt = QDateTime::fromMSecsSinceEpoch(at);
    const qint64 runMs = m_sessionMs + openMs;
    const int pending = int(m_ledger->pending.size());
    if (openMs <= 0)
        return summarizeUsage(timeline, timeline.size(), std::nullopt, nowAt, runMs, pending, synced);
    const qint64 openStart = *m_openStart;
    // The running stretch begins before the merged timeline ends, as when a pull brought in an
    // overlapping stretch from another device. Laying it at the end would count the overlap twice,
    // so everything is merged anew, and the result is not kept.
    if (!merged.isEmpty() && openStart < merged.last().endMs) {
        QList<UsageSegment> all = m_ledger->valuesInOrder();
        all.append({m_openId, m_module, openStart, at});
        return summarizeUsage(mergeUsage(all), nowAt, runMs, pending, synced);
    }
    // The running stretch carries on the last slice, so the two are shown as one: with a slice
    // from 10:00 to 10:03 and a stretch since 10:03, at 10:04 the last slice is left out of the
    // count and one from 10:00 to 10:04 is passed instead.
    if (!merged.isEmpty() && merged.last().module == m_module && merged.last().endMs == openStart)
        return summarizeUsage(timeline, merged.size() - 1, UsageSlice{m_module, merged.last().startMs, at}, nowAt,
                              runMs, pending, synced);
    return summarizeUsage(timeline, merged.size(), UsageSlice{m_module, openStart, at}, nowAt, runMs, pending, synced);
}

// Stops the timers and, through m_disposed, further signals and queued syncs. It saves nothing
// itself, and writes already in the chain still run.
void UsageTracker::dispose()
{
    m_disposed = true;
    if (m_tick)
        m_tick->stop();
    if (m_syncTimer)
        m_syncTimer->stop();
}

} // namespace bm

#include "moc_usage_tracker.cpp"
