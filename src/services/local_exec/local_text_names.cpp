/*
 * Accepts a proposed file name only if it passes every rejection test, judging it as given without
 * trimming.
 */
#include "services/local_exec/local_text_names.h"

#include "services/local_exec/code_extract.h"

#include <algorithm>

namespace bm::localtext {

bool isAcceptableNewFileName(const QString &name)
{
    // size() counts UTF-16 units, so an emoji outside the basic plane uses two of the 80.
    if (name.isEmpty() || name.size() > 80)
        return false;
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char(':')))
        return false;
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    const bool control =
        std::any_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 32 || c == QChar(0x7f); });
    return !control && !isReservedWindowsName(name);
}

} // namespace bm::localtext
