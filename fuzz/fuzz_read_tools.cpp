// The read tools' path checks against a small workspace on disk. Whatever
// the path, an answer is either a refusal or lies inside the workspace: the
// secret beside it is never listed or read, and a path that passes the
// check normalises to a plain relative path.
#include "services/local_exec/workspace_read_tools.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

using bm::WorkspaceReadResult;
using bm::WorkspaceReadTools;

namespace {

// Holds the read tools to one rule over a real directory tree: the path check and the tool that
// runs must agree. The tree is built once, before the first input, and its root is kept in g_root
// for all later runs. Each input becomes one read or list call, and the call is made even for a
// path the check refused, so a gap between the two shows up. A broken rule aborts the process,
// which libFuzzer reports as a crash.
QString g_root;
const QByteArray kSecret = "SECRET-OUTSIDE-THE-WORKSPACE";

void write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        std::abort();
    f.write(bytes);
}

void check(bool ok, const char *what)
{
    if (!ok) {
        fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Static, because the destructor of QTemporaryDir removes the directory; a plain local would
    // delete the tree before the first input.
    static QTemporaryDir base;
    const QString outside = base.path() + QStringLiteral("/outside");
    g_root = base.path() + QStringLiteral("/ws");
    write(outside + QStringLiteral("/secret.txt"), kSecret);
    write(g_root + QStringLiteral("/a.txt"), "hello");
    write(g_root + QStringLiteral("/sub/b.md"), "# b");
    write(g_root + QStringLiteral("/sub/deep/c.py"), "print(1)");
    // The length is given because the bytes start with a NUL; read as a C string they would make
    // an empty file.
    write(g_root + QStringLiteral("/bin.dat"), QByteArray("\0\1\2", 3));
    QFile::link(outside, g_root + QStringLiteral("/out"));
    // Named s.txt so that a listing of sub showing the link's own name does not trip the later
    // search for secret.txt.
    QFile::link(outside + QStringLiteral("/secret.txt"), g_root + QStringLiteral("/sub/s.txt"));
    QFile::link(g_root + QStringLiteral("/sub"), g_root + QStringLiteral("/in"));
    QFile::link(g_root + QStringLiteral("/gone"), g_root + QStringLiteral("/dangling"));
    // A relative target resolves from the link's own directory, so up/outside/secret.txt leads to
    // the secret.
    QFile::link(QStringLiteral(".."), g_root + QStringLiteral("/up"));
    ::mkfifo(QFile::encodeName(g_root + QStringLiteral("/pipe")).constData(), 0600);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // Bit 0 of the first byte picks the tool: 0x01 then "a.txt" reads that file, 0x00 then "sub"
    // lists that directory.
    const bool read = data[0] & 1;
    const QString path = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    const std::optional<QString> problem = WorkspaceReadTools::pathProblem(path, read);
    if (!problem) {
        const QString normalized = WorkspaceReadTools::normalizePath(path);
        check(!normalized.isEmpty(), "empty normalised path");
        check(!normalized.startsWith(QLatin1Char('/')), "absolute normalised path");
        check(!normalized.contains(QLatin1Char('\\')) && !normalized.contains(QLatin1Char(':')),
              "separator or drive left in a normalised path");
        const QStringList parts = normalized.split(QLatin1Char('/'));
        check(!parts.contains(QStringLiteral("..")) && !parts.contains(QString()), "'..' or empty part kept");
        // A lone "." stands for the workspace root, so it is the one path that may keep a "."
        // part.
        check(normalized == QLatin1String(".") || !parts.contains(QStringLiteral(".")), "'.' part kept");
        // cleanPath works on the text alone and follows no links; those are tested by the call
        // below.
        check(QDir::cleanPath(g_root + QLatin1Char('/') + normalized).startsWith(g_root), "lexical escape");
    }

    const WorkspaceReadResult r =
        WorkspaceReadTools::executeNow(g_root, read ? QStringLiteral("fs.read") : QStringLiteral("fs.list"),
                                       QJsonObject{{QStringLiteral("path"), path}});
    check(r.isOk() != r.errorCode().has_value(), "result both ok and failed");
    check(!problem || !r.isOk(), "refused path answered");
    if (r.isOk()) {
        check(!r.dataJson().contains(kSecret), "secret read");
        check(!r.dataJson().contains("secret.txt"), "outside listed");
    }
    return 0;
}
