// The built brenmoor-standin program: its first line, its options, and the
// app's client signing in through it.

#include "api/user_api.h"
#include "standin_env.h"
#include "support/wait_for.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTest>

using namespace bm;
namespace demo = bm::standin::demo;

// Starts the program as a child process and judges it from outside: by what it prints, its exit
// code and the answers it gives over HTTP. One test lets it listen on a free port, reads the
// address from its first line, points the client environment there and signs in, then searches the
// collected log. The data-driven test passes arguments with which the process must end by itself,
// without having announced an address.
class TestProgram : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Prints where it listens, serves the app's client there, and logs the
    // paths of the requests with nothing that was sent.
    void servesTheAppOnThePortItPrints()
    {
        QProcess program;
        program.start(QStringLiteral(BM_STANDIN_PROGRAM), {QStringLiteral("--port"), QStringLiteral("0")});
        QVERIFY(QTest::qWaitFor([&] { return program.canReadLine(); }, 30000));
        const QString first = QString::fromLatin1(program.readLine());
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("^LISTENING 127\\.0\\.0\\.1:(\\d+)\\n$")).match(first);
        QVERIFY2(match.hasMatch(), qPrintable(first));
        const QString origin = QStringLiteral("http://127.0.0.1:") + match.captured(1);

        bm::test::ClientEnv env;
        env.pointAt(origin + QStringLiteral("/api"), origin);
        const AuthResponse auth = bm::test::signInStudent();
        QCOMPARE(bm::test::waitFor(UserApi().getProfile()).data->id, demo::kStudentId);

        QByteArray log;
        // Reading drains the buffer and a request line may arrive in pieces, so each poll appends
        // to the log before searching it.
        QVERIFY(QTest::qWaitFor([&] {
            log += program.readAllStandardError();
            return log.contains("GET /api/user/profile");
        }));
        QVERIFY(log.contains("POST /api/auth/login"));
        // Searched only once the later profile request is logged; on a log that had not yet
        // reached the sign-in, finding no secret would prove nothing.
        for (const QByteArray &secret : {QByteArray(demo::kStudentPassword), QByteArray(demo::kStudentPhone),
                                         auth.token.toLatin1(), auth.refreshToken.toLatin1()})
            QVERIFY2(!log.contains(secret), secret.constData());
        program.terminate();
        QVERIFY(program.waitForFinished(10000));
    }

    void unusableOptions_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("port too large") << QStringList{"--port", "70000"} << 2;
        QTest::newRow("port not a number") << QStringList{"--port", "http"} << 2;
        QTest::newRow("negative token lifetime") << QStringList{"--token-ttl", "-1"} << 2;
        QTest::newRow("unknown option") << QStringList{"--verbose"} << 2;
        QTest::newRow("stray argument") << QStringList{"8080"} << 2;
        QTest::newRow("port taken") << QStringList{"--port", "@taken"} << 1;
    }
    void unusableOptions()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        // Holds a port for the whole test. Only the "port taken" row contains "@taken", so the
        // other rows' arguments pass through unchanged.
        QTcpServer blocker;
        QVERIFY(blocker.listen(QHostAddress::LocalHost, 0));
        arguments.replaceInStrings(QStringLiteral("@taken"), QString::number(blocker.serverPort()));
        QProcess program;
        program.start(QStringLiteral(BM_STANDIN_PROGRAM), arguments);
        QVERIFY(program.waitForFinished(30000));
        // A crash also counts as finished, and the exit code means something only after a normal
        // exit.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), exitCode);
        QVERIFY(!program.readAllStandardOutput().contains("LISTENING"));
        QVERIFY(!program.readAllStandardError().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestProgram)
#include "tst_program.moc"
