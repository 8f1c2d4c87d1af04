/*
 * Tests a preference store that keeps typed values in memory and in a JSON file. Its write calls
 * return coroutine tasks: a test can read the memory side right after a call, but the file side
 * only once the task has been waited for, and several tests reopen the store to see what was
 * really persisted. The same executable plays two parts, chosen by the environment variable
 * BM_PREF_CHILD: normally it runs the suite, and with the variable set it becomes the writer
 * process that the kill test starts and then kills.
 */
#include "support/temp_prefs.h"
#include "support/wait_for.h"
#include "utils/preference_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <vector>

using bm::PreferenceStore;
using bm::PreferenceWriteError;
using bm::test::TempPrefs;

namespace {

// Child process of the kill test: a burst of writes, each adding key
// "k<i>" = i, until killed.
int childMain()
{
    const QString path = qEnvironmentVariable("BM_PREF_CHILD");
    PreferenceStore store(path);
    // The coroutine reaches `store` through the closure's captures, so the closure has to outlive
    // it. Keeping it in a named local and blocking in waitFor() ensures that.
    auto run = [&]() -> QCoro::Task<void> {
        // Awaited before "ready" is printed, so by the time the parent sees any output the write
        // of k0 has finished.
        co_await store.setInt(QStringLiteral("k0"), 0);
        std::fputs("ready\n", stdout);
        // Stdout is a pipe here and therefore fully buffered. Without the flush the word would
        // stay in the buffer and the parent would run into its timeout.
        std::fflush(stdout);
        for (int i = 1; i < 1000000; ++i) {
            auto write = store.setInt(QStringLiteral("k%1").arg(i), i);
            // Only every eighth write is awaited: 1 to 7 are just started, then 8 is waited for.
            // The kill can thus land while several writes are outstanding, yet the backlog stays
            // bounded.
            if (i % 8 == 0)
                co_await std::move(write);
        }
    };
    QCoro::waitFor(run());
    return 0;
}

} // namespace

