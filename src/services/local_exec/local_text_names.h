#pragma once

#include <QString>

namespace bm::localtext {

// Whether a trimmed name can be used for a new file beside others: 1 to 80
// characters, no "/", "\" or ":", not "." or "..", no control character and
// no Windows device name (isReservedWindowsName).
bool isAcceptableNewFileName(const QString &name);

} // namespace bm::localtext
