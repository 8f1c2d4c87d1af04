#pragma once

// The course view's ranking of the 7-day course distribution.

#include "models/course_minutes.h"

#include <QHash>
#include <QList>
#include <QString>

namespace bm::usagefig {

// One ranked row of the distribution tab.
struct RankedItem {
    QString name;
    qint64 ms = 0;
    double share = 0; // 0..1
};

struct CourseDistribution {
    QList<RankedItem> rows;
    qint64 wholeMinutes = 0; // the items' whole minutes added up
};

// The courses with minutes, largest first, named from `names` (course id to
// name; "其他课程" for an id it lacks). Shares are taken against the
// untruncated sum, so they stay within 0..1 and exist when every item is
// under a minute.
CourseDistribution coursesOf(const QList<CourseMinutes> &items, const QHash<qint64, QString> &names);

} // namespace bm::usagefig
