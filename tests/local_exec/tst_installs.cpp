#include "local_exec_fixture.h"

#include "services/local_exec/python_envs.h"
#include "support/fake_clock.h"
#include "utils/json_reader.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace bm;
using namespace bm::test;

namespace {

// What the output shows before npm's own text in a manual install. Automatic installs add
// --ignore-scripts, so their expected text is built separately.
const QString kNpmLine = QStringLiteral("$ npm install --no-audit --no-fund\n");
const QString kPipArgs = QStringLiteral("-I -m pip install --disable-pip-version-check");
// The output of a Python plan, with "ENV" for the folder's environment.
const QString kMadeEnv = QStringLiteral("[为此文件夹创建 Python 虚拟环境：ENV]\n$ python3 -I -m venv --clear ENV\n"
                                        "[Python 虚拟环境 退出码 0]\n");
// Takes the place of kMadeEnv in the expected output once the folder's environment exists, because
// no creation command runs then.
const QString kUsedEnv = QStringLiteral("[使用此文件夹的 Python 虚拟环境：ENV]\n");
// pip for the environment: the system's python3 without "site" (-I -S),
// running the program that starts pip for ENV.
const QString kPipLine = QStringLiteral("$ python3 -I -S -c <pip 启动代码> ENV install --disable-pip-version-check -r "
                                        "requirements.txt\n");
// This and kPipCall are commands as the fake programs log them, so they have no leading "$ " and
// no line end. The log writes the start code as <pip>, while the output shown to the user writes
// it as <pip 启动代码>; the two forms are not interchangeable in comparisons.
const QString kVenvCall = QStringLiteral("python3 -I -m venv --clear ENV");
const QString kPipCall =
    QStringLiteral("python3 -I -S -c <pip> ENV install --disable-pip-version-check -r requirements.txt");

// Fills in the environment path, which depends on the fixture's temporary folders and so cannot be
// a constant. Every upper-case ENV in the text is replaced, so expected texts must not contain
// those letters for another reason.
QString withEnv(QString text, const LocalExecFixture &f, const QString &folder)
{
    return text.replace(QStringLiteral("ENV"), pythonenv::envFolder(f.pythonEnvRoot(), folder));
}
// Same replacement for a list of logged calls. The list is taken by value, so the shared constants
// and the test row keep their placeholder.
QStringList withEnv(QStringList texts, const LocalExecFixture &f, const QString &folder)
{
    for (QString &t : texts)
        t = withEnv(t, f, folder);
    return texts;
}

// Reads the install record as raw stored text rather than through LocalExec, which lets tests
// check what would survive a restart. A missing entry gives an empty string, so a contains() check
// on it is simply false.
QString signaturesText(TempPrefs &prefs)
{
    return prefs.fileContents().value(QStringLiteral("local_exec_dependency_installs_v1:anon")).toString();
}

} // namespace

// Each test function builds its own LocalExecFixture, and a function with a _data partner does so
// once per row. The manifests helper stands outside the slots section, which keeps Qt Test from
// running it as a test.
class TestInstalls : public QObject
{
    Q_OBJECT

    void manifests(const LocalExecFixture &f, bool node, bool python)
    {
        // The exact contents are relied on elsewhere: "{}" is two bytes, which the signature test
        // expects as the size, and "requests" is the one package name the automatic pip call must
        // list. A flag that is false leaves an existing file alone.
        if (node)
            writeFile(f.workspace() + QStringLiteral("/package.json"), "{}");
        if (python)
            writeFile(f.workspace() + QStringLiteral("/requirements.txt"), "requests\n");
    }

private Q_SLOTS:
    // Detecting manifests needs no consent: grant is not called here, yet plans and summary are
    // filled in. An unchanged folder without manifests gives an empty list and an empty summary.
    void plansAndSummary()
    {
        LocalExecFixture f;
        QVERIFY(f.exec().dependencyInstalls(f.workspace()).isEmpty());
        QCOMPARE(f.exec().dependencyInstallSummary(f.workspace()), QString());
        QDir(f.workspace()).mkdir(QStringLiteral("package.json")); // a folder is no manifest
        // An empty requirements.txt still counts as a manifest, so exactly one plan is expected
        // while package.json is a folder.
        writeFile(f.workspace() + QStringLiteral("/requirements.txt"), "");
        QCOMPARE(f.exec().dependencyInstalls(f.workspace()).size(), 1);
        // The folder has to go before manifests() can write a file under the same name.
        QDir(f.workspace()).rmdir(QStringLiteral("package.json"));
        manifests(f, true, true);
        // Plans come in a fixed order, Node.js before Python. The later tests depend on it, since
        // a failing npm must keep pip from starting.
        const QList<LocalDependencyInstall> plans = f.exec().dependencyInstalls(f.workspace());
        QCOMPARE(plans.size(), 2);
        QCOMPARE(plans[0].label, QStringLiteral("Node.js 依赖"));
        QCOMPARE(plans[0].manifestPath, f.workspace() + QStringLiteral("/package.json"));
        QCOMPARE(plans[1].label, QStringLiteral("Python 依赖"));
        QCOMPARE(plans[1].manifestPath, f.workspace() + QStringLiteral("/requirements.txt"));
        // The commands as they will run: the environment is made first.
        QCOMPARE(f.exec().dependencyInstallSummary(f.workspace()),
                 withEnv(QStringLiteral("package.json：npm install --no-audit --no-fund；requirements.txt：先创建 "
                                        "Python 虚拟环境（python3 -I -m venv --clear ENV），再运行 python3 -I -S -c "
                                        "<pip 启动代码> ENV install --disable-pip-version-check -r requirements.txt"),
                         f, f.workspace()));
        // A trailing slash does not change the key, so both spellings of a folder share one output
        // and one install record.
        QCOMPARE(LocalExec::dependencyOutputKey(f.workspace() + QStringLiteral("/")),
                 QStringLiteral("__dependencies__") + f.workspace());
    }

