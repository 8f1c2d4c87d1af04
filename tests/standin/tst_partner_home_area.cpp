// The stand-in's buddy home as the client reads it: the seeded
// conversations (seven-digit UIDs, one pinned first, one with a remark,
// unread beyond a hundred), a request that arrives half a minute after the
// first read, accepting one, search and add (at once when the other side
// had asked, once only otherwise), recommendations, settings, the profile
// and removal.

#include "api/partner_api.h"
#include "standin_env.h"
#include "support/wait_for.h"
#include "utils/api_error.h"
#include "utils/iso_date_time.h"

#include <QRegularExpression>
#include <QTest>

#include <memory>

using namespace bm;
using bm::test::StandInEnv;

namespace {

// Waits for the call and returns a copy of its payload; a reply without data stops the whole
// program with the server's message.
template<class T>
T data(QCoro::Task<ApiResponse<T>> call)
{
    ApiResponse<T> response = bm::test::waitFor(std::move(call));
    if (!response.data)
        qFatal("no data: %s", qPrintable(response.message));
    return *response.data;
}

// Returns 0 when the call goes through. On an ApiError it returns the error's own code if
// isRefused() holds and the status otherwise, so tests can compare one number in both cases.
template<class T>
int refusalCode(QCoro::Task<ApiResponse<T>> call)
{
    try {
        (void)bm::test::waitFor(std::move(call));
    } catch (const ApiError &e) {
        return e.isRefused() ? e.code() : e.status();
    }
    return 0;
}

// Collects the names as shown to the user, in list order, so a buddy with a remark can be looked
// up by it.
QStringList namesOf(const QList<PartnerConversation> &list)
{
    QStringList out;
    for (const PartnerConversation &c : list)
        out.append(c.shownName());
    return out;
}

} // namespace

