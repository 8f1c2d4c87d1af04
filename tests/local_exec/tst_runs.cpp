/*
 * Checks how LocalExec starts, limits and ends the programs it runs for code files. Typically a
 * script is written into the fixture's workspace, consent is granted, run() gets the file and
 * sync() waits; outputs(), exitCodes() and running() are then read by the file's path. Script
 * bodies are shell code even under .py and .js names. Scripts of the process tests write process
 * ids to a file named pids, and the test looks for those ids afterwards. Time limits pass by
 * advancing a FakeClock, and some tests start the guard program directly, without LocalExec.
 */
#include "local_exec_fixture.h"

#include "platform/child_process.h"
#include "support/fake_clock.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <unistd.h>

using namespace bm;
using namespace bm::test;

namespace {

// The extension is the last suffix in lower case with its dot, so "UP.PY" gives ".py". The last
// two fields are 0 whatever the body holds, so they tell nothing about the file written.
LocalCodeFile script(const QString &path, const QByteArray &body)
{
    writeFile(path, body);
    return LocalCodeFile{QFileInfo(path).fileName(), path, QLatin1Char('.') + QFileInfo(path).suffix().toLower(), 0, 0};
}

// A run may be a process namespace of its own, in which "$$" and "$!" are
// not the system's process ids; /proc/self/stat, read by the shell itself,
// is. "sh child.sh PROGRAM…" adds its id to the file "pids" of its folder
// and becomes the program; kRecordSelf adds the shell's own.
const QByteArray kRecordSelf = "read -r self rest < /proc/self/stat; echo \"$self\" >> pids\n";
void writeChildHelper(const LocalExecFixture &f)
{
    // exec keeps the process id, so the id written is the one the program then runs under: "sh
    // child.sh sleep 60" lists the shell's id, and sleep carries it on. Both files are named
    // without a folder, so the caller's working directory must be the workspace.
    writeFile(f.at(QStringLiteral("child.sh")), kRecordSelf + "exec \"$@\"\n");
}

// The process ids that "pids" lists (once it lists `count`).
QList<qint64> recordedPids(const LocalExecFixture &f, int count)
{
    // The file is read again from its start on each poll, so an early look at a half-filled list
    // leaves nothing behind. After ten seconds the list comes back as it is, maybe empty, without
    // an error; callers notice by its size or by value(0), which is 0 for an empty list.
    QList<qint64> pids;
    (void)QTest::qWaitFor(
        [&] {
            pids.clear();
            for (const QByteArray &line : readFile(f.at(QStringLiteral("pids"))).split('\n'))
                if (!line.trimmed().isEmpty())
                    pids << line.trimmed().toLongLong();
            return pids.size() >= count;
        },
        10000);
    return pids;
}

// After kRecordSelf: "$guards", the script's parent and the parent's
// parent when /proc names them brenmoor-guard (never the test itself).
const QByteArray kFindGuards = "guards=\n"
                               "parent=$(cut -d' ' -f4 /proc/$self/stat)\n"
                               "grandparent=$(cut -d' ' -f4 /proc/$parent/stat)\n"
                               "for p in $parent $grandparent; do\n"
                               "  [ \"$(cat /proc/$p/comm)\" = brenmoor-guard ] && guards=\"$guards $p\"\n"
                               "done\n";

// A program of the workspace: it leaves `marker` in the workspace.
void writeOwnProgram(const QString &path, const QString &marker)
{
    writeFile(path, "#!/bin/sh\necho pwned > '" + marker.toUtf8() + "'\n");
    // Without the execute bit a search of PATH would pass this file over, and a test that expects
    // no marker would pass for the wrong reason.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// An absent key and an entry without a code both come back as nullopt; a test that needs the
// difference also asks exitCodes().contains(). The :: in the calls reaches this function past
// local variables of the same name.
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
        // A shell given this path as text would split it at the semicolon and run both touch
        // commands. The script lies in the workspace itself, where the test looks for pwned and
        // pwned2.
        QTest::newRow("no shell reads the path") << QStringLiteral("a;touch pwned $(touch pwned2).py")
                                                 << QByteArray("echo safe") << QStringLiteral("safe\n") << 0;
        // 30,000 characters are written, 10,000 a's and then 20,000 b's. Keeping the last 20,000
        // leaves b's alone, with no mark for the part dropped.
        QTest::newRow("keeps the last 20,000 characters")
            << QStringLiteral("long.py")
            << QByteArray("head -c 10000 /dev/zero | tr '\\0' a; head -c 20000 /dev/zero | tr '\\0' b")
            << QString(20000, QLatin1Char('b')) << 0;
        // read meets the end of input at once and leaves x empty, so a script that asks for input
        // goes on instead of hanging until the limit.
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

    // Two ways a run comes to nothing: without consent no trace is left, while an unsupported type
    // leaves a message as its output and an entry in exitCodes() that holds no code.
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
        // Still unset although outputs() now has a text for this file: a refusal does not count as
        // the last output, while a finished run does.
        QCOMPARE(f.exec().lastOutputKey(), std::nullopt);
    }

