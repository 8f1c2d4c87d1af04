#include "local_exec_fixture.h"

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

const QString kNpmLine = QStringLiteral("$ npm install --no-audit --no-fund\n");
const QString kPipLine = QStringLiteral("$ python3 -m pip install --disable-pip-version-check -r requirements.txt\n");

QString signaturesText(TempPrefs &prefs)
{
    return prefs.fileContents().value(QStringLiteral("local_exec_dependency_installs_v1:anon")).toString();
}

} // namespace

class TestInstalls : public QObject
{
    Q_OBJECT

    void manifests(const LocalExecFixture &f, bool node, bool python)
    {
        if (node)
            writeFile(f.workspace() + QStringLiteral("/package.json"), "{}");
        if (python)
            writeFile(f.workspace() + QStringLiteral("/requirements.txt"), "requests\n");
    }

private Q_SLOTS:
    void plansAndSummary()
    {
        LocalExecFixture f;
        QVERIFY(f.exec().dependencyInstalls(f.workspace()).isEmpty());
        QCOMPARE(f.exec().dependencyInstallSummary(f.workspace()), QString());
        QDir(f.workspace()).mkdir(QStringLiteral("package.json")); // a folder is no manifest
        writeFile(f.workspace() + QStringLiteral("/requirements.txt"), "");
        QCOMPARE(f.exec().dependencyInstalls(f.workspace()).size(), 1);
        QDir(f.workspace()).rmdir(QStringLiteral("package.json"));
        manifests(f, true, true);
        const QList<LocalDependencyInstall> plans = f.exec().dependencyInstalls(f.workspace());
        QCOMPARE(plans.size(), 2);
        QCOMPARE(plans[0].label, QStringLiteral("Node.js 依赖"));
        QCOMPARE(plans[0].manifestPath, f.workspace() + QStringLiteral("/package.json"));
        QCOMPARE(plans[1].label, QStringLiteral("Python 依赖"));
        QCOMPARE(plans[1].manifestPath, f.workspace() + QStringLiteral("/requirements.txt"));
        QCOMPARE(f.exec().dependencyInstallSummary(f.workspace()),
                 QStringLiteral("package.json：npm install --no-audit --no-fund；requirements.txt：python3 -m pip "
                                "install --disable-pip-version-check -r requirements.txt"));
        QCOMPARE(LocalExec::dependencyOutputKey(f.workspace() + QStringLiteral("/")),
                 QStringLiteral("__dependencies__") + f.workspace());
    }

