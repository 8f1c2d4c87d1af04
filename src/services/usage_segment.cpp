#include "services/usage_segment.h"

#include "services/route_table.h"
#include "utils/json_reader.h"

#include <QHash>

#include <algorithm>

namespace bm {

namespace {

struct ModuleInfo {
    const char *label;
    bool study;
};

const QHash<QString, ModuleInfo> &modules()
{
    static const QHash<QString, ModuleInfo> table = {
        {QStringLiteral("startup"), {"启动", false}},
        {QStringLiteral("home"), {"首页", false}},
        {QStringLiteral("courses"), {"课程", true}},
        {QStringLiteral("tasks"), {"学习任务", true}},
        {QStringLiteral("plans"), {"学习计划", true}},
        {QStringLiteral("practice"), {"题库刷题", true}},
        {QStringLiteral("notes"), {"学习笔记", true}},
        {QStringLiteral("review"), {"错题复习", true}},
        {QStringLiteral("cet"), {"vu", true}},
        {QStringLiteral("focus"), {"专注", true}},
        {QStringLiteral("goals"), {"目标课程库", true}},
        {QStringLiteral("exam"), {"考试安排", false}},
        {QStringLiteral("study_action"), {"学习活动", true}},
        {QStringLiteral("ai"), {"阿澄", false}},
        {QStringLiteral("community"), {"澄区", false}},
        {QStringLiteral("statistics"), {"学习数据", false}},
        {QStringLiteral("checkin"), {"打卡", false}},
        {QStringLiteral("notifications"), {"消息", false}},
        {QStringLiteral("account"), {"账户与设置", false}},
        {QStringLiteral("admin"), {"管理后台", false}},
        {QStringLiteral("other"), {"其他", false}},
    };
    return table;
}

// The module of each route's first path segment, from the route table
// (every route under one first segment has the same module), plus the usage
// paths that are no route.
const QHash<QString, QString> &headToModule()
{
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> heads{{QStringLiteral("study-action"), QStringLiteral("study_action")}};
        for (const RouteDef &route : routeTable()) {
            const QString head = route.pattern.section(QLatin1Char('/'), 1, 1);
            if (!heads.contains(head))
                heads.insert(head, route.usageModule);
        }
        return heads;
    }();
    return table;
}

// Study flags of the few module keys met in one pass, without hashing each
// lookup.
class StudyFlags
{
public:
    bool of(const QString &module)
    {
        for (const auto &entry : m_seen)
            if (entry.first == module)
                return entry.second;
        const bool study = usageModuleIsStudy(module);
        if (m_seen.size() < 32)
            m_seen.emplace_back(module, study);
        return study;
    }

private:
    std::vector<std::pair<QString, bool>> m_seen;
};

QDateTime localMidnight(const QDate &date)
{
    return QDateTime(date, QTime(0, 0));
}

// Ids and module keys are nearly always plain ASCII: printable, no quote,
// no backslash. Those are written as they are; anything else goes through
// the JSON writer, so the text is the same either way.
void appendJsonString(QByteArray &out, const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u >= 0x7f || u == u'"' || u == u'\\') {
            out += jsonValueText(QJsonValue(text));
            return;
        }
    }
    out += '"';
    for (const QChar c : text)
        out += char(c.unicode());
    out += '"';
}

} // namespace

QByteArray UsageSegment::toJson() const
{
    QByteArray out;
    out.reserve(64 + id.size() + module.size());
    appendJson(out);
    return out;
}

void UsageSegment::appendJson(QByteArray &out) const
{
    out += "{\"id\":";
    appendJsonString(out, id);
    out += ",\"module\":";
    appendJsonString(out, module);
    out += ",\"startMs\":";
    out += QByteArray::number(startMs);
    out += ",\"endMs\":";
    out += QByteArray::number(endMs);
    out += '}';
}

QJsonObject UsageSegment::toJsonObject() const
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("module"), module},
            {QStringLiteral("startMs"), startMs},
            {QStringLiteral("endMs"), endMs}};
}

UsageSegment UsageSegment::fromJson(const QJsonValue &json)
{
    JsonReader r(json, "UsageSegment");
    return {r.reqString(QStringLiteral("id")), r.reqString(QStringLiteral("module")),
            r.reqInt(QStringLiteral("startMs")), r.reqInt(QStringLiteral("endMs"))};
}

