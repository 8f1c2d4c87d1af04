#include "platform/token_vault.h"

#include "support/wait_for.h"

#include <QTest>

using namespace bm;

namespace {

// A protected store whose jobs the test finishes one by one; `refuse`
// makes every job fail as a dismissed system prompt does.
class GatedStore final : public SecretStore
{
public:
    bool refuse = false;
    int jobs = 0;
    int active = 0;
    int mostActive = 0;
    QList<std::shared_ptr<Completion>> gates;
    QHash<QString, QString> values;

    QCoro::Task<Answer> read(QString key) override
    {
        co_await enter();
        const Answer answer = refuse ? refused()
            : values.contains(key)   ? Answer{Outcome::Done, values.value(key), {}}
                                     : Answer{Outcome::NotFound, {}, {}};
        --active;
        co_return answer;
    }
    QCoro::Task<Answer> write(QString key, QString value) override
    {
        co_await enter();
        if (!refuse)
            values.insert(key, value);
        --active;
        co_return refuse ? refused() : Answer{Outcome::Done, {}, {}};
    }
    QCoro::Task<Answer> remove(QString key) override
    {
        co_await enter();
        if (!refuse)
            values.remove(key);
        --active;
        co_return refuse ? refused() : Answer{Outcome::Done, {}, {}};
    }

private:
    static Answer refused() { return Answer{Outcome::Failed, {}, QStringLiteral("系统密钥存储拒绝访问")}; }
    QCoro::Task<void> enter()
    {
        ++jobs;
        mostActive = std::max(mostActive, ++active);
        auto gate = std::make_shared<Completion>();
        gates.append(gate);
        co_await *gate;
    }
};

void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

} // namespace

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

    // Jobs of the protected store never run side by side: each may raise a
    // system prompt, and the two tokens of a sign-in would raise two.
    void jobsRunOneAtATime()
    {
        auto owned = std::make_unique<GatedStore>();
        GatedStore *store = owned.get();
        KeychainTokenVault vault(std::move(owned));
        auto first = vault.write(QStringLiteral("access_token"), QStringLiteral("a"));
        auto second = vault.write(QStringLiteral("refresh_token"), QStringLiteral("r"));
        settle();
        QCOMPARE(store->jobs, 1);
        store->gates.at(0)->complete();
        settle();
        QCOMPARE(store->jobs, 2);
        store->gates.at(1)->complete();
        bm::test::waitFor(std::move(first));
        bm::test::waitFor(std::move(second));
        QCOMPARE(store->mostActive, 1);
        QCOMPARE(store->values.value(QStringLiteral("refresh_token")), QStringLiteral("r"));
        QVERIFY(!vault.usingMemoryFallback());
        QVERIFY(!vault.takeMemoryOnlyNotice());
    }

    // The first refusal ends the use of the store for the run: the second
    // token never reaches it (no second prompt), both stay readable from
    // memory, and the notice is given once.
    void firstRefusalKeepsSecretsInMemory()
    {
        auto owned = std::make_unique<GatedStore>();
        GatedStore *store = owned.get();
        store->refuse = true;
        KeychainTokenVault vault(std::move(owned));
        auto first = vault.write(QStringLiteral("access_token"), QStringLiteral("a"));
        auto second = vault.write(QStringLiteral("refresh_token"), QStringLiteral("r"));
        settle();
        store->gates.at(0)->complete();
        bm::test::waitFor(std::move(first));
        bm::test::waitFor(std::move(second));
        QCOMPARE(store->jobs, 1);
        QVERIFY(vault.usingMemoryFallback());
        QCOMPARE(vault.fallbackReason(), QStringLiteral("系统密钥存储拒绝访问"));
        QCOMPARE(bm::test::waitFor(vault.read(QStringLiteral("access_token"))),
                 std::optional<QString>(QStringLiteral("a")));
        QCOMPARE(bm::test::waitFor(vault.read(QStringLiteral("refresh_token"))),
                 std::optional<QString>(QStringLiteral("r")));
        bm::test::waitFor(vault.remove(QStringLiteral("access_token")));
        QCOMPARE(bm::test::waitFor(vault.read(QStringLiteral("access_token"))), std::nullopt);
        QCOMPARE(store->jobs, 1);
        QVERIFY(vault.takeMemoryOnlyNotice());
        QVERIFY(!vault.takeMemoryOnlyNotice());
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
