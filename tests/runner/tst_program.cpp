// Starts the built program itself, headless, with its own data and runtime
// folders.
#include "support/fake_server.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {
class Program
{
public:
    Program(const QTemporaryDir &root, const QStringList &arguments = {}, const QString &runtimeDir = {},
            const QList<QPair<QString, QString>> &environment = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), root.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"),
                   runtimeDir.isEmpty() ? root.filePath(QStringLiteral("run")) : runtimeDir);
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("bm.runner.debug=true;bm.startup.debug=true"));
        for (const auto &[name, value] : environment)
            env.insert(name, value);
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        QObject::connect(&m_process, &QProcess::readyReadStandardError,
                         [this] { m_log += m_process.readAllStandardError(); });
        m_process.start(QStringLiteral(BM_RUNNER_PROGRAM), arguments);
    }
    ~Program()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    QProcess &process() { return m_process; }
    bool waitForLog(const char *text, int timeoutMs = 60000)
    {
        return QTest::qWaitFor([&] { return m_log.contains(text); }, timeoutMs);
    }
    QByteArray log() const { return m_log; }

private:
    QProcess m_process;
    QByteArray m_log;
};

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The files mapped into a process whose path contains one of `names`.
QStringList mappingsOf(qint64 pid, const QByteArrayList &names)
{
    QStringList found;
    const QByteArray maps = readFile(QStringLiteral("/proc/%1/maps").arg(pid));
    for (const QByteArray &line : maps.split('\n')) {
        if (std::any_of(names.cbegin(), names.cend(), [&](const QByteArray &name) { return line.contains(name); }))
            found << QString::fromLocal8Bit(line.mid(line.lastIndexOf(' ') + 1));
    }
    found.removeDuplicates();
    return found;
}

// Writes a signed-in session into the preference file under `root`. The
// tokens are kept as an older version kept them: with no protected store
// here the session store keeps them in memory for the run.
// The program's service addresses on `server`.
QList<QPair<QString, QString>> serviceAt(const bm::test::FakeServer &server)
{
    return {{QStringLiteral("BM_API_BASE"), server.url(QStringLiteral("/api"))},
            {QStringLiteral("BM_USAGE_BASE"), server.baseUrl()}};
}

bool writeSession(const QTemporaryDir &root)
{
    const QString prefsDir = root.filePath(QStringLiteral("data/Brenmoor/Brenmoor"));
    if (!QDir().mkpath(prefsDir))
        return false;
    QFile prefs(prefsDir + QStringLiteral("/shared_preferences.json"));
    if (!prefs.open(QIODevice::WriteOnly))
        return false;
    prefs.write(R"({"is_logged_in":true,"user_id":7,"user_role":"student","user_uid":"100007",)"
                R"("access_token":"a-token","refresh_token":"r-token"})");
    return true;
}

// Libraries the sign-in page does not need: the web engine's and Qt
// Multimedia's, loaded with the first web view or player.
QStringList lazyLibraryMappings(qint64 pid)
{
    return mappingsOf(pid, {"WebEngine", "webengine", "Multimedia"});
}
} // namespace