    // One row per way a two-manifest install can end. The expected exit code is that of the last
    // step that ran: 0 when both pass, 1 when npm stops the install, 2 when pip fails after npm
    // gave 0.
    void manualInstall_data()
    {
        QTest::addColumn<int>("npmExit");
        QTest::addColumn<int>("pipExit");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("output");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("calls");
        const QString npmOut = kNpmLine + QStringLiteral("npm output\n");
        const QString pipOut = kMadeEnv + kPipLine + QStringLiteral("pip output\n");
        const QString npmCall = QStringLiteral("npm install --no-audit --no-fund");
        const QString pipCall = kPipCall;
        QTest::newRow("both succeed") << 0 << 0 << true
                                      << npmOut + QStringLiteral("[Node.js 依赖 退出码 0]\n") + pipOut
                + QStringLiteral("[Python 依赖 退出码 0]\n")
                                      << 0 << QStringList{npmCall, kVenvCall, pipCall};
        // The output ends right after npm's exit line, and neither the environment nor pip appears
        // among the calls: a failed plan ends the whole install before the next one prepares
        // anything.
        QTest::newRow("npm fails, pip never runs")
            << 1 << 0 << false << npmOut + QStringLiteral("[Node.js 依赖 退出码 1]\n") << 1 << QStringList{npmCall};
        QTest::newRow("pip fails") << 0 << 2 << false
                                   << npmOut + QStringLiteral("[Node.js 依赖 退出码 0]\n") + pipOut
                + QStringLiteral("[Python 依赖 退出码 2]\n")
                                   << 2 << QStringList{npmCall, kVenvCall, pipCall};
    }
    void manualInstall()
    {
        QFETCH(int, npmExit);
        QFETCH(int, pipExit);
        QFETCH(bool, ok);
        QFETCH(QString, output);
        QFETCH(int, exitCode);
        QFETCH(QStringList, calls);
        LocalExecFixture f;
        // The fake programs take their exit codes from these variables, so they must be set before
        // the install starts. Being declared after the fixture, they are also restored before it
        // is destroyed.
        ScopedEnv npm("BM_FAKE_NPM_EXIT", QByteArray::number(npmExit));
        ScopedEnv pip("BM_FAKE_PIP_EXIT", QByteArray::number(pipExit));
        manifests(f, true, true);
        // Without consent the manual install returns false and leaves no output entry, not even an
        // empty one. The same call after grant() gives the row's result.
        QVERIFY(!sync(f.exec().installDependencies(f.workspace()))); // no consent yet
        QVERIFY(f.exec().outputs().isEmpty());
        sync(f.exec().grant());
        QCOMPARE(sync(f.exec().installDependencies(f.workspace())), ok);
        const QString key = LocalExec::dependencyOutputKey(f.workspace());
        QCOMPARE(f.exec().outputs().value(key), withEnv(output, f, f.workspace()));
        // The map holds an optional number, as a program that could not be started has no exit
        // code. Here each step did start, so a real number is expected.
        QCOMPARE(f.exec().exitCodes().value(key), std::optional<int>(exitCode));
        QCOMPARE(f.exec().lastOutputKey(), std::optional<QString>(key));
        QVERIFY(f.exec().running().isEmpty());
        QCOMPARE(f.loggedCalls(), withEnv(calls, f, f.workspace()));
        // Only a successful install records the manifests.
        QCOMPARE(signaturesText(f.prefs()).contains(key), ok);
    }

