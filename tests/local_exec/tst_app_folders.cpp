// Nothing is ever written into the app's own folders (its data, cache and
// configuration folders and the Python environments), whatever folder is the
// workspace: here the workspace is a home folder that holds them all, as it
// does when the user picks the home folder itself.

#include "local_exec_fixture.h"

#include "services/local_exec/python_envs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

using namespace bm;
using namespace bm::test;

namespace {

const QString kPy = QStringLiteral(".py");

// A workspace that is a home folder: the system's data, cache and
// configuration folders point into it, the app's data folder (with the
// Python environments) is the system's.
class HomeWorkspace
{
public:
    // The three variables are built from f.workspace(), so f has to be constructed before them.
    // They are set before the body runs, and the QStandardPaths calls there depend on that.
    HomeWorkspace()
        : data("XDG_DATA_HOME", (f.workspace() + QStringLiteral("/.local/share")).toUtf8())
        , cache("XDG_CACHE_HOME", (f.workspace() + QStringLiteral("/.cache")).toUtf8())
        , config("XDG_CONFIG_HOME", (f.workspace() + QStringLiteral("/.config")).toUtf8())
    {
        const QString home = f.workspace();
        // Ends in the organisation and application names, so initTestCase() must have set them
        // before a HomeWorkspace is made.
        appData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        // Replaces the folders the fixture gave, which lie outside the workspace. With these the
        // app's data folder is inside it, the case under test.
        f.exec().setStandardFolders([home, appData = appData] {
            return LocalExec::StandardFolders{home + QStringLiteral("/Documents"), home + QStringLiteral("/tmp"),
                                              appData, home + QStringLiteral("/program")};
        });
        env = pythonenv::envFolder(appData + QStringLiteral("/python_envs"), home);
        sitePackages = env + QStringLiteral("/lib/python3.11/site-packages");
        // Also makes the data folder and python_envs on the way, which the files and links below
        // need.
        QDir().mkpath(sitePackages);
        // This text is also what the "write" rows pass as the file's old content, so the two must
        // stay the same.
        writeFile(appData + QStringLiteral("/kept.py"), "kept\n");
        writeFile(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/kept.py"),
                  "kept\n");
        // Left empty on purpose of the snapshot: its folders are recorded as "dir", so anything
        // added below them shows.
        QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::CacheLocation));
        QDir().mkpath(f.at(QStringLiteral("project")));
        QFile::link(appData, f.at(QStringLiteral("project/data-link")));
        // A link into the data folder: the system takes "envs-link/.." as
        // the data folder, where the text alone says "project".
        QFile::link(appData + QStringLiteral("/python_envs"), f.at(QStringLiteral("project/envs-link")));
    }

    // The app's folders: every file and link, with its bytes.
    QMap<QString, QByteArray> appFiles() const
    {
        QMap<QString, QByteArray> all;
        // The top folder stays in the key because the cache and configuration folders have the
        // same path below it; without it one entry would replace the other in the map.
        for (const QString &dir : {QStringLiteral(".local"), QStringLiteral(".cache"), QStringLiteral(".config")}) {
            const QMap<QString, QByteArray> files = snapshot(f.at(dir));
            for (auto it = files.begin(); it != files.end(); ++it)
                all.insert(dir + QLatin1Char('/') + it.key(), it.value());
        }
        return all;
    }

    // `text` with {HOME}, {APP} and {ENV} put in.
    QString fill(QString text) const
    {
        // "{ENV}" with its closing bracket does not match "{ENVNAME}", which the test fills in by
        // itself.
        return text.replace(QStringLiteral("{ENV}"), env)
            .replace(QStringLiteral("{APP}"), appData)
            .replace(QStringLiteral("{HOME}"), f.workspace());
    }

    // Keep this first: members are built in this order and destroyed in reverse, so the variables
    // are restored before the workspace folder is removed.
    LocalExecFixture f;
    ScopedEnv data;
    ScopedEnv cache;
    ScopedEnv config;
    QString appData;
    QString env;
    QString sitePackages;
};

} // namespace

