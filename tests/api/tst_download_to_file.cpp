// The client's download into a file: streamed into the file, committed only
// when the whole transfer succeeded, the bearer only for our own hosts.

#include "api/api_client.h"
#include "support/session_env.h"
#include "support/wait_for.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace bm;
using namespace bm::test;

// Each test sets up its own SessionEnv and temporary folder, so routes and files are not shared
// between tests, while the client under test is the one from ApiClient::shared().
class TestDownloadToFile : public QObject
{
    Q_OBJECT

    static QByteArray readFile(const QString &path)
    {
        // A file that cannot be opened reads as empty, just like an empty one, so compare the
        // result only with content that is not empty.
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Hidden files are listed too, so a temporary file left beside the target would show up. A
    // folder that does not exist gives an empty list.
    static QStringList entries(const QString &folder)
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

private Q_SLOTS:
    void downloadsIntoNewFolders()
    {
        SessionEnv env;
        env.signIn(7, QStringLiteral("tok-7"), QStringLiteral("refresh-7"));
        // 300 KiB with its own first and last byte: content that is cut off or shifted no longer
        // compares equal.
        QByteArray big(300 * 1024, 'x');
        big[0] = 'P';
        big[big.size() - 1] = 'K';
        // The route carries the /api prefix, which the call leaves out because the client adds it
        // to relative paths.
        env.api.on("GET", QStringLiteral("/api/files/doc.docx"),
                   [big](const FakeRequest &, FakeResponder r) { r.send(200, big, "application/octet-stream"); });
        QTemporaryDir dir;
        // Neither a nor b exists yet, so the download has to create both folders.
        const QString target = dir.filePath(QStringLiteral("a/b/讲义.docx"));
        const qint64 written =
            bm::test::waitFor(ApiClient::shared().downloadToFile(QStringLiteral("/files/doc.docx"), target));
        QCOMPARE(written, big.size());
        QCOMPARE(readFile(target), big);
        QCOMPARE(env.api.last().header("Authorization"), QByteArray("Bearer tok-7"));
        // Exactly one entry: the finished file, with nothing temporary next to it.
        QCOMPARE(entries(dir.filePath(QStringLiteral("a/b"))), QStringList{QStringLiteral("讲义.docx")});
    }

    // The new content has 3 bytes and the old one 11, so a target that was written over but not
    // cut to length would keep a tail of the old text.
    void overwritesAnExistingFile()
    {
        SessionEnv env;
        env.api.replyStatus("GET", QStringLiteral("/api/x.pptx"), 200, "new");
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("x.pptx"));
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old old old");
        // Closed before the download, so the old text is on disk and no open handle stands in the
        // way of replacing the file.
        old.close();
        bm::test::waitFor(ApiClient::shared().downloadToFile(QStringLiteral("/x.pptx"), target));
        QCOMPARE(readFile(target), QByteArray("new"));
    }

    // Every failure raises and leaves no file, not even a partial one.
    void failuresLeaveNoFile_data()
    {
        // Selects the branch in the test below, where a value other than "status" and "drop" means
        // a refused connection.
        QTest::addColumn<QString>("how");
        QTest::newRow("error status") << QStringLiteral("status");
        QTest::newRow("connection dropped") << QStringLiteral("drop");
        QTest::newRow("connection refused") << QStringLiteral("refused");
    }
    void failuresLeaveNoFile()
    {
        QFETCH(QString, how);
        SessionEnv env;
        QString path = QStringLiteral("/doc");
        if (how == QLatin1String("status")) {
            env.api.replyStatus("GET", QStringLiteral("/api/doc"), 404, R"({"message":"no"})");
        } else if (how == QLatin1String("drop")) {
            env.api.dropOn("GET", QStringLiteral("/api/doc"));
        } else {
            // A port that was just given up: nothing listens there.
            auto closed = std::make_unique<FakeServer>();
            QVERIFY(closed->listen());
            // The address must be taken while the server still exists. It is absolute, so the
            // request goes to that port and not to the one of env.api.
            path = closed->url(QStringLiteral("/doc"));
            closed.reset();
        }
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("out/doc.docx"));
        // Only ApiError sets the flag. Another exception type leaves the test function and fails
        // it too, so the kind of error is checked as well.
        bool raised = false;
        try {
            bm::test::waitFor(ApiClient::shared().downloadToFile(path, target));
        } catch (const ApiError &) {
            raised = true;
        }
        QVERIFY(raised);
        QVERIFY(!QFile::exists(target));
        // Holds whether or not the folder "out" was made before the failure, since a missing
        // folder also lists as empty.
        QCOMPARE(entries(dir.filePath(QStringLiteral("out"))), QStringList());
    }

    // The server would answer 200 here, so the failure comes from the disk alone and has to arrive
    // as FileWriteError, not as ApiError.
    void unwritableTargetRaises()
    {
        SessionEnv env;
        env.api.replyStatus("GET", QStringLiteral("/api/doc"), 200, "data");
        QTemporaryDir dir;
        QFile blocker(dir.filePath(QStringLiteral("file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        bool raised = false;
        try {
            // A folder cannot be made where a file stands.
            bm::test::waitFor(
                ApiClient::shared().downloadToFile(QStringLiteral("/doc"), dir.filePath(QStringLiteral("file/x"))));
        } catch (const FileWriteError &) {
            raised = true;
        }
        QVERIFY(raised);
    }

    // An absolute address of another host gets no bearer.
    void noBearerForOtherHosts()
    {
        SessionEnv env;
        // There must be a token that could leak; without the sign-in the empty header below would
        // prove nothing.
        env.signIn(7, QStringLiteral("tok-7"), QStringLiteral("refresh-7"));
        FakeServer other;
        QVERIFY(other.listen());
        other.replyStatus("GET", QStringLiteral("/f.docx"), 200, "doc");
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("f.docx"));
        // The address is absolute and is used as it stands, so the route on the other server has
        // no /api prefix.
        bm::test::waitFor(ApiClient::shared().downloadToFile(other.url(QStringLiteral("/f.docx")), target));
        QCOMPARE(readFile(target), QByteArray("doc"));
        QVERIFY(other.last().header("Authorization").isEmpty());
    }

    // A 401 refreshes once and the repeated request fills the file.
    void refreshesOnce()
    {
        SessionEnv env;
        env.signIn(7, QStringLiteral("old"), QStringLiteral("refresh-7"));
        env.serveRefresh(QStringLiteral("new"), QStringLiteral("refresh-8"));
        // Any token but "new" gets a 401. The first request carries "old" and is refused, the
        // refresh hands out "new", and the repeated request gets the content.
        env.api.on("GET", QStringLiteral("/api/doc"), [](const FakeRequest &request, FakeResponder r) {
            if (request.header("Authorization") == "Bearer new")
                r.send(200, "fresh", "application/octet-stream");
            else
                r.send(401, R"({"code":401,"message":"expired"})");
        });
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("doc"));
        bm::test::waitFor(ApiClient::shared().downloadToFile(QStringLiteral("/doc"), target));
        // The exact match also shows that nothing of the 401 answer's body ended up in the file.
        QCOMPARE(readFile(target), QByteArray("fresh"));
    }
};

QTEST_GUILESS_MAIN(TestDownloadToFile)
#include "tst_download_to_file.moc"
