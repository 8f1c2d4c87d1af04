#include "platform/token_vault.h"

#include "support/wait_for.h"

#include <QTest>

using namespace bm;

class TestTokenVault : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void memoryVault()
    {
        MemoryTokenVault vault;
        QCOMPARE(bm::test::waitFor(vault.read(QStringLiteral("t"))), std::nullopt);
        bm::test::waitFor(vault.write(QStringLiteral("t"), QStringLiteral("secret")));
        QCOMPARE(bm::test::waitFor(vault.read(QStringLiteral("t"))), std::optional<QString>(QStringLiteral("secret")));
        bm::test::waitFor(vault.remove(QStringLiteral("t")));
        QCOMPARE(bm::test::waitFor(vault.read(QStringLiteral("t"))), std::nullopt);
    }

    // Against the session's Secret Service when there is one (scripts/test
    // runs the suite inside a D-Bus session with an unlocked keyring); with
    // no usable store the vault must fall back to memory, not fail or hang.
    void systemVaultStoresOrFallsBack()
    {
        KeychainTokenVault vault(QStringLiteral("BrenmoorTest-%1").arg(QCoreApplication::applicationPid()));
        const QString key = QStringLiteral("access_token");
        bm::test::waitFor(vault.write(key, QStringLiteral("s3cret")));
        QCOMPARE(bm::test::waitFor(vault.read(key)), std::optional<QString>(QStringLiteral("s3cret")));
        bm::test::waitFor(vault.remove(key));
        QCOMPARE(bm::test::waitFor(vault.read(key)), std::nullopt);
        if (qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS") && qEnvironmentVariableIsSet("BM_EXPECT_KEYRING"))
            QVERIFY2(!vault.usingMemoryFallback(), qPrintable(vault.fallbackReason()));
        else if (vault.usingMemoryFallback())
            qInfo("protected store not available here: %s", qPrintable(vault.fallbackReason()));
    }
};

QTEST_GUILESS_MAIN(TestTokenVault)
#include "tst_token_vault.moc"
