// The requirements-file check of automatic installs: it never fails on any
// text, lists only non-empty trimmed lines, and a listed line is listed
// again when read alone (a listed line is never a plain package name).
#include "services/local_exec/requirement_lines.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void check(bool ok, const char *what)
{
    if (!ok) {
        fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList lines = bm::requirements::linesNeedingReview(text);
    for (const QString &line : lines) {
        check(!line.isEmpty() && line == line.trimmed(), "listed line not trimmed");
        check(!bm::requirements::isPlainRequirement(line), "a listed line reads as plain");
    }
    // Every line of the text that reads as a plain name alone is plain.
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (!line.contains(QLatin1Char('#')) && !line.contains(QLatin1Char('\\')) && !line.contains(QLatin1Char('\r'))
            && bm::requirements::isPlainRequirement(line))
            check(bm::requirements::linesNeedingReview(line).isEmpty(), "a plain line was listed");
    }
    return 0;
}
