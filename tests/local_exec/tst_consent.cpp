/*
 * Checks which consent, install signatures and default root LocalExec reports after loading them
 * from the preferences. Stored keys end in an account id, or in "anon" when nobody is signed in,
 * so the tests seed the store, choose an account, run init() and compare what the service says
 * with what the store holds. Most tests use the fixture, some with an account source that they
 * control; the last two build a bare LocalExec beside a SessionEnv, so that sign-in and sign-out
 * drive it. The sync() calls wait for each asynchronous step, which the checks after them depend
 * on.
 */
#include "local_exec_fixture.h"
#include "support/session_env.h"
#include "utils/storage_util.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace bm;
using namespace bm::test;

namespace {
// Produces the text of a whole preferences file, which reopenWith() then puts in place of the old
// one. It has to be in place before init() runs, because that is when the service reads it.
QByteArray prefsJson(const QJsonObject &values)
{
    return QJsonDocument(values).toJson();
}
} // namespace

class TestConsent : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initReadsTheAnonymousKeys()
    {
        LocalExecFixture f;
        // The two keys hold opposite values, so consent can be true only if the "anon" key was
        // read. Were account 7's key used by mistake, the check below would see false.
        f.prefs().reopenWith(prefsJson({{QStringLiteral("local_exec_consent_v1:anon"), true},
                                        {QStringLiteral("local_exec_consent_v1:7"), false}}));
        QSignalSpy changed(&f.exec(), &LocalExec::changed);
        QVERIFY(!f.exec().initialized());
        sync(f.exec().init());
        QVERIFY(f.exec().initialized());
        QVERIFY(f.exec().consent());
        QCOMPARE(changed.size(), 1);
        sync(f.exec().init()); // nothing to do the second time
        QCOMPARE(changed.size(), 1);
    }

    // Follows one account through grant() and revoke() and looks at the stored file after each
    // step, not only at the value in memory. The key has to carry the account's id both times.
    void grantAndRevokeStoreUnderTheSignedInAccount()
    {
        LocalExecFixture f;
        std::optional<QString> account = QStringLiteral("42");
        // The source captures the variable by reference, so the service asks for the account that
        // is current at the time of the call.
        f.exec().setAccountSource([&] { return account; });
        sync(f.exec().init());
        QVERIFY(!f.exec().consent());
        // The spy is attached after init(), whose own signal would otherwise be counted, so the
        // single emission belongs to grant().
        QSignalSpy changed(&f.exec(), &LocalExec::changed);
        sync(f.exec().grant());
        QVERIFY(f.exec().consent());
        QCOMPARE(changed.size(), 1);
        QCOMPARE(f.prefs().fileContents().value(QStringLiteral("local_exec_consent_v1:42")), QJsonValue(true));
        sync(f.exec().revoke());
        // Revoking stores an explicit false and does not remove the key.
        QCOMPARE(f.prefs().fileContents().value(QStringLiteral("local_exec_consent_v1:42")), QJsonValue(false));
        QVERIFY(!f.exec().consent());
        QVERIFY(!f.prefs().fileContents().contains(QStringLiteral("local_exec_consent_v1:anon")));
    }

    void anAccountChangeRereadsConsentAndSignatures()
    {
        LocalExecFixture f;
        // The accounts differ in both consent and signatures, so a reload that refreshed only one
        // of the two would be caught. The signatures are a JSON object stored as text inside a
        // JSON string, hence the escaped quotes.
        f.prefs().reopenWith(prefsJson({
            {QStringLiteral("local_exec_consent_v1:1"), true},
            {QStringLiteral("local_exec_dependency_installs_v1:1"),
             QStringLiteral("{\"__dependencies__/a\":\"sig-a\"}")},
            {QStringLiteral("local_exec_consent_v1:2"), false},
            {QStringLiteral("local_exec_dependency_installs_v1:2"),
             QStringLiteral("{\"__dependencies__/b\":\"sig-b\"}")},
        }));
        std::optional<QString> account = QStringLiteral("1");
        f.exec().setAccountSource([&] { return account; });
        sync(f.exec().init());
        QVERIFY(f.exec().consent());
        using Sigs = QList<std::pair<QString, QString>>;
        QCOMPARE(f.exec().installSignatures(), (Sigs{{QStringLiteral("__dependencies__/a"), QStringLiteral("sig-a")}}));

        QSignalSpy changed(&f.exec(), &LocalExec::changed);
        // Assigning the variable notifies nobody. accountChanged() is what makes the service ask
        // its source again and reload.
        account = QStringLiteral("2");
        f.exec().accountChanged();
        // The reload may finish after accountChanged() has returned, so this keeps the event loop
        // running until the signal arrives. The values may be read only after that.
        QTRY_COMPARE(changed.size(), 1);
        QVERIFY(!f.exec().consent());
        QCOMPARE(f.exec().installSignatures(), (Sigs{{QStringLiteral("__dependencies__/b"), QStringLiteral("sig-b")}}));

        // Signed out: the anonymous keys, which hold nothing.
        account.reset();
        // A repeated init() has nothing to do for an unchanged account, but here the account went
        // from "2" to none, so it has to load again and drop what belonged to "2".
        sync(f.exec().init());
        QVERIFY(!f.exec().consent());
        QVERIFY(f.exec().installSignatures().isEmpty());
    }

    void storedSignatures_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("expected"); // key=value, in order
        // QJsonObject keeps its keys sorted and would give a, m, z. The expected z, a, m therefore
        // requires the order to be taken from the stored text itself.
        QTest::newRow("order of the text kept")
            << QStringLiteral("{\"z\":\"1\",\"a\":\"2\",\"m\":\"3\"}")
            << QStringList{QStringLiteral("z=1"), QStringLiteral("a=2"), QStringLiteral("m=3")};
        // The number, the null and the nested object each keep their key but get an empty value.
        // The inner pair x and y must not surface as an entry of its own.
        QTest::newRow("value that is not text kept empty")
            << QStringLiteral("{\"k\":5,\"n\":null,\"o\":{\"x\":\"y\"},\"t\":\"ok\"}")
            << QStringList{QStringLiteral("k="), QStringLiteral("n="), QStringLiteral("o="), QStringLiteral("t=ok")};
        QTest::newRow("escaped key") << QStringLiteral("{\"a\\\"b\\\\c\\u00e9\":\"v\"}")
                                     << QStringList{QStringLiteral("a\"b\\cé=v")};
        // Text that cannot be used, here and in the next row, gives an empty list, and init()
        // still completes.
        QTest::newRow("not JSON") << QStringLiteral("{oops") << QStringList();
        QTest::newRow("not an object") << QStringLiteral("[\"a\"]") << QStringList();
    }
    void storedSignatures()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, expected);
        LocalExecFixture f;
        f.prefs().reopenWith(prefsJson({{QStringLiteral("local_exec_dependency_installs_v1:anon"), stored}}));
        sync(f.exec().init());
        QStringList got;
        // Joining each pair into one string lets a single list comparison cover keys, values and
        // order.
        for (const auto &[key, value] : f.exec().installSignatures())
            got << key + QLatin1Char('=') + value;
        QCOMPARE(got, expected);
    }

    // Each row disables one more candidate, which fixes the order of preference: the documents
    // folder, then the application data folder, then the program folder. A candidate counts as
    // disabled if its path is not given or if the folder cannot be made.
    void defaultRootCandidates_data()
    {
        QTest::addColumn<bool>("withDocuments");
        QTest::addColumn<bool>("documentsBlocked");
        QTest::addColumn<bool>("appDataBlocked");
        QTest::addColumn<QString>("expectedTail");
        QTest::newRow("documents") << true << false << false << QStringLiteral("/Documents/BrenmoorWorkspace");
        QTest::newRow("no documents folder") << false << false << false << QStringLiteral("/appdata/workspace");
        QTest::newRow("documents unusable") << true << true << false << QStringLiteral("/appdata/workspace");
        QTest::newRow("only the program folder") << true << true << true << QStringLiteral("/program/workspace");
    }
    void defaultRootCandidates()
    {
        QFETCH(bool, withDocuments);
        QFETCH(bool, documentsBlocked);
        QFETCH(bool, appDataBlocked);
        QFETCH(QString, expectedTail);
        LocalExecFixture f;
        const QString base = f.outside();
        // A file where a folder must be made blocks that candidate.
        if (documentsBlocked)
            writeFile(base + QStringLiteral("/Documents"), "file");
        // With a regular file at /appdata, making /appdata/workspace fails even for the superuser,
        // so this way of blocking does not depend on permissions.
        if (appDataBlocked)
            writeFile(base + QStringLiteral("/appdata"), "file");
        // The values are captured by copy because the function is stored and called later, from
        // init(). The folders are given by position: documents, temporary, application data,
        // program.
        f.exec().setStandardFolders([=] {
            return LocalExec::StandardFolders{withDocuments ? base + QStringLiteral("/Documents") : QString(),
                                              base + QStringLiteral("/tmp"), base + QStringLiteral("/appdata"),
                                              base + QStringLiteral("/program")};
        });
        sync(f.exec().init());
        QCOMPARE(f.exec().defaultRoot(), base + expectedTail);
        // In the mask below, Qt's permission flags use one hex digit per class: 0x0070 stands for
        // the group and 0x0007 for others. An empty result means that neither has any right on the
        // folder.
        const QFileInfo root(f.exec().defaultRoot());
        QVERIFY(root.isDir());
        // Private to the user; never under the shared temporary folder.
        QCOMPARE(root.permissions() & QFileDevice::Permissions(0x0077), QFileDevice::Permissions());
        QVERIFY(!QFileInfo::exists(base + QStringLiteral("/tmp")));
    }

    void noDefaultRootWhenNothingCanBeMade()
    {
        LocalExecFixture f;
        const QString blocker = writeFile(f.outside() + QStringLiteral("/file"), "x");
        // Every candidate would have to be made below a regular file, so all of them fail. init()
        // still has to finish and report itself initialized.
        f.exec().setStandardFolders([=] { return LocalExec::StandardFolders{blocker, blocker, blocker, blocker}; });
        sync(f.exec().init());
        QVERIFY(f.exec().initialized());
        QCOMPARE(f.exec().defaultRoot(), QString());
        // The default root is chosen once per process.
        f.exec().setStandardFolders([&] { return LocalExec::StandardFolders{f.outside(), {}, {}, {}}; });
        // An init() for the same account would return without doing anything, and an unchanged
        // root would then prove little. Switching to account "9" forces a real reload, with a
        // usable documents folder on offer this time.
        f.exec().setAccountSource([] { return std::optional<QString>(QStringLiteral("9")); });
        sync(f.exec().init());
        QCOMPARE(f.exec().defaultRoot(), QString());
    }

    // Unwired, the service follows the session store's signed-in account.
    void theSessionStoreNamesTheAccount()
    {
        // The session is set up before the service and, being declared first, outlives it. No
        // account source is set here, so the account can come only from the session store.
        SessionEnv session;
        session.prefs.reopenWith(prefsJson({{QStringLiteral("local_exec_consent_v1:7"), true}}));
        QTemporaryDir data;
        LocalExec exec;
        exec.setStandardFolders([path = data.path()] {
            return LocalExec::StandardFolders{path + QStringLiteral("/Documents"), {}, {}, {}};
        });
        sync(exec.init());
        QVERIFY(!exec.consent()); // nobody signed in: the "anon" key

        session.signIn(7, QStringLiteral("tok-7"), QStringLiteral("refresh-7"));
        // The same object was loaded for "anon" a moment ago. Consent becomes true only if init()
        // notices the new account and reads key 7.
        sync(exec.init());
        QVERIFY(exec.consent());
        sync(exec.revoke());
        QCOMPARE(session.prefs.fileContents().value(QStringLiteral("local_exec_consent_v1:7")), QJsonValue(false));
        QVERIFY(!session.prefs.fileContents().contains(QStringLiteral("local_exec_consent_v1:anon")));
    }

    // Consent and install signatures follow every change of account at
    // once, with no init in between: what one account granted never
    // reaches another that signs in before the next refresh.
    void consentFollowsTheAccount()
    {
        // The sequence is account 7, nobody, account 8, nobody, account 7 again. init() runs only
        // once, at the start, so every later value has to come from the service following the
        // session by itself.
        SessionEnv session;
        QTemporaryDir data;
        LocalExec exec;
        exec.setStandardFolders([path = data.path()] {
            return LocalExec::StandardFolders{path + QStringLiteral("/Documents"), {}, {}, {}};
        });
        session.signIn(7, QStringLiteral("tok-7"), QStringLiteral("refresh-7"));
        sync(exec.init());
        sync(exec.grant());
        QVERIFY(exec.consent());
        QSignalSpy changed(&exec, &LocalExec::changed);

        // Sign-out: consent reads as not granted at once.
        sync(StorageUtil::clear());
        QVERIFY(!exec.consent());
        // The spy was attached after grant(), so the one signal counted here is the one for the
        // sign-out.
        QCOMPARE(changed.size(), 1);

        // Another account signs in: its own (absent) consent and its own
        // signatures.
        bm::test::waitFor(session.prefs.store().setString(QStringLiteral("local_exec_dependency_installs_v1:8"),
                                                          QStringLiteral(R"({"dep:/w8":"sig-8"})")));
        // The signatures of account 8 were stored before this sign-in, because the checks that
        // follow read them directly, with no init() to pick up a later write.
        session.signIn(8, QStringLiteral("tok-8"), QStringLiteral("refresh-8"));
        QVERIFY(!exec.consent());
        QCOMPARE(exec.installSignatures(),
                 (QList<std::pair<QString, QString>>{{QStringLiteral("dep:/w8"), QStringLiteral("sig-8")}}));

        // The first account again: sign-out removed its consent key.
        sync(StorageUtil::clear());
        session.signIn(7, QStringLiteral("tok-7"), QStringLiteral("refresh-7"));
        QVERIFY(!exec.consent());
        // This would fail if the signatures of account 8 were still held in memory after the
        // switch back to 7.
        QVERIFY(exec.installSignatures().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestConsent)
#include "tst_consent.moc"
