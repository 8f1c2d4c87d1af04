// The shell over a real provider container and a fake API host: the sidebar
// shows what the holders load (badge sum, weekly hours, the user's footer),
// the scaffold's minute timer refetches the badges, drawer-toggle requests
// travel through the container's cell, and sign-out clears the profile.
#include "api/api_client.h"
#include "api/transfer_count.h"
#include "providers/app_providers.h"
#include "shell/desktop_sidebar.h"
#include "shell/main_scaffold.h"
#include "shell/routes.h"
#include "shell/shell_sources.h"
#include "support/fake_clock.h"
#include "support/session_env.h"
#include "support/wait_for.h"

#include <QJsonArray>
#include <QTest>

#include <memory>

using namespace bm;
using namespace bm::test;

namespace {

const QString kPartnerCount = QStringLiteral("/api/partners/unread-count");
const QString kCommunityCount = QStringLiteral("/api/notifications/unread-count");
const QString kTrend = QStringLiteral("/api/statistics/trend");
const QString kProfile = QStringLiteral("/api/user/profile");

// A signed-in session, a fake API host with fixed answers and a container bound to the shell's
// sources. Tests change partnerUnread or communityUnread to alter what the host answers next.
struct World {
    World()
    {
        env.signIn(7, QStringLiteral("t7"), QStringLiteral("r7"));
        bm::test::waitFor(settings.init());
        container = std::make_unique<ProviderContainer>(&settings);
        serveCounts();
        // 60 and 30 minutes and a null day add up to 90 minutes, the "1.5 小时" that the sidebar
        // shows.
        env.api.on("GET", kTrend, [](const FakeRequest &, FakeResponder r) {
            r.sendEnvelope(QJsonArray{QJsonObject{{QStringLiteral("studyMinutes"), 60}},
                                      QJsonObject{{QStringLiteral("studyMinutes"), 30}},
                                      QJsonObject{{QStringLiteral("studyMinutes"), QJsonValue::Null}}});
        });
        env.api.on("GET", kProfile, [](const FakeRequest &, FakeResponder r) {
            r.sendEnvelope(QJsonObject{{QStringLiteral("id"), 7},
                                       {QStringLiteral("nickname"), QStringLiteral("小澄")},
                                       {QStringLiteral("uid"), QStringLiteral("100207")}});
        });
        sources.bind(container.get());
    }
    ~World()
    {
        // The sources are unbound first, so that they no longer point at the container when it is
        // destroyed.
        sources.bind(nullptr);
        // The holders' loads end with the container; the test waits for
        // every request of its own before its clock and server go.
        container.reset();
        QTRY_COMPARE_WITH_TIMEOUT(transfersInFlight(), 0, 5000);
    }

    // The handlers read the counts when a request arrives, not when they are registered, so a
    // later change reaches the next fetch. The two answers differ in shape: an object with a count
    // field for partners, a bare number for the community.
    void serveCounts()
    {
        env.api.on("GET", kPartnerCount, [this](const FakeRequest &, FakeResponder r) {
            r.sendEnvelope(QJsonObject{{QStringLiteral("count"), partnerUnread}});
        });
        env.api.on("GET", kCommunityCount,
                   [this](const FakeRequest &, FakeResponder r) { r.sendEnvelope(communityUnread); });
    }
    // Counts by path alone, whatever the method; the comparison adds 1 or 0.
    int requestsTo(const QString &path) const
    {
        int n = 0;
        for (const FakeRequest &request : env.api.requests())
            n += request.path == path;
        return n;
    }

    // Members are destroyed in reverse order, so the clock and the session outlive the settings
    // and the container, which is built on a pointer to the settings.
    FakeClock clock;
    SessionEnv env;
    SettingsNotifier settings;
    std::unique_ptr<ProviderContainer> container;
    ShellSources sources;
    int partnerUnread = 3;
    int communityUnread = 8;
};

} // namespace