class TestProgram : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void secondStartActivatesTheFirstAndEnds()
    {
        QTemporaryDir root;
        QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("run"))));
        QFile::setPermissions(root.filePath(QStringLiteral("run")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString prefsDir = root.filePath(QStringLiteral("data/Brenmoor/Brenmoor"));
        const QString prefs = prefsDir + QStringLiteral("/shared_preferences.json");
        QVERIFY(QDir().mkpath(prefsDir));

        QElapsedTimer firstTook;
        firstTook.start();
        auto first = std::make_unique<Program>(root);
        QVERIFY2(first->waitForLog("main window shown"), first->log().constData());
        const qint64 firstShownMs = firstTook.elapsed();

        // Damaged, so any check of it would move it aside.
        const QByteArray damaged("{\"is_logged_in\":true},");
        QFile file(prefs);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(damaged);
        file.close();

        QElapsedTimer took;
        took.start();
        Program second(root, {QStringLiteral("--open"), QStringLiteral("my notes.md")});
        QVERIFY(second.process().waitForFinished(60000));
        QCOMPARE(second.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.process().exitCode(), 0);
        // It ends without waiting on anything: sooner than a start that shows
        // a window (the first took that long on this machine, at this load).
        const qint64 limitMs = std::max<qint64>(10000, firstShownMs);
        QVERIFY2(took.elapsed() < limitMs,
                 QByteArray::number(took.elapsed()) + " ms, limit " + QByteArray::number(limitMs));
        QVERIFY2(!second.log().contains("main window"), second.log().constData());
        QVERIFY2(first->waitForLog("main window activated", 30000), first->log().constData());
        QCOMPARE(readFile(prefs), damaged);

        // Even a first instance that is killed frees the guard: the next
        // start is a first instance again, and it moves the damaged file.
        first.reset();
        Program third(root);
        QVERIFY2(third.waitForLog("main window shown"), third.log().constData());
        QVERIFY(!QFile::exists(prefs));
        const QStringList moved = QDir(prefsDir).entryList({QStringLiteral("shared_preferences.json.corrupt-*")});
        QCOMPARE(moved.size(), 1);
        QCOMPARE(readFile(prefsDir + QLatin1Char('/') + moved.first()), damaged);
        QVERIFY(moved.first().mid(int(qstrlen("shared_preferences.json.corrupt-"))).toULongLong() > 0);
    }

    // A runtime folder whose path leaves no room for the socket's name.
    void guardThatCannotBeMadeEndsWith1()
    {
        QTemporaryDir root;
        const QString runtime = root.filePath(QString(110, QLatin1Char('r')));
        QVERIFY(QDir().mkpath(runtime));
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        Program program(root, {}, runtime);
        QVERIFY(program.process().waitForFinished(60000));
        QCOMPARE(program.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.process().exitCode(), 1);
        QVERIFY2(!program.log().contains("main window"), program.log().constData());
    }

    // The engine is loaded with the first web view; the sign-in page shows
    // none.
    void signInPageMapsNoWebEngineNorMultimedia()
    {
        QTemporaryDir root;
        Program program(root);
        QVERIFY2(program.waitForLog("first page drawn"), program.log().constData());
        QVERIFY2(program.log().contains("first page drawn: LoginScreen"), program.log().constData());
        const QByteArray maps = readFile(QStringLiteral("/proc/%1/maps").arg(program.process().processId()));
        QVERIFY2(maps.contains("libQt6Quick"), "the process's maps cannot be read");
        const QStringList engine = lazyLibraryMappings(program.process().processId());
        QVERIFY2(engine.isEmpty(), qPrintable(engine.join(QLatin1Char('\n'))));
    }

    // Libraries the sign-in page does not need. It draws no control of Qt
    // Quick Controls: the window buttons' tooltips, the only ones it has,
    // load them with the first hover. Its frosted panel blurs with shaders
    // baked at build time, so neither Qt5Compat's effects nor the shader
    // compiler they bring are loaded. Its background discs are painted and
    // the bottom sheets' layer (whose surface is a shape) comes with the
    // first sheet, so Qt Quick Shapes is not loaded either.
    void signInPageMapsNoneOf_data()
    {
        QTest::addColumn<QByteArrayList>("names");
        QTest::newRow("Qt Quick Controls") << QByteArrayList{"QuickControls2", "QuickTemplates2"};
        QTest::newRow("Qt5Compat effects, shader compiler") << QByteArrayList{"Qt5Compat", "ShaderTools"};
        QTest::newRow("Qt Quick Shapes") << QByteArrayList{"QuickShapes", "qmlshapesplugin"};
    }
    void signInPageMapsNoneOf()
    {
        QFETCH(QByteArrayList, names);
        QTemporaryDir root;
        Program program(root);
        QVERIFY2(program.waitForLog("first page drawn"), program.log().constData());
        QVERIFY2(program.log().contains("first page drawn: LoginScreen"), program.log().constData());
        const QByteArray maps = readFile(QStringLiteral("/proc/%1/maps").arg(program.process().processId()));
        QVERIFY2(maps.contains("libQt6Quick"), "the process's maps cannot be read");
        const QStringList found = mappingsOf(program.process().processId(), names);
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }

    // A start with a stored session draws the shell on "/home" first. Its
    // sidebar blurs the page behind it, tints it and cuts the avatar round
    // with the same baked shaders: neither Qt5Compat's effects, the shader
    // compiler nor Qt Quick Shapes are loaded there either. The title bar's
    // workbench menus and the chips' tooltips load Qt Quick Controls when
    // first shown.
    void signedInHomeMapsNoneOf()
    {
        bm::test::FakeServer server;
        QVERIFY(server.listen());
        QTemporaryDir root;
        QVERIFY(writeSession(root));

        Program program(root, {}, {}, serviceAt(server));
        QVERIFY2(program.waitForLog("first page drawn"), program.log().constData());
        QVERIFY2(program.log().contains("first page drawn: HomeScreen"), program.log().constData());
        const QByteArray maps = readFile(QStringLiteral("/proc/%1/maps").arg(program.process().processId()));
        QVERIFY2(maps.contains("libQt6Quick"), "the process's maps cannot be read");
        const QStringList found = mappingsOf(
            program.process().processId(),
            {"Qt5Compat", "ShaderTools", "QuickShapes", "qmlshapesplugin", "QuickControls2", "QuickTemplates2"});
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
        // The home asked the service for its data.
        QVERIFY(server.waitForRequests(1));
    }

    // Every font the first page draws with (the icon fonts too) is known
    // before the window is made: a font added with the window open makes it
    // lay out all its text again on its render thread, with a second set of
    // font faces, before its next frame.
    void firstPageAddsNoFont_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QByteArray>("firstPage");
        QTest::newRow("sign-in page") << false << QByteArray("LoginScreen");
        QTest::newRow("home") << true << QByteArray("HomeScreen");
    }
    void firstPageAddsNoFont()
    {
        QFETCH(bool, signedIn);
        QFETCH(QByteArray, firstPage);
        bm::test::FakeServer server;
        QVERIFY(server.listen());
        QTemporaryDir root;
        if (signedIn)
            QVERIFY(writeSession(root));
        Program program(root, {}, {}, serviceAt(server));
        QVERIFY2(program.waitForLog("first page drawn"), program.log().constData());
        QVERIFY2(program.log().contains("first page drawn: " + firstPage), program.log().constData());
        // The page's later parts (the home's sections load after its data).
        if (signedIn)
            QVERIFY(server.waitForRequests(1));
        QTest::qWait(1000);
        QVERIFY2(program.log().contains("main window made"), program.log().constData());
        QVERIFY2(!program.log().contains("font database changed"), program.log().constData());
    }

    // A QML file imports the module of its own folder, and the boot module's
    // qmldir imports every module (the tests' `import Brenmoor`): the main
    // window's file is not in that folder, so a start registers only the
    // modules its first page's files import, and a feature's module with the
    // first of its files that is loaded.
    void firstPageRegistersOnlyItsModules_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QByteArray>("firstPage");
        QTest::addColumn<QByteArray>("feature");
        QTest::newRow("sign-in page") << false << QByteArray("LoginScreen") << QByteArray("Auth");
        QTest::newRow("home") << true << QByteArray("HomeScreen") << QByteArray("Home");
    }
    void firstPageRegistersOnlyItsModules()
    {
        QFETCH(bool, signedIn);
        QFETCH(QByteArray, firstPage);
        QFETCH(QByteArray, feature);
        bm::test::FakeServer server;
        QVERIFY(server.listen());
        QTemporaryDir root;
        if (signedIn)
            QVERIFY(writeSession(root));
        Program program(root, {}, {},
                        serviceAt(server) << QPair<QString, QString>{
                            QStringLiteral("QT_LOGGING_RULES"),
                            QStringLiteral("bm.runner.debug=true;bm.startup.debug=true;qt.qml.import.debug=true")});
        QVERIFY2(program.waitForLog("first page drawn"), program.log().constData());
        QVERIFY2(program.log().contains("first page drawn: " + firstPage), program.log().constData());
        if (signedIn)
            QVERIFY(server.waitForRequests(1));
        QTest::qWait(500);
        // "… loaded \":/Brenmoor/Kit/qmldir\"" for each module whose qmldir is read.
        static const QRegularExpression qmldir(QStringLiteral("loaded \"?:/Brenmoor/(?:(\\w+)/)?qmldir"));
        QStringList modules;
        for (auto it = qmldir.globalMatch(QString::fromUtf8(program.log())); it.hasNext();) {
            const QString module = it.next().captured(1);
            modules << (module.isEmpty() ? QStringLiteral("(boot)") : module);
        }
        modules.removeDuplicates();
        QVERIFY2(modules.contains(QString::fromLatin1(feature)), qPrintable(modules.join(QLatin1Char(' '))));
        const QStringList allowed{QStringLiteral("Base"),    QStringLiteral("Core"),  QStringLiteral("Kit"),
                                  QStringLiteral("Loading"), QStringLiteral("Shell"), QString::fromLatin1(feature)};
        QStringList others;
        for (const QString &module : std::as_const(modules)) {
            if (!allowed.contains(module))
                others << module;
        }
        QVERIFY2(others.isEmpty(), qPrintable(others.join(QLatin1Char(' '))));
    }

    void soundFileIsKept()
    {
        QTemporaryDir root;
        const QString prefsDir = root.filePath(QStringLiteral("data/Brenmoor/Brenmoor"));
        QVERIFY(QDir().mkpath(prefsDir));
        const QByteArray sound("\n\n{\"background_url\":\"澄\x7f\"}\n\n");
        QFile file(prefsDir + QStringLiteral("/shared_preferences.json"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(sound);
        file.close();

        Program program(root);
        QVERIFY2(program.waitForLog("main window shown"), program.log().constData());
        QCOMPARE(readFile(file.fileName()), sound);
        QCOMPARE(QDir(prefsDir).entryList(QDir::Files).size(), 1);
    }

    // The user closes the window with its own × on a real display: the
    // program ends with 0 and says nothing about fonts or the application on
    // the way out (the engine's deferred deletions once outlived the
    // application object and asked a gone font database for fonts).
    void closingTheWindowEndsCleanly()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        if (xvfb.isEmpty() || xdotool.isEmpty())
            QSKIP("needs Xvfb and xdotool");
        QProcess display;
        display.start(xvfb,
                      {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                       QStringLiteral("0"), QStringLiteral("1600x1000x24"), QStringLiteral("-nolisten"),
                       QStringLiteral("tcp")});
        QVERIFY(QTest::qWaitFor([&] { return display.canReadLine(); }, 20000));
        const QString name = QLatin1Char(':') + QString::fromLatin1(display.readLine().trimmed());
        const auto stopDisplay = qScopeGuard([&] {
            display.terminate();
            display.waitForFinished(5000);
        });
        bm::test::FakeServer server;
        QVERIFY(server.listen());

        for (int close = 0; close < 2; ++close) {
            QTemporaryDir root;
            QVERIFY(writeSession(root));
            QList<QPair<QString, QString>> environment = serviceAt(server);
            environment += {{QStringLiteral("DISPLAY"), name},
                            {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")},
                            {QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software")},
                            // Only what the program says is looked at here.
                            {QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0")}};
            Program program(root, {}, {}, environment);
            QVERIFY2(program.waitForLog("first page drawn: HomeScreen"), program.log().constData());
            const auto xdo = [&](const QStringList &arguments) {
                QProcess tool;
                QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
                env.insert(QStringLiteral("DISPLAY"), name);
                tool.setProcessEnvironment(env);
                tool.start(xdotool, arguments);
                tool.waitForFinished(10000);
                return QString::fromLatin1(tool.readAllStandardOutput());
            };
            QString window;
            QVERIFY(QTest::qWaitFor(
                [&] {
                    window = xdo({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                  QString::number(program.process().processId())})
                                 .section(QLatin1Char('\n'), 0, 0)
                                 .trimmed();
                    return !window.isEmpty();
                },
                20000));
            const QString geometry = xdo({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
            const int width = QRegularExpression(QStringLiteral("WIDTH=(\\d+)")).match(geometry).captured(1).toInt();
            QVERIFY2(width > 100, qPrintable(geometry));
            // The × at the right end of the title bar.
            xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(width - 12),
                 QStringLiteral("19"), QStringLiteral("click"), QStringLiteral("1")});
            QVERIFY2(program.process().waitForFinished(60000), program.log().constData());
            QCOMPARE(program.process().exitStatus(), QProcess::NormalExit);
            QCOMPARE(program.process().exitCode(), 0);
            QVERIFY2(!program.log().contains("QFontDatabase"), program.log().constData());
            QVERIFY2(!program.log().contains("QGuiApplication"), program.log().constData());
        }
    }
};

QTEST_GUILESS_MAIN(TestProgram)
#include "tst_program.moc"
