// The lookup of the programs started for the user (platform/program_search.h),
// on real folders, files and links.
#include "local_exec_fixture.h"
#include "platform/program_search.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace bm;
using namespace bm::test;

namespace {

// Sets the whole permission set in both cases, so the file's execute bit does not depend on the
// umask. The owner keeps write permission even when the file must not run, because find() writes
// the same files again for each row.
QString executable(const QString &path, bool canRun = true)
{
    writeFile(path, "#!/bin/sh\n");
    QFile::setPermissions(
        path, canRun ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner : QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

} // namespace

// The tests share one folder tree, built once in initTestCase. What find() adds stays there for
// its later rows.
class TestProgramSearch : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString at(const QString &relative) const { return m_dir.filePath(relative); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(QDir().mkpath(at(QStringLiteral("bin"))));
        QVERIFY(QDir().mkpath(at(QStringLiteral("other"))));
        QVERIFY(QDir().mkpath(at(QStringLiteral("ws/tools"))));
        // Both links lead into the folder that the tests exclude, though their own paths do not
        // start with it. Comparing paths as text would let them through.
        QVERIFY(QFile::link(at(QStringLiteral("ws")), at(QStringLiteral("to-ws"))));
        QVERIFY(QFile::link(at(QStringLiteral("ws/tools")), at(QStringLiteral("to-tools"))));
    }

    // Only absolute folders that exist and lie outside the excluded ones,
    // each once, in their order.
    void searchFolders()
    {
        // The empty, "." and "./node_modules/.bin" parts are not absolute, four parts lead to ws
        // or below it, and "missing" does not exist. "bin/" is the same folder as "bin", so only
        // bin and other are left.
        const QString path = QStringList{QString(),
                                         QStringLiteral("."),
                                         QStringLiteral("./node_modules/.bin"),
                                         at(QStringLiteral("ws")),
                                         at(QStringLiteral("ws/tools")),
                                         at(QStringLiteral("to-ws")),
                                         at(QStringLiteral("to-tools")),
                                         at(QStringLiteral("missing")),
                                         at(QStringLiteral("bin")),
                                         at(QStringLiteral("bin/")),
                                         at(QStringLiteral("other"))}
                                 .join(QLatin1Char(':'));
        QCOMPARE(programsearch::searchFolders(path, {at(QStringLiteral("ws"))}),
                 (QStringList{at(QStringLiteral("bin")), at(QStringLiteral("other"))}));
        // An excluded folder named through a link is excluded too.
        QCOMPARE(programsearch::searchFolders(at(QStringLiteral("ws/tools")) + QStringLiteral(":")
                                                  + at(QStringLiteral("bin")),
                                              {at(QStringLiteral("to-ws"))}),
                 QStringList{at(QStringLiteral("bin"))});
    }

    void find_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("found"); // relative to the folder; "" for none
        QTest::newRow("first folder that has it") << QStringLiteral("tool") << QStringLiteral("other/tool");
        // bin comes before other in the search, but its copy has no execute permission. The search
        // must go on past it instead of stopping at the first matching name.
        QTest::newRow("not executable, then found") << QStringLiteral("half") << QStringLiteral("other/half");
        QTest::newRow("a folder of that name") << QStringLiteral("dir") << QString();
        // bin itself is allowed; the link in it points to an executable in ws, so the target
        // decides and not the place of the link.
        QTest::newRow("a link into the workspace") << QStringLiteral("sneaky") << QString();
        QTest::newRow("nowhere") << QStringLiteral("nothing") << QString();
        // The file exists below m_dir, but a path with a slash that is not absolute gives an empty
        // answer.
        QTest::newRow("relative path") << QStringLiteral("./other/tool") << QString();
        QTest::newRow("absolute path") << QStringLiteral("@/other/tool") << QStringLiteral("other/tool");
        QTest::newRow("absolute path of a file that cannot run") << QStringLiteral("@/bin/half") << QString();
        QTest::newRow("absolute path of a folder") << QStringLiteral("@/bin/dir") << QString();
    }
    void find()
    {
        QFETCH(QString, program);
        QFETCH(QString, found);
        // This copy lies in the first folder searched, yet the "tool" row expects the one in
        // other, because ws is excluded.
        executable(at(QStringLiteral("ws/tools/tool")));
        executable(at(QStringLiteral("bin/half")), false);
        executable(at(QStringLiteral("other/tool")));
        executable(at(QStringLiteral("other/half")));
        QVERIFY(QDir().mkpath(at(QStringLiteral("bin/dir"))));
        executable(at(QStringLiteral("ws/sneaky")));
        // The result is not checked: from the second row on the link already exists and making it
        // again fails.
        QFile::link(at(QStringLiteral("ws/sneaky")), at(QStringLiteral("bin/sneaky")));
        program.replace(QStringLiteral("@"), m_dir.path());
        // ws/tools is handed over although it is excluded, so find() has to apply the exclusion
        // itself and cannot count on a list already filtered by searchFolders().
        const QStringList folders{at(QStringLiteral("ws/tools")), at(QStringLiteral("bin")),
                                  at(QStringLiteral("other"))};
        // An empty expectation must not go through at(), which would turn it into the path of the
        // test folder itself.
        QCOMPARE(programsearch::find(program, folders, {at(QStringLiteral("ws"))}),
                 found.isEmpty() ? QString() : at(found));
    }
};

QTEST_GUILESS_MAIN(TestProgramSearch)
#include "tst_program_search.moc"
