/*
 * Plays several program starts inside one process: each SingleInstance built over the same folder
 * and name counts as one start. acquire() settles who is first, startListening() opens the
 * winner's socket, and a losing acquire() shows up at the winner as activationRequested. Each test
 * makes its own temporary folder, so guards of different tests do not meet. The signals need a
 * running event loop, which is why their counts are awaited with QTRY_COMPARE.
 */
#include "platform/single_instance.h"

#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace bm;
using Result = SingleInstance::Result;

class TestSingleInstance : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void secondStartActivatesTheFirst()
    {
        QTemporaryDir dir;
        SingleInstance first(QStringLiteral("Guard"), dir.path());
        QCOMPARE(first.acquire(), Result::First);
        QSignalSpy activated(&first, &SingleInstance::activationRequested);

        // A request made before the first instance listens waits for it.
        SingleInstance early(QStringLiteral("Guard"), dir.path());
        QCOMPARE(early.acquire(), Result::AlreadyRunning);
        // `early` was turned away before this call, so the one signal awaited next can only come
        // from its waiting request.
        QVERIFY(first.startListening());
        QTRY_COMPARE(activated.size(), 1);

        SingleInstance second(QStringLiteral("Guard"), dir.path());
        QCOMPARE(second.acquire(), Result::AlreadyRunning);
        // The spy counts from the start: one signal from `early` plus one from `second` makes 2.
        QTRY_COMPARE(activated.size(), 2);
        // Only the guard that came first may listen; one that lost acquire() gets false here.
        QVERIFY(!second.startListening());

        // Another name is another guard.
        SingleInstance other(QStringLiteral("Other"), dir.path());
        QCOMPARE(other.acquire(), Result::First);
    }

    void releasedGuardCanBeTakenAgain()
    {
        QTemporaryDir dir;
        auto first = std::make_unique<SingleInstance>(QStringLiteral("Guard"), dir.path());
        QCOMPARE(first->acquire(), Result::First);
        QVERIFY(first->startListening());
        // Copied out now, because the guard that knows the path is destroyed on the next line.
        const QString socket = first->socketPath();
        // Destroying the guard is what releases it; the socket file must go with it.
        first.reset();
        QVERIFY(!QFile::exists(socket));

        SingleInstance next(QStringLiteral("Guard"), dir.path());
        QCOMPARE(next.acquire(), Result::First);
        QVERIFY(next.startListening());
    }

    // An instance that crashed leaves its lock file and socket behind but
    // no lock: the next start is the first instance and listens again.
    void leftoversOfACrashDoNotBlock()
    {
        QTemporaryDir dir;
        // Never acquires anything; it only tells which two paths a guard of this name uses.
        SingleInstance probe(QStringLiteral("Guard"), dir.path());
        for (const QString &path : {probe.lockFilePath(), probe.socketPath()}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The socket path now holds a plain file, so startListening() must get past an
            // occupied path.
            file.write("12345\nbrenmoor\n");
        }
        SingleInstance next(QStringLiteral("Guard"), dir.path());
        QCOMPARE(next.acquire(), Result::First);
        QVERIFY(next.startListening());
        QSignalSpy activated(&next, &SingleInstance::activationRequested);
        SingleInstance second(QStringLiteral("Guard"), dir.path());
        QCOMPARE(second.acquire(), Result::AlreadyRunning);
        QTRY_COMPARE(activated.size(), 1);
    }

    void guardThatCannotBeMadeFails_data()
    {
        QTest::addColumn<QString>("problem");
        QTest::newRow("folder is a file") << "file";
        QTest::newRow("socket path too long") << "long";
    }
    void guardThatCannotBeMadeFails()
    {
        QFETCH(QString, problem);
        QTemporaryDir dir;
        QString folder = dir.filePath(QStringLiteral("x"));
        if (problem == QLatin1String("file")) {
            QFile file(folder);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else {
            // A 120-character name is legal for a folder, but exceeds what a Unix socket address
            // can hold (about 108 bytes).
            folder = dir.filePath(QString(120, QLatin1Char('d')));
            QVERIFY(QDir().mkpath(folder));
        }
        SingleInstance guard(QStringLiteral("Guard"), folder);
        QCOMPARE(guard.acquire(), Result::Failed);
        // A failed attempt holds nothing.
        if (problem == QLatin1String("long")) {
            // `guard` is still alive here; had it kept the lock, this attempt would report
            // AlreadyRunning and not Failed.
            SingleInstance again(QStringLiteral("Guard"), folder);
            QCOMPARE(again.acquire(), Result::Failed);
        }
    }

    // Only the one request activates; anything else on the socket is dropped.
    void onlyTheActivationRequestCounts_data()
    {
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<int>("activations");
        QTest::newRow("request") << QByteArray("activate\n") << 1;
        // The bar marks where the test cuts the bytes and is not sent: "act" goes out first, then
        // "ivate\n".
        QTest::newRow("request in pieces") << QByteArray("act|ivate\n") << 1;
        QTest::newRow("unfinished line") << QByteArray("activate") << 0;
        QTest::newRow("other text") << QByteArray("quit\n") << 0;
        QTest::newRow("longer line") << QByteArray("activate now\n") << 0;
    }
    void onlyTheActivationRequestCounts()
    {
        QFETCH(QByteArray, sent);
        QFETCH(int, activations);
        QTemporaryDir dir;
        SingleInstance first(QStringLiteral("Guard"), dir.path());
        QCOMPARE(first.acquire(), Result::First);
        QVERIFY(first.startListening());
        QSignalSpy activated(&first, &SingleInstance::activationRequested);

        QLocalSocket peer;
        peer.connectToServer(first.socketPath());
        QVERIFY(peer.waitForConnected(2000));
        for (const QByteArray &piece : sent.split('|')) {
            peer.write(piece);
            QVERIFY(peer.waitForBytesWritten(2000));
            QCoreApplication::processEvents(); // the guard reads this piece on its own
        }
        peer.disconnectFromServer();
        // A proper request afterwards is still served.
        SingleInstance second(QStringLiteral("Guard"), dir.path());
        QCOMPARE(second.acquire(), Result::AlreadyRunning);
        // The extra 1 is the request of `second`: a dropped text gives 0 + 1, a valid request 1 +
        // 1.
        QTRY_COMPARE(activated.size(), activations + 1);
        // QTRY_COMPARE stops at the first match, so another round of events gives a surplus signal
        // the chance to show.
        QCoreApplication::processEvents();
        QCOMPARE(activated.size(), activations + 1);
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_single_instance.moc"
