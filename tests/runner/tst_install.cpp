// Installs this build into a scratch prefix (`cmake --install`) and starts
// the installed program, headless: it loads its library and media module from
// the prefix, finds its guard beside itself, and needs nothing of the build
// tree.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs a program to its end; its standard output and error, or "" when it
// failed.
QByteArray runToEnd(const QString &program, const QStringList &arguments, int *exitCode = nullptr)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(180000))
        return QByteArray();
    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return process.readAll();
}

// The RUNPATH and RPATH entries of an ELF file.
QStringList runPaths(const QString &file)
{
    QStringList paths;
    const QByteArray dynamic = runToEnd(QStringLiteral("readelf"), {QStringLiteral("-d"), file});
    static const QRegularExpression entry(QStringLiteral(R"(\((?:RUNPATH|RPATH)\)[^\[]*\[([^\]]*)\])"));
    for (auto it = entry.globalMatch(QString::fromLocal8Bit(dynamic)); it.hasNext();)
        paths += it.next().captured(1).split(QLatin1Char(':'));
    return paths;
}

} // namespace

class TestInstall : public QObject
{
    Q_OBJECT

    QTemporaryDir m_prefix;
    QString m_build;

    QString installed(const QString &name) const
    {
        QDirIterator it(m_prefix.path(), {name}, QDir::Files, QDirIterator::Subdirectories);
        return it.hasNext() ? it.next() : QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_build = qEnvironmentVariable("BM_BUILD_DIR");
        QVERIFY2(QFileInfo(m_build + QStringLiteral("/CMakeCache.txt")).isFile(), qPrintable(m_build));
        QVERIFY(m_prefix.isValid());
        int code = -1;
        const QByteArray log =
            runToEnd(qEnvironmentVariable("BM_CMAKE_COMMAND"),
                     {QStringLiteral("--install"), m_build, QStringLiteral("--prefix"), m_prefix.path()}, &code);
        QVERIFY2(code == 0, log.constData());
    }

    // The program and its guard in bin/, the app library and the media module
    // together in the library folder.
    void layout()
    {
        const QString program = m_prefix.filePath(QStringLiteral("bin/brenmoor"));
        QVERIFY(QFileInfo(program).isExecutable());
        QVERIFY(QFileInfo(m_prefix.filePath(QStringLiteral("bin/brenmoor-guard"))).isExecutable());
        const QString library = installed(QStringLiteral("libbrenmoor_app.so"));
        QVERIFY(!library.isEmpty());
        QCOMPARE(QFileInfo(installed(QStringLiteral("libbrenmoor_media.so"))).absolutePath(),
                 QFileInfo(library).absolutePath());
        // Nothing of the tests' build: one app library, no test programs.
        QDirIterator all(m_prefix.path(), QDir::Files, QDirIterator::Subdirectories);
        int files = 0;
        while (all.hasNext()) {
            const QString path = all.next();
            QVERIFY2(!QFileInfo(path).fileName().startsWith(QStringLiteral("tst_")), qPrintable(path));
            ++files;
        }
        QCOMPARE(files, 4);
        // The program's run path leads from bin/ to the library.
        const QString bin = QFileInfo(program).absolutePath();
        const QString relative = QDir(bin).relativeFilePath(QFileInfo(library).absolutePath());
        QVERIFY2(runPaths(program).contains(QStringLiteral("$ORIGIN/") + relative),
                 qPrintable(runPaths(program).join(QLatin1Char(':'))));
    }

    // No run path of the installed files names a folder: only $ORIGIN.
    void runPathsAreRelative_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("program") << QStringLiteral("brenmoor");
        QTest::newRow("guard") << QStringLiteral("brenmoor-guard");
        QTest::newRow("app library") << QStringLiteral("libbrenmoor_app.so");
        QTest::newRow("media module") << QStringLiteral("libbrenmoor_media.so");
    }
    void runPathsAreRelative()
    {
        QFETCH(QString, name);
        const QString file = installed(name);
        QVERIFY(!file.isEmpty());
        QVERIFY(!runToEnd(QStringLiteral("readelf"), {QStringLiteral("-d"), file}).isEmpty());
        for (const QString &path : runPaths(file))
            QVERIFY2(path.startsWith(QStringLiteral("$ORIGIN")), qPrintable(path));
    }

    void installedProgramStartsWithItsGuard()
    {
        QTemporaryDir root;
        QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("run"))));
        QFile::setPermissions(root.filePath(QStringLiteral("run")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("LD_LIBRARY_PATH"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), root.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.filePath(QStringLiteral("run")));
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("bm.runner.debug=true;bm.startup.debug=true"));
        QProcess program;
        QByteArray log;
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::MergedChannels);
        connect(&program, &QProcess::readyReadStandardOutput, this, [&] { log += program.readAllStandardOutput(); });
        program.start(m_prefix.filePath(QStringLiteral("bin/brenmoor")), {});
        const auto end = qScopeGuard([&] {
            program.kill();
            program.waitForFinished(5000);
        });
        QVERIFY2(QTest::qWaitFor([&] { return log.contains("first page drawn: LoginScreen"); }, 60000),
                 log.constData());
        const QString guard = m_prefix.filePath(QStringLiteral("bin/brenmoor-guard"));
        QVERIFY2(log.contains("process guard: " + QFile::encodeName(guard)), log.constData());
        QVERIFY2(!log.contains("not found"), log.constData());
        // The app library comes from the prefix, never from the build.
        const QByteArray maps = readFile(QStringLiteral("/proc/%1/maps").arg(program.processId()));
        QVERIFY2(maps.contains(QFile::encodeName(installed(QStringLiteral("libbrenmoor_app.so")))), maps.constData());
        QVERIFY2(!maps.contains(QFile::encodeName(m_build + QLatin1Char('/'))), maps.constData());
    }

    // The installed guard runs a program and ends as it did.
    void installedGuardRunsAProgram()
    {
        int code = -1;
        runToEnd(m_prefix.filePath(QStringLiteral("bin/brenmoor-guard")),
                 {QStringLiteral("--"), QStringLiteral("/bin/sh"), QStringLiteral("-c"), QStringLiteral("exit 3")},
                 &code);
        QCOMPARE(code, 3);
    }
};

QTEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"
