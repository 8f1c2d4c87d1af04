// The name rules that keep generated code and new files inside their
// folder: an accepted code-file name joined to a folder never leaves it,
// and an accepted new-file name is one plain name.
#include "services/local_exec/code_extract.h"
#include "services/local_exec/local_text_names.h"

#include <QDir>

#include <algorithm>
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

const QStringList kExtensions{QStringLiteral(".py"), QStringLiteral(".js"), QStringLiteral(".html"),
                              QStringLiteral(".txt")};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QString ext = kExtensions.at(data[0] % kExtensions.size());
    const QString raw = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const QString root = QStringLiteral("/ws/root");

    if (const std::optional<QString> name = bm::normalizeCodeFilePath(raw, ext)) {
        check(!name->isEmpty() && name->size() <= 240, "length");
        check(!name->startsWith(QLatin1Char('/')) && !name->contains(QLatin1Char('\\')), "separator");
        check(name->endsWith(ext, Qt::CaseInsensitive), "extension");
        for (const QString &part : name->split(QLatin1Char('/'))) {
            check(!part.isEmpty() && part != QLatin1String(".") && part != QLatin1String(".."), "part");
            check(!bm::isReservedWindowsName(part), "device name");
        }
        const QString joined = QDir::cleanPath(root + QLatin1Char('/') + *name);
        check(joined.startsWith(root + QLatin1Char('/')), "leaves the folder");
        // saveCode looks at a block's name again. A fence's name has no
        // blanks, and such a name passes the second look unchanged. (With
        // blanks it may not: "./ a:b.py" keeps a leading blank, and the
        // trimmed "a:b.py" of a second look names a drive.)
        const bool blankFree = std::none_of(name->cbegin(), name->cend(), [](QChar c) { return c.isSpace(); });
        if (blankFree)
            check(bm::normalizeCodeFilePath(*name, ext) == name, "accepted name changed on a second look");
    }
    const QString trimmed = raw.trimmed();
    if (bm::localtext::isAcceptableNewFileName(trimmed)) {
        const QString joined = QDir::cleanPath(root + QLatin1Char('/') + trimmed);
        check(joined.section(QLatin1Char('/'), 0, -2) == root, "not a plain name in the folder");
    }
    return 0;
}
