/*
 * Checks how StorageUtil splits a session between the preference file and the token vault, and
 * when it reports a change of account. StorageUtil and the TokenVault instance are reached through
 * static calls, so a test sets up a SessionEnv, fills file and vault, and then runs init() as a
 * program start would. A test that installs a vault of its own puts the environment's vault back
 * at the end. Two wrapper vaults make the reads visible: one counts them, the other holds them
 * until told to go on. The last tests cover a stored study stage and the parsing of the sign-in
 * answer.
 */
#include "models/auth_response.h"
#include "support/session_env.h"
#include "support/wait_for.h"
#include "utils/storage_util.h"

#include "utils/json_reader.h"

#include <QCoroFuture>
#include <QJsonDocument>
#include <QPromise>
#include <QTest>

using namespace bm;
using namespace bm::test;

namespace {
using MaybeText = std::optional<QString>;

// Builds a sign-in answer whose tokens carry the id, so a mix-up of accounts shows in the text: id
// 42 gives "tok-42" and "ref-42". Role and uid stay unset unless given, as with a server that
// leaves them out.
AuthResponse auth(qint64 id, MaybeText role = std::nullopt, MaybeText uid = std::nullopt)
{
    AuthResponse a;
    a.userId = id;
    a.token = QStringLiteral("tok-%1").arg(id);
    a.refreshToken = QStringLiteral("ref-%1").arg(id);
    a.expiresIn = 3600;
    a.role = role;
    a.uid = uid;
    return a;
}

// Counts the reads a start makes of the protected store.
class CountingVault final : public TokenVault
{
public:
    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        // Counted when the read is asked for, whatever the inner vault then finds.
        ++reads;
        return inner.read(key);
    }
    QCoro::Task<void> write(QString key, QString value) override { return inner.write(key, value); }
    QCoro::Task<void> remove(QString key) override { return inner.remove(key); }
    // Open to the tests, which put the stored tokens in here directly.
    MemoryTokenVault inner;
    int reads = 0;
};

// Holds each read until open() lets the oldest one through.
class GatedVault final : public TokenVault
{
public:
    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        // The promises are held by pointer because a later read may grow the vector and move its
        // elements. For the same reason the reference must not be used after the wait below.
        auto &gate = gates.emplace_back(std::make_unique<QPromise<void>>());
        gate->start();
        co_await gate->future();
        // The inner vault is read once the gate is open, so the result is what is stored at that
        // moment and not at the time of the call.
        co_return co_await inner.read(key);
    }
    // Finished gates stay in the list, so the index simply moves on to the next oldest. With no
    // read waiting, at() throws.
    void open() { gates.at(opened++)->finish(); }
    // Writes and removals pass straight through, so a token can be set while a read is still held.
    QCoro::Task<void> write(QString key, QString value) override { return inner.write(key, value); }
    QCoro::Task<void> remove(QString key) override { return inner.remove(key); }
    MemoryTokenVault inner;
    std::vector<std::unique_ptr<QPromise<void>>> gates;
    size_t opened = 0;
};
} // namespace

class TestStorageUtil : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void acceptSessionStoresAndTellsFirst_data();
    void acceptSessionStoresAndTellsFirst();
    void authenticatedUserId_data();
    void authenticatedUserId();
    void vaultReadOnlyForASignedInFile_data();
    void vaultReadOnlyForASignedInFile();
    void refreshTokenSetWhileReadStands();
    void tokenForAccountOnlyForSignedIn();
    void clearKeepsBackgroundAndLedgers();
    void legacyTokensMoveToVault();
    void cetStage();
    void authResponseParsing_data();
    void authResponseParsing();
};

void TestStorageUtil::acceptSessionStoresAndTellsFirst_data()
{
    QTest::addColumn<MaybeText>("role");
    QTest::addColumn<MaybeText>("uid");
    QTest::addColumn<QString>("storedRole");
    QTest::newRow("admin with uid") << MaybeText("ADMIN") << MaybeText("100234") << "ADMIN";
    // A missing role is stored as "USER"; a missing uid is not stored at all.
    QTest::newRow("no role, no uid") << MaybeText() << MaybeText() << "USER";
}

