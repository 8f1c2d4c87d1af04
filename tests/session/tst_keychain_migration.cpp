// Runs against the system's protected store (Secret Service on Linux);
// scripts/test provides a private D-Bus session with an unlocked keyring.
#include "platform/token_vault.h"
#include "support/temp_prefs.h"
#include "support/wait_for.h"
#include "utils/storage_util.h"

#include <QJsonObject>
#include <QTest>
#include <QUuid>

using namespace bm;

class TestKeychainMigration : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void legacyTokensMoveIntoProtectedStore();
};

void TestKeychainMigration::legacyTokensMoveIntoProtectedStore()
{
    // A service name of its own, so no real entry is ever touched.
    const QString service = QStringLiteral("Brenmoor-test-") + QUuid::createUuid().toString(QUuid::Id128);
    KeychainTokenVault vault(service);
    TokenVault::setInstance(&vault);
    test::TempPrefs prefs;
    prefs.reopenWith(
        R"({"is_logged_in":true,"user_id":21,"access_token":"legacy-access","refresh_token":"legacy-refresh"})");

    bm::test::waitFor(StorageUtil::init());
    if (vault.usingMemoryFallback()) {
        TokenVault::setInstance(nullptr);
        QSKIP("no unlocked Secret Service in this session (run through scripts/test)");
    }
    QCOMPARE(StorageUtil::authenticatedUserId(), std::optional<QString>(QStringLiteral("21")));
    bm::test::waitFor(prefs.store().flush());
    const QJsonObject file = prefs.fileContents();
    QVERIFY(!file.contains(QStringLiteral("access_token")));
    QVERIFY(!file.contains(QStringLiteral("refresh_token")));

    // A fresh vault (as at the next start) reads them from the store itself.
    KeychainTokenVault nextStart(service);
    QCOMPARE(bm::test::waitFor(nextStart.read(StorageUtil::kAccessTokenKey)),
             std::optional<QString>(QStringLiteral("legacy-access")));
    QCOMPARE(bm::test::waitFor(nextStart.read(StorageUtil::kRefreshTokenKey)),
             std::optional<QString>(QStringLiteral("legacy-refresh")));
    QVERIFY(!nextStart.usingMemoryFallback());

    // Still signed in after a restart on the migrated file.
    TokenVault::setInstance(&nextStart);
    prefs.reopen();
    bm::test::waitFor(StorageUtil::init());
    QCOMPARE(StorageUtil::authenticatedUserId(), std::optional<QString>(QStringLiteral("21")));

    bm::test::waitFor(StorageUtil::clear());
    QCOMPARE(bm::test::waitFor(KeychainTokenVault(service).read(StorageUtil::kAccessTokenKey)), std::nullopt);
    TokenVault::setInstance(nullptr);
}

QTEST_MAIN(TestKeychainMigration)
#include "tst_keychain_migration.moc"