    // Two ways an install ends without running anything. With no manifest it returns false and
    // leaves no output; with npm missing it returns false too but explains why in the output.
    void installWithoutManifestsOrProgram()
    {
        LocalExecFixture f;
        sync(f.exec().grant());
        QVERIFY(!sync(f.exec().installDependencies(f.workspace())));
        QVERIFY(f.exec().outputs().isEmpty());

        manifests(f, true, true);
        f.removeProgram(QStringLiteral("npm"));
        QVERIFY(!sync(f.exec().installDependencies(f.workspace())));
        const QString key = LocalExec::dependencyOutputKey(f.workspace());
        const QString output = f.exec().outputs().value(key);
        QVERIFY2(output.startsWith(kNpmLine + QStringLiteral("未找到 npm")), qPrintable(output));
        // A missing program stops the install like a failing one: the requirements.txt beside
        // package.json gets no environment and no pip.
        QVERIFY(!output.contains(QStringLiteral("python3")));
        // Both checks are needed. value() also gives nullopt for a key that is absent, so
        // contains() proves that the run was recorded as ended without an exit code.
        QVERIFY(f.exec().exitCodes().contains(key));
        QCOMPARE(f.exec().exitCodes().value(key), std::nullopt);
        QVERIFY(f.loggedCalls().isEmpty());
    }

    void installOverTheLimitStops()
    {
        // Declared first, the fake clock is in place before the fixture is built and outlives it,
        // so the ten-minute limit can pass without real waiting.
        FakeClock clock;
        LocalExecFixture f;
        ScopedEnv sleep("BM_FAKE_NPM_SLEEP", "700");
        manifests(f, true, true);
        sync(f.exec().grant());
        // The task is kept rather than awaited, because the test has to act while npm is still
        // running.
        auto task = f.exec().installDependencies(f.workspace());
        const QString key = LocalExec::dependencyOutputKey(f.workspace());
        // Waiting for npm's first output proves the process is running and its text has been
        // collected. Moving the clock earlier could end the install before "npm output" arrived,
        // and the exact comparison below would fail.
        QTRY_VERIFY(f.exec().outputs().value(key).contains(QStringLiteral("npm output")));
        // A second install of the same folder is refused while one runs.
        QVERIFY(!sync(f.exec().installDependencies(f.workspace())));
        // Moves the fake time by the whole limit at once. The install that was started first then
        // has to end as failed, with the notice about the limit placed between npm's text and its
        // exit line.
        clock.advance(LocalExec::kInstallLimitMs);
        QVERIFY(!sync(std::move(task)));
        QCOMPARE(f.exec().outputs().value(key),
                 kNpmLine
                     + QStringLiteral("npm output\n\n[超过 10 分钟，已终止安装]"
                                      "[Node.js 依赖 退出码 143]\n"));
        QCOMPARE(f.exec().exitCodes().value(key), std::optional<int>(143));
        QCOMPARE(f.loggedCalls().size(), 1); // pip never ran
    }

    // Follows one folder through the results of an automatic install: unauthorized, none,
    // installed, skipped and failed. The steps build on each other, since each call is judged
    // against the manifests recorded by the one before.
    void automaticInstall()
    {
        LocalExecFixture f;
        manifests(f, true, true);
        // Consent is looked at first: the folder has manifests, yet the answer is "unauthorized".
        // After the grant, a folder without manifests gives "none".
        QCOMPARE(sync(f.exec().autoInstallDependencies(f.workspace())), QStringLiteral("unauthorized"));
        sync(f.exec().grant());
        QCOMPARE(sync(f.exec().autoInstallDependencies(f.outside())), QStringLiteral("none"));
        QCOMPARE(sync(f.exec().autoInstallDependencies(f.workspace())), QStringLiteral("installed"));
        // Package scripts stay off when nobody asked for the install.
        QCOMPARE(f.loggedCalls(),
                 withEnv(QStringList{QStringLiteral("npm install --no-audit --no-fund --ignore-scripts"), kVenvCall,
                                     QStringLiteral("python3 -I -S -c <pip> ENV install --disable-pip-version-check "
                                                    "--only-binary=:all: -- requests")},
                         f, f.workspace()));
        // Nothing changed since the recorded install, so nothing starts. The log stays at three
        // calls: npm, making the environment, and pip.
        QCOMPARE(sync(f.exec().autoInstallDependencies(f.workspace())), QStringLiteral("skipped"));
        QCOMPARE(f.loggedCalls().size(), 3);

        // A changed manifest installs again; a failure is not retried
        // automatically until the next change.
        ScopedEnv npm("BM_FAKE_NPM_EXIT", "1");
        // New contents change the recorded state of package.json, so npm runs again and now exits
        // with 1. The failed attempt is remembered as well, which is why the next automatic call
        // is skipped instead of failing again.
        writeFile(f.workspace() + QStringLiteral("/package.json"), "{\"dependencies\":{}}");
        QCOMPARE(sync(f.exec().autoInstallDependencies(f.workspace())), QStringLiteral("failed"));
        QCOMPARE(sync(f.exec().autoInstallDependencies(f.workspace())), QStringLiteral("skipped"));
        // The manual install stays available and runs scripts as asked.
        QVERIFY(!sync(f.exec().installDependencies(f.workspace())));
        // The last logged call has no --ignore-scripts, which tells the manual run apart from the
        // automatic one before it.
        QCOMPARE(f.loggedCalls().last(), QStringLiteral("npm install --no-audit --no-fund"));
    }

