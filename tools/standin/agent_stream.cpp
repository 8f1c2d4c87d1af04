// The assistant's event stream: GET /agent/stream?token=…, one per open
// chat. The token travels in the query; a bad or expired one gets 401. A
// stream starts with "connected", carries every event of the account with
// a number that grows per account, sends "ping" every 15 seconds, replays
// the kept events after Last-Event-ID, and ends when its token expires (the
// client then comes back with a fresh one).

#include "agent_world.h"
#include "router.h"

#include <QJsonDocument>

namespace bm::standin {

namespace {

QByteArray compact(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

void stream(Call &call, test::FakeResponder out)
{
    const QString token = call.query(QStringLiteral("token")).value_or(QString());
    Store::TokenState state = Store::TokenState::Unknown;
    Account *account = token.isEmpty() ? nullptr : call.store.accountForToken(token, &state);
    if (!account) {
        const QString message = state == Store::TokenState::Expired ? QStringLiteral("登录已过期，请重新登录")
                                                                    : QStringLiteral("登录已失效，请重新登录");
        out.sendEnvelope(QJsonValue::Null, 401, message, 401);
        return;
    }
    std::optional<qint64> lastEventId;
    bool numeric = false;
    const qint64 last = call.request.header("last-event-id").trimmed().toLongLong(&numeric);
    if (numeric)
        lastEventId = last;
    AgentWorld::of(call.store).openStream(*account, token, lastEventId, std::move(out));
}

void setup(Router &router)
{
    router.addStream("GET", QStringLiteral("/agent/stream"), stream);
}

const Area area("agent-stream", setup);

} // namespace

void AgentWorld::openStream(Account &account, const QString &token, std::optional<qint64> lastEventId,
                            test::FakeResponder out)
{
    out.startStream(200, "text/event-stream");
    out.sendEvent("connected", compact(QJsonObject{{QStringLiteral("ok"), true}}));
    if (lastEventId) {
        for (const LoggedEvent &e : std::as_const(m_log[account.id])) {
            if (e.id > *lastEventId)
                out.sendEvent(e.name, e.data, QByteArray::number(e.id));
        }
    }
    m_listeners.append(Listener{account.id, token, std::move(out)});
}

void AgentWorld::publish(qint64 accountId, const QByteArray &name, QJsonObject data)
{
    const qint64 id = ++m_lastEvent[accountId];
    const QByteArray text = compact(data);
    QList<LoggedEvent> &log = m_log[accountId];
    log.append(LoggedEvent{id, name, text});
    if (log.size() > kReplayLimit)
        log.removeFirst();
    for (Listener &l : m_listeners) {
        if (l.accountId == accountId && l.out.isOpen())
            l.out.sendEvent(name, text, QByteArray::number(id));
    }
}

void AgentWorld::ping()
{
    // Streams whose token expired end here; closed ones are forgotten.
    for (qsizetype i = m_listeners.size() - 1; i >= 0; --i) {
        Listener &l = m_listeners[i];
        Store::TokenState state = Store::TokenState::Unknown;
        if (!l.out.isOpen()) {
            m_listeners.removeAt(i);
            continue;
        }
        if (!store.accountForToken(l.token, &state)) {
            l.out.endStream();
            m_listeners.removeAt(i);
            continue;
        }
        l.out.sendEvent("ping", "{}");
    }
}

} // namespace bm::standin