class TestPartnerHomeArea : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void seededConversations()
    {
        StandInEnv env;
        bm::test::signInStudent();
        const QList<PartnerConversation> list = data(PartnerApi().getConversations());
        QCOMPARE(list.size(), 4);
        QVERIFY(list.first().isPinned);
        QCOMPARE(list.first().shownName(), QStringLiteral("许知远"));
        QVERIFY(namesOf(list).contains(QStringLiteral("数学搭子")));
        qint64 most = 0;
        for (const PartnerConversation &c : list) {
            // A missing UID becomes an empty string, which the pattern rejects, so absence fails
            // as well.
            QVERIFY(QRegularExpression(QStringLiteral("^[0-9]{7}$")).match(c.uid.value_or(QString())).hasMatch());
            QVERIFY(c.lastMessageTime && parseIsoDateTime(*c.lastMessageTime));
            // Date and time are parted by a space here, and parseIsoDateTime has to cope with that
            // form.
            QVERIFY(c.lastMessageTime->contains(QLatin1Char(' ')));
            most = std::max(most, c.unreadCount);
        }
        QVERIFY(most > 100);
    }

    void aRequestArrivesHalfAMinuteLater()
    {
        StandInEnv env;
        // The clock's value is shared with the lambda below. The store outlives this local
        // pointer, and the lambda's own copy keeps the value alive for it.
        auto now = std::make_shared<qint64>(env.store().nowMs());
        // Replaced before signing in, so time stands still from then on unless the test moves it.
        env.store().setClock([now] { return *now; });
        bm::test::signInStudent();
        PartnerApi api;
        // This first read starts the wait for the second request. The clock then moves by 29 s,
        // still one request, and by 2 s more, 31 s in total, which must show two.
        QList<PartnerRequest> open = data(api.getPendingRequests());
        QCOMPARE(open.size(), 1);
        QCOMPARE(open.first().nickname.value_or(QString()), QStringLiteral("顾南星"));
        *now += 29000;
        QCOMPARE(data(api.getPendingRequests()).size(), 1);
        *now += 2000;
        open = data(api.getPendingRequests());
        QCOMPARE(open.size(), 2);
        // The newcomer is at the end of the list, so first() is still the request seen at the
        // start.
        QCOMPARE(open.last().nickname.value_or(QString()), QStringLiteral("沈一帆"));

        (void)data(api.handleRequest(open.first().id, true));
        QVERIFY(namesOf(data(api.getConversations())).contains(QStringLiteral("顾南星")));
        (void)data(api.handleRequest(open.last().id, false));
        QVERIFY(!namesOf(data(api.getConversations())).contains(QStringLiteral("沈一帆")));
        QCOMPARE(data(api.getPendingRequests()).size(), 0);
        QCOMPARE(refusalCode(api.handleRequest(open.first().id, true)), 404);
    }

    void searchAndAdd()
    {
        StandInEnv env;
        bm::test::signInStudent();
        PartnerApi api;
        (void)data(api.getPendingRequests());
        const PartnerSearchResult found = data(api.searchByUid(QStringLiteral("3101024")));
        QCOMPARE(found.nickname.value_or(QString()), QStringLiteral("顾南星"));
        // Seven digits that belong to nobody give 404, while the eight digits in the next check
        // are turned down with 400.
        QCOMPARE(refusalCode(api.searchByUid(QStringLiteral("1234567"))), 404);
        QCOMPARE(refusalCode(api.searchByUid(QStringLiteral("20240817"))), 400);

        // 顾南星 had asked: buddies at once, the request gone.
        QVERIFY(data(api.addPartner(QStringLiteral("3101024"))).autoAccepted);
        QVERIFY(namesOf(data(api.getConversations())).contains(QStringLiteral("顾南星")));
        QCOMPARE(data(api.getPendingRequests()).size(), 0);
        // Adding someone who is already a buddy is refused.
        QCOMPARE(refusalCode(api.addPartner(QStringLiteral("3101024"))), 400);

        // This person had not asked, so the call only leaves a request, and repeating it is
        // refused.
        QVERIFY(!data(api.addPartner(QStringLiteral("3101027"), QStringLiteral("一起学习"))).autoAccepted);
        QCOMPARE(refusalCode(api.addPartner(QStringLiteral("3101027"))), 400);
    }

    void recommendations()
    {
        StandInEnv env;
        bm::test::signInStudent();
        const QList<PartnerRecommendation> first = data(PartnerApi().recommend());
        QCOMPARE(first.size(), 5);
        int partners = 0;
        for (const PartnerRecommendation &r : first)
            partners += r.isPartner ? 1 : 0;
        // Exactly one of the five is already a buddy, so the list covers both states of isPartner.
        QCOMPARE(partners, 1);
        const QList<PartnerRecommendation> again = data(PartnerApi().recommend());
        // Comparing the first UIDs is enough to show that the second call did not repeat the same
        // order.
        QVERIFY(again.first().uid != first.first().uid); // "换一批" shows another order
    }

    void settingsProfileAndRemoval()
    {
        StandInEnv env;
        bm::test::signInStudent();
        PartnerApi api;
        PartnerMeta pinOnly;
        pinOnly.isPinned = true;
        (void)bm::test::waitFor(api.updatePartnerMeta(503, pinOnly));
        // If 503 were not in the list, this would stay empty and the remark check would fail.
        PartnerListItem item;
        for (const PartnerListItem &i : data(api.getPartners(100))) {
            if (i.partnerId == 503)
                item = i;
        }
        QVERIFY(item.isPinned);
        QCOMPARE(item.remark.value_or(QString()), QStringLiteral("数学搭子")); // kept
        QCOMPARE(item.groupName.value_or(QString()), QStringLiteral("考研搭子"));

        PartnerMeta tooLong;
        // A remark of 21 characters is refused.
        tooLong.remark = QString(21, QLatin1Char('x'));
        QCOMPARE(refusalCode(api.updatePartnerMeta(503, tooLong)), 400);

        const PartnerProfile profile = data(api.getProfile(504));
        QCOMPARE(profile.nickname.value_or(QString()), QStringLiteral("许知远"));
        QVERIFY(profile.friendSince && parseIsoDateTime(*profile.friendSince));
        QCOMPARE(profile.studyGoal.value_or(QString()), QStringLiteral("六级 550"));

        (void)bm::test::waitFor(api.removePartner(504));
        QCOMPARE(refusalCode(api.getProfile(504)), 404);
        // Four conversations are seeded, and removing the buddy takes one of them away, leaving
        // three.
        QCOMPARE(data(api.getConversations()).size(), 3);
    }
};

QTEST_GUILESS_MAIN(TestPartnerHomeArea)
#include "tst_partner_home_area.moc"
