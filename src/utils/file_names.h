#pragma once

#include <QString>

namespace bm {

// A name taken from a URL, a server or a caller reduced to one plain file
// name: no folder parts, no characters that file systems refuse, no leading
// or trailing dots and blanks, no bare Windows device name (CON, NUL, …;
// such a name gets a leading "_"). `fallback` when nothing is left.
QString plainFileName(const QString &raw, const QString &fallback);

// `folder`/`name`, or "name (n).ext" with the smallest n from 1 up that
// names no existing file.
QString unusedFilePath(const QString &folder, const QString &name);

} // namespace bm