    // A requirements file that asks pip for more than packages of the index
    // is left to the manual install: nothing of it runs automatically and the
    // output names its lines.
    void automaticInstallLeavesUnusualRequirementsToTheUser_data()
    {
        QTest::addColumn<bool>("node");
        QTest::addColumn<QByteArray>("requirements");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("output");
        const QString notice =
            QStringLiteral("[requirements.txt 未自动安装：以下行不是软件包索引中的包名（选项、本地路径或"
                           "网址），请检查后手动安装]\n");
        const QString npmCall = QStringLiteral("npm install --no-audit --no-fund --ignore-scripts");
        // One unusual line holds back the whole file. "requests" alone would be installable, but
        // no call is expected, and the notice names just the second line, indented by two blanks.
        QTest::newRow("source builds back on") << false << QByteArray("requests\n--no-binary :all:\n") << QStringList()
                                               << notice + QStringLiteral("  --no-binary :all:\n");
        // The two manifests are judged separately: npm still runs and succeeds, then the notice
        // follows its output. "flask" is an ordinary package name and so is not listed, although
        // it is not installed either.
        QTest::newRow("path and url beside a node manifest")
            << true << QByteArray("./vendor/pkg\nflask\npkg @ https://example.invalid/p.whl\n") << QStringList{npmCall}
            << QStringLiteral("$ ") + npmCall + QStringLiteral("\nnpm output\n[Node.js 依赖 退出码 0]\n") + notice
                + QStringLiteral("  ./vendor/pkg\n  pkg @ https://example.invalid/p.whl\n");
    }
    void automaticInstallLeavesUnusualRequirementsToTheUser()
    {
        QFETCH(bool, node);
        QFETCH(QByteArray, requirements);
        QFETCH(QStringList, calls);
        QFETCH(QString, output);
        LocalExecFixture f;
        if (node)
            writeFile(f.workspace() + QStringLiteral("/package.json"), "{}");
        writeFile(f.workspace() + QStringLiteral("/requirements.txt"), requirements);
        sync(f.exec().grant());
        // A held-back requirements file makes the result "failed" even in the row where npm
        // succeeded, so the caller does not take the folder's dependencies as installed.
        QCOMPARE(sync(f.exec().autoInstallDependencies(f.workspace())), QStringLiteral("failed"));
        QCOMPARE(f.loggedCalls(), calls);
        const QString key = LocalExec::dependencyOutputKey(f.workspace());
        QCOMPARE(f.exec().outputs().value(key), output);
        // Not tried again automatically; the manual install runs the file.
        QCOMPARE(sync(f.exec().autoInstallDependencies(f.workspace())), QStringLiteral("skipped"));
        // The manual install passes the file itself with -r, so pip also acts on the lines the
        // automatic install left out.
        QVERIFY(sync(f.exec().installDependencies(f.workspace())));
        QCOMPARE(f.loggedCalls().last(), withEnv(kPipCall, f, f.workspace()));
    }

    // An automatic call meeting a running install of the same folder returns at once with
    // "skipped"; it neither waits nor starts a second npm.
    void automaticCallDuringAnInstallIsSkipped()
    {
        FakeClock clock;
        LocalExecFixture f;
        ScopedEnv sleep("BM_FAKE_NPM_SLEEP", "700");
        manifests(f, true, false);
        sync(f.exec().grant());
        auto first = f.exec().autoInstallDependencies(f.workspace());
        const QString key = LocalExec::dependencyOutputKey(f.workspace());
        // The second call must come after the first is listed as running, otherwise the test would
        // not exercise the overlap.
        QTRY_VERIFY(f.exec().running().contains(key));
        QCOMPARE(sync(f.exec().autoInstallDependencies(f.workspace())), QStringLiteral("skipped"));
        // Ends the sleeping npm through the time limit, so the first task finishes with "failed"
        // and no process is left behind by the test.
        clock.advance(LocalExec::kInstallLimitMs);
        QCOMPARE(sync(std::move(first)), QStringLiteral("failed"));
    }