QString usageModuleLabel(const QString &module)
{
    const auto it = modules().constFind(module);
    return QString::fromUtf8(it == modules().constEnd() ? "其他" : it->label);
}

bool usageModuleIsStudy(const QString &module)
{
    const auto it = modules().constFind(module);
    return it != modules().constEnd() && it->study;
}

QString UsageSlice::label() const
{
    return usageModuleLabel(module);
}

bool UsageSlice::isStudy() const
{
    return usageModuleIsStudy(module);
}

QString usageModuleFor(const QString &path)
{
    const qsizetype q = path.indexOf(QLatin1Char('?'));
    const QString clean = q < 0 ? path : path.left(q);
    const QStringList pieces = clean.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QString head = pieces.value(0);
    if ((head == QLatin1String("acheng") || head == QLatin1String("ai-chat")) && pieces.size() == 2
        && pieces[1] == QLatin1String("study"))
        return QStringLiteral("study_action");
    if (head.isEmpty())
        return QStringLiteral("home");
    return headToModule().value(head, QStringLiteral("other"));
}

QDateTime usageWindowStart(const QDateTime &now)
{
    return localMidnight(now.toLocalTime().date().addDays(-29));
}

QList<UsageSlice> mergeUsage(const QList<UsageSegment> &segments)
{
    // One segment per id: the last one given, at the first position.
    std::vector<qsizetype> unique; // indexes into `segments`
    unique.reserve(size_t(segments.size()));
    QHash<QString, size_t> positionOf;
    positionOf.reserve(segments.size());
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const auto it = positionOf.constFind(segments[i].id);
        if (it == positionOf.constEnd()) {
            positionOf.insert(segments[i].id, unique.size());
            unique.push_back(i);
        } else {
            unique[*it] = i;
        }
    }
    auto seg = [&](qsizetype k) -> const UsageSegment & { return segments[unique[size_t(k)]]; };

    struct Event {
        qint64 at;
        bool opening;
        qsizetype index; // into `unique`
    };
    // Openings and closings sorted by instant apart (a ledger is usually in
    // order already), then merged; the order among events of one instant does
    // not change the result.
    std::vector<Event> opens;
    std::vector<Event> closes;
    opens.reserve(unique.size());
    closes.reserve(unique.size());
    std::vector<char> study(unique.size());
    StudyFlags flags;
    for (size_t k = 0; k < unique.size(); ++k) {
        const UsageSegment &s = seg(qsizetype(k));
        if (s.startMs >= s.endMs)
            continue;
        study[k] = flags.of(s.module);
        opens.push_back({s.startMs, true, qsizetype(k)});
        closes.push_back({s.endMs, false, qsizetype(k)});
    }
    const auto byInstant = [](const Event &a, const Event &b) { return a.at < b.at; };
    if (!std::is_sorted(opens.begin(), opens.end(), byInstant))
        std::stable_sort(opens.begin(), opens.end(), byInstant);
    if (!std::is_sorted(closes.begin(), closes.end(), byInstant))
        std::stable_sort(closes.begin(), closes.end(), byInstant);
    std::vector<Event> events;
    events.reserve(opens.size() + closes.size());
    std::merge(opens.begin(), opens.end(), closes.begin(), closes.end(), std::back_inserter(events), byInstant);

    // Greatest = winner: study over non-study, then later start, then greater id.
    auto less = [&](qsizetype a, qsizetype b) {
        if (study[size_t(a)] != study[size_t(b)])
            return !study[size_t(a)];
        const UsageSegment &sa = seg(a);
        const UsageSegment &sb = seg(b);
        if (sa.startMs != sb.startMs)
            return sa.startMs < sb.startMs;
        if (sa.id != sb.id)
            return sa.id < sb.id;
        return a < b;
    };
    // The active segments, kept sorted by `less` (few overlap at a time, so
    // a sorted vector beats a tree); the last one is the winner.
    std::vector<qsizetype> active;

    QList<UsageSlice> out;
    // Slices are built in epoch ms and converted once at the end.
    struct Span {
        qsizetype winner;
        qint64 start;
        qint64 end;
    };
    std::vector<Span> spans;
    spans.reserve(events.size() / 2);
    qint64 cursor = events.empty() ? 0 : events.front().at;
    for (const Event &e : events) {
        if (e.at > cursor && !active.empty()) {
            const qsizetype winner = active.back();
            if (!spans.empty() && spans.back().end == cursor && seg(spans.back().winner).module == seg(winner).module)
                spans.back().end = e.at;
            else
                spans.push_back({winner, cursor, e.at});
        }
        const auto at = std::lower_bound(active.begin(), active.end(), e.index, less);
        if (e.opening)
            active.insert(at, e.index);
        else if (at != active.end() && *at == e.index)
            active.erase(at);
        cursor = e.at;
    }
    out.reserve(qsizetype(spans.size()));
    for (const Span &s : spans)
        out.append({seg(s.winner).module, s.start, s.end});
    return out;
}