    void programThatCannotStart_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("output"); // with "@reason" for the system's reason
        QTest::newRow("batch file") << QStringLiteral("x.bat") << QStringLiteral("未找到 cmd");
        QTest::newRow("command file") << QStringLiteral("x.cmd") << QStringLiteral("未找到 cmd");
        QTest::newRow("PowerShell") << QStringLiteral("x.ps1") << QStringLiteral("未找到 powershell");
        QTest::newRow("node missing") << QStringLiteral("x.js") << QStringLiteral("未找到 node");
        QTest::newRow("node that cannot be executed")
            << QStringLiteral("broken/x.js") << QStringLiteral("无法启动 node：@reason");
        // cmd is missing for this row too, yet the expected text is not the one for a missing
        // program: the path is checked before a missing cmd is reported. cmd would act on the &
        // and on %PATH%.
        QTest::newRow("batch path that cmd would read as commands")
            << QStringLiteral("a&calc %PATH%.bat") << QStringLiteral("无法启动 cmd：文件路径含有命令行特殊字符");
    }
    void programThatCannotStart()
    {
        QFETCH(QString, name);
        QFETCH(QString, output);
        LocalExecFixture f;
        sync(f.exec().grant());
        // Node goes for all rows. The broken/ row then gets a node that is found and has its
        // execute bit, so its failure comes from starting it and not from the search.
        f.removeProgram(QStringLiteral("node"));
        if (name.startsWith(QStringLiteral("broken/"))) {
            // Found, but its interpreter is not there.
            const QString node = writeFile(f.binDir() + QStringLiteral("/node"), "#!/nonexistent/sh\n");
            QFile::setPermissions(node, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // The folder's own programs are no stand-ins for missing ones.
        for (const QString &own : {QStringLiteral("node"), QStringLiteral("cmd"), QStringLiteral("powershell")})
            writeOwnProgram(f.at(own), f.at(QStringLiteral("marker")));
        // The dot and the empty entry after the last colon both mean the current folder in a PATH
        // search. A search that followed them from the workspace would find the programs just
        // written there and leave the marker.
        ScopedEnv path("PATH", ".:" + f.binDir().toUtf8() + ':');
        const LocalCodeFile file = script(f.at(name), "echo never");
        sync(f.exec().run(file));
        const QString got = f.exec().outputs().value(file.path);
        if (output.endsWith(QStringLiteral("@reason"))) {
            output.chop(int(qstrlen("@reason")));
            QVERIFY2(got.startsWith(output), qPrintable(got));
            QVERIFY2(got.size() > output.size() + 2, qPrintable(got)); // the system's reason
        } else {
            QCOMPARE(got, output);
        }
        QCOMPARE(::exitCode(f.exec(), file.path), std::nullopt);
        QVERIFY(f.exec().running().isEmpty());
        QVERIFY(!QFileInfo::exists(f.at(QStringLiteral("marker"))));
    }

    // A folder's own npm, node or python3 never runs in place of the real
    // one, whatever the search path says: not for a run, not for an install
    // (nor for what the real program then starts by name), and not where a
    // search path entry leads into the workspace by a link.
    void folderProgramsNeverRun_data()
    {
        QTest::addColumn<QByteArray>("entry"); // put first on PATH; "@ws" for the workspace
        QTest::addColumn<QString>("programs"); // the folder of the workspace's own programs
        QTest::addColumn<QString>("folder");   // where the scripts and manifests are
        QTest::newRow("empty entry") << QByteArray("") << QString() << QString();
        QTest::newRow("dot") << QByteArray(".") << QString() << QString();
        QTest::newRow("relative entry") << QByteArray("./node_modules/.bin") << QStringLiteral("node_modules/.bin")
                                        << QString();
        // A relative entry is taken from the working directory, which is the script's folder sub,
        // so the programs have to lie below sub for the entry to reach them.
        QTest::newRow("relative entry below the script's folder")
            << QByteArray("node_modules/.bin") << QStringLiteral("sub/node_modules/.bin") << QStringLiteral("sub");
        QTest::newRow("the workspace's absolute path") << QByteArray("@ws") << QString() << QString();
        QTest::newRow("a folder of the workspace above the script's")
            << QByteArray("@ws/tools") << QStringLiteral("tools") << QStringLiteral("sub");
        QTest::newRow("a link to the workspace") << QByteArray("@link") << QString() << QString();
    }
    void folderProgramsNeverRun()
    {
        QFETCH(QByteArray, entry);
        QFETCH(QString, programs);
        QFETCH(QString, folder);
        LocalExecFixture f;
        sync(f.exec().init());
        sync(f.exec().grant());
        // The row with tools depends on knowing the whole workspace: its script lies in sub, whose
        // path does not tell that tools belongs to the workspace as well.
        f.exec().setWorkspaceFolders({f.workspace()});
        const QString marker = f.at(QStringLiteral("marker"));
        const QString ownDir = programs.isEmpty() ? f.workspace() : f.at(programs);
        for (const QString &own : {QStringLiteral("npm"), QStringLiteral("node"), QStringLiteral("python3")})
            writeOwnProgram(ownDir + QLatin1Char('/') + own, marker);
        const QString link = f.outside() + QStringLiteral("/link");
        // The link lies outside the workspace, so the text of its path does not begin with the
        // workspace's; only resolving it shows where it leads.
        QVERIFY(QFile::link(f.workspace(), link));
        entry.replace("@ws", f.workspace().toUtf8()).replace("@link", link.toUtf8());
        // The real npm starts node by name, as npm's own "#!/usr/bin/env node" does.
        const QString npm = writeFile(f.binDir() + QStringLiteral("/npm"), "#!/bin/sh\nnode /dev/null\necho npm ran\n");
        QFile::setPermissions(npm, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The inner node is found by npm's own search, so it shows which PATH the child was given:
        // with the entry still on it, the workspace's node could run and leave the marker. The old
        // PATH must follow, as it leads to the npm just written to binDir.
        ScopedEnv path("PATH", entry + ':' + qgetenv("PATH"));

        const QString base = folder.isEmpty() ? f.workspace() : f.at(folder);
        const LocalCodeFile js = script(base + QStringLiteral("/main.js"), "echo js ran");
        sync(f.exec().run(js));
        QCOMPARE(f.exec().outputs().value(js.path), QStringLiteral("js ran\n"));
        const LocalCodeFile py = script(base + QStringLiteral("/main.py"), "echo py ran");
        sync(f.exec().run(py));
        QCOMPARE(f.exec().outputs().value(py.path), QStringLiteral("py ran\n"));
        writeFile(base + QStringLiteral("/package.json"), "{}");
        writeFile(base + QStringLiteral("/requirements.txt"), "requests\n");
        QVERIFY(sync(f.exec().installDependencies(base)));
        const QString installed = f.exec().outputs().value(LocalExec::dependencyOutputKey(base));
        QVERIFY2(installed.contains(QStringLiteral("npm ran\n")), qPrintable(installed));
        QVERIFY2(installed.contains(QStringLiteral("pip output\n")), qPrintable(installed));
        QVERIFY2(!QFileInfo::exists(marker), qPrintable(installed));
    }

    void oneRunPerFileAtATime()
    {
        // Made before the fixture and so destroyed after it: the clock is there for as long as the
        // fixture's LocalExec.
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
        // slow would sleep for 200 real seconds. Moving the fake clock by the whole limit ends it
        // early, so that sync() can return.
        clock.advance(LocalExec::kRunLimitMs);
        sync(std::move(first));
        QVERIFY(f.exec().running().isEmpty());
    }

    // Exit codes follow the shell's convention of 128 plus the signal number: 143 is 128 + 15 for
    // SIGTERM, 137 is 128 + 9 for SIGKILL. graceMs is 0 where the script itself ends on the
    // request, even if a child does not, and kGraceMs where the script ignores it.
    void runOverTheLimitEndsWithItsChildren_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<qint64>("graceMs");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("script and child end on the request")
            << QByteArray("sh child.sh sleep 200 & echo started; wait") << qint64(0) << 143;
        // An ignored signal stays ignored across exec, so the sleep that replaces the shell
        // ignores SIGTERM as well. The script itself ends on it, hence 143 with no grace to wait
        // for.
        QTest::newRow("child that ignores the request")
            << QByteArray("sh -c 'trap \"\" TERM; exec sh child.sh sleep 200' & echo started; wait") << qint64(0)
            << 143;
        // setsid puts the child in a session and process group of its own, where a signal sent to
        // the script's group does not arrive. The plain sleep beside it stays in the group.
        QTest::newRow("child that leaves the group and ignores the request")
            << QByteArray("setsid sh -c 'trap \"\" TERM; exec sh child.sh sleep 200' & sleep 200 & echo started; wait")
            << qint64(0) << 143;
        QTest::newRow("child that leaves the group of a script that ignores the request")
            << QByteArray("trap '' TERM; setsid sh child.sh sleep 200 & sleep 200 & echo started; wait; wait")
            << ChildProcess::kGraceMs << 137;
        QTest::newRow("script that ignores the request is killed after the grace")
            << QByteArray("trap '' TERM; sh child.sh sleep 200 & echo started; wait; wait") << ChildProcess::kGraceMs
            << 137;
        // Its guard, and the guard's parent, found through /proc and getppid().
        QTest::newRow("script that stops its guard and ignores the request")
            << QByteArray("trap '' TERM; setsid sh child.sh sleep 200 &\n" + kRecordSelf + kFindGuards
                          + "kill -STOP $PPID $guards 2>/dev/null\necho started; wait; wait")
            << ChildProcess::kGraceMs << 137;
    }
    // The row that stops the guard shows why the end of a run must not hang on the guard's answer:
    // a stopped process executes none of its code, and SIGSTOP can be neither caught nor ignored.
    void runOverTheLimitEndsWithItsChildren()
    {
        QFETCH(QByteArray, body);
        QFETCH(qint64, graceMs);
        QFETCH(int, exitCode);
        FakeClock clock;
        LocalExecFixture f;
        sync(f.exec().grant());
        writeChildHelper(f);
        const LocalCodeFile file = script(f.at(QStringLiteral("sleepy.py")), body);
        auto task = f.exec().run(file);
        QTRY_VERIFY(f.exec().outputs().value(file.path).contains(QStringLiteral("started")));
        // Taken before the limit passes, so that a child that never started cannot count as one
        // that was ended. In the row that stops the guard the first id may be the script's own,
        // which serves as well.
        const qint64 child = recordedPids(f, 1).value(0);
        QVERIFY(child > 1);
        QVERIFY(processAlive(child));

        // One millisecond short of the limit nothing may be reported. The next advance reaches the
        // limit exactly, and the message has to be there before the test waits for the end of the
        // run.
        clock.advance(LocalExec::kRunLimitMs - 1);
        QVERIFY(!f.exec().outputs().value(file.path).contains(QStringLiteral("超过")));
        clock.advance(1);
        QVERIFY(f.exec().outputs().value(file.path).endsWith(QStringLiteral("\n[超过 120 秒，已终止进程]")));
        if (graceMs > 0) {
            // Events already queued are handled first, so a run that had ended too early could
            // have left running() before the check.
            QCoreApplication::processEvents();
            QVERIFY(f.exec().running().contains(file.path)); // still there until the grace ends
            clock.advance(graceMs);
        }
        sync(std::move(task));
        QCOMPARE(::exitCode(f.exec(), file.path), std::optional<int>(exitCode));
        // Checked again after the end, as output added while the processes were ending would stand
        // behind the message.
        QVERIFY(f.exec().outputs().value(file.path).endsWith(QStringLiteral("\n[超过 120 秒，已终止进程]")));
        for (const qint64 pid : recordedPids(f, 1))
            QTRY_VERIFY2(!processAlive(pid), "a process of the run outlived it");
    }

    void runEndsAsItsProgramWithEveryProcessItStarted_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<int>("recorded"); // processes listed in "pids"
        QTest::newRow("exit 0") << QByteArray("exit 0") << 0 << 0;
        QTest::newRow("exit 7") << QByteArray("exit 7") << 7 << 0;
        QTest::newRow("exit 255") << QByteArray("exit 255") << 255 << 0;
        // $$ is the script's id as its own namespace counts, which is the number kill needs there.
        // The codes are again 128 plus the signal: 9 gives 137, 15 gives 143, 11 for SEGV gives
        // 139 and 6 for ABRT gives 134.
        QTest::newRow("killed") << QByteArray("kill -KILL $$") << 137 << 0;
        QTest::newRow("terminated") << QByteArray("kill -TERM $$") << 143 << 0;
        QTest::newRow("segmentation fault") << QByteArray("kill -SEGV $$") << 139 << 0;
        QTest::newRow("abort") << QByteArray("kill -ABRT $$") << 134 << 0;
        // Holds the script until the child has written its id. Otherwise the child might be ended
        // before it is recorded, and the count would be short.
        const QByteArray waitForOne = "until [ -s pids ]; do sleep 0.01; done\n";
        QTest::newRow("child in a new session")
            << QByteArray("setsid sh child.sh sleep 60 &\n" + waitForOne + "echo done") << 0 << 1;
        QTest::newRow("child in a new session that ignores the request")
            << QByteArray("setsid sh -c 'trap \"\" TERM; exec sh child.sh sleep 60' &\n" + waitForOne + "exit 5") << 5
            << 1;
        // The inner shell exits as soon as it has started the child, so neither the script's
        // process group nor the shell in between leads from the script to the child any more.
        QTest::newRow("orphan in a new session")
            << QByteArray("sh -c 'setsid sh child.sh sleep 60 &'\n" + waitForOne + "exit 3") << 3 << 1;
        QTest::newRow("fork-and-exit chain")
            << QByteArray("sh -c 'sh -c \"sh -c \\\"setsid sh child.sh sleep 60 &\\\" &\" &'\n" + waitForOne + "exit 0")
            << 0 << 1;
        QTest::newRow("child in a new session of a script that crashes")
            << QByteArray("setsid sh child.sh sleep 60 &\n" + waitForOne + "kill -SEGV $$") << 139 << 1;
        // A child, a child in a new session, then SIGKILL to its guard: its
        // parent, and the guard above that, found through getppid() and /proc;
        // the script itself ends.
        const QByteArray children = "sh child.sh sleep 60 & setsid sh child.sh sleep 60 &\n" + kRecordSelf
            + "until [ $(wc -l < pids) -ge 3 ]; do sleep 0.01; done\n" + kFindGuards;
        // children leaves three ids in pids: the child in the script's group, the one in a new
        // session and the script itself. The script signals its guard and then exits with 0, and
        // that code must still reach exitCodes().
        QTest::newRow("script that kills its guard")
            << QByteArray(children + "kill -KILL $PPID $guards 2>/dev/null\nexit 0") << 0 << 3;
        // "kill -KILL 0" signals the caller's whole process group, so the script dies by its own
        // command and the code is 128 + 9 = 137. The child in the new session is not in that group
        // and has to be ended by other means.
        QTest::newRow("script that kills its group") << QByteArray(children + "kill -KILL 0") << 137 << 3;
    }
    void runEndsAsItsProgramWithEveryProcessItStarted()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, exitCode);
        QFETCH(int, recorded);
        LocalExecFixture f;
        sync(f.exec().grant());
        writeChildHelper(f);
        const LocalCodeFile file = script(f.at(QStringLiteral("ends.py")), body);
        QElapsedTimer took;
        took.start();
        sync(f.exec().run(file));
        QCOMPARE(::exitCode(f.exec(), file.path), std::optional<int>(exitCode));
        QVERIFY(f.exec().running().isEmpty());
        // No fake clock here. The limit's message speaks of 120 seconds, so half is 60, as long as
        // the children sleep: a run that waited for them would fail here, just like one ended by
        // its limit.
        QVERIFY2(took.elapsed() < LocalExec::kRunLimitMs / 2, "the run ended by its limit");
        const QList<qint64> pids = recorded > 0 ? recordedPids(f, recorded) : QList<qint64>();
        QCOMPARE(pids.size(), recorded);
        for (const qint64 pid : pids) {
            QVERIFY(pid > 1);
            // Checked once, without the retry of runOverTheLimitEndsWithItsChildren: the processes
            // have to be gone by the time the run's task is done.
            QVERIFY2(!processAlive(pid), "a process the run started outlived it");
        }
    }

    void guardEndsItsProcessesWhenTheAppDies()
    {
        LocalExecFixture f;
        writeChildHelper(f);
        const QString guard = ChildProcess::guardProgram();
        QVERIFY2(QFileInfo(guard).isExecutable(), qPrintable(guard));
        // A shell in the app's place: it starts the guard and is killed.
        QProcess app;
        app.setWorkingDirectory(f.workspace());
        // With "sh -c" the first argument after the command text becomes $0, here the guard's
        // path. $! is the id of the guard, the last command started in the background, and this
        // shell runs outside the guard's namespace, so it is the system's id. wait keeps the shell
        // alive until it is killed.
        app.start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"),
                   QStringLiteral("\"$0\" -- /bin/sh -c 'setsid sh child.sh sleep 60 & exec sleep 60' & "
                                  "echo $! > guard.pid; wait"),
                   guard});
        QVERIFY(app.waitForStarted());
        const qint64 child = recordedPids(f, 1).value(0);
        QVERIFY(child > 1);
        const qint64 guardPid = readFile(f.at(QStringLiteral("guard.pid"))).trimmed().toLongLong();
        QVERIFY(processAlive(guardPid));
        QVERIFY(processAlive(child));
        // QProcess::kill() sends SIGKILL, so the shell has no chance to pass anything on; the
        // guard has to find out by itself that its parent is gone. Otherwise the child would sleep
        // on for the rest of its 60 seconds.
        app.kill();
        QVERIFY(app.waitForFinished());
        QTRY_VERIFY(!processAlive(child));
        QTRY_VERIFY(!processAlive(guardPid));
    }

    // Without privilege the guard makes the run's namespace inside a user
    // namespace of its own: a script that kills its guard there leaves
    // nothing behind either, and sees its own process ids. (As root the test
    // runs the guard as the user "nobody".)
    void guardIsolatesUnprivilegedRuns()
    {
        LocalExecFixture f; // the build's guard
        QStringList asUser;
        if (::geteuid() == 0) {
            if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
                QSKIP("no setpriv to run the guard without privilege");
            asUser = {QStringLiteral("setpriv"), QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                      QStringLiteral("--clear-groups")};
        }
        // The program and arguments of a command, run as that user.
        const auto start = [&](QProcess &process, const QStringList &command) {
            const QStringList all = asUser + command;
            process.start(all.first(), all.mid(1));
        };
        // Tries a user namespace with a process namespace, as the same user the guard will have. A
        // system that forbids this, or lacks unshare, makes the test skip instead of fail.
        QProcess probe;
        start(probe,
              {QStringLiteral("unshare"), QStringLiteral("-U"), QStringLiteral("-p"), QStringLiteral("-f"),
               QStringLiteral("true")});
        if (!probe.waitForFinished() || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
            QSKIP("the system makes no user namespaces here");

        QTemporaryDir dir;
        // The guard may run as another user, who has to create ownid in this folder and append to
        // pids, so both are opened to everybody. Qt's flags use one hexadecimal digit each for
        // owner, user, group and others.
        QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777));
        writeFile(dir.filePath(QStringLiteral("child.sh")), kRecordSelf + "exec \"$@\"\n");
        writeFile(dir.filePath(QStringLiteral("pids")), "");
        QFile::setPermissions(dir.filePath(QStringLiteral("pids")), QFileDevice::Permissions(0x6666));
        writeFile(dir.filePath(QStringLiteral("attack.sh")),
                  "echo $$ > ownid\nsh child.sh sleep 60 & setsid sh child.sh sleep 60 &\n" + kRecordSelf
                      + "until [ $(wc -l < pids) -ge 3 ]; do sleep 0.01; done\n" + kFindGuards
                      + "kill -KILL $PPID $guards 2>/dev/null\nexit 0\n");
        QProcess guard;
        guard.setProcessChannelMode(QProcess::MergedChannels);
        guard.setWorkingDirectory(dir.path());
        // The shell is given by its absolute path, as guardStartsOnlyAnAbsolutePath requires;
        // attack.sh is just an argument for the shell and is found through the working directory.
        start(guard,
              {ChildProcess::guardProgram(), QStringLiteral("--grace-ms=500"), QStringLiteral("--"),
               QStringLiteral("/bin/sh"), QStringLiteral("attack.sh")});
        QVERIFY(guard.waitForFinished(30000));
        QCOMPARE(guard.exitStatus(), QProcess::NormalExit);
        QVERIFY2(guard.exitCode() == 0, guard.readAll().constData());
        QList<qint64> pids;
        for (const QByteArray &line : readFile(dir.filePath(QStringLiteral("pids"))).split('\n'))
            if (!line.trimmed().isEmpty())
                pids << line.trimmed().toLongLong();
        QCOMPARE(pids.size(), 3);
        // The script's own id in its namespace is not the system's.
        QVERIFY(!pids.contains(readFile(dir.filePath(QStringLiteral("ownid"))).trimmed().toLongLong()));
        for (const qint64 pid : pids)
            QTRY_VERIFY2(!processAlive(pid), "a process of the run outlived it");
    }

    // The guard starts only what the app looked up.
    void guardStartsOnlyAnAbsolutePath()
    {
        LocalExecFixture f;
        QProcess guard;
        guard.setWorkingDirectory(f.workspace());
        writeOwnProgram(f.at(QStringLiteral("npm")), f.at(QStringLiteral("marker")));
        // Both the working directory and the leading empty entry of PATH lead to the workspace's
        // npm, so a guard that searched for the name would find it and leave the marker.
        ScopedEnv path("PATH", ":" + qgetenv("PATH"));
        guard.start(ChildProcess::guardProgram(), {QStringLiteral("--"), QStringLiteral("npm")});
        QVERIFY(guard.waitForFinished());
        QCOMPARE(guard.exitCode(), 127);
        QVERIFY2(guard.readAllStandardError().contains("cannot start npm"), "no report");
        QVERIFY(!QFileInfo::exists(f.at(QStringLiteral("marker"))));
    }

    void withoutTheGuardProgramsStillRun()
    {
        LocalExecFixture f;
        ChildProcess::setGuardProgram(f.outside() + QStringLiteral("/brenmoor-guard"));
        // The warning is required, not just tolerated: Qt Test fails a test whose ignoreMessage()
        // text never comes. It has to be announced before the run that gives it.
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
        // The entries of a went earlier, so no output is left that the last key could name.
        QCOMPARE(f.exec().lastOutputKey(), std::nullopt);
        sync(f.exec().run(a));
        f.exec().clearOutput();
        QVERIFY(f.exec().outputs().isEmpty());
        QVERIFY(f.exec().exitCodes().isEmpty());
        QCOMPARE(f.exec().lastOutputKey(), std::nullopt);
    }

    // The answer comes from the path's text: the files need not exist, and no fixture or consent
    // is involved. Case does not matter, and a name that merely reads py has no extension.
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
