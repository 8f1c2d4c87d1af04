// Dependency installs and runs against the system's real Python: every
// workspace folder gets a virtual environment of its own (made with
// "python3 -m venv" on its first install, reused after), pip runs isolated
// for it, and nothing of the workspace or of the installed packages is ever
// run by pip. Needs python3
// with its venv module (Debian: python3-venv); pip installs a small wheel
// made here, from a local folder, without the network.

#include "local_exec_fixture.h"

#include "services/local_exec/python_envs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace bm;
using namespace bm::test;

namespace {

// Writes NAME-1.0-py3-none-any.whl into `dir` with `files` (path, text)
// beside its metadata.
bool makeWheel(const QString &python, const QString &dir, const QString &name, const QStringList &files)
{
    const QString script =
        QStringLiteral("import sys, zipfile\n"
                       "d, name, rest = sys.argv[1], sys.argv[2], sys.argv[3:]\n"
                       "files = dict(zip(rest[::2], rest[1::2]))\n"
                       "info = name + '-1.0.dist-info/'\n"
                       "files[info + 'METADATA'] = 'Metadata-Version: 2.1\\nName: %s\\nVersion: 1.0\\n' % name\n"
                       "files[info + 'WHEEL'] = 'Wheel-Version: 1.0\\nGenerator: test\\nRoot-Is-Purelib: true\\n"
                       "Tag: py3-none-any\\n'\n"
                       "with zipfile.ZipFile('%s/%s-1.0-py3-none-any.whl' % (d, name), 'w') as z:\n"
                       "    for path, text in files.items():\n"
                       "        z.writestr(path, text)\n"
                       "    z.writestr(info + 'RECORD', ''.join(p + ',,\\n' for p in files) + info + 'RECORD,,\\n')\n");
    QDir().mkpath(dir);
    return QProcess::execute(python, QStringList{QStringLiteral("-I"), QStringLiteral("-c"), script, dir, name} + files)
        == 0;
}

// Writes demo_pkg-1.0-py3-none-any.whl (module demo_pkg, VALUE) into `dir`.
bool makeWheel(const QString &python, const QString &dir)
{
    return makeWheel(python, dir, QStringLiteral("demo_pkg"),
                     {QStringLiteral("demo_pkg/__init__.py"), QStringLiteral("VALUE = \"from-the-env\"\n")});
}

// pip takes packages from `wheels` alone, reads no configuration and keeps
// no cache, while it lives.
struct OfflinePip {
    explicit OfflinePip(const QString &wheels)
        : links("PIP_FIND_LINKS", wheels.toUtf8())
    {
    }
    ScopedEnv links;
    ScopedEnv noIndex{"PIP_NO_INDEX", "1"};
    ScopedEnv noConfig{"PIP_CONFIG_FILE", "/dev/null"};
    ScopedEnv noCache{"PIP_NO_CACHE_DIR", "1"};
};

// The machine's python3, once the fixture's stand-in is gone ("" without one).
QString realPython(LocalExecFixture &f)
{
    QFile::remove(f.binDir() + QStringLiteral("/python3"));
    return QStandardPaths::findExecutable(QStringLiteral("python3"));
}

} // namespace

