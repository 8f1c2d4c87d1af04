#include "screens/statistics/course_shares.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace bm::usagefig {

CourseDistribution coursesOf(const QList<CourseMinutes> &items, const QHash<qint64, QString> &names)
{
    // Minutes beyond any real study time (the server's figure is read as a
    // real and may be huge or infinite) are capped, so the whole minutes and
    // milliseconds below stay within 64 bits.
    constexpr double kMaxMinutes = 1e9;
    QList<CourseMinutes> kept;
    for (const CourseMinutes &item : items) {
        if (item.totalMinutes > 0) {
            kept.append(item);
            kept.last().totalMinutes = std::min(item.totalMinutes, kMaxMinutes);
        }
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const CourseMinutes &a, const CourseMinutes &b) { return a.totalMinutes > b.totalMinutes; });
    CourseDistribution d;
    double exactSum = 0;
    for (const CourseMinutes &item : std::as_const(kept)) {
        d.wholeMinutes += qint64(item.totalMinutes);
        exactSum += item.totalMinutes;
    }
    for (const CourseMinutes &item : std::as_const(kept)) {
        const auto it = item.courseId ? names.constFind(*item.courseId) : names.constEnd();
        const QString name = it != names.constEnd() ? *it : u"其他课程"_s;
        const double share = exactSum > 0 ? std::clamp(item.totalMinutes / exactSum, 0.0, 1.0) : 0.0;
        d.rows.append({name, qint64(item.totalMinutes) * 60000, share});
    }
    return d;
}

} // namespace bm::usagefig