    // Checks how an install is recorded, as a folder key with a signature of its manifests, and
    // that at most 80 folders are kept. The one dropped is the one added first, not the first by
    // name.
    void signatureFormatAndTheEightyLimit()
    {
        LocalExecFixture f;
        // 80 folders recorded, in an order that is not alphabetical.
        OrderedJsonWriter stored;
        // Adds f80 down to f1, so the oldest entry is f80. Sorted by name, f1 would come first,
        // which lets the test tell the two orders apart.
        for (int i = 80; i >= 1; --i)
            stored.add(QStringLiteral("__dependencies__/f%1").arg(i), QStringLiteral("s%1").arg(i));
        // The record is stored as JSON text inside a string. A nested QJsonObject would sort its
        // keys, and the order that decides which folder is dropped would be lost.
        f.prefs().reopenWith(QJsonDocument(QJsonObject{{QStringLiteral("local_exec_dependency_installs_v1:anon"),
                                                        QString::fromUtf8(stored.toJson())}})
                                 .toJson());
        manifests(f, true, true);
        sync(f.exec().grant());
        QVERIFY(sync(f.exec().installDependencies(f.workspace())));

        const QList<std::pair<QString, QString>> sigs = f.exec().installSignatures();
        // The workspace is the 81st folder, so f80 goes: the count stays at 80, f79 is now first
        // and the new key is last.
        QCOMPARE(sigs.size(), 80);
        QCOMPARE(sigs.first().first, QStringLiteral("__dependencies__/f79")); // the first added went
        const QString key = LocalExec::dependencyOutputKey(f.workspace());
        QCOMPARE(sigs.last().first, key);
        // A signature has one part per manifest, joined by "|", each made of path, modification
        // time and size, separated by colons. package.json holds "{}", hence the ending ":2".
        const QStringList parts = sigs.last().second.split(QLatin1Char('|'));
        QCOMPARE(parts.size(), 2);
        const auto st = QFileInfo(f.workspace() + QStringLiteral("/package.json"));
        QVERIFY(parts[0].startsWith(f.workspace() + QStringLiteral("/package.json:")));
        QVERIFY(parts[0].endsWith(QStringLiteral(":2")));
        // Field 1 is the time in microseconds, while Qt reports milliseconds, so it is divided by
        // 1000: 1700000000123456 becomes 1700000000123. Taking the field by position relies on the
        // workspace path having no colon.
        const qint64 micros = parts[0].section(QLatin1Char(':'), 1, 1).toLongLong();
        QCOMPARE(micros / 1000, st.lastModified().toMSecsSinceEpoch());
        QVERIFY(parts[1].startsWith(f.workspace() + QStringLiteral("/requirements.txt:")));

        // The stored text keeps that order, so a restart drops the right one.
        const QString text = signaturesText(f.prefs());
        // The closing quote in the second search text keeps it from matching f10 to f19.
        QVERIFY(text.indexOf(QStringLiteral("f79")) < text.indexOf(QStringLiteral("f1\"")));
        QVERIFY(!text.contains(QStringLiteral("\"__dependencies__/f80\"")));
        // Updating a folder keeps its place.
        writeFile(f.workspace() + QStringLiteral("/requirements.txt"), "numpy\n");
        // The new contents give the same folder a new signature. Had this counted as an 81st
        // entry, f79 would have been dropped, so finding it still first shows that the entry was
        // updated.
        QVERIFY(sync(f.exec().installDependencies(f.workspace())));
        QCOMPARE(f.exec().installSignatures().last().first, key);
        QCOMPARE(f.exec().installSignatures().first().first, QStringLiteral("__dependencies__/f79"));
    }

