#include "local_exec_fixture.h"

#include "services/local_exec/workspace_read_tools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace bm;
using namespace bm::test;

// Hostile names from the assistant or a hand-made request, each tried
// against every way in: as a code block's name, as an overwrite name, as a
// new file's name and as a read tools' path. Every one is refused and
// nothing outside the workspace is written or read.
class TestHostilePaths : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void refused_data()
    {
        QTest::addColumn<QString>("name"); // "@out" is the outside folder's absolute path
        // Whether saving under it as a block's name is refused; else it is
        // written inside the workspace, where the name means no more than a
        // folder of that name.
        QTest::addColumn<bool>("blockRefused");
        QTest::newRow("absolute") << QStringLiteral("@out/evil.py") << true;
        QTest::newRow("absolute with backslashes") << QStringLiteral("\\@out\\evil.py") << true;
        QTest::newRow("drive letter") << QStringLiteral("C:\\evil.py") << true;
        QTest::newRow("drive-relative") << QStringLiteral("C:evil.py") << true;
        QTest::newRow("dot dot") << QStringLiteral("../evil.py") << true;
        QTest::newRow("dot dot deeper") << QStringLiteral("a/b/../../../evil.py") << true;
        QTest::newRow("dot dot backslash") << QStringLiteral("..\\evil.py") << true;
        QTest::newRow("mixed separators") << QStringLiteral("a\\..//..\\evil.py") << true;
        QTest::newRow("dot slash dot dot") << QStringLiteral("./../evil.py") << true;
        QTest::newRow("link out of the workspace") << QStringLiteral("out/evil.py") << true;
        QTest::newRow("link out, deeper") << QStringLiteral("out/new/evil.py") << true;
        QTest::newRow("device name") << QStringLiteral("con.py") << true;
        QTest::newRow("device name with more dots") << QStringLiteral("sub/aux.tar.py") << true;
        QTest::newRow("over-long") << QString(298, QLatin1Char('n')) + QStringLiteral(".py") << true;
        QTest::newRow("control character") << QStringLiteral("a\u0001b.py") << true;
        QTest::newRow("line break") << QStringLiteral("a\nb.py") << true;
        QTest::newRow("home") << QStringLiteral("~/evil.py") << false;
    }
    void refused()
    {
        QFETCH(QString, name);
        QFETCH(bool, blockRefused);
        LocalExecFixture f;
        name.replace(QStringLiteral("@out"), f.outside());
        writeFile(f.outside() + QStringLiteral("/evil.py"), "outside");
        QVERIFY(QFile::link(f.outside(), f.workspace() + QStringLiteral("/out")));
        const QMap<QString, QByteArray> outsideBefore = snapshot(f.outside());
        const QMap<QString, QByteArray> workspaceBefore = snapshot(f.workspace());
        const QString py = QStringLiteral(".py");

        // A block's own name.
        try {
            const LocalCodeFile saved = sync(f.exec().saveCode({py, QStringLiteral("pwned"), name}, f.workspace()));
            QVERIFY2(!blockRefused, "saved under a hostile name");
            QCOMPARE(saved.path, f.workspace() + QLatin1Char('/') + name);
            QVERIFY(QFile::remove(saved.path));
            QVERIFY(QDir(f.workspace()).rmdir(QFileInfo(name).path()));
        } catch (const LocalExecError &e) {
            QVERIFY(blockRefused);
            QCOMPARE(e.message(), QStringLiteral("代码文件路径不安全"));
        }
        QCOMPARE(snapshot(f.workspace()), workspaceBefore);

        // An overwrite name: a malformed name counts as none, so the code
        // lands inside the workspace under its default name; a well-formed
        // one that leads out through a link is refused.
        try {
            const LocalCodeFile saved =
                sync(f.exec().saveCode({py, QStringLiteral("pwned"), std::nullopt}, f.workspace(), name));
            QCOMPARE(saved.path,
                     f.workspace() + QLatin1Char('/') + (blockRefused ? QStringLiteral("acheng_generated.py") : name));
            QVERIFY(QFile::remove(saved.path));
            QDir(f.workspace()).rmdir(QFileInfo(name).path());
        } catch (const LocalExecError &e) {
            QVERIFY(name.startsWith(QStringLiteral("out/")));
            QCOMPARE(e.message(), QStringLiteral("代码文件路径不安全"));
        }

        // A new file's name.
        QVERIFY(!sync(f.exec().createTextFile(name, f.workspace(), QStringLiteral("pwned"))));

        // Both read tools.
        for (const QString &tool : {QStringLiteral("fs.read"), QStringLiteral("fs.list")}) {
            const WorkspaceReadResult r =
                sync(WorkspaceReadTools::execute(f.workspace(), tool, QJsonObject{{QStringLiteral("path"), name}}));
            QVERIFY2(!r.isOk(), qPrintable(tool));
            QVERIFY(!r.dataJson().contains("outside"));
        }

        QCOMPARE(snapshot(f.outside()), outsideBefore);
        QCOMPARE(snapshot(f.workspace()), workspaceBefore);
    }
};

QTEST_GUILESS_MAIN(TestHostilePaths)
#include "tst_hostile_paths.moc"