void TestStorageUtil::acceptSessionStoresAndTellsFirst()
{
    QFETCH(MaybeText, role);
    QFETCH(MaybeText, uid);
    QFETCH(QString, storedRole);
    SessionEnv env;
    // A uid left from an earlier session must not survive a session without one.
    bm::test::waitFor(env.prefs.store().setString(QStringLiteral("user_uid"), QStringLiteral("old-uid")));

    QStringList told;
    bool writtenWhenTold = true;
    StorageUtil::onAccountChanged = [&](const MaybeText &id) {
        // Calls are logged in order, with "none" for a sign-out, so both their number and their
        // content can be compared.
        told << id.value_or(QStringLiteral("none"));
        // Told after every value changed in memory, before the file caught up.
        writtenWhenTold = StorageUtil::isLoggedIn() && StorageUtil::role() == storedRole && StorageUtil::uid() == uid;
    };
    bm::test::waitFor(StorageUtil::acceptSession(auth(42, role, uid).sessionGrant()));

    // Exactly one report. This also guards the next check, whose flag starts as true and would
    // pass if the callback had not run.
    QCOMPARE(told, QStringList({"42"}));
    QVERIFY(writtenWhenTold);
    QCOMPARE(StorageUtil::authenticatedUserId(), MaybeText("42"));
    QCOMPARE(StorageUtil::isAdmin(), storedRole == QLatin1String("ADMIN"));
    QCOMPARE(StorageUtil::tokenForAccount(QStringLiteral("42")), MaybeText("tok-42"));
    QCOMPARE(bm::test::waitFor(StorageUtil::getRefreshToken()), MaybeText("ref-42"));

    const QJsonObject file = env.prefs.fileContents();
    QCOMPARE(file.value(QStringLiteral("is_logged_in")).toBool(), true);
    // The file holds the id as a number, while authenticatedUserId() gives it as text.
    QCOMPARE(file.value(QStringLiteral("user_id")).toInteger(), 42);
    QCOMPARE(file.value(QStringLiteral("user_role")).toString(), storedRole);
    // For the row without a uid this shows that the "old-uid" written above was removed.
    QCOMPARE(file.contains(QStringLiteral("user_uid")), bool(uid));
    // Tokens are in the vault only.
    QCOMPARE(env.vault.entries().value(StorageUtil::kAccessTokenKey), QStringLiteral("tok-42"));
    QCOMPARE(env.vault.entries().value(StorageUtil::kRefreshTokenKey), QStringLiteral("ref-42"));
    QVERIFY(!env.prefs.fileContents().contains(QStringLiteral("access_token")));
    // Searches the whole text of the file, so the token would be found under whatever key it had
    // been written.
    QVERIFY(!QJsonDocument(file).toJson().contains("tok-42"));
}

void TestStorageUtil::authenticatedUserId_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<MaybeText>("vaultToken");
    QTest::addColumn<MaybeText>("expected");
    // An account counts as signed in when the flag is set, a user id is present and the token is
    // not empty. The rows below the first take away one of these at a time.
    const QByteArray signedIn = R"({"is_logged_in":true,"user_id":5})";
    QTest::newRow("signed in") << signedIn << MaybeText("t") << MaybeText("5");
    QTest::newRow("empty token") << signedIn << MaybeText("") << MaybeText();
    QTest::newRow("no token") << signedIn << MaybeText() << MaybeText();
    QTest::newRow("not logged in") << QByteArray(R"({"is_logged_in":false,"user_id":5})") << MaybeText("t")
                                   << MaybeText();
    QTest::newRow("no user id") << QByteArray(R"({"is_logged_in":true})") << MaybeText("t") << MaybeText();
}

