/*
 * Turns recorded stretches of app use, which may repeat or overlap, into slices and study
 * statistics. mergeUsage picks one module for each covered instant; UsageTimeline adds running
 * totals to a list of slices; UsageSlices is a view on part of a timeline, cut to a time span,
 * with an optional running slice in front. summarizeUsage builds such a view for the last 30 local
 * days and narrows it to today and to each day. The views search by halving, so a timeline's
 * slices must be in time order and must not overlap.
 */
#include "services/usage_segment.h"

#include "services/route_table.h"
#include "utils/json_reader.h"

#include <QHash>

#include <algorithm>

namespace bm {

namespace {

// `study` decides whether time in the module counts towards the study totals, and it also gives
// the module precedence in mergeUsage.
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
        // This entry goes in first and existing heads are not replaced, so no route row can
        // override it. Among rows with the same head the first one counts: "/notes/:id" would give
        // the head "notes".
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
        // The list is searched from the front, so it is kept to 32 entries; modules met after that
        // are looked up in the table each time.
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
    // The whole text is checked before anything is written, so the fallback never follows a
    // half-written string.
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
    // Written by hand and appended, so a caller can collect many segments in one buffer.
    // toJsonObject writes the same four keys and fromJson reads them, so a renamed key has to
    // change in all three.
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
    // An unknown key gets the same label as "other", so different keys can share one label;
    // summarizeUsage adds their times together for that reason.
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

// Cuts the query and looks up the first path segment: "/notes/12?tab=1" becomes "/notes/12" and is
// looked up as "notes". A head that is not in the table gives "other".
QString usageModuleFor(const QString &path)
{
    const qsizetype q = path.indexOf(QLatin1Char('?'));
    const QString clean = q < 0 ? path : path.left(q);
    const QStringList pieces = clean.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QString head = pieces.value(0);
    // Exactly two segments are needed: "/acheng/study" is a study activity, while "/acheng" and
    // "/acheng/study/3" get the module of the head "acheng".
    if ((head == QLatin1String("acheng") || head == QLatin1String("ai-chat")) && pieces.size() == 2
        && pieces[1] == QLatin1String("study"))
        return QStringLiteral("study_action");
    // Empty parts are skipped, so both an empty path and "/" end up here.
    if (head.isEmpty())
        return QStringLiteral("home");
    return headToModule().value(head, QStringLiteral("other"));
}

QDateTime usageWindowStart(const QDateTime &now)
{
    // Today and the 29 days before it make 30 local days: on 30 June the window starts on 1 June
    // at 00:00.
    return localMidnight(now.toLocalTime().date().addDays(-29));
}

// Sweeps over the starts and ends in time order, keeps the set of open segments and gives each
// stretch between two instants to the greatest of them. With "notes" (study) from 0 to 100 and
// "home" from 50 to 150, the result is notes 0 to 100 and home 100 to 150. The slices come out in
// time order without overlap.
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
            // The later segment replaces the earlier one even when it has no length, and then the
            // id contributes nothing.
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
        // Segments without length get no events. Those that remain open strictly before they
        // close, which the removal from `active` below relies on.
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
        // Ids are unique by now, so this is reached only when an index is compared with itself.
        // The order is therefore total, and a binary search finds the exact entry.
        return a < b;
    };
    // The active segments, kept sorted by `less` (few overlap at a time, so
    // a sorted vector beats a tree); the last one is the winner.
    std::vector<qsizetype> active;