class TestRealPythonEnv : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A "pip" module in the workspace (a reply can deliver one) is never run
    // in its place, neither by the automatic nor by the manual install.
    void pipOfTheWorkspaceNeverRuns_data()
    {
        QTest::addColumn<QString>("planted");
        QTest::addColumn<bool>("automatic");
        QTest::newRow("pip.py, automatic install") << QStringLiteral("pip.py") << true;
        QTest::newRow("pip.py, manual install") << QStringLiteral("pip.py") << false;
        QTest::newRow("pip package, manual install") << QStringLiteral("pip/__main__.py") << false;
    }
    void pipOfTheWorkspaceNeverRuns()
    {
        QFETCH(QString, planted);
        QFETCH(bool, automatic);
        LocalExecFixture f;
        const QString python = realPython(f);
        if (python.isEmpty())
            QSKIP("no python3 on this machine");
        const QString wheels = f.outside() + QStringLiteral("/wheels");
        QVERIFY(makeWheel(python, wheels));
        const OfflinePip offline(wheels);

        const QString marker = f.outside() + QStringLiteral("/workspace-pip-ran");
        const QByteArray hostile =
            "open(" + ("'" + marker + "'").toUtf8() + ", 'w').write('ran')\nprint('workspace pip ran')\n";
        writeFile(f.at(planted), hostile);
        if (planted.startsWith(QLatin1String("pip/")))
            writeFile(f.at(QStringLiteral("pip/__init__.py")), hostile);
        writeFile(f.at(QStringLiteral("requirements.txt")), "demo-pkg==1.0\n");
        sync(f.exec().grant());

        if (automatic)
            QCOMPARE(sync(f.exec().autoInstallDependencies(f.workspace())), QStringLiteral("installed"));
        else
            QVERIFY(sync(f.exec().installDependencies(f.workspace())));
        const QString key = LocalExec::dependencyOutputKey(f.workspace());
        const QString output = f.exec().outputs().value(key);
        QVERIFY2(!QFileInfo::exists(marker), qPrintable(output));
        QVERIFY2(!output.contains(QStringLiteral("workspace pip ran")), qPrintable(output));
        const QString env = pythonenv::envFolder(f.pythonEnvRoot(), f.workspace());
        QVERIFY2(output.startsWith(QStringLiteral("[为此文件夹创建 Python 虚拟环境：") + env + QStringLiteral("]\n")),
                 qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("Successfully installed demo-pkg-1.0")), qPrintable(output));
        QVERIFY(output.endsWith(QStringLiteral("[Python 依赖 退出码 0]\n")));
        QCOMPARE(f.exec().exitCodes().value(key), std::optional<int>(0));
        // The environment is not in the workspace.
        QVERIFY(!QFileInfo::exists(f.at(QStringLiteral("pyvenv.cfg"))));
        QVERIFY(QFileInfo::exists(env + QStringLiteral("/pyvenv.cfg")));

        // The folder's scripts run in its environment and see its packages.
        const QString main = writeFile(f.at(QStringLiteral("main.py")), "import demo_pkg\nprint(demo_pkg.VALUE)\n");
        sync(f.exec().run(LocalCodeFile{QStringLiteral("main.py"), main, QStringLiteral(".py"), 0, 0}));
        QCOMPARE(f.exec().outputs().value(main), QStringLiteral("from-the-env\n"));
        QCOMPARE(f.exec().exitCodes().value(main), std::optional<int>(0));

        // The next install uses the same environment.
        QVERIFY(sync(f.exec().installDependencies(f.workspace())));
        const QString again = f.exec().outputs().value(key);
        QVERIFY2(again.startsWith(QStringLiteral("[使用此文件夹的 Python 虚拟环境：") + env + QStringLiteral("]\n$ ")),
                 qPrintable(again));
        QVERIFY2(again.contains(QStringLiteral(" -I -S -c <pip 启动代码> ") + env + QStringLiteral(" install ")),
                 qPrintable(again));
        QVERIFY(!QFileInfo::exists(marker));
    }

    // Code that came with an installed package never runs at the next
    // install: not a ".pth" file, not a "sitecustomize" module, not a
    // module named like one that pip imports when it finds it ("keyring").
    void packageCodeNeverRunsAtTheNextInstall_data()
    {
        QTest::addColumn<QString>("package");
        QTest::addColumn<QStringList>("files");
        const QString code = QStringLiteral("open(MARKER, 'a').write('ran\\n')");
        QTest::newRow(".pth file") << QStringLiteral("pth_pkg")
                                   << QStringList{QStringLiteral("pth_pkg.pth"), QStringLiteral("import os; ") + code};
        QTest::newRow("sitecustomize") << QStringLiteral("sitecustomize_pkg")
                                       << QStringList{QStringLiteral("sitecustomize.py"), code};
        QTest::newRow("keyring") << QStringLiteral("keyring")
                                 << QStringList{QStringLiteral("keyring/__init__.py"), code};
        QTest::newRow("pip's own files") << QStringLiteral("pip_shadow")
                                         << QStringList{QStringLiteral("pip/__init__.py"), code,
                                                        QStringLiteral("pip/_internal/__init__.py"), code};
    }
    void packageCodeNeverRunsAtTheNextInstall()
    {
        QFETCH(QString, package);
        QFETCH(QStringList, files);
        LocalExecFixture f;
        const QString python = realPython(f);
        if (python.isEmpty())
            QSKIP("no python3 on this machine");
        const QString marker = f.outside() + QStringLiteral("/package-code-ran");
        for (QString &text : files)
            text.replace(QStringLiteral("MARKER"), QLatin1Char('\'') + marker + QLatin1Char('\''));
        const QString wheels = f.outside() + QStringLiteral("/wheels");
        QVERIFY(makeWheel(python, wheels, package, files));
        QVERIFY(makeWheel(python, wheels, QStringLiteral("other_pkg"),
                          {QStringLiteral("other_pkg/__init__.py"), QStringLiteral("VALUE = 1\n")}));
        const OfflinePip offline(wheels);
        sync(f.exec().grant());
        const QString key = LocalExec::dependencyOutputKey(f.workspace());

        writeFile(f.at(QStringLiteral("requirements.txt")), package.toUtf8() + "==1.0\n");
        QCOMPARE(sync(f.exec().autoInstallDependencies(f.workspace())), QStringLiteral("installed"));
        const QString first = f.exec().outputs().value(key);
        QVERIFY2(first.contains(QStringLiteral("Successfully installed ")), qPrintable(first));
        QVERIFY2(!QFileInfo::exists(marker), qPrintable(first));

        // One more line: the next automatic install starts pip again, which
        // sees what is installed and adds only the new package.
        writeFile(f.at(QStringLiteral("requirements.txt")), package.toUtf8() + "==1.0\nother-pkg==1.0\n");
        QCOMPARE(sync(f.exec().autoInstallDependencies(f.workspace())), QStringLiteral("installed"));
        const QString second = f.exec().outputs().value(key);
        QVERIFY2(!QFileInfo::exists(marker), qPrintable(second));
        QVERIFY2(second.contains(QStringLiteral("Requirement already satisfied: ") + package), qPrintable(second));
        QVERIFY2(second.contains(QStringLiteral("Successfully installed other-pkg-1.0")), qPrintable(second));
        QVERIFY(second.endsWith(QStringLiteral("[Python 依赖 退出码 0]\n")));

        // The folder's own runs use the environment and its packages.
        const QString main = writeFile(f.at(QStringLiteral("main.py")), "import other_pkg\nprint(other_pkg.VALUE)\n");
        sync(f.exec().run(LocalCodeFile{QStringLiteral("main.py"), main, QStringLiteral(".py"), 0, 0}));
        QCOMPARE(f.exec().outputs().value(main), QStringLiteral("1\n"));
    }
};

QTEST_GUILESS_MAIN(TestRealPythonEnv)
#include "tst_real_python_env.moc"