// Each test builds its own HomeWorkspace, so files made by one cannot affect the next. One test
// checks refusals, the other two also check that permitted places still accept writes, so that
// refusing everything would not pass.
class TestAppFolders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The standard folders end in these two names, and the data rows spell the resulting paths
        // out. Changing one means changing the other.
        QCoreApplication::setOrganizationName(QStringLiteral("Brenmoor"));
        QCoreApplication::setApplicationName(QStringLiteral("Brenmoor"));
    }

    // Every way of writing: a reply saved as a new file or over one, the
    // editor's save, a new file and a new folder of the explorer; straight,
    // through a link of the workspace and through "..".
    void nothingIsWrittenIntoTheAppsFolders_data()
    {
        // "save" and "overwrite" call saveCode(), "write" writeText(), "create" createTextFile(),
        // and anything else createDir(). The folder goes through fill(); in the name only
        // {ENVNAME} is replaced.
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        const QString relativeEnv = QStringLiteral(".local/share/Brenmoor/Brenmoor/python_envs/");
        // Python imports sitecustomize from site-packages when it starts normally, so a file
        // written here would run with the environment's interpreter.
        QTest::newRow("reply into an environment's site-packages")
            << "save"
            << "{HOME}" << relativeEnv + QStringLiteral("{ENVNAME}/lib/python3.11/site-packages/sitecustomize.py");
        QTest::newRow("reply over a file of the configuration folder") << "overwrite"
                                                                       << "{HOME}"
                                                                       << ".config/Brenmoor/Brenmoor/kept.py";
        // The qmlcache folder does not exist yet, so the final snapshot also catches a parent
        // folder made before the refusal.
        QTest::newRow("reply into the cache folder") << "save"
                                                     << "{HOME}"
                                                     << ".cache/Brenmoor/Brenmoor/qmlcache/a.py";
        // Here the link itself is the workspace and the name has no "..", so only resolving the
        // link shows where the file would land.
        QTest::newRow("reply into a folder linked to the data folder")
            << "save"
            << "{HOME}/project/data-link"
            << "python_envs/{ENVNAME}/lib/python3.11/site-packages/usercustomize.py";
        QTest::newRow("reply into a folder reached through ..") << "save"
                                                                << "{HOME}/project/../.local/share/Brenmoor/Brenmoor"
                                                                << "kept.py";
        QTest::newRow("editor save") << "write"
                                     << "{APP}"
                                     << "kept.py";
        QTest::newRow("editor save through a link") << "write"
                                                    << "{HOME}/project/data-link"
                                                    << "kept.py";
        QTest::newRow("editor save through ..") << "write"
                                                << "{HOME}/project/../.local/share/Brenmoor/Brenmoor"
                                                << "kept.py";
        QTest::newRow("editor save through a link and ..") << "write"
                                                           << "{HOME}/project/envs-link/.."
                                                           << "kept.py";
        QTest::newRow("new folder through a link and ..") << "mkdir"
                                                          << "{HOME}/project/envs-link/.."
                                                          << "made";
        // Read as plain text this is project/new.py, a path theWorkspaceStaysWritable() expects to
        // succeed. The refusal therefore depends on following the link before applying "..".
        QTest::newRow("new file through a link and ..") << "create"
                                                        << "{HOME}/project/envs-link/.."
                                                        << "new.py";
        QTest::newRow("new file in site-packages") << "create"
                                                   << "{ENV}/lib/python3.11/site-packages"
                                                   << "sitecustomize.py";
        QTest::newRow("new file through a link") << "create"
                                                 << "{HOME}/project/data-link"
                                                 << "new.py";
        QTest::newRow("new folder in the environments") << "mkdir"
                                                        << "{APP}/python_envs"
                                                        << "other";
        // Two levels are missing, so neither "made" nor "deeper" may be left behind.
        QTest::newRow("new folder through a link") << "mkdir"
                                                   << "{HOME}/project/data-link"
                                                   << "made/deeper";
        QTest::newRow("new folder through ..") << "mkdir"
                                               << "{HOME}/project/../.cache/Brenmoor/Brenmoor"
                                               << "made";
    }
    void nothingIsWrittenIntoTheAppsFolders()
    {
        QFETCH(QString, operation);
        QFETCH(QString, folder);
        QFETCH(QString, name);
        HomeWorkspace w;
        folder = w.fill(folder);
        // The environment's folder name comes from pythonenv::envFolder() for this temporary
        // workspace, so it is known only now and cannot stand in the data rows.
        name.replace(QStringLiteral("{ENVNAME}"), QFileInfo(w.env).fileName());
        const QMap<QString, QByteArray> before = w.appFiles();
        // Makes sure the snapshot really sees the app's files; two empty maps would compare equal
        // at the end and prove nothing.
        QVERIFY(before.contains(QStringLiteral(".local/share/Brenmoor/Brenmoor/kept.py")));
        const QString code = QStringLiteral("open('/tmp/x', 'w')\n");

        if (operation == QLatin1String("save") || operation == QLatin1String("overwrite")) {
            // Stays empty when saveCode() throws nothing, so a save that goes through fails the
            // comparison below.
            QString message;
            try {
                sync(w.f.exec().saveCode({kPy, code, name}, folder,
                                         operation == QLatin1String("overwrite") ? std::optional<QString>(name)
                                                                                 : std::nullopt));
            } catch (const LocalExecError &e) {
                message = e.message();
            }
            // As for a path outside the workspace.
            QCOMPARE(message, QStringLiteral("代码文件路径不安全"));
        } else if (operation == QLatin1String("write")) {
            // The old text given is the file's true content, so a refusal cannot be put down to
            // the file having changed meanwhile.
            QVERIFY(!sync(w.f.exec().writeText(folder + QLatin1Char('/') + name, code, QStringLiteral("kept\n"))));
        } else if (operation == QLatin1String("create")) {
            QVERIFY(!sync(w.f.exec().createTextFile(name, folder, code)));
        } else {
            QVERIFY(!sync(w.f.exec().createDir(folder + QLatin1Char('/') + name)));
        }
        // Compares contents and link targets as well as names, so a call that reports failure
        // after changing something is still caught.
        QCOMPARE(w.appFiles(), before);
    }

    // The same operations in the workspace's own folders still write.
    void theWorkspaceStaysWritable()
    {
        HomeWorkspace w;
        const QString project = w.f.at(QStringLiteral("project"));
        // The path lies in .local but not in the app's data folder, and has the same file name as
        // a refused row. Neither the hidden folder nor the name may be grounds for refusal.
        const LocalCodeFile saved = sync(w.f.exec().saveCode(
            {kPy, QStringLiteral("print(1)\n"), QStringLiteral(".local/lib/sitecustomize.py")}, w.f.workspace()));
        QCOMPARE(saved.path, w.f.at(QStringLiteral(".local/lib/sitecustomize.py")));
        // The third argument is the text saved just above; the file must hold the second one
        // afterwards, as checked below.
        QVERIFY(sync(w.f.exec().writeText(saved.path, QStringLiteral("print(2)\n"), QStringLiteral("print(1)\n"))));
        QVERIFY(sync(w.f.exec().createTextFile(QStringLiteral("new.py"), project, QStringLiteral("x = 1\n"))));
        QVERIFY(sync(w.f.exec().createDir(project + QStringLiteral("/made"))));
        QCOMPARE(readFile(saved.path), QByteArray("print(2)\n"));
        QVERIFY(QFileInfo(project + QStringLiteral("/new.py")).isFile());
        QVERIFY(QFileInfo(project + QStringLiteral("/made")).isDir());
    }

    // Without a documents folder the default workspace is made inside the
    // data folder: it stays writable, the rest of the data folder does not.
    void theDefaultWorkspaceInTheDataFolder()
    {
        HomeWorkspace w;
        const QString appData = w.appData;
        // The empty first path stands for the missing documents folder. The folders are set before
        // init(), so that the default root is chosen from them.
        w.f.exec().setStandardFolders([appData] {
            return LocalExec::StandardFolders{QString(), QStringLiteral("/nonexistent"), appData,
                                              QStringLiteral("/nonexistent")};
        });
        sync(w.f.exec().init());
        QCOMPARE(w.f.exec().defaultRoot(), appData + QStringLiteral("/workspace"));
        // No folder is passed, so the file has to land in the default root.
        const LocalCodeFile saved =
            sync(w.f.exec().saveCode({kPy, QStringLiteral("print(1)\n"), QStringLiteral("main.py")}));
        QCOMPARE(saved.path, appData + QStringLiteral("/workspace/main.py"));
        QVERIFY(sync(w.f.exec().createDir(appData + QStringLiteral("/workspace/sub"))));
        // The text begins with the writable workspace, yet ".." leads to python_envs beside it.
        // Comparing only the start of the path would let this through.
        QVERIFY(!sync(w.f.exec().createDir(appData + QStringLiteral("/workspace/../python_envs/x"))));
        QVERIFY(!QFileInfo::exists(appData + QStringLiteral("/python_envs/x")));
    }
};

QTEST_GUILESS_MAIN(TestAppFolders)
#include "tst_app_folders.moc"