class TestPreferenceStore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void typesRoundTripThroughTheFile()
    {
        TempPrefs prefs;
        auto &store = prefs.store();
        bm::test::waitFor(store.setBool(QStringLiteral("dark_mode"), true));
        // 0xFF7C5CFC is 4286340348, above the 32-bit signed maximum of 2147483647, so the value
        // survives only if integers stay 64 bits wide all the way through the file.
        bm::test::waitFor(store.setInt(QStringLiteral("theme_color"), 0xFF7C5CFC));
        bm::test::waitFor(store.setString(QStringLiteral("font_size"), QStringLiteral("中号")));
        bm::test::waitFor(store.setStringList(QStringLiteral("recent"), {QStringLiteral("a"), QStringLiteral("b")}));
        prefs.reopen();
        auto &again = prefs.store();
        QCOMPARE(again.getBool(QStringLiteral("dark_mode")), std::optional<bool>(true));
        QCOMPARE(again.getInt(QStringLiteral("theme_color")), std::optional<qint64>(0xFF7C5CFC));
        QCOMPARE(again.getString(QStringLiteral("font_size")), std::optional<QString>(QStringLiteral("中号")));
        QCOMPARE(again.getStringList(QStringLiteral("recent")), std::optional<QStringList>({"a", "b"}));
        // A key of another type reads as absent.
        QCOMPARE(again.getString(QStringLiteral("dark_mode")), std::nullopt);
        // The fallback is returned only because the key is absent.
        QCOMPARE(again.intOr(QStringLiteral("missing"), 7), 7);
    }

    void readsSeeWritesAtOnceAndFileEndsInCallOrder()
    {
        TempPrefs prefs;
        auto &store = prefs.store();
        // The tasks are collected instead of awaited, so each read in the loop happens without
        // waiting for the write before it.
        std::vector<QCoro::Task<void>> pending;
        for (int i = 0; i < 200; ++i) {
            pending.push_back(store.setInt(QStringLiteral("n"), i));
            QCOMPARE(store.getInt(QStringLiteral("n")), std::optional<qint64>(i));
        }
        // The removal is the last call, so the file must end without the key. If any of the 200
        // earlier writes reached the file after it, "n" would be back.
        pending.push_back(store.remove(QStringLiteral("n")));
        QVERIFY(!store.contains(QStringLiteral("n")));
        for (auto &task : pending)
            bm::test::waitFor(std::move(task));
        QVERIFY(!prefs.fileContents().contains(QStringLiteral("n")));
    }

    // A key that changes its type, starting from the file or from this run:
    // the last write decides what every reader sees, in memory, in the file
    // and after reopening.
    void lastWriteDecidesAKeysType_data()
    {
        // In the expected columns an empty text means "does not read as text" and -1 means "does
        // not read as a number". A row with both expects the key to be gone.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("steps"); // t = text, i = integer, r = remove
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("number");
        QTest::newRow("text over a stored number") << QByteArray(R"({"k":1,"z":true})") << "t"
                                                   << "b" << qint64(-1);
        QTest::newRow("number over a stored text") << QByteArray(R"({"k":"a","z":true})") << "i"
                                                   << "" << qint64(5);
        QTest::newRow("text then number") << QByteArray(R"({"z":true})") << "ti"
                                          << "" << qint64(5);
        QTest::newRow("number then text") << QByteArray(R"({"z":true})") << "it"
                                          << "b" << qint64(-1);
        QTest::newRow("text again") << QByteArray(R"({"k":"a","z":true})") << "tt"
                                    << "b" << qint64(-1);
        QTest::newRow("text removed") << QByteArray(R"({"k":"a","z":true})") << "tr"
                                      << "" << qint64(-1);
    }
    // Replays the steps on a store opened from the given file. Step t writes "b" and step i writes
    // 5, so "ti" must end as the number 5 with no text left, and "it" as the text "b" with no
    // number.
    void lastWriteDecidesAKeysType()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, steps);
        QFETCH(QString, text);
        QFETCH(qint64, number);
        TempPrefs prefs;
        prefs.reopenWith(file);
        const QString k = QStringLiteral("k");
        for (const QChar step : steps) {
            if (step == u't')
                bm::test::waitFor(prefs.store().setString(k, QStringLiteral("b")));
            else if (step == u'i')
                bm::test::waitFor(prefs.store().setInt(k, 5));
            else
                bm::test::waitFor(prefs.store().remove(k));
        }
        // Key k is expected to be missing only when neither a text nor a number is expected, as in
        // the "tr" row. The names are listed alphabetically, the order in which
        // QJsonObject::keys() returns them.
        const QStringList keys = text.isEmpty() && number < 0 ? QStringList{"z"} : QStringList{"k", "z"};
        // The first round looks at the store that took the writes, the second at the one reopened
        // at the end of the first round.
        for (int round = 0; round < 2; ++round) {
            auto &store = prefs.store();
            QCOMPARE(store.getString(k), text.isEmpty() ? std::nullopt : std::optional<QString>(text));
            QCOMPARE(store.getInt(k), number < 0 ? std::nullopt : std::optional<qint64>(number));
            QCOMPARE(store.value(k).isString(), !text.isEmpty());
            // "b" is what the steps write, while the files start with "a", so a leftover stored
            // text cannot satisfy this check.
            QCOMPARE(store.held(k).holdsText(QStringLiteral("b")), !text.isEmpty());
            QCOMPARE(store.contains(k), keys.size() == 2);
            QCOMPARE(store.keys(), keys);
            // No step touches z, so it shows that rewriting k keeps the neighbouring keys.
            QCOMPARE(store.getBool(QStringLiteral("z")), std::optional<bool>(true));
            const QJsonObject written = prefs.fileContents();
            QCOMPARE(written.keys(), keys);
            // toString() gives an empty string for a number and for a missing key alike, which is
            // why one comparison fits every row.
            QCOMPARE(written.value(k).toString(), text);
            prefs.reopen();
        }
    }

    void damagedFileIsMovedAside_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<bool>("damaged");
        QTest::newRow("bad value") << QByteArray(R"({"a":})") << true;
        // This is valid JSON, but its top level is not an object, so it has no keys to read
        // preferences from.
        QTest::newRow("array") << QByteArray("[1,2]") << true;
        QTest::newRow("truncated") << QByteArray(R"({"a":1)") << true;
        QTest::newRow("sound") << QByteArray(R"({"a":1})") << false;
    }
    void damagedFileIsMovedAside()
    {
        QFETCH(QByteArray, contents);
        QFETCH(bool, damaged);
        TempPrefs prefs;
        prefs.reopenWith(contents);
        auto &store = prefs.store();
        // The path is empty exactly when nothing had to be moved, which makes it the signal that
        // damage was found.
        QCOMPARE(store.movedAsideTo().isEmpty(), !damaged);
        if (!damaged) {
            QCOMPARE(store.getInt(QStringLiteral("a")), std::optional<qint64>(1));
            return;
        }
        QVERIFY(store.keys().isEmpty());
        QVERIFY(store.movedAsideTo().contains(QStringLiteral("shared_preferences.json.corrupt-")));
        QFile aside(store.movedAsideTo());
        QVERIFY(aside.open(QIODevice::ReadOnly));
        // The moved file must keep the damaged bytes unchanged, so whatever was in it can still be
        // recovered by hand.
        QCOMPARE(aside.readAll(), contents);
        // The store works on a fresh file.
        bm::test::waitFor(store.setBool(QStringLiteral("x"), true));
        QCOMPARE(prefs.fileContents().value(QStringLiteral("x")).toBool(), true);
    }

    // The file holds the account and its history: readable and writable by
    // this user only, whether it is new or an older file was open to others,
    // and whatever the process's umask.
    void fileIsTheUsersAlone_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::newRow("new file") << false;
        QTest::newRow("older world-readable file") << true;
    }
    void fileIsTheUsersAlone()
    {
        QFETCH(bool, existing);
        QTemporaryDir dir;
        // The subfolder does not exist yet. In the "new file" row the test does not create it, so
        // the store has to.
        const QString path = dir.filePath(QStringLiteral("Brenmoor/shared_preferences.json"));
        if (existing) {
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write(R"({"user_id":"7"})");
            old.close();
            // This is mode 0646: the group may read, and others may read and write. The store has
            // to take those rights away, not merely avoid granting them.
            QVERIFY(old.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                       | QFileDevice::ReadOther | QFileDevice::WriteOther));
        }
        // With a umask of 0 the system strips no permission bits, so the result depends on the
        // mode the store itself asks for. The umask belongs to the whole process, hence the
        // restore after the writes.
        const mode_t before = ::umask(0);
        PreferenceStore store(path);
        // Two writes are made before the permissions are checked, so the second one, which finds a
        // file already in place, must keep them tight as well.
        bm::test::waitFor(store.setString(QStringLiteral("user_id"), QStringLiteral("42")));
        bm::test::waitFor(store.setBool(QStringLiteral("dark_mode"), true));
        ::umask(before);
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        const QFileDevice::Permissions permissions = QFileInfo(path).permissions();
        QCOMPARE(permissions & others, QFileDevice::Permissions());
        QVERIFY(permissions.testFlag(QFileDevice::ReadOwner));
        QVERIFY(permissions.testFlag(QFileDevice::WriteOwner));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The quotes are part of the search: the id must be stored as a JSON string and must have
        // replaced the old "7".
        QVERIFY(file.readAll().contains("\"42\""));
    }

    void failedWriteIsReported()
    {
        QTemporaryDir dir;
        // The parent "folder" is a file, so nothing can be written below it.
        QFile blocker(dir.filePath(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        PreferenceStore store(dir.filePath(QStringLiteral("blocker/shared_preferences.json")));
        // The error travels inside the task, so it is thrown where the task is waited for.
        QVERIFY_THROWS_EXCEPTION(PreferenceWriteError, bm::test::waitFor(store.setBool(QStringLiteral("a"), true)));
        // The in-memory value already holds the new state.
        QCOMPARE(store.getBool(QStringLiteral("a")), std::optional<bool>(true));
    }

    void killedWriterLeavesAPrefixOfTheWrites()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("shared_preferences.json"));
        for (int round = 0; round < 3; ++round) {
            QProcess child;
            // Starting from a copy of the system environment keeps what the child needs to launch,
            // such as library paths, and adds the one variable that turns it into the writer.
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("BM_PREF_CHILD"), path);
            child.setProcessEnvironment(env);
            child.start(QCoreApplication::applicationFilePath(), {});
            QVERIFY(child.waitForStarted());
            // A sanitizer build starting on a busy machine can take many seconds.
            QVERIFY(child.waitForReadyRead(60000));
            // Let the burst get further each round, then kill without warning.
            const qint64 grown = 200 * (round + 1);
            // The thresholds are 200, 400 and 600 bytes. The test is "at least", since the file
            // keeps growing between two polls.
            QVERIFY(QTest::qWaitFor([&] { return QFileInfo(path).size() >= grown; }, 60000));
            ::kill(pid_t(child.processId()), SIGKILL);
            // Once the child has ended nobody writes to the file any more, so the read below sees
            // a settled state.
            QVERIFY(child.waitForFinished(10000));

            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QJsonParseError error{};
            const QJsonObject written = QJsonDocument::fromJson(file.readAll(), &error).object();
            QCOMPARE(error.error, QJsonParseError::NoError);
            // An empty object would pass the loop below without a single comparison, so k0 is
            // required first.
            QVERIFY(written.contains(QStringLiteral("k0")));
            // Keys k0..k(n-1), no gaps: a prefix of the writes.
            const qsizetype n = written.size();
            // With n entries, finding all of k0 to k(n-1) leaves no room for others. For k0, k1,
            // k3 the count is 3 and the check fails at i = 2, where toInteger(-1) yields -1 for
            // the missing key.
            for (qsizetype i = 0; i < n; ++i)
                QVERIFY2(written.value(QStringLiteral("k%1").arg(i)).toInteger(-1) == i,
                         qPrintable(QStringLiteral("gap at k%1 of %2").arg(i).arg(n)));
            // The next round must start without a file. Otherwise the old size could meet its
            // threshold before the new burst had got anywhere.
            QFile::remove(path);
        }
    }
};

int main(int argc, char **argv)
{
    // Tested before the suite is set up: a child that ran the suite would reach the kill test and
    // start further children.
    if (qEnvironmentVariableIsSet("BM_PREF_CHILD")) {
        QCoreApplication app(argc, argv);
        return childMain();
    }
    QCoreApplication app(argc, argv);
    TestPreferenceStore test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_preference_store.moc"
