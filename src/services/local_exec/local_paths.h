#pragma once

#include <QChar>
#include <Qt>

namespace bm {

// How local paths compare: Windows paths ignore letter case, the canonical
// paths of other systems do not.
#ifdef Q_OS_WIN
inline constexpr Qt::CaseSensitivity kPathCase = Qt::CaseInsensitive;
inline constexpr QChar kPathSeparator = u'\\';
#else
inline constexpr Qt::CaseSensitivity kPathCase = Qt::CaseSensitive;
inline constexpr QChar kPathSeparator = u'/';
#endif

} // namespace bm