class TestShellHolders : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sidebarShowsWhatTheHoldersLoad()
    {
        World world;
        // Nothing is fetched before the shell shows.
        QCoreApplication::processEvents();
        // Making the container and binding it must not send requests by itself; the events have
        // been processed above so that a stray one would have shown up.
        QCOMPARE(world.requestsTo(kPartnerCount), 0);
        QCOMPARE(world.requestsTo(kTrend), 0);

        auto sidebar = std::make_unique<DesktopSidebarState>(&world.sources);
        // 3 partner messages and 8 community notices. The answers come through the event loop,
        // hence the retrying comparison.
        QTRY_COMPARE(sidebar->communityBadge(), 11);
        QTRY_COMPARE(sidebar->weeklyHours(), QStringLiteral("1.5 小时"));
        // One request for one sidebar: reading the badge again and again while waiting must not
        // fetch again.
        QCOMPARE(world.requestsTo(kCommunityCount), 1);
        // Before the profile arrives: the fallback footer.
        QCOMPARE(sidebar->nameLine(), QStringLiteral("Brenmoor 学生"));
        // The test asks for the profile itself; the sidebar that is already there has to pick up
        // the new name.
        world.sources.fetchProfile();
        QTRY_COMPARE(sidebar->nameLine(), QStringLiteral("小澄"));
        QCOMPARE(sidebar->uidLine(), QStringLiteral("UID 100207"));
        QCOMPARE(sidebar->avatarInitial(), QStringLiteral("小"));

        // The shell gone: the holders are no longer watched.
        sidebar.reset();
        QCOMPARE(world.container->unreadBadgesProvider()->watcherCount(), 0);
        QCOMPARE(world.container->weeklyTrendProvider()->watcherCount(), 0);
    }

    void minuteTimerRefetchesTheBadges()
    {
        World world;
        AppRouter router([] { return true; });
        router.go(QStringLiteral("/home"));
        DesktopSidebarState sidebar(&world.sources);
        MainScaffoldState scaffold(&router, &world.sources);
        // Waits for the first load to finish, so that the request count taken next is a settled
        // starting point.
        QTRY_COMPARE(sidebar.communityBadge(), 11);
        const int before = world.requestsTo(kPartnerCount);

        world.partnerUnread = 5;
        // One millisecond short of a minute. Processing events here gives a refetch that came too
        // early the chance to be seen.
        world.clock.advance(59'999);
        QCoreApplication::processEvents();
        QCOMPARE(world.requestsTo(kPartnerCount), before);
        // Completes the 60,000 ms. The badge then becomes 5 + 8 = 13, and exactly one more partner
        // request has been made.
        world.clock.advance(1);
        QTRY_COMPARE(sidebar.communityBadge(), 13);
        QCOMPARE(world.requestsTo(kPartnerCount), before + 1);
    }

    void drawerToggleRequestTravelsThroughTheContainer()
    {
        World world;
        AppRouter router([] { return true; });
        router.go(QStringLiteral("/home"));
        MainScaffoldState scaffold(&router, &world.sources);
        // With animations off the drawer opens without the test having to advance its fake clock.
        scaffold.setAnimationsDisabled(true);
        world.container->drawerToggleProvider()->setValue(true);
        QVERIFY(!scaffold.drawerOpen()); // served after the frame
        QTRY_VERIFY(scaffold.drawerOpen());
        // The cell is a request, not the drawer's state: it goes back to false once served, while
        // the drawer stays open.
        QCOMPARE(world.container->drawerToggleProvider()->value().toBool(), false);
    }

    void signOutClearsTheProfileHolder()
    {
        World world;
        DesktopSidebarState sidebar(&world.sources);
        // Loads through the container's own holder and signs out through the sources below, which
        // shows that both work on the same user.
        auto fetching = world.container->userProvider().read()->fetchProfile();
        bm::test::waitFor(std::move(fetching));
        QCOMPARE(sidebar.nameLine(), QStringLiteral("小澄"));
        world.sources.logout();
        // Checked without waiting: the holder is empty and the sidebar back at its fallback as
        // soon as logout returns.
        QVERIFY(!world.container->userProvider().read()->hasUser());
        QCOMPARE(sidebar.nameLine(), QStringLiteral("Brenmoor 学生"));
        QCOMPARE(sidebar.avatarInitial(), QStringLiteral("B"));
    }
};

QTEST_MAIN(TestShellHolders)
#include "tst_shell_holders.moc"