namespace {
// Local calendar days as epoch-ms ranges; remembers the last day asked for,
// since slices are walked in time order.
class LocalDays
{
public:
    // [start, end) of the local day containing `ms`.
    std::pair<qint64, qint64> dayOf(qint64 ms)
    {
        if (ms >= m_start && ms < m_end)
            return {m_start, m_end};
        m_date = QDateTime::fromMSecsSinceEpoch(ms).date();
        m_start = localMidnight(m_date).toMSecsSinceEpoch();
        m_end = localMidnight(m_date.addDays(1)).toMSecsSinceEpoch();
        return {m_start, m_end};
    }
    QDateTime midnightOf(qint64 ms)
    {
        dayOf(ms);
        return localMidnight(m_date);
    }

private:
    QDate m_date;
    qint64 m_start = 0;
    qint64 m_end = 0;
};
} // namespace

UsageSnapshot summarizeUsage(const QList<UsageSlice> &slices, const QDateTime &now, qint64 sessionMs, int pendingCount,
                             const std::optional<QDateTime> &lastSyncedAt)
{
    return summarizeUsage(slices, slices.size(), std::nullopt, now, sessionMs, pendingCount, lastSyncedAt);
}

UsageSnapshot summarizeUsage(const QList<UsageSlice> &slices, qsizetype count, const std::optional<UsageSlice> &newest,
                             const QDateTime &now, qint64 sessionMs, int pendingCount,
                             const std::optional<QDateTime> &lastSyncedAt)
{
    UsageSnapshot snap;
    snap.sessionMs = sessionMs;
    snap.pendingCount = pendingCount;
    snap.lastSyncedAt = lastSyncedAt;
    const qint64 windowMs = usageWindowStart(now).toMSecsSinceEpoch();
    const qint64 todayMs = localMidnight(now.toLocalTime().date()).toMSecsSinceEpoch();
    const qint64 nowMs = now.toMSecsSinceEpoch();
    QHash<QString, qint64> byModule;
    QHash<qint64, qint64> byDay; // day start ms -> study ms
    LocalDays days;
    StudyFlags flags;

    // Answers false once the walk has left the window.
    const auto take = [&](const UsageSlice &slice) {
        if (slice.endMs <= windowMs)
            return false;
        const qint64 start = std::max(slice.startMs, windowMs);
        const qint64 end = std::min(slice.endMs, nowMs);
        if (start >= end)
            return true;
        snap.slices.append({slice.module, start, end});
        const qint64 today = std::max<qint64>(0, end - std::max(todayMs, start));
        if (today > 0) {
            byModule[slice.module] += today;
            const QString label = usageModuleLabel(slice.module);
            if (!snap.todayLabelOrder.contains(label))
                snap.todayLabelOrder.append(label);
        }
        if (!flags.of(slice.module))
            return true;
        snap.todayStudyMs += today;
        // Split at local midnights (days of 23 or 25 hours included).
        for (qint64 partStart = start; partStart < end;) {
            const auto [dayStart, dayEnd] = days.dayOf(partStart);
            const qint64 partEnd = std::min(end, dayEnd);
            byDay[dayStart] += partEnd - partStart;
            partStart = partEnd;
        }
        return true;
    };
    if (!newest || take(*newest)) {
        for (qsizetype i = std::min(count, slices.size()) - 1; i >= 0; --i) {
            if (!take(slices[i]))
                break;
        }
    }
    for (auto it = byModule.cbegin(); it != byModule.cend(); ++it)
        snap.todayByLabel[usageModuleLabel(it.key())] += it.value();
    for (auto it = byDay.cbegin(); it != byDay.cend(); ++it)
        snap.studyByDay[days.midnightOf(it.key())] += it.value();
    return snap;
}

} // namespace bm