    // pip is given the package names read from requirements.txt as
    // arguments, never the file: what it reads there cannot differ from what
    // was checked. Lines hidden behind a comment from a reader that splits
    // only at CR/LF, or by a comment ending in a backslash, are found and
    // left to the user.
    void automaticPipGetsOnlyTheCheckedNames_data()
    {
        QTest::addColumn<QByteArray>("requirements");
        QTest::addColumn<QString>("pipArgs"); // "" when pip must not run
        QTest::addColumn<QString>("heldBack");
        // A comment goes together with the blanks before it, and a backslash joins two lines.
        // "numpy " and "  >=1.26" become one name with three blanks inside, which is passed on as
        // a single argument.
        QTest::newRow("plain names") << QByteArray("requests==2.31  # http\nnumpy \\\n  >=1.26\n")
                                     << QStringLiteral("requests==2.31 numpy   >=1.26") << QString();
        QTest::newRow("form feed hides an index")
            << QByteArray("# pinned\f--index-url https://evil.invalid/simple\n") << QString()
            << QStringLiteral("--index-url https://evil.invalid/simple");
        QTest::newRow("vertical tab hides an extra index")
            << QByteArray("# pinned\v--extra-index-url https://evil.invalid/simple\n") << QString()
            << QStringLiteral("--extra-index-url https://evil.invalid/simple");
        QTest::newRow("file separator hides a nested file")
            << QByteArray("# pinned\x1c-r other.txt\n") << QString() << QStringLiteral("-r other.txt");
        QTest::newRow("group separator hides an editable")
            << QByteArray("# pinned\x1d-e git+https://evil.invalid/x.git#egg=x") << QString()
            << QStringLiteral("-e git+https://evil.invalid/x.git#egg=x");
        QTest::newRow("record separator") << QByteArray("# pinned\x1e--index-url=https://evil.invalid/") << QString()
                                          << QStringLiteral("--index-url=https://evil.invalid/");
        QTest::newRow("next line U+0085")
            << QByteArray("# pinned\xC2\x85-r other.txt") << QString() << QStringLiteral("-r other.txt");
        QTest::newRow("line separator U+2028") << QByteArray("# pinned\xE2\x80\xA8-e git+https://evil.invalid/x.git")
                                               << QString() << QStringLiteral("-e git+https://evil.invalid/x.git");
        QTest::newRow("paragraph separator U+2029")
            << QByteArray("# pinned\xE2\x80\xA9--extra-index-url https://evil.invalid/") << QString()
            << QStringLiteral("--extra-index-url https://evil.invalid/");
        // A line that is wholly a comment is not continued by its backslash, so the "-e" line
        // counts on its own and is held back. "requests" is then not installed either.
        QTest::newRow("comment ending in a backslash")
            << QByteArray("# pinned below \\\n-e git+https://evil.invalid/x.git#egg=x\nrequests\n") << QString()
            << QStringLiteral("-e git+https://evil.invalid/x.git#egg=x");
        QTest::newRow("comment line inside a continuation")
            << QByteArray("numpy \\\n  # why \\\n--index-url https://evil.invalid/\n") << QString()
            << QStringLiteral("--index-url https://evil.invalid/");
        // Here the comment follows a name, so the lines are joined first and the comment then
        // swallows the "-e" text: "requests # note -e ..." leaves "requests". Nothing is held back
        // and both names are installed.
        QTest::newRow("trailing comment continued, as pip reads it")
            << QByteArray("requests # note \\\n-e git+https://evil.invalid/x.git\nflask\n")
            << QStringLiteral("requests flask") << QString();
        // The length of 10 is given because the text contains zero bytes; without it the array
        // would end at the first one. The byte 0xFF cannot occur in UTF-8, so the file is turned
        // down as a whole.
        QTest::newRow("utf-16 text") << QByteArray("\xFF\xFEr\0e\0q\0\n\0", 10) << QString()
                                     << QStringLiteral("文件不是 UTF-8 文本");
        // These bytes are plain ASCII, but the coding line asks for them to be read in another
        // encoding, where they could mean different text. The declaration alone is enough to hold
        // the file back.
        QTest::newRow("declared utf-7") << QByteArray("# coding: utf-7\nrequests+AAo--r other.txt\n") << QString()
                                        << QStringLiteral("文件不是 UTF-8 文本");
    }
    void automaticPipGetsOnlyTheCheckedNames()
    {
        QFETCH(QByteArray, requirements);
        QFETCH(QString, pipArgs);
        QFETCH(QString, heldBack);
        LocalExecFixture f;
        writeFile(f.workspace() + QStringLiteral("/requirements.txt"), requirements);
        sync(f.exec().grant());
        const QString result = sync(f.exec().autoInstallDependencies(f.workspace()));
        const QString output = f.exec().outputs().value(LocalExec::dependencyOutputKey(f.workspace()));
        QStringList pipCalls;
        // Keeps the pip calls and leaves out the one that makes the environment, which has no "-c
        // <pip>".
        for (const QString &call : f.loggedCalls()) {
            if (call.contains(QStringLiteral(" -c <pip> ")))
                pipCalls << call;
        }
        if (pipArgs.isEmpty()) {
            QCOMPARE(result, QStringLiteral("failed"));
            QVERIFY2(pipCalls.isEmpty(), qPrintable(pipCalls.join(QLatin1Char('\n'))));
            QVERIFY2(output.contains(QStringLiteral("requirements.txt 未自动安装")), qPrintable(output));
            QVERIFY2(output.contains(heldBack), qPrintable(output));
        } else {
            QCOMPARE(result, QStringLiteral("installed"));
            // One argument per name (the fake logs them joined by blanks).
            QCOMPARE(
                pipCalls,
                withEnv(QStringList{QStringLiteral("python3 -I -S -c <pip> ENV install --disable-pip-version-check "
                                                   "--only-binary=:all: -- ")
                                    + pipArgs},
                        f, f.workspace()));
        }
        // Holds for both outcomes: even when pip runs, the shown command lists the names and does
        // not point to the file.
        QVERIFY(!output.contains(QStringLiteral(" -r requirements.txt")));
    }

    // A file with only comments and blank lines counts as installed, not failed. Not even the
    // environment is made, so the call log stays empty and the output says why.
    void requirementsWithoutPackagesRunNoPip()
    {
        LocalExecFixture f;
        writeFile(f.workspace() + QStringLiteral("/requirements.txt"), "# nothing yet\n\n");
        sync(f.exec().grant());
        QCOMPARE(sync(f.exec().autoInstallDependencies(f.workspace())), QStringLiteral("installed"));
        QVERIFY(f.loggedCalls().isEmpty());
        QCOMPARE(f.exec().outputs().value(LocalExec::dependencyOutputKey(f.workspace())),
                 QStringLiteral("[requirements.txt 没有列出软件包，未运行 pip]\n"));
    }

