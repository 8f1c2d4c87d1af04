// The usage-segment sync ("/api/usage/segments"): the app pushes its closed
// foreground segments and pulls the account's segments of a time span.

#include "router.h"

#include <QJsonArray>

#include <algorithm>

namespace bm::standin {

namespace {

// The refusal text in push spells out this limit as well, so change both together.
constexpr int kMaxBatch = 50;
constexpr int kMaxText = 64;
constexpr qint64 kDayMs = 86400000;

// Gives nothing for a segment that breaks any rule and leaves the refusal to push, which knows its
// position. A value that is not an object turns into an empty one, so the reads below it are
// harmless and the combined test refuses it.
std::optional<Segment> readSegment(const QJsonValue &value)
{
    const QJsonObject o = value.toObject();
    const QJsonValue id = o.value(QStringLiteral("id"));
    const QJsonValue module = o.value(QStringLiteral("module"));
    const QJsonValue start = o.value(QStringLiteral("startMs"));
    const QJsonValue end = o.value(QStringLiteral("endMs"));
    if (!value.isObject() || !id.isString() || !module.isString() || !isJsonInteger(start) || !isJsonInteger(end))
        return std::nullopt;
    // The values are set by position, so they must follow the member order of Segment.
    Segment s{id.toString(), module.toString(), qint64(start.toDouble()), qint64(end.toDouble())};
    // The app cuts its segments at one day at most.
    if (s.id.isEmpty() || s.id.size() > kMaxText || s.module.isEmpty() || s.module.size() > kMaxText || s.startMs < 0
        || s.endMs <= s.startMs || s.endMs - s.startMs > kDayMs)
        return std::nullopt;
    return s;
}

QJsonObject segmentJson(const Segment &s)
{
    return QJsonObject{{QStringLiteral("id"), s.id},
                       {QStringLiteral("module"), s.module},
                       {QStringLiteral("startMs"), s.startMs},
                       {QStringLiteral("endMs"), s.endMs}};
}

// A batch is taken whole or not at all. A segment whose id is known already
// is a repeated push and changes nothing.
Reply push(Call &call)
{
    const QJsonValue list = call.body().value(QStringLiteral("segments"));
    if (!list.isArray())
        return Reply::error(400, QStringLiteral("缺少参数 segments"));
    const QJsonArray array = list.toArray();
    if (array.isEmpty() || array.size() > kMaxBatch)
        return Reply::error(400, QStringLiteral("每次上传 1 到 50 段"));
    // All segments are read into a local list first. The account is not touched until the last one
    // has proved valid.
    QList<Segment> batch;
    for (qsizetype i = 0; i < array.size(); ++i) {
        const std::optional<Segment> segment = readSegment(array[i]);
        if (!segment)
            return Reply::error(400, QStringLiteral("第 %1 段数据无效").arg(i + 1));
        batch << *segment;
    }
    Account &a = call.me();
    int added = 0;
    for (const Segment &s : std::as_const(batch)) {
        // This also catches an id sent twice in one batch, as the first is already inserted. With
        // five sent and two known, "accepted" is 3.
        if (a.segments.contains(s.id))
            continue;
        a.segments.insert(s.id, s);
        a.segmentOrder << s.id;
        ++added;
    }
    // The earliest pushed go first, whatever their start time. The map and the order list must
    // lose the same id together, or the limit would no longer match what is stored.
    while (a.segmentOrder.size() > Store::kMaxSegments)
        a.segments.remove(a.segmentOrder.takeFirst());
    return Reply::ok(QJsonObject{{QStringLiteral("accepted"), added}});
}

// Every segment that overlaps [fromMs, toMs], by start.
Reply pull(Call &call)
{
    const qint64 from = call.queryInt(QStringLiteral("fromMs"));
    const qint64 to = call.queryInt(QStringLiteral("toMs"));
    if (from > to)
        return Reply::error(400, QStringLiteral("时间范围无效"));
    QList<Segment> found;
    // Both comparisons are strict, so touching a bound is not enough. For 1000 to 2000, a segment
    // 500–1000 is left out and 1999–3000 is included, uncut.
    for (const Segment &s : std::as_const(call.me().segments))
        if (s.endMs > from && s.startMs < to)
            found << s;
    // Equal starts are ordered by id, which gives the same order on each pull.
    std::sort(found.begin(), found.end(), [](const Segment &a, const Segment &b) {
        return a.startMs != b.startMs ? a.startMs < b.startMs : a.id < b.id;
    });
    QJsonArray out;
    for (const Segment &s : std::as_const(found))
        out.append(segmentJson(s));
    return Reply::ok(out);
}

void setup(Router &router)
{
    router.add("POST", QStringLiteral("/usage/segments"), Access::SignedIn, push);
    router.add("GET", QStringLiteral("/usage/segments"), Access::SignedIn, pull);
}

const Area area("usage", setup);

} // namespace

} // namespace bm::standin
