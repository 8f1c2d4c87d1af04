// libFuzzer target: reading the course distribution and ranking it. Any
// text either reads into a list or is refused; the ranking keeps only items
// with minutes, largest first, each share a number within 0..1.

#include "models/course_minutes.h"
#include "screens/statistics/course_shares.h"
#include "utils/json_reader.h"

#include <QJsonDocument>

#include <cmath>
#include <cstddef>
#include <cstdint>

using namespace bm;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QJsonParseError error;
    // Wrapped so that a bare value is a document too.
    const QJsonDocument doc = QJsonDocument::fromJson("[" + bytes + "]", &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().isEmpty())
        return 0;
    QList<CourseMinutes> items;
    try {
        items = CourseMinutes::listFromJson(doc.array().first());
    } catch (const ParseError &) {
        if (doc.array().first().isArray())
            qFatal("a list was refused");
        return 0;
    }
    if (items.size() != doc.array().first().toArray().size())
        qFatal("one item per element");
    const QHash<qint64, QString> names{{1, QStringLiteral("a")}, {2, QStringLiteral("b")}};
    const usagefig::CourseDistribution d = usagefig::coursesOf(items, names);
    double previous = INFINITY;
    for (const usagefig::RankedItem &row : d.rows) {
        if (!(row.share >= 0 && row.share <= 1))
            qFatal("a share outside 0..1");
        if (row.ms < 0)
            qFatal("a negative duration");
        const double minutes = double(row.ms) / 60000;
        if (minutes > previous + 1)
            qFatal("not largest first");
        previous = minutes;
    }
    return 0;
}