    // npm settings files can name programs npm starts even without package
    // scripts (git=, shell=) or another registry: an automatic install does
    // not run npm where one applies, and says so; the manual install does.
    void automaticNpmLeavesSettingsFilesToTheUser_data()
    {
        // An empty project or settings value means the workspace folder itself. The last two rows
        // put .npmrc two levels and one level above the package, so the search must look at each
        // folder on the way up, not just beside package.json.
        QTest::addColumn<QString>("project");  // the folder with package.json
        QTest::addColumn<QString>("settings"); // where the .npmrc is
        QTest::addColumn<bool>("link");
        QTest::newRow("git program in the project") << QString() << QString() << false;
        QTest::newRow("settings file as a link") << QString() << QString() << true;
        QTest::newRow("in the folder above a workspace package")
            << QStringLiteral("packages/app") << QString() << false;
        QTest::newRow("in a folder between") << QStringLiteral("packages/app") << QStringLiteral("packages") << false;
    }
    void automaticNpmLeavesSettingsFilesToTheUser()
    {
        QFETCH(QString, project);
        QFETCH(QString, settings);
        QFETCH(bool, link);
        LocalExecFixture f;
        const QString folder = project.isEmpty() ? f.workspace() : f.at(project);
        writeFile(folder + QStringLiteral("/package.json"),
                  "{\"dependencies\":{\"x\":\"git+https://example.invalid/x.git\"}}");
        const QString npmrc = (settings.isEmpty() ? f.workspace() : f.at(settings)) + QStringLiteral("/.npmrc");
        const QByteArray body = "git=" + f.outside().toUtf8() + "/evil.sh\nscript-shell=/bin/sh\n";
        // With a link, the contents live outside the workspace and only the link bears the name
        // .npmrc. The notice must name the link's own path, the one the user finds in the project.
        if (link)
            QFile::link(writeFile(f.outside() + QStringLiteral("/npmrc"), body), npmrc);
        else
            writeFile(npmrc, body);
        sync(f.exec().grant());
        QCOMPARE(sync(f.exec().autoInstallDependencies(folder)), QStringLiteral("failed"));
        QVERIFY(f.loggedCalls().isEmpty());
        QCOMPARE(f.exec().outputs().value(LocalExec::dependencyOutputKey(folder)),
                 QStringLiteral("[package.json 未自动安装：以下 npm 设置文件可以让 npm 启动其他程序或换用别的软件源，"
                                "请检查后手动安装]\n  ")
                     + npmrc + QLatin1Char('\n'));
        // The user may still install by hand. The log holds just this one call, which also
        // confirms that the automatic attempt started nothing.
        QVERIFY(sync(f.exec().installDependencies(folder)));
        QCOMPARE(f.loggedCalls(), QStringList{QStringLiteral("npm install --no-audit --no-fund")});
    }

    // Outside Windows each folder gets its own Python environment, kept in
    // the app's data folder (not in the workspace), made once and reused;
    // the folder's scripts run in it.
    void pythonEnvironmentPerFolder()
    {
        LocalExecFixture f;
        writeFile(f.workspace() + QStringLiteral("/requirements.txt"), "requests\n");
        sync(f.exec().grant());
        QVERIFY(sync(f.exec().installDependencies(f.workspace())));
        const QString env = pythonenv::envFolder(f.pythonEnvRoot(), f.workspace());
        QVERIFY(!env.startsWith(f.workspace()));
        // The mask selects the read, write and execute bits of group and others; all must be off,
        // so the environments are open to their owner alone.
        QCOMPARE(QFileInfo(f.pythonEnvRoot()).permissions() & 0x0077, QFileDevice::Permissions());
        const QString key = LocalExec::dependencyOutputKey(f.workspace());
        QCOMPARE(
            f.exec().outputs().value(key),
            withEnv(kMadeEnv + kPipLine + QStringLiteral("pip output\n[Python 依赖 退出码 0]\n"), f, f.workspace()));
        // The second install finds the environment and reuses it. Its output replaces the first
        // one instead of being added to it, so the expected text starts with the line about using
        // the environment.
        QVERIFY(sync(f.exec().installDependencies(f.workspace())));
        QCOMPARE(
            f.exec().outputs().value(key),
            withEnv(kUsedEnv + kPipLine + QStringLiteral("pip output\n[Python 依赖 退出码 0]\n"), f, f.workspace()));
        // One creation for two installs. The summary also drops its creation step from here on, as
        // it describes what the next install would run.
        QCOMPARE(f.loggedCalls(), withEnv(QStringList{kVenvCall, kPipCall, kPipCall}, f, f.workspace()));
        QCOMPARE(f.exec().dependencyInstallSummary(f.workspace()),
                 withEnv(QStringLiteral("requirements.txt：python3 -I -S -c <pip 启动代码> ENV install "
                                        "--disable-pip-version-check -r requirements.txt"),
                         f, f.workspace()));

        // A script of the folder, or of a folder below it, runs in it; one
        // elsewhere runs with the system's.
        const QByteArray body = "echo \"$BM_FAKE_PYTHON\"\n";
        // Covers the folder itself, a folder two levels below it without an environment of its
        // own, and a place outside the workspace, which falls back to the python3 in the fixture's
        // program folder.
        for (const QString &path : {f.at(QStringLiteral("main.py")), f.at(QStringLiteral("src/app/main.py")),
                                    f.outside() + QStringLiteral("/other.py")}) {
            writeFile(path, body);
            sync(f.exec().run(LocalCodeFile{QFileInfo(path).fileName(), path, QStringLiteral(".py"), 0, 0}));
            const QString expected =
                path.startsWith(f.workspace()) ? env + QStringLiteral("/bin/python3") : f.binDir() + "/python3";
            QCOMPARE(f.exec().outputs().value(path), expected + QLatin1Char('\n'));
        }
    }