void TestStorageUtil::authenticatedUserId()
{
    QFETCH(QByteArray, file);
    QFETCH(MaybeText, vaultToken);
    QFETCH(MaybeText, expected);
    SessionEnv env;
    env.prefs.reopenWith(file);
    // Without this write the vault has no entry, which is a different case from an entry with an
    // empty text.
    if (vaultToken)
        bm::test::waitFor(env.vault.write(StorageUtil::kAccessTokenKey, *vaultToken));
    bm::test::waitFor(StorageUtil::init());
    QCOMPARE(StorageUtil::authenticatedUserId(), expected);
}

void TestStorageUtil::vaultReadOnlyForASignedInFile_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("reads");
    QTest::addColumn<MaybeText>("token");
    QTest::addColumn<MaybeText>("refresh");
    QTest::newRow("signed in") << QByteArray(R"({"is_logged_in":true,"user_id":5})") << 1 << MaybeText("t")
                               << MaybeText("r");
    QTest::newRow("signed out") << QByteArray(R"({"is_logged_in":false,"user_id":5})") << 0 << MaybeText()
                                << MaybeText();
    QTest::newRow("no session") << QByteArray("{}") << 0 << MaybeText() << MaybeText();
}

void TestStorageUtil::vaultReadOnlyForASignedInFile()
{
    QFETCH(QByteArray, file);
    QFETCH(int, reads);
    QFETCH(MaybeText, token);
    QFETCH(MaybeText, refresh);
    SessionEnv env;
    // Tokens from an earlier session are in memory: a signed-out start drops them.
    env.signIn(9, QStringLiteral("old"), QStringLiteral("old-r"));
    CountingVault vault;
    bm::test::waitFor(vault.inner.write(StorageUtil::kAccessTokenKey, QStringLiteral("t")));
    bm::test::waitFor(vault.inner.write(StorageUtil::kRefreshTokenKey, QStringLiteral("r")));
    // Installed after the sign-in above, so the old tokens went to the environment's vault and the
    // counter begins at zero with the start under test.
    TokenVault::setInstance(&vault);
    env.prefs.reopenWith(file);
    bm::test::waitFor(StorageUtil::init());
    // The start reads the access token only; the refresh token on first use.
    QCOMPARE(vault.reads, reads);
    // Must not add a read: for a signed-out file it gives none although the vault holds "t".
    QCOMPARE(bm::test::waitFor(StorageUtil::getToken()), token);
    QCOMPARE(bm::test::waitFor(StorageUtil::getRefreshToken()), refresh);
    QCOMPARE(bm::test::waitFor(StorageUtil::getRefreshToken()), refresh);
    // For the signed-in row: one read by init(), none by getToken(), one by the first
    // getRefreshToken() and none by the second, two in all. Signed out, the refresh token is not
    // looked up either and the count stays 0.
    QCOMPARE(vault.reads, refresh ? reads + 1 : reads);
    // The local vault is destroyed before env, so the instance has to point elsewhere by then.
    TokenVault::setInstance(&env.vault);
}

// A refresh token set (a refresh, a new sign-in) while the first use still
// reads the stored one is the one kept.
void TestStorageUtil::refreshTokenSetWhileReadStands()
{
    SessionEnv env;
    GatedVault vault;
    bm::test::waitFor(vault.inner.write(StorageUtil::kAccessTokenKey, QStringLiteral("t")));
    bm::test::waitFor(vault.inner.write(StorageUtil::kRefreshTokenKey, QStringLiteral("stored")));
    TokenVault::setInstance(&vault);
    env.prefs.reopenWith(R"({"is_logged_in":true,"user_id":5})");
    QCoro::Task<void> starting = StorageUtil::init();
    // init() must already be waiting at its read of the access token here, otherwise there is no
    // gate to open. The task runs as soon as it is called, up to its first wait.
    vault.open();
    bm::test::waitFor(std::move(starting));

    // Opens the second gate and stays there; the task is kept so that the token can be set in the
    // meantime.
    QCoro::Task<std::optional<QString>> reading = StorageUtil::getRefreshToken();
    bm::test::waitFor(StorageUtil::setRefreshToken(QStringLiteral("new")));
    vault.open();
    // The held call itself must return the new token, not just the calls after it.
    QCOMPARE(bm::test::waitFor(std::move(reading)), MaybeText("new"));
    // No third gate is opened, so this has to be answered from memory; another vault read would
    // wait without end.
    QCOMPARE(bm::test::waitFor(StorageUtil::getRefreshToken()), MaybeText("new"));
    TokenVault::setInstance(&env.vault);
}