    QList<UsageSlice> out;
    // Slices are built in epoch ms and converted once at the end.
    struct Span {
        // An index into `unique`, like the entries of `active`, to be read through seg().
        qsizetype winner;
        qint64 start;
        qint64 end;
    };
    std::vector<Span> spans;
    spans.reserve(events.size() / 2);
    qint64 cursor = events.empty() ? 0 : events.front().at;
    for (const Event &e : events) {
        // The set of open segments did not change between cursor and this event, so one winner
        // holds for the whole stretch. Several events at one instant produce no empty spans, and
        // gaps with nothing open produce none either.
        if (e.at > cursor && !active.empty()) {
            const qsizetype winner = active.back();
            // Modules are compared, not segments, so touching stretches of two "notes" segments
            // become one slice, while a gap between them keeps them apart.
            if (!spans.empty() && spans.back().end == cursor && seg(spans.back().winner).module == seg(winner).module)
                spans.back().end = e.at;
            else
                spans.push_back({winner, cursor, e.at});
        }
        // `less` gives the position both for inserting an opened segment in order and for finding
        // a closed one again.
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

UsageTimeline::UsageTimeline(QList<UsageSlice> slices)
    : m_slices(std::move(slices))
{
    if (std::any_of(m_slices.cbegin(), m_slices.cend(), [](const UsageSlice &s) { return s.startMs >= s.endMs; }))
        m_slices.removeIf([](const UsageSlice &s) { return s.startMs >= s.endMs; });
    // Entry i holds the total of the first i slices, so there is one entry more than slices and a
    // range is the difference of two entries. Study 10, other 5, study 20 gives 0, 10, 10, 30; the
    // last two slices together hold 30 - 10 = 20 of study.
    m_studyMsBefore.reserve(m_slices.size() + 1);
    m_studyBefore.reserve(m_slices.size() + 1);
    m_studyMsBefore.append(0);
    m_studyBefore.append(0);
    StudyFlags flags;
    for (const UsageSlice &s : std::as_const(m_slices)) {
        const bool study = flags.of(s.module);
        m_studyMsBefore.append(m_studyMsBefore.constLast() + (study ? s.endMs - s.startMs : 0));
        m_studyBefore.append(m_studyBefore.constLast() + (study ? 1 : 0));
    }
}

UsageSlices::UsageSlices(UsageTimeline timeline, qsizetype count, std::optional<UsageSlice> running, qint64 fromMs,
                         qint64 toMs)
    : m_timeline(std::move(timeline))
    , m_fromMs(fromMs)
    , m_toMs(toMs)
{
    // The running slice is taken to end after all stored ones, so once it lies before the span the
    // rest does too.
    if (fromMs >= toMs || (running && running->endMs <= fromMs))
        return; // an empty span, or all of it lies before the span
    if (running) {
        UsageSlice part = cut(*running);
        // A slice outside the span comes back from cut() with its start at or after its end and is
        // left out: 200 to 300 cut to a span of 0 to 150 gives 200 to 150.
        if (part.startMs < part.endMs) {
            m_runningStudy = usageModuleIsStudy(part.module);
            m_running = std::move(part);
        }
    }
    const QList<UsageSlice> &all = m_timeline.m_slices;
    const auto first = all.cbegin();
    // The timeline may hold more slices than this view is meant to show; those from `count` on are
    // ignored.
    const auto last = first + std::clamp<qsizetype>(count, 0, all.size());
    // [m_lo, m_hi) are the slices that overlap the span. For 100 to 200 over 0-50, 50-120, 120-180
    // and 200-250 it is [1, 3): a slice that merely touches a border stays out. The slices
    // themselves stay whole and are cut when read.
    const auto lo = std::partition_point(first, last, [&](const UsageSlice &s) { return s.endMs <= fromMs; });
    const auto hi = std::partition_point(lo, last, [&](const UsageSlice &s) { return s.startMs < toMs; });
    m_lo = lo - first;
    m_hi = hi - first;
}

UsageSlices UsageSlices::fromNewestFirst(const QList<UsageSlice> &slices)
{
    QList<UsageSlice> oldestFirst(slices.crbegin(), slices.crend());
    UsageTimeline timeline(std::move(oldestFirst));
    // Read before the move below, since the order in which call arguments are evaluated is not
    // fixed. The size can be smaller than the list's, because the timeline drops empty slices.
    const qsizetype count = timeline.size();
    return UsageSlices(std::move(timeline), count, std::nullopt, std::numeric_limits<qint64>::min(),
                       std::numeric_limits<qint64>::max());
}

UsageSlice UsageSlices::cut(const UsageSlice &slice) const
{
    // The result is a proper slice only if `slice` overlaps the span. That holds for the indexes
    // from m_lo up to m_hi; for a running slice the callers check it.
    return {slice.module, std::max(slice.startMs, m_fromMs), std::min(slice.endMs, m_toMs)};
}

// Index 0 is the newest slice, although the timeline is stored oldest first. With a running slice,
// m_lo 2 and m_hi 5, index 0 is the running one, 1 is stored slice 4 and 3 is stored slice 2.
UsageSlice UsageSlices::operator[](qsizetype i) const
{
    if (m_running) {
        if (i == 0)
            return *m_running;
        --i;
    }
    Q_ASSERT(i >= 0 && i < m_hi - m_lo);
    return cut(m_timeline.m_slices[m_hi - 1 - i]);
}

bool UsageSlices::isStudy(qsizetype i) const
{
    if (m_running) {
        if (i == 0)
            return m_runningStudy;
        --i;
    }
    const qsizetype at = m_hi - 1 - i;
    // The running count grows by one exactly at study slices, so the flag is read from it without
    // a module lookup.
    return m_timeline.m_studyBefore[at + 1] != m_timeline.m_studyBefore[at];
}

UsageSlices UsageSlices::within(qint64 fromMs, qint64 toMs) const
{
    UsageSlices out;
    out.m_timeline = m_timeline;
    // The new span is the overlap with the present one, so a view can be narrowed but never
    // widened. summarizeUsage relies on this when the last day ends after `now`.
    out.m_fromMs = std::max(fromMs, m_fromMs);
    out.m_toMs = std::min(toMs, m_toMs);
    if (out.m_fromMs >= out.m_toMs)
        return out;
    if (m_running) {
        UsageSlice part = out.cut(*m_running);
        if (part.startMs < part.endMs) {
            out.m_running = std::move(part);
            out.m_runningStudy = m_runningStudy;
        }
    }
    const auto base = m_timeline.m_slices.cbegin();
    // Both searches stay inside the present range, so slices that this view leaves out cannot come
    // back.
    const auto lo =
        std::partition_point(base + m_lo, base + m_hi, [&](const UsageSlice &s) { return s.endMs <= out.m_fromMs; });
    const auto hi = std::partition_point(lo, base + m_hi, [&](const UsageSlice &s) { return s.startMs < out.m_toMs; });
    out.m_lo = lo - base;
    out.m_hi = hi - base;
    return out;
}

// Takes the total of the whole slices from the running sums, then subtracts what the span cuts off
// at either end, without visiting the slices between. For one study slice from 0 to 100 in a span
// of 20 to 70 that is 100 - 20 - 30 = 50.
qint64 UsageSlices::studyMs() const
{
    qint64 sum = m_running && m_runningStudy ? m_running->endMs - m_running->startMs : 0;
    if (m_lo < m_hi) {
        const QList<qint64> &before = m_timeline.m_studyMsBefore;
        sum += before[m_hi] - before[m_lo];
        // The slices at either end may be cut.
        const UsageSlice &oldest = m_timeline.m_slices[m_lo];
        // The difference of neighbouring sums tells whether the end slice is study; only then was
        // its time included and has to be reduced.
        if (oldest.startMs < m_fromMs && before[m_lo + 1] != before[m_lo])
            sum -= m_fromMs - oldest.startMs;
        const UsageSlice &newest = m_timeline.m_slices[m_hi - 1];
        if (newest.endMs > m_toMs && before[m_hi] != before[m_hi - 1])
            sum -= newest.endMs - m_toMs;
    }
    return sum;
}

qsizetype UsageSlices::studyCount() const
{
    const QList<qsizetype> &before = m_timeline.m_studyBefore;
    return (m_lo < m_hi ? before[m_hi] - before[m_lo] : 0) + (m_running && m_runningStudy ? 1 : 0);
}

QList<UsageSlice> UsageSlices::toList() const
{
    QList<UsageSlice> out;
    out.reserve(size());
    for (const UsageSlice &s : *this)
        out.append(s);
    return out;
}

// Compares the slices as the views show them, so views on different timelines or with different
// spans can be equal.
bool UsageSlices::operator==(const UsageSlices &other) const
{
    if (size() != other.size())
        return false;
    for (qsizetype i = 0; i < size(); ++i)
        if ((*this)[i] != other[i])
            return false;
    return true;
}

UsageSnapshot summarizeUsage(const QList<UsageSlice> &slices, const QDateTime &now, qint64 sessionMs, int pendingCount,
                             const std::optional<QDateTime> &lastSyncedAt)
{
    // A last slice laid over the ones before it is a running stretch.
    const qsizetype n = slices.size();
    // The overlapping slice must not enter the timeline, whose searches need ordered ends. With 0
    // to 100 followed by 50 to 120, the first goes into the timeline and the second is passed on
    // as running.
    if (n > 1 && slices[n - 1].startMs < slices[n - 2].endMs) {
        const UsageTimeline timeline(slices.first(n - 1));
        return summarizeUsage(timeline, timeline.size(), slices[n - 1], now, sessionMs, pendingCount, lastSyncedAt);
    }
    const UsageTimeline timeline(slices);
    return summarizeUsage(timeline, timeline.size(), std::nullopt, now, sessionMs, pendingCount, lastSyncedAt);
}

UsageSnapshot summarizeUsage(const QList<UsageSlice> &slices, qsizetype count, const std::optional<UsageSlice> &newest,
                             const QDateTime &now, qint64 sessionMs, int pendingCount,
                             const std::optional<QDateTime> &lastSyncedAt)
{
    const UsageTimeline timeline(slices.first(std::clamp<qsizetype>(count, 0, slices.size())));
    // The timeline's own size is passed on, not `count`, because empty slices have been dropped
    // and the indexes may have moved.
    return summarizeUsage(timeline, timeline.size(), newest, now, sessionMs, pendingCount, lastSyncedAt);
}

UsageSnapshot summarizeUsage(const UsageTimeline &timeline, qsizetype count, const std::optional<UsageSlice> &newest,
                             const QDateTime &now, qint64 sessionMs, int pendingCount,
                             const std::optional<QDateTime> &lastSyncedAt)
{
    UsageSnapshot snap;
    snap.sessionMs = sessionMs;
    snap.pendingCount = pendingCount;
    snap.lastSyncedAt = lastSyncedAt;
    const QDate todayDate = now.toLocalTime().date();
    // Has to stay the same number of days as in usageWindowStart: with fewer, the oldest days
    // would be missing from studyByDay; with more, the added days would be empty.
    const QDate windowDate = todayDate.addDays(-29);
    const qint64 nowMs = now.toMSecsSinceEpoch();
    snap.slices = UsageSlices(timeline, count, newest, usageWindowStart(now).toMSecsSinceEpoch(), nowMs);
    // The session, pending and sync values are already set and are returned even when there is no
    // usage in the window.
    if (snap.slices.isEmpty())
        return snap;

    // Today's modules, newest first: the order of first appearance is the
    // order a ranking keeps for equal times.
    const UsageSlices today = snap.slices.within(localMidnight(todayDate).toMSecsSinceEpoch(), nowMs);
    snap.todayStudyMs = today.studyMs();
    QHash<QString, qint64> byModule;
    for (const UsageSlice &slice : today) {
        byModule[slice.module] += slice.endMs - slice.startMs;
        const QString label = usageModuleLabel(slice.module);
        if (!snap.todayLabelOrder.contains(label))
            snap.todayLabelOrder.append(label);
    }
    for (auto it = byModule.cbegin(); it != byModule.cend(); ++it)
        snap.todayByLabel[usageModuleLabel(it.key())] += it.value();

    // Each local day of the window (days of 23 or 25 hours included).
    qint64 dayStart = localMidnight(windowDate).toMSecsSinceEpoch();
    for (QDate day = windowDate; day <= todayDate; day = day.addDays(1)) {
        const qint64 dayEnd = localMidnight(day.addDays(1)).toMSecsSinceEpoch();
        // Each day takes two binary searches and a few sums, however many slices it has. A slice
        // that crosses midnight is split between its two days.
        const qint64 study = snap.slices.within(dayStart, dayEnd).studyMs();
        // Days without study get no entry, so a reader must treat a missing day as zero.
        if (study > 0)
            snap.studyByDay.insert(localMidnight(day), study);
        // One day's end is the next day's start, so the days leave no gap and count nothing twice.
        dayStart = dayEnd;
    }
    return snap;
}

} // namespace bm
