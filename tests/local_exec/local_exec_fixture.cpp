/*
 * Gives the local execution tests a sealed set-up: helpers that write, read and list files, and a
 * fixture with shell scripts in place of python3, node and npm. The constructor writes the
 * scripts, puts their folder first on PATH and then builds a LocalExec whose standard folders lie
 * in a temporary folder. Scripts that log append to one file, which loggedCalls() reads back. PATH
 * and the guard program belong to the whole process, so two fixtures must not be alive at once.
 */
#include "local_exec_fixture.h"

#include "platform/child_process.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <utime.h>

namespace bm::test {

QString writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    file.write(bytes);
    return path;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void setModified(const QString &path, qint64 epochSeconds)
{
    struct utimbuf times {
        time_t(epochSeconds), time_t(epochSeconds)
    };
    ::utime(QFile::encodeName(path).constData(), &times);
}

QMap<QString, QByteArray> snapshot(const QString &dir)
{
    // Keys are relative, so snapshots of one folder taken at different times compare directly.
    // Linked folders are listed but not entered.
    QMap<QString, QByteArray> files;
    QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        const QString rel = QDir(dir).relativeFilePath(info.filePath());
        // The link test comes first because isFile() follows links. Folders get the marker "dir",
        // so even a new empty folder changes the snapshot.
        files.insert(rel,
                     info.isSymLink() ? "link:" + info.symLinkTarget().toUtf8()
                                      : (info.isFile() ? readFile(info.filePath()) : QByteArray("dir")));
    }
    return files;
}

bool processAlive(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    // The program name stands in brackets and may itself hold spaces or ")", so the state is found
    // from the last one: in "42 (sh) S 1" that is index 6, and the state is at 8.
    const qsizetype close = text.lastIndexOf(')');
    return close > 0 && close + 2 < text.size() && text.at(close + 2) != 'Z';
}

ScopedEnv::ScopedEnv(const char *name, const QByteArray &value)
    : m_name(name)
    , m_old(qgetenv(name))
    , m_had(qEnvironmentVariableIsSet(name))
{
    qputenv(name, value);
}

ScopedEnv::~ScopedEnv()
{
    // A variable that was unset before is removed again, not left behind as an empty one.
    if (m_had)
        qputenv(m_name, m_old);
    else
        qunsetenv(m_name);
}

namespace {

void writeProgram(const QString &dir, const QString &name, const QByteArray &body)
{
    const QString path = writeFile(dir + QLatin1Char('/') + name, "#!/bin/sh\n" + body);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

LocalExecFixture::LocalExecFixture()
    : m_oldPath(qgetenv("PATH"))
{
    // Tools are called by absolute path because removeProgram() leaves nothing but the fakes on
    // PATH.
    const QByteArray log = "echo \"$(/usr/bin/basename \"$0\") $*\" >> \"" + programLog().toUtf8() + "\"\n";
    // "python3 -I -m venv --clear DIR" makes an environment whose
    // interpreter is a copy of this fake (it logs under the same name).
    writeProgram(binDir(), QStringLiteral("python3"),
                 "if [ \"$1\" = -I ] && [ \"$2\" = -m ] && [ \"$3\" = venv ]; then\n" + log
                     + "  /bin/mkdir -p \"$5/bin\" && echo 'home = /usr/bin' > \"$5/pyvenv.cfg\"\n"
                       "  /bin/cp \"$0\" \"$5/bin/python3\"\n  exit ${BM_FAKE_VENV_EXIT:-0}\nfi\n"
                       "if [ \"$1\" = -I ] && [ \"$2\" = -m ] && [ \"$3\" = pip ]; then\n"
                     + log
                     + "  echo pip output\n  exit ${BM_FAKE_PIP_EXIT:-0}\nfi\n"
                       // pip for an environment: the program given with -c is logged as "<pip>"
                       "if [ \"$1\" = -I ] && [ \"$2\" = -S ] && [ \"$3\" = -c ]; then\n  shift 4\n"
                     + QByteArray(log).replace("$*", "-I -S -c <pip> $*")
                     + "  echo pip output\n  exit ${BM_FAKE_PIP_EXIT:-0}\nfi\n"
                       "export BM_FAKE_PYTHON=\"$0\"\nexec /bin/sh \"$@\"\n");
    // Neither node nor a plain python3 script run is logged, so the log holds just venv, pip and
    // npm calls.
    writeProgram(binDir(), QStringLiteral("node"), "exec /bin/sh \"$@\"\n");
    // The call is logged before the sleep, so a test can see that npm has started while it still
    // runs.
    writeProgram(binDir(), QStringLiteral("npm"),
                 log
                     + "echo npm output\n[ -n \"$BM_FAKE_NPM_SLEEP\" ] && /bin/sleep \"$BM_FAKE_NPM_SLEEP\"\n"
                       "exit ${BM_FAKE_NPM_EXIT:-0}\n");
    qputenv("PATH", binDir().toUtf8() + ':' + m_oldPath);
    ChildProcess::setGuardProgram(qEnvironmentVariable("BM_GUARD_PROGRAM"));

    m_exec = std::make_unique<LocalExec>();
    const QString data = m_data.path();
    m_exec->setStandardFolders([data] {
        return LocalExec::StandardFolders{data + QStringLiteral("/Documents"), data + QStringLiteral("/tmp"),
                                          data + QStringLiteral("/appdata"), data + QStringLiteral("/program")};
    });
}

LocalExecFixture::~LocalExecFixture()
{
    // The service goes first, while the PATH and guard it ran with are still in place.
    m_exec.reset();
    qputenv("PATH", m_oldPath);
    ChildProcess::setGuardProgram(QString());
}

QString LocalExecFixture::pythonEnvRoot() const
{
    // Must match the data folder set in the constructor; it does not follow a later
    // setStandardFolders().
    return m_data.path() + QStringLiteral("/appdata/python_envs");
}

QString LocalExecFixture::programLog() const
{
    return m_bin.path() + QStringLiteral("/calls.log");
}

QStringList LocalExecFixture::loggedCalls() const
{
    // readFile() gives nothing for a missing log, so no calls yet means an empty list.
    return QString::fromUtf8(readFile(programLog())).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void LocalExecFixture::removeProgram(const QString &name)
{
    QFile::remove(binDir() + QLatin1Char('/') + name);
    // Dropping the old PATH keeps an installed program of the same name from being found instead.
    // The destructor still restores it from m_oldPath.
    qputenv("PATH", binDir().toUtf8());
}

} // namespace bm::test