void TestStorageUtil::tokenForAccountOnlyForSignedIn()
{
    SessionEnv env;
    // Before a sign-in no account has a token, whatever id is asked for.
    QCOMPARE(StorageUtil::tokenForAccount(QStringLiteral("1")), MaybeText());
    env.signIn(1, QStringLiteral("tok-1"), QStringLiteral("ref-1"));
    QCOMPARE(StorageUtil::tokenForAccount(QStringLiteral("1")), MaybeText("tok-1"));
    // The id must match the signed-in one, so a request meant for another account cannot carry
    // this account's token.
    QCOMPARE(StorageUtil::tokenForAccount(QStringLiteral("2")), MaybeText());
}

void TestStorageUtil::clearKeepsBackgroundAndLedgers()
{
    SessionEnv env;
    PreferenceStore &store = env.prefs.store();
    bm::test::waitFor(
        StorageUtil::acceptSession(auth(3, QStringLiteral("ADMIN"), QStringLiteral("u3")).sessionGrant()));
    // Settings and layouts that clear() must remove, with and without an account id in the key.
    // Only the presence of the key is checked, so the value does not matter.
    for (const char *key : {"dark_mode", "theme_color", "cet_stage", "workspace_v2:3", "workbench_layout_v1"})
        bm::test::waitFor(store.setString(QString::fromLatin1(key), QStringLiteral("x")));
    bm::test::waitFor(store.setString(QStringLiteral("background_url"), QStringLiteral("/bg.png")));
    bm::test::waitFor(store.setString(QStringLiteral("usage_v1:3"), QStringLiteral("{}")));
    // Account 9 is not signed in here; its ledger has to stay just like the one of account 3.
    bm::test::waitFor(store.setString(QStringLiteral("usage_v1:9"), QStringLiteral("{}")));
    // Which replies already went to the workspace, per account: signing in
    // again must not offer an old reply's code a second time.
    bm::test::waitFor(store.setStringList(QStringLiteral("chat_delivered_messages_v1:3"), {QStringLiteral("41")}));
    bm::test::waitFor(store.setStringList(QStringLiteral("chat_delivered_messages_v1:9"), {QStringLiteral("7")}));

    QStringList told;
    // Set after the sign-in, so the log holds the sign-out alone.
    StorageUtil::onAccountChanged = [&](const MaybeText &id) { told << id.value_or(QStringLiteral("none")); };
    bm::test::waitFor(StorageUtil::clear());

    QCOMPARE(told, QStringList({"none"}));
    QCOMPARE(StorageUtil::authenticatedUserId(), MaybeText());
    QCOMPARE(bm::test::waitFor(StorageUtil::getToken()), MaybeText());
    QVERIFY(env.vault.entries().isEmpty());
    QStringList keys = env.prefs.fileContents().keys();
    keys.sort();
    // Comparing the complete list of keys also shows that is_logged_in, user_id, user_role and
    // user_uid are gone. A new key that should outlast a sign-out has to be added here.
    QCOMPARE(keys,
             QStringList({"background_url", "chat_delivered_messages_v1:3", "chat_delivered_messages_v1:9",
                          "usage_v1:3", "usage_v1:9"}));
    // The ledger keeps its content too, not merely its key.
    QCOMPARE(store.getStringList(QStringLiteral("chat_delivered_messages_v1:3")).value_or(QStringList()),
             QStringList({"41"}));
}

