#include "local_exec_fixture.h"

#include "platform/child_process.h"
#include "support/fake_clock.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace bm;
using namespace bm::test;

namespace {

LocalCodeFile script(const QString &path, const QByteArray &body)
{
    writeFile(path, body);
    return LocalCodeFile{QFileInfo(path).fileName(), path, QLatin1Char('.') + QFileInfo(path).suffix().toLower(), 0, 0};
}

std::optional<int> exitCode(LocalExec &exec, const QString &key)
{
    return exec.exitCodes().value(key);
}

} // namespace

class TestRuns : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void runsCaptureOutputAndExitCode_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("output");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("python, both streams merged")
            << QStringLiteral("hello.py") << QByteArray("echo out; echo err >&2; echo 你好; exit 3")
            << QStringLiteral("out\nerr\n你好\n") << 3;
        QTest::newRow("node") << QStringLiteral("main.js") << QByteArray("printf ok") << QStringLiteral("ok") << 0;
        QTest::newRow("upper-case extension")
            << QStringLiteral("UP.PY") << QByteArray("echo up") << QStringLiteral("up\n") << 0;
        QTest::newRow("runs in the script's folder")
            << QStringLiteral("sub dir/where.py") << QByteArray("pwd") << QStringLiteral("@folder\n") << 0;
        QTest::newRow("no shell reads the path") << QStringLiteral("a;touch pwned $(touch pwned2).py")
                                                 << QByteArray("echo safe") << QStringLiteral("safe\n") << 0;
        QTest::newRow("keeps the last 20,000 characters")
            << QStringLiteral("long.py")
            << QByteArray("head -c 10000 /dev/zero | tr '\\0' a; head -c 20000 /dev/zero | tr '\\0' b")
            << QString(20000, QLatin1Char('b')) << 0;
        QTest::newRow("stdin reads nothing")
            << QStringLiteral("in.py") << QByteArray("read x; echo \"[$x]\"") << QStringLiteral("[]\n") << 0;
    }
    void runsCaptureOutputAndExitCode()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, body);
        QFETCH(QString, output);
        QFETCH(int, exitCode);
        LocalExecFixture f;
        sync(f.exec().grant());
        const LocalCodeFile file = script(f.at(name), body);
        QSignalSpy changed(&f.exec(), &LocalExec::changed);
        sync(f.exec().run(file));
        output.replace(QStringLiteral("@folder"), QFileInfo(file.path).absolutePath());
        QCOMPARE(f.exec().outputs().value(file.path), output);
        QCOMPARE(::exitCode(f.exec(), file.path), std::optional<int>(exitCode));
        QVERIFY(f.exec().running().isEmpty());
        QCOMPARE(f.exec().lastOutputKey(), std::optional<QString>(file.path));
        QVERIFY(changed.size() >= 2); // started, output, ended
        QVERIFY(!QFileInfo::exists(f.at(QStringLiteral("pwned"))));
        QVERIFY(!QFileInfo::exists(f.at(QStringLiteral("pwned2"))));
    }

    void runNeedsConsentAndAKnownType()
    {
        LocalExecFixture f;
        const LocalCodeFile py = script(f.at(QStringLiteral("a.py")), "echo hi");
        sync(f.exec().run(py));
        QVERIFY(f.exec().outputs().isEmpty());
        QVERIFY(f.exec().exitCodes().isEmpty());

        sync(f.exec().grant());
        const LocalCodeFile txt = script(f.at(QStringLiteral("notes.txt")), "x");
        sync(f.exec().run(txt));
        QCOMPARE(f.exec().outputs().value(txt.path), QStringLiteral("不支持的文件类型：.txt"));
        QVERIFY(f.exec().exitCodes().contains(txt.path));
        QCOMPARE(::exitCode(f.exec(), txt.path), std::nullopt);
        QVERIFY(f.exec().running().isEmpty());
        QCOMPARE(f.exec().lastOutputKey(), std::nullopt);
    }

    void programThatCannotStart_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("reason"); // "" for the system's
        QTest::newRow("batch file") << QStringLiteral("x.bat") << QStringLiteral("cmd") << QString();
        QTest::newRow("command file") << QStringLiteral("x.cmd") << QStringLiteral("cmd") << QString();
        QTest::newRow("PowerShell") << QStringLiteral("x.ps1") << QStringLiteral("powershell") << QString();
        QTest::newRow("node missing") << QStringLiteral("x.js") << QStringLiteral("node") << QString();
        QTest::newRow("batch path that cmd would read as commands")
            << QStringLiteral("a&calc %PATH%.bat") << QStringLiteral("cmd")
            << QStringLiteral("文件路径含有命令行特殊字符");
    }
    void programThatCannotStart()
    {
        QFETCH(QString, name);
        QFETCH(QString, program);
        QFETCH(QString, reason);
        LocalExecFixture f;
        sync(f.exec().grant());
        f.removeProgram(QStringLiteral("node"));
        const LocalCodeFile file = script(f.at(name), "echo never");
        sync(f.exec().run(file));
        const QString output = f.exec().outputs().value(file.path);
        QVERIFY2(output.startsWith(QStringLiteral("无法启动 ") + program + QStringLiteral("：")), qPrintable(output));
        if (reason.isEmpty())
            QVERIFY(output.size() > QStringLiteral("无法启动 ：").size() + program.size()); // the system's reason
        else
            QCOMPARE(output, QStringLiteral("无法启动 ") + program + QStringLiteral("：") + reason);
        QCOMPARE(::exitCode(f.exec(), file.path), std::nullopt);
        QVERIFY(f.exec().running().isEmpty());
    }

    void oneRunPerFileAtATime()
    {
        FakeClock clock;
        LocalExecFixture f;
        sync(f.exec().grant());
        const LocalCodeFile slow = script(f.at(QStringLiteral("slow.py")), "echo started; sleep 200");
        auto first = f.exec().run(slow);
        QTRY_VERIFY(f.exec().outputs().value(slow.path).contains(QStringLiteral("started")));
        QCOMPARE(f.exec().runningKeys(), QStringList{slow.path});
        sync(f.exec().run(slow)); // returns at once, changes nothing
        QCOMPARE(f.exec().outputs().value(slow.path), QStringLiteral("started\n"));
        // Another file runs beside it.
        const LocalCodeFile quick = script(f.at(QStringLiteral("quick.py")), "echo quick");
        sync(f.exec().run(quick));
        QCOMPARE(f.exec().outputs().value(quick.path), QStringLiteral("quick\n"));
        QCOMPARE(f.exec().lastOutputKey(), std::optional<QString>(quick.path));
        clock.advance(LocalExec::kRunLimitMs);
        sync(std::move(first));
        QVERIFY(f.exec().running().isEmpty());
    }

    void runOverTheLimitEndsWithItsChildren_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<qint64>("graceMs");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("script and child end on the request")
            << QByteArray("sleep 200 & echo $! > child.pid; echo started; wait") << qint64(0) << 143;
        QTest::newRow("child that ignores the request")
            << QByteArray("sh -c 'trap \"\" TERM; echo $$ > child.pid; sleep 200' & echo started; wait") << qint64(0)
            << 143;
        QTest::newRow("child that leaves the group and ignores the request") << QByteArray(
            "setsid sh -c 'trap \"\" TERM; echo $$ > child.pid; sleep 200' & sleep 200 & echo started; wait")
                                                                             << qint64(0) << 143;
        QTest::newRow("child that leaves the group of a script that ignores the request") << QByteArray(
            "trap '' TERM; setsid sh -c 'echo $$ > child.pid; exec sleep 200' & sleep 200 & echo started; "
            "wait; wait") << ChildProcess::kGraceMs << 137;
        QTest::newRow("script that ignores the request is killed after the grace")
            << QByteArray("trap '' TERM; sleep 200 & echo $! > child.pid; echo started; wait; wait")
            << ChildProcess::kGraceMs << 137;
    }
    void runOverTheLimitEndsWithItsChildren()
    {
        QFETCH(QByteArray, body);
        QFETCH(qint64, graceMs);
        QFETCH(int, exitCode);
        FakeClock clock;
        LocalExecFixture f;
        sync(f.exec().grant());
        const LocalCodeFile file = script(f.at(QStringLiteral("sleepy.py")), body);
        auto task = f.exec().run(file);
        QTRY_VERIFY(f.exec().outputs().value(file.path).contains(QStringLiteral("started")));
        QTRY_VERIFY(!readFile(f.at(QStringLiteral("child.pid"))).isEmpty());
        const qint64 child = readFile(f.at(QStringLiteral("child.pid"))).trimmed().toLongLong();
        QVERIFY(processAlive(child));

        clock.advance(LocalExec::kRunLimitMs - 1);
        QVERIFY(!f.exec().outputs().value(file.path).contains(QStringLiteral("超过")));
        clock.advance(1);
        QVERIFY(f.exec().outputs().value(file.path).endsWith(QStringLiteral("\n[超过 120 秒，已终止进程]")));
        if (graceMs > 0) {
            QCoreApplication::processEvents();
            QVERIFY(f.exec().running().contains(file.path)); // still there until the grace ends
            clock.advance(graceMs);
        }
        sync(std::move(task));
        QCOMPARE(::exitCode(f.exec(), file.path), std::optional<int>(exitCode));
        QVERIFY(f.exec().outputs().value(file.path).endsWith(QStringLiteral("\n[超过 120 秒，已终止进程]")));
        QTRY_VERIFY(!processAlive(child));
    }

    void runEndsAsItsProgramWithEveryProcessItStarted_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("leavesChild"); // writes child.pid
        QTest::newRow("exit 0") << QByteArray("exit 0") << 0 << false;
        QTest::newRow("exit 7") << QByteArray("exit 7") << 7 << false;
        QTest::newRow("exit 255") << QByteArray("exit 255") << 255 << false;
        QTest::newRow("killed") << QByteArray("kill -KILL $$") << 137 << false;
        QTest::newRow("terminated") << QByteArray("kill -TERM $$") << 143 << false;
        QTest::newRow("segmentation fault") << QByteArray("kill -SEGV $$") << 139 << false;
        QTest::newRow("abort") << QByteArray("kill -ABRT $$") << 134 << false;
        QTest::newRow("child in a new session") << QByteArray("setsid sh -c 'echo $$ > child.pid; exec sleep 60' &\n"
                                                              "until [ -s child.pid ]; do sleep 0.01; done; echo done")
                                                << 0 << true;
        QTest::newRow("child in a new session that ignores the request")
            << QByteArray("setsid sh -c 'trap \"\" TERM; echo $$ > child.pid; exec sleep 60' &\n"
                          "until [ -s child.pid ]; do sleep 0.01; done; exit 5")
            << 5 << true;
        QTest::newRow("orphan in a new session")
            << QByteArray("sh -c 'setsid sleep 60 & echo $! > child.pid'; exit 3") << 3 << true;
        QTest::newRow("child in a new session of a script that crashes")
            << QByteArray("setsid sleep 60 & echo $! > child.pid; kill -SEGV $$") << 139 << true;
    }
    void runEndsAsItsProgramWithEveryProcessItStarted()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, exitCode);
        QFETCH(bool, leavesChild);
        LocalExecFixture f;
        sync(f.exec().grant());
        const LocalCodeFile file = script(f.at(QStringLiteral("ends.py")), body);
        sync(f.exec().run(file));
        QCOMPARE(::exitCode(f.exec(), file.path), std::optional<int>(exitCode));
        QVERIFY(f.exec().running().isEmpty());
        if (leavesChild) {
            const qint64 child = readFile(f.at(QStringLiteral("child.pid"))).trimmed().toLongLong();
            QVERIFY(child > 1);
            QVERIFY2(!processAlive(child), "a process the run started outlived it");
        }
    }

    void guardEndsItsProcessesWhenTheAppDies()
    {
        LocalExecFixture f;
        const QString guard = ChildProcess::guardProgram();
        QVERIFY2(QFileInfo(guard).isExecutable(), qPrintable(guard));
        // A shell in the app's place: it starts the guard and is killed.
        QProcess app;
        app.setWorkingDirectory(f.workspace());
        app.start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"),
                   QStringLiteral("\"$0\" -- sh -c 'setsid sleep 60 & echo $! > child.pid; exec sleep 60' & "
                                  "echo $! > guard.pid; wait"),
                   guard});
        QVERIFY(app.waitForStarted());
        QTRY_VERIFY(!readFile(f.at(QStringLiteral("child.pid"))).isEmpty());
        const qint64 guardPid = readFile(f.at(QStringLiteral("guard.pid"))).trimmed().toLongLong();
        const qint64 child = readFile(f.at(QStringLiteral("child.pid"))).trimmed().toLongLong();
        QVERIFY(processAlive(guardPid));
        QVERIFY(processAlive(child));
        app.kill();
        QVERIFY(app.waitForFinished());
        QTRY_VERIFY(!processAlive(child));
        QTRY_VERIFY(!processAlive(guardPid));
    }

    void withoutTheGuardProgramsStillRun()
    {
        LocalExecFixture f;
        ChildProcess::setGuardProgram(f.outside() + QStringLiteral("/brenmoor-guard"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Process guard .* not found")));
        sync(f.exec().grant());
        const LocalCodeFile file = script(f.at(QStringLiteral("plain.py")), "echo plain; exit 4");
        sync(f.exec().run(file));
        QCOMPARE(f.exec().outputs().value(file.path), QStringLiteral("plain\n"));
        QCOMPARE(::exitCode(f.exec(), file.path), std::optional<int>(4));
    }

    void clearOutput()
    {
        LocalExecFixture f;
        sync(f.exec().grant());
        const LocalCodeFile a = script(f.at(QStringLiteral("a.py")), "echo a");
        const LocalCodeFile b = script(f.at(QStringLiteral("b.py")), "echo b");
        sync(f.exec().run(a));
        sync(f.exec().run(b));
        QSignalSpy changed(&f.exec(), &LocalExec::changed);
        f.exec().clearOutput(a.path);
        QCOMPARE(changed.size(), 1);
        QVERIFY(!f.exec().outputs().contains(a.path));
        QVERIFY(!f.exec().exitCodes().contains(a.path));
        QCOMPARE(f.exec().lastOutputKey(), std::optional<QString>(b.path)); // not the cleared key
        f.exec().clearOutput(b.path);
        QCOMPARE(f.exec().lastOutputKey(), std::nullopt);
        sync(f.exec().run(a));
        f.exec().clearOutput();
        QVERIFY(f.exec().outputs().isEmpty());
        QVERIFY(f.exec().exitCodes().isEmpty());
        QCOMPARE(f.exec().lastOutputKey(), std::nullopt);
    }

    void runnablePaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("runnable");
        QTest::newRow("py") << QStringLiteral("/a/b.py") << true;
        QTest::newRow("JS upper") << QStringLiteral("/a/B.JS") << true;
        QTest::newRow("bat") << QStringLiteral("x.bat") << true;
        QTest::newRow("cmd") << QStringLiteral("x.cmd") << true;
        QTest::newRow("ps1") << QStringLiteral("x.ps1") << true;
        QTest::newRow("html") << QStringLiteral("x.html") << false;
        QTest::newRow("no extension") << QStringLiteral("py") << false;
        QTest::newRow("sh") << QStringLiteral("x.sh") << false;
    }
    void runnablePaths()
    {
        QFETCH(QString, path);
        QFETCH(bool, runnable);
        QCOMPARE(LocalExec::isRunnablePath(path), runnable);
    }
};

QTEST_GUILESS_MAIN(TestRuns)
#include "tst_runs.moc"
