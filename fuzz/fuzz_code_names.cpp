// The name rules that keep generated code and new files inside their
// folder: an accepted code-file name joined to a folder never leaves it,
// and an accepted new-file name is one plain name.
#include "services/local_exec/local_text_names.h"

#include <QDir>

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

    if (const std::optional<QString> name = bm::localtext::codeFileName(raw, ext)) {
        check(!name->isEmpty() && name->size() <= 240, "length");
        check(!name->startsWith(QLatin1Char('/')) && !name->contains(QLatin1Char('\\')), "separator");
        check(name->endsWith(ext, Qt::CaseInsensitive), "extension");
        for (const QString &part : name->split(QLatin1Char('/'))) {
            check(!part.isEmpty() && part != QLatin1String(".") && part != QLatin1String(".."), "part");
            check(!bm::localtext::isReservedDeviceName(part), "device name");
        }
        const QString joined = QDir::cleanPath(root + QLatin1Char('/') + *name);
        check(joined.startsWith(root + QLatin1Char('/')), "leaves the folder");
        // Trimming comes before "./" is dropped, so "./ x.py" keeps a
        // leading blank; a second look may trim it but never refuses.
        check(bm::localtext::codeFileName(*name, ext).has_value(), "accepted name refused on a second look");
    }
    const QString trimmed = raw.trimmed();
    if (bm::localtext::isAcceptableNewFileName(trimmed)) {
        const QString joined = QDir::cleanPath(root + QLatin1Char('/') + trimmed);
        check(joined.section(QLatin1Char('/'), 0, -2) == root, "not a plain name in the folder");
    }
    return 0;
}