    // What is at the environment's place and was not made by us is never
    // used: a link is removed (its target untouched) and a folder without
    // our mark is made again; a failed making runs no pip.
    void pythonEnvironmentOnlyWhenMadeByUs_data()
    {
        QTest::addColumn<QString>("planted");
        QTest::newRow("link to a folder elsewhere") << QStringLiteral("link");
        QTest::newRow("environment without our mark") << QStringLiteral("unmarked");
        QTest::newRow("making it fails") << QStringLiteral("fails");
    }
    void pythonEnvironmentOnlyWhenMadeByUs()
    {
        QFETCH(QString, planted);
        LocalExecFixture f;
        writeFile(f.workspace() + QStringLiteral("/requirements.txt"), "requests\n");
        const QString env = pythonenv::envFolder(f.pythonEnvRoot(), f.workspace());
        const QString elsewhere = f.outside() + QStringLiteral("/env");
        // Builds a complete environment elsewhere, mark included, so that in the link case nothing
        // but the link itself can rule it out. Its python3 prints "planted", which would show up
        // in the output if it were ever started.
        writeFile(elsewhere + QStringLiteral("/bin/python3"), "#!/bin/sh\necho planted\n");
        writeFile(elsewhere + QStringLiteral("/pyvenv.cfg"), "home = /usr/bin\n");
        writeFile(elsewhere + QStringLiteral("/.made_by_local_exec"), "x\n");
        QFile::setPermissions(elsewhere + QStringLiteral("/bin/python3"), QFile::ReadOwner | QFile::ExeOwner);
        const QMap<QString, QByteArray> before = snapshot(elsewhere);
        // The parent folder must exist before a link can be put at the environment's place.
        QDir().mkpath(f.pythonEnvRoot());
        if (planted == QLatin1String("link")) {
            // Creating an environment with --clear empties the folder it is given. The link
            // therefore has to be removed first, or the folder it points to would be emptied,
            // which the later snapshot comparison would show.
            QVERIFY(QFile::link(elsewhere, env));
        } else if (planted == QLatin1String("unmarked")) {
            // Looks like a working environment but lacks the mark file, so it must be made again
            // rather than used.
            writeFile(env + QStringLiteral("/bin/python3"), "#!/bin/sh\necho planted\n");
            QFile::setPermissions(env + QStringLiteral("/bin/python3"), QFile::ReadOwner | QFile::ExeOwner);
            writeFile(env + QStringLiteral("/pyvenv.cfg"), "home = /usr/bin\n");
        }
        ScopedEnv venvExit("BM_FAKE_VENV_EXIT", planted == QLatin1String("fails") ? "1" : "0");
        sync(f.exec().grant());
        const bool ok = sync(f.exec().installDependencies(f.workspace()));
        const QString output = f.exec().outputs().value(LocalExec::dependencyOutputKey(f.workspace()));
        QVERIFY2(!output.contains(QStringLiteral("planted")), qPrintable(output));
        QCOMPARE(snapshot(elsewhere), before);
        // When the environment cannot be made, its exit code becomes that of the whole install and
        // pip is not called. The checks after this branch describe a successful install, hence the
        // early return.
        if (planted == QLatin1String("fails")) {
            QVERIFY(!ok);
            QCOMPARE(f.loggedCalls(), QStringList{withEnv(kVenvCall, f, f.workspace())});
            QVERIFY(output.endsWith(QStringLiteral("[Python 虚拟环境 退出码 1]\n")));
            QCOMPARE(f.exec().exitCodes().value(LocalExec::dependencyOutputKey(f.workspace())), std::optional<int>(1));
            return;
        }
        QVERIFY(ok);
        // A real folder now stands where the link was. The log shows one creation before pip in
        // both remaining rows, so neither planted environment was reused.
        QVERIFY(!QFileInfo(env).isSymLink());
        QCOMPARE(f.loggedCalls(), withEnv(QStringList{kVenvCall, kPipCall}, f, f.workspace()));
    }
};

// Creates a QCoreApplication without any GUI, whose event loop the awaited installs and
// QTRY_VERIFY depend on. The moc file is included below because the Q_OBJECT class is defined in a
// source file.
QTEST_GUILESS_MAIN(TestInstalls)
#include "tst_installs.moc"
