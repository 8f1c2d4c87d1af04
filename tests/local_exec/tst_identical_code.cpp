// The search for an identical file before a code block is saved: it leaves
// package, tool and environment folders alone, and runs off the caller's
// thread.
#include "local_exec_fixture.h"
#include "services/local_exec/identical_code.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace bm;
using namespace bm::test;

namespace {

const QByteArray kCode = "print('打卡')\n";

} // namespace

class TestIdenticalCode : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row lays out files ("path" holding the block's code, or
    // "path=text"), all older than the newest, which is the last one; the
    // block "fresh.py" is then saved. Expected: the file reused, or
    // "fresh.py" when a new one was written.
    void reusedOrWritten_data()
    {
        QTest::addColumn<QStringList>("layout");
        QTest::addColumn<QString>("saved");
        QTest::newRow("copy in the folder") << QStringList{"app/main.py"} << "app/main.py";
        QTest::newRow("copy only in node_modules") << QStringList{"node_modules/pkg/main.py"} << "fresh.py";
        QTest::newRow("newer copy in node_modules, older outside")
            << QStringList{"src/main.py", "node_modules/pkg/main.py"} << "src/main.py";
        QTest::newRow("copy in .git") << QStringList{".git/objects/main.py"} << "fresh.py";
        QTest::newRow("copy in __pycache__") << QStringList{"__pycache__/main.py"} << "fresh.py";
        QTest::newRow("copy in .pytest_cache") << QStringList{".pytest_cache/v/main.py"} << "fresh.py";
        QTest::newRow("copy in .mypy_cache") << QStringList{"src/.mypy_cache/main.py"} << "fresh.py";
        QTest::newRow("virtual environment named env")
            << QStringList{"env/pyvenv.cfg=home = /usr/bin", "env/lib/site-packages/main.py"} << "fresh.py";
        QTest::newRow("virtual environment named .venv")
            << QStringList{".venv/pyvenv.cfg=home = /usr/bin", ".venv/main.py"} << "fresh.py";
        // Without its configuration file a folder named venv is the user's.
        QTest::newRow("folder named venv, no pyvenv.cfg") << QStringList{"venv/main.py"} << "venv/main.py";
        QTest::newRow("same length, other text") << QStringList{"main.py=print('打卡')\t"} << "fresh.py";
        QTest::newRow("other extension") << QStringList{"main.txt"} << "fresh.py";
        QTest::newRow("newest of two copies") << QStringList{"a.py", "b/c.py"} << "b/c.py";
    }
    void reusedOrWritten()
    {
        QFETCH(QStringList, layout);
        QFETCH(QString, saved);
        LocalExecFixture f;
        qint64 time = 1700000000;
        for (const QString &entry : layout) {
            const QString path = entry.section(u'=', 0, 0);
            const bool own = entry.contains(u'=');
            writeFile(f.at(path), own ? entry.section(u'=', 1).toUtf8() : kCode);
            setModified(f.at(path), time++);
        }
        const auto before = snapshot(f.workspace());
        const LocalCodeFile file = sync(f.exec().saveCode(
            {QStringLiteral(".py"), QString::fromUtf8(kCode), QStringLiteral("fresh.py")}, f.workspace()));
        QCOMPARE(file.name, saved);
        QCOMPARE(file.path, f.at(saved));
        QCOMPARE(readFile(file.path), kCode);
        auto after = snapshot(f.workspace());
        if (saved == QLatin1String("fresh.py"))
            after.remove(saved);
        QCOMPARE(after, before); // nothing else written
    }

    // A skipped folder is not walked at all: the entries looked at are the
    // folder's own, whatever the folder below holds.
    void skippedFoldersAreNotWalked()
    {
        LocalExecFixture f;
        writeFile(f.at("main.py"), "other");
        for (int i = 0; i < 200; ++i) {
            writeFile(f.at(QStringLiteral("node_modules/p%1/index.py").arg(i)), kCode);
            writeFile(f.at(QStringLiteral(".venv/lib/m%1.py").arg(i)), kCode);
        }
        writeFile(f.at(".venv/pyvenv.cfg"), "home = /usr/bin\n");
        const identicalcode::Search search =
            identicalcode::find(f.workspace(), QStringLiteral(".py"), QString::fromUtf8(kCode));
        QVERIFY(!search.file);
        QCOMPARE(search.entriesSeen, qsizetype(3)); // main.py, node_modules, .venv
        QCOMPARE(search.foldersSkipped, qsizetype(2));

        // The folder searched may itself be one of those names.
        const identicalcode::Search inside =
            identicalcode::find(f.at("node_modules"), QStringLiteral(".py"), QString::fromUtf8(kCode));
        QVERIFY(inside.file);
        QCOMPARE(inside.entriesSeen, qsizetype(400));
    }

    // Links are neither followed nor reused.
    void linksAreNotFollowed()
    {
        LocalExecFixture f;
        writeFile(f.outside() + "/elsewhere/main.py", kCode);
        QVERIFY(QFile::link(f.outside() + "/elsewhere", f.at("linked")));
        QVERIFY(QFile::link(f.outside() + "/elsewhere/main.py", f.at("main.py")));
        const identicalcode::Search search =
            identicalcode::find(f.workspace(), QStringLiteral(".py"), QString::fromUtf8(kCode));
        QVERIFY(!search.file);
        QCOMPARE(search.entriesSeen, qsizetype(2));
    }

    // Awaiting a save leaves the caller's thread free: the search runs on a
    // worker, and the caller's events are served before it ends.
    void searchRunsOffTheCallersThread()
    {
        LocalExecFixture f;
        for (int i = 0; i < 300; ++i)
            writeFile(f.at(QStringLiteral("src/m%1.py").arg(i)), QByteArray(kCode.size(), 'x'));
        bool served = false;
        QMetaObject::invokeMethod(
            this, [&] { served = true; }, Qt::QueuedConnection);
        auto task = f.exec().saveCode({QStringLiteral(".py"), QString::fromUtf8(kCode), std::nullopt}, f.workspace());
        QVERIFY(!served); // nothing ran the event loop yet
        const LocalCodeFile file = sync(std::move(task));
        QVERIFY(served);
        QCOMPARE(file.name, QStringLiteral("acheng_generated.py"));
    }
};

QTEST_GUILESS_MAIN(TestIdenticalCode)
#include "tst_identical_code.moc"
