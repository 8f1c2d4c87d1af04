// The folders' Python environments (about 26 MB each) go with their folder:
// when the folder is taken off the workspace list, and at the start of the
// app when the folder no longer exists. Only what we made is removed, and
// nothing is followed through a link while it is.

#include "local_exec_fixture.h"

#include "services/local_exec/python_envs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <sys/stat.h>

using namespace bm;
using namespace bm::test;

namespace {

// Makes an environment of `folder` under `root` as an install leaves it:
// marked, with a package, a link out of it and a folder without write
// permission (as a package may leave one).
QString makeEnvironment(const QString &root, const QString &folder, const QString &linkTarget)
{
    const QString env = pythonenv::envFolder(root, folder);
    writeFile(env + QStringLiteral("/pyvenv.cfg"), "home = /usr/bin\n");
    writeFile(env + QStringLiteral("/lib/python3.11/site-packages/pkg/__init__.py"), "x = 1\n");
    QFile::link(linkTarget, env + QStringLiteral("/lib/python3.11/site-packages/out"));
    const QString locked = env + QStringLiteral("/lib/python3.11/site-packages/locked");
    writeFile(locked + QStringLiteral("/data.txt"), "data\n");
    ::chmod(QFile::encodeName(locked).constData(), 0500);
    pythonenv::markMade(env, folder);
    return env;
}

} // namespace

class TestPythonEnvRemoval : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Taken off the list: the folder's environment goes, another folder's
    // stays; what a link in it pointed to is untouched.
    void aFolderTakenOffTheListLosesItsEnvironment()
    {
        LocalExecFixture f;
        writeFile(f.at(QStringLiteral("requirements.txt")), "requests\n");
        sync(f.exec().grant());
        QVERIFY(sync(f.exec().installDependencies(f.workspace())));
        const QString env = pythonenv::envFolder(f.pythonEnvRoot(), f.workspace());
        QVERIFY(QFileInfo(env + QStringLiteral("/pyvenv.cfg")).isFile());
        const QString outsideFiles = f.outside() + QStringLiteral("/kept");
        writeFile(outsideFiles + QStringLiteral("/file.txt"), "kept\n");
        const QMap<QString, QByteArray> outsideBefore = snapshot(f.outside());
        QFile::link(outsideFiles, env + QStringLiteral("/out"));
        const QString other = f.at(QStringLiteral("other"));
        QDir().mkpath(other);
        const QString otherEnv = makeEnvironment(f.pythonEnvRoot(), other, outsideFiles);

        sync(f.exec().forgetFolder(f.workspace()));
        QVERIFY(!QFileInfo::exists(env));
        QVERIFY(!QFileInfo(env).isSymLink());
        QCOMPARE(QDir(f.pythonEnvRoot()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QFileInfo(otherEnv).fileName()});
        QCOMPARE(snapshot(f.outside()), outsideBefore);

        // The next install makes it again.
        QVERIFY(sync(f.exec().installDependencies(f.workspace())));
        QVERIFY(QFileInfo(env + QStringLiteral("/pyvenv.cfg")).isFile());
    }

    // Only a real directory of ours with our mark for that folder goes.
    void onlyWhatWeMadeIsRemoved_data()
    {
        QTest::addColumn<QString>("planted");
        QTest::newRow("link to a folder elsewhere") << QStringLiteral("link");
        QTest::newRow("folder without our mark") << QStringLiteral("unmarked");
        QTest::newRow("mark of another folder") << QStringLiteral("other mark");
        QTest::newRow("mark that is a link") << QStringLiteral("mark link");
    }
    void onlyWhatWeMadeIsRemoved()
    {
        QFETCH(QString, planted);
        LocalExecFixture f;
        const QString root = f.pythonEnvRoot();
        QVERIFY(pythonenv::prepareRoot(root));
        const QString env = pythonenv::envFolder(root, f.workspace());
        const QString elsewhere = f.outside() + QStringLiteral("/env");
        writeFile(elsewhere + QStringLiteral("/pyvenv.cfg"), "home = /usr/bin\n");
        pythonenv::markMade(elsewhere, f.workspace());
        if (planted == QLatin1String("link")) {
            QVERIFY(QFile::link(elsewhere, env));
        } else {
            writeFile(env + QStringLiteral("/pyvenv.cfg"), "home = /usr/bin\n");
            if (planted == QLatin1String("other mark"))
                pythonenv::markMade(env, f.outside());
            else if (planted == QLatin1String("mark link"))
                QVERIFY(QFile::link(elsewhere + QStringLiteral("/.made_by_local_exec"),
                                    env + QStringLiteral("/.made_by_local_exec")));
        }
        const QMap<QString, QByteArray> before = snapshot(root);
        const QMap<QString, QByteArray> elsewhereBefore = snapshot(elsewhere);
        sync(f.exec().forgetFolder(f.workspace()));
        QCOMPARE(snapshot(root), before);
        QCOMPARE(snapshot(elsewhere), elsewhereBefore);
    }

    // At the start, the environments of folders that are gone go, with
    // what an earlier removal left; the others stay.
    void atTheStartEnvironmentsOfGoneFoldersGo()
    {
        LocalExecFixture f;
        const QString root = f.pythonEnvRoot();
        QVERIFY(pythonenv::prepareRoot(root));
        const QString outsideFiles = f.outside() + QStringLiteral("/kept");
        writeFile(outsideFiles + QStringLiteral("/file.txt"), "kept\n");
        const QString gone = f.at(QStringLiteral("gone"));
        const QString stays = f.at(QStringLiteral("stays"));
        QDir().mkpath(gone);
        QDir().mkpath(stays);
        const QString goneEnv = makeEnvironment(root, gone, outsideFiles);
        const QString staysEnv = makeEnvironment(root, stays, outsideFiles);
        QVERIFY(QDir(gone).removeRecursively());
        // Half removed before; a folder of someone else's making; a link.
        const QString leftover = root + QStringLiteral("/.removing-abc");
        writeFile(leftover + QStringLiteral("/lib/x.py"), "x\n");
        const QString unmarked = root + QStringLiteral("/0123456789abcdef0123456789abcdef");
        writeFile(unmarked + QStringLiteral("/file"), "x\n");
        QVERIFY(QFile::link(outsideFiles, root + QStringLiteral("/link")));
        const QMap<QString, QByteArray> outsideBefore = snapshot(f.outside());

        sync(f.exec().init());
        sync(f.exec().pythonEnvsSwept());
        QVERIFY(!QFileInfo::exists(goneEnv));
        QVERIFY(!QFileInfo::exists(leftover));
        QVERIFY(QFileInfo(staysEnv + QStringLiteral("/lib/python3.11/site-packages/pkg/__init__.py")).isFile());
        QVERIFY(QFileInfo(unmarked + QStringLiteral("/file")).isFile());
        QVERIFY(QFileInfo(root + QStringLiteral("/link")).isSymLink());
        QCOMPARE(snapshot(f.outside()), outsideBefore);
    }
};

QTEST_GUILESS_MAIN(TestPythonEnvRemoval)
#include "tst_python_env_removal.moc"
