#pragma once

#include <QString>

namespace bm {

// A count written short, as the feed and the dashboards show it: plain
// digits below 1000 (negative numbers included), thousands with one decimal
// and "k" below 10000, ten-thousands with one decimal and "万" above. The
// decimal is rounded half up in whole numbers, so 1050 reads "1.1k" and
// 11500 reads "1.2万" (floating point would give "1.0k" and "1.1万").
QString shortCountText(qint64 n);

// `n` divided by `unit`, rounded half up to one decimal, followed by `suffix`;
// for n >= 0 and unit > 0.
QString tenthsText(qint64 n, qint64 unit, const QString &suffix);

} // namespace bm
