#pragma once

#include <QString>

namespace bm::localpath {

// Local paths as the platform writes them: "\" and case-insensitive names on
// Windows, "/" and case-sensitive names elsewhere. "/" separates parts of a
// relative name everywhere.
#ifdef Q_OS_WIN
inline constexpr QChar kSeparator = u'\\';
inline constexpr Qt::CaseSensitivity kCase = Qt::CaseInsensitive;
#else
inline constexpr QChar kSeparator = u'/';
inline constexpr Qt::CaseSensitivity kCase = Qt::CaseSensitive;
#endif

// `path` with every separator of the platform turned into kSeparator.
QString native(const QString &path);
// `folder`, a separator and `relative` (whose parts are separated by "/").
QString join(const QString &folder, const QString &relative);
// The last part of a path.
QString lastPart(const QString &path);
// The lower-cased text from the last "." of `name`; "" when it has none.
QString extensionOf(const QString &name);
// Whether `path` is `root` or lies inside it; both are resolved paths, and
// one trailing separator of `root` is ignored.
bool isSameOrInside(const QString &root, const QString &path);
// The name of `file` relative to `root` with "/" between parts; the last
// part of `file` when it does not lie under `root`.
QString relativeName(const QString &root, const QString &file);
// The path with its links resolved; "" when it does not exist or cannot be
// resolved.
QString resolved(const QString &path);

} // namespace bm::localpath