void TestStorageUtil::legacyTokensMoveToVault()
{
    // The same move against the system's protected store is covered by
    // tst_keychain_migration.
    SessionEnv env;
    // A file of the older form: both tokens stand next to the session fields, while the vault is
    // still empty.
    env.prefs.reopenWith(
        R"({"is_logged_in":true,"user_id":11,"access_token":"legacy-a","refresh_token":"legacy-r","dark_mode":true})");
    QStringList told;
    StorageUtil::onAccountChanged = [&](const MaybeText &id) { told << id.value_or(QStringLiteral("none")); };
    bm::test::waitFor(StorageUtil::init());

    // The account is reported once, with the tokens already usable, as at an ordinary signed-in
    // start.
    QCOMPARE(told, QStringList({"11"}));
    QCOMPARE(env.vault.entries().value(StorageUtil::kAccessTokenKey), QStringLiteral("legacy-a"));
    QCOMPARE(env.vault.entries().value(StorageUtil::kRefreshTokenKey), QStringLiteral("legacy-r"));
    // The removal of the two keys may still be waiting to be written when init() returns.
    bm::test::waitFor(env.prefs.store().flush());
    const QJsonObject file = env.prefs.fileContents();
    QVERIFY(!file.contains(QStringLiteral("access_token")));
    QVERIFY(!file.contains(QStringLiteral("refresh_token")));
    // The move takes out the token keys and leaves other settings in place.
    QVERIFY(file.value(QStringLiteral("dark_mode")).toBool());

    // The next start finds them in the vault only and stays signed in.
    env.prefs.reopen();
    bm::test::waitFor(StorageUtil::init());
    QCOMPARE(StorageUtil::authenticatedUserId(), MaybeText("11"));
    QCOMPARE(bm::test::waitFor(StorageUtil::getRefreshToken()), MaybeText("legacy-r"));
}

void TestStorageUtil::cetStage()
{
    SessionEnv env;
    // With nothing stored the stage is "BASIC".
    QCOMPARE(StorageUtil::cetStage(), QStringLiteral("BASIC"));
    bm::test::waitFor(StorageUtil::setCetStage(QStringLiteral("CET6")));
    QCOMPARE(StorageUtil::cetStage(), QStringLiteral("CET6"));
    QCOMPARE(env.prefs.fileContents().value(QStringLiteral("cet_stage")).toString(), QStringLiteral("CET6"));
}

void TestStorageUtil::authResponseParsing_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("ok");
    // An explicit null for the optional avatarUrl is accepted, just like leaving it out.
    QTest::newRow("full") << QByteArray(
        R"({"userId":1,"token":"t","refreshToken":"r","expiresIn":7200,"nickname":"小明","avatarUrl":null,"role":"ADMIN","uid":"9"})")
                          << true;
    QTest::newRow("required only") << QByteArray(R"({"userId":1,"token":"t","refreshToken":"r","expiresIn":7200})")
                                   << true;
    QTest::newRow("no expiresIn") << QByteArray(R"({"userId":1,"token":"t","refreshToken":"r"})") << false;
    // Numbers are not converted from text: "1" is refused where 1 is expected.
    QTest::newRow("userId as text") << QByteArray(R"({"userId":"1","token":"t","refreshToken":"r","expiresIn":1})")
                                    << false;
    QTest::newRow("token null") << QByteArray(R"({"userId":1,"token":null,"refreshToken":"r","expiresIn":1})") << false;
    // An optional field may be missing, but a value of the wrong type still fails the whole
    // answer.
    QTest::newRow("role not text") << QByteArray(
        R"({"userId":1,"token":"t","refreshToken":"r","expiresIn":1,"role":5})")
                                   << false;
}

void TestStorageUtil::authResponseParsing()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, ok);
    const QJsonValue value = QJsonDocument::fromJson(json).object();
    if (!ok) {
        // The parser reports a bad answer by throwing; there is no half-filled result to look at,
        // so the test ends here for these rows.
        QVERIFY_THROWS_EXCEPTION(ParseError, AuthResponse::fromJson(value));
        return;
    }
    const AuthResponse a = AuthResponse::fromJson(value);
    // The two accepted rows share these values, so one set of checks serves both.
    QCOMPARE(a.userId, 1);
    QCOMPARE(a.token, QStringLiteral("t"));
    QCOMPARE(a.expiresIn, 7200);
    QVERIFY(!a.avatarUrl);
}

QTEST_MAIN(TestStorageUtil)
#include "tst_storage_util.moc"