    void manualInstall_data()
    {
        QTest::addColumn<int>("npmExit");
        QTest::addColumn<int>("pipExit");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("output");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("calls");
        const QString npmOut = kNpmLine + QStringLiteral("npm output\n");
        const QString pipOut = kPipLine + QStringLiteral("pip output\n");
        const QString npmCall = QStringLiteral("npm install --no-audit --no-fund");
        const QString pipCall =
            QStringLiteral("python3 -m pip install --disable-pip-version-check -r requirements.txt");
        QTest::newRow("both succeed") << 0 << 0 << true
                                      << npmOut + QStringLiteral("[Node.js 依赖 退出码 0]\n") + pipOut
                + QStringLiteral("[Python 依赖 退出码 0]\n")
                                      << 0 << QStringList{npmCall, pipCall};
        QTest::newRow("npm fails, pip never runs")
            << 1 << 0 << false << npmOut + QStringLiteral("[Node.js 依赖 退出码 1]\n") << 1 << QStringList{npmCall};
        QTest::newRow("pip fails") << 0 << 2 << false
                                   << npmOut + QStringLiteral("[Node.js 依赖 退出码 0]\n") + pipOut
                + QStringLiteral("[Python 依赖 退出码 2]\n")
                                   << 2 << QStringList{npmCall, pipCall};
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
        ScopedEnv npm("BM_FAKE_NPM_EXIT", QByteArray::number(npmExit));
        ScopedEnv pip("BM_FAKE_PIP_EXIT", QByteArray::number(pipExit));
        manifests(f, true, true);
        QVERIFY(!sync(f.exec().installDependencies(f.workspace()))); // no consent yet
        QVERIFY(f.exec().outputs().isEmpty());
        sync(f.exec().grant());
        QCOMPARE(sync(f.exec().installDependencies(f.workspace())), ok);
        const QString key = LocalExec::dependencyOutputKey(f.workspace());
        QCOMPARE(f.exec().outputs().value(key), output);
        QCOMPARE(f.exec().exitCodes().value(key), std::optional<int>(exitCode));
        QCOMPARE(f.exec().lastOutputKey(), std::optional<QString>(key));
        QVERIFY(f.exec().running().isEmpty());
        QCOMPARE(f.loggedCalls(), calls);
        // Only a successful install records the manifests.
        QCOMPARE(signaturesText(f.prefs()).contains(key), ok);
    }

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
        QVERIFY2(output.startsWith(kNpmLine + QStringLiteral("无法启动 npm：")), qPrintable(output));
        QVERIFY(!output.contains(QStringLiteral("python3")));
        QVERIFY(f.exec().exitCodes().contains(key));
        QCOMPARE(f.exec().exitCodes().value(key), std::nullopt);
        QVERIFY(f.loggedCalls().isEmpty());
    }

    void installOverTheLimitStops()
    {
        FakeClock clock;
        LocalExecFixture f;
        ScopedEnv sleep("BM_FAKE_NPM_SLEEP", "700");
        manifests(f, true, true);
        sync(f.exec().grant());
        auto task = f.exec().installDependencies(f.workspace());
        const QString key = LocalExec::dependencyOutputKey(f.workspace());
        QTRY_VERIFY(f.exec().outputs().value(key).contains(QStringLiteral("npm output")));
        // A second install of the same folder is refused while one runs.
        QVERIFY(!sync(f.exec().installDependencies(f.workspace())));
        clock.advance(LocalExec::kInstallLimitMs);
        QVERIFY(!sync(std::move(task)));
        QCOMPARE(f.exec().outputs().value(key),
                 kNpmLine
                     + QStringLiteral("npm output\n\n[超过 10 分钟，已终止安装]"
                                      "[Node.js 依赖 退出码 143]\n"));
        QCOMPARE(f.exec().exitCodes().value(key), std::optional<int>(143));
        QCOMPARE(f.loggedCalls().size(), 1); // pip never ran
    }

    void automaticInstall()
    {
        LocalExecFixture f;
        manifests(f, true, true);
        QCOMPARE(sync(f.exec().autoInstallDependencies(f.workspace())), QStringLiteral("unauthorized"));
        sync(f.exec().grant());
        QCOMPARE(sync(f.exec().autoInstallDependencies(f.outside())), QStringLiteral("none"));
        QCOMPARE(sync(f.exec().autoInstallDependencies(f.workspace())), QStringLiteral("installed"));
        // Package scripts stay off when nobody asked for the install.
        QCOMPARE(f.loggedCalls(),
                 (QStringList{QStringLiteral("npm install --no-audit --no-fund --ignore-scripts"),
                              QStringLiteral("python3 -m pip install --disable-pip-version-check "
                                             "--only-binary=:all: -r requirements.txt")}));
        QCOMPARE(sync(f.exec().autoInstallDependencies(f.workspace())), QStringLiteral("skipped"));
        QCOMPARE(f.loggedCalls().size(), 2);

        // A changed manifest installs again; a failure is not retried
        // automatically until the next change.
        ScopedEnv npm("BM_FAKE_NPM_EXIT", "1");
        writeFile(f.workspace() + QStringLiteral("/package.json"), "{\"dependencies\":{}}");
        QCOMPARE(sync(f.exec().autoInstallDependencies(f.workspace())), QStringLiteral("failed"));
        QCOMPARE(sync(f.exec().autoInstallDependencies(f.workspace())), QStringLiteral("skipped"));
        // The manual install stays available and runs scripts as asked.
        QVERIFY(!sync(f.exec().installDependencies(f.workspace())));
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
        QTest::newRow("source builds back on") << false << QByteArray("requests\n--no-binary :all:\n") << QStringList()
                                               << notice + QStringLiteral("  --no-binary :all:\n");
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
        QCOMPARE(sync(f.exec().autoInstallDependencies(f.workspace())), QStringLiteral("failed"));
        QCOMPARE(f.loggedCalls(), calls);
        const QString key = LocalExec::dependencyOutputKey(f.workspace());
        QCOMPARE(f.exec().outputs().value(key), output);
        // Not tried again automatically; the manual install runs the file.
        QCOMPARE(sync(f.exec().autoInstallDependencies(f.workspace())), QStringLiteral("skipped"));
        QVERIFY(sync(f.exec().installDependencies(f.workspace())));
        QCOMPARE(f.loggedCalls().last(),
                 QStringLiteral("python3 -m pip install --disable-pip-version-check -r requirements.txt"));
    }

    void automaticCallDuringAnInstallIsSkipped()
    {
        FakeClock clock;
        LocalExecFixture f;
        ScopedEnv sleep("BM_FAKE_NPM_SLEEP", "700");
        manifests(f, true, false);
        sync(f.exec().grant());
        auto first = f.exec().autoInstallDependencies(f.workspace());
        const QString key = LocalExec::dependencyOutputKey(f.workspace());
        QTRY_VERIFY(f.exec().running().contains(key));
        QCOMPARE(sync(f.exec().autoInstallDependencies(f.workspace())), QStringLiteral("skipped"));
        clock.advance(LocalExec::kInstallLimitMs);
        QCOMPARE(sync(std::move(first)), QStringLiteral("failed"));
    }

    void signatureFormatAndTheEightyLimit()
    {
        LocalExecFixture f;
        // 80 folders recorded, in an order that is not alphabetical.
        OrderedJsonWriter stored;
        for (int i = 80; i >= 1; --i)
            stored.add(QStringLiteral("__dependencies__/f%1").arg(i), QStringLiteral("s%1").arg(i));
        f.prefs().reopenWith(QJsonDocument(QJsonObject{{QStringLiteral("local_exec_dependency_installs_v1:anon"),
                                                        QString::fromUtf8(stored.toJson())}})
                                 .toJson());
        manifests(f, true, true);
        sync(f.exec().grant());
        QVERIFY(sync(f.exec().installDependencies(f.workspace())));

        const QList<std::pair<QString, QString>> sigs = f.exec().installSignatures();
        QCOMPARE(sigs.size(), 80);
        QCOMPARE(sigs.first().first, QStringLiteral("__dependencies__/f79")); // the first added went
        const QString key = LocalExec::dependencyOutputKey(f.workspace());
        QCOMPARE(sigs.last().first, key);
        const QStringList parts = sigs.last().second.split(QLatin1Char('|'));
        QCOMPARE(parts.size(), 2);
        const auto st = QFileInfo(f.workspace() + QStringLiteral("/package.json"));
        QVERIFY(parts[0].startsWith(f.workspace() + QStringLiteral("/package.json:")));
        QVERIFY(parts[0].endsWith(QStringLiteral(":2")));
        const qint64 micros = parts[0].section(QLatin1Char(':'), 1, 1).toLongLong();
        QCOMPARE(micros / 1000, st.lastModified().toMSecsSinceEpoch());
        QVERIFY(parts[1].startsWith(f.workspace() + QStringLiteral("/requirements.txt:")));

        // The stored text keeps that order, so a restart drops the right one.
        const QString text = signaturesText(f.prefs());
        QVERIFY(text.indexOf(QStringLiteral("f79")) < text.indexOf(QStringLiteral("f1\"")));
        QVERIFY(!text.contains(QStringLiteral("\"__dependencies__/f80\"")));
        // Updating a folder keeps its place.
        writeFile(f.workspace() + QStringLiteral("/requirements.txt"), "numpy\n");
        QVERIFY(sync(f.exec().installDependencies(f.workspace())));
        QCOMPARE(f.exec().installSignatures().last().first, key);
        QCOMPARE(f.exec().installSignatures().first().first, QStringLiteral("__dependencies__/f79"));
    }
};

QTEST_GUILESS_MAIN(TestInstalls)
#include "tst_installs.moc"
