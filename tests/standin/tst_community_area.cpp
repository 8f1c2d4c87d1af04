// The stand-in's community and buddy areas as the community screens read
// them: demo profiles and posts parse as the client's records, follows go
// both ways and show in the lists and counts, a member who refuses follows
// answers with a refusal, posts are created and edited by their author
// only, and a forwarded post lands in the buddy's history.

#include "api/community_api.h"
#include "api/partner_api.h"
#include "community_world.h"
#include "standin_env.h"
#include "support/wait_for.h"
#include "utils/api_error.h"

#include <QJsonDocument>
#include <QTest>

using namespace bm;
using bm::test::StandInEnv;

namespace {

template<class T>
T data(QCoro::Task<ApiResponse<T>> call)
{
    ApiResponse<T> response = bm::test::waitFor(std::move(call));
    if (!response.data)
        qFatal("no data: %s", qPrintable(response.message));
    return *response.data;
}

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

} // namespace

class TestCommunityArea : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void profilesPostsAndFollows()
    {
        StandInEnv env;
        bm::test::signInStudent();
        CommunityApi api;
        const CommunityProfile other = data(api.getUserProfile(20004));
        QCOMPARE(other.nickname, QStringLiteral("许南星"));
        QVERIFY(!other.isSelf);
        QVERIFY(!other.following);
        const qint64 before = other.followerNumber();
        const QList<CommunityUserPost> posts = data(api.getUserPosts(20004));
        QVERIFY(!posts.isEmpty());
        QCOMPARE(QString::number(posts.size()), other.postCount);
        QVERIFY(posts.first().likeCount > 0);  // read from the feed's keys

        QVERIFY(data(api.toggleFollow(20004)).following);
        const CommunityProfile after = data(api.getUserProfile(20004));
        QVERIFY(after.following);
        QCOMPARE(after.followerNumber(), before + 1);
        bool listed = false;
        for (const FollowRow &row : data(api.getFollowing()))
            listed = listed || (row.userId == 20004 && row.following);
        QVERIFY(listed);
        bool follower = false;
        for (const FollowRow &row : data(api.getFollowers(20004)))
            follower = follower || (row.userId == demoStudent() && row.isSelf);
        QVERIFY(follower);
        QVERIFY(!data(api.toggleFollow(20004)).following);

        const CommunityProfile me = data(api.getUserProfile(demoStudent()));
        QVERIFY(me.isSelf);
        QCOMPARE(refusalCode(api.toggleFollow(standin::community::kRefusingMemberId)), 403);
        QCOMPARE(refusalCode(api.getUserProfile(99999)), 404);
    }

    void postsByTheirAuthorOnly()
    {
        StandInEnv env;
        bm::test::signInStudent();
        CommunityApi api;
        const QJsonObject created =
            data(api.createPost(QStringLiteral("新帖"), QStringLiteral("其他"), {.imageUrls = QStringLiteral("/a.png")}));
        const qint64 id = created.value(QStringLiteral("id")).toInteger();
        QCOMPARE(created.value(QStringLiteral("imageUrls")).toString(), QStringLiteral("/a.png"));
        const QJsonObject updated =
            data(api.updatePost(id, QStringLiteral("改过"), QString(), QStringLiteral("其他"), QString(), QString()));
        QCOMPARE(updated.value(QStringLiteral("content")).toString(), QStringLiteral("改过"));
        QCOMPARE(updated.value(QStringLiteral("imageUrls")).toString(), QString());
        // Post 1 belongs to another member.
        QCOMPARE(refusalCode(api.updatePost(1, QStringLiteral("x"), QString(), QStringLiteral("其他"), QString(),
                                            QString())),
                 403);
        QCOMPARE(refusalCode(api.createPost(QStringLiteral("  "), QStringLiteral("其他"))), 400);
    }

    void aForwardedPostLandsInTheHistory()
    {
        StandInEnv env;
        bm::test::signInStudent();
        PartnerApi api;
        const QList<PartnerListItem> buddies = data(api.getPartners());
        QCOMPARE(buddies.size(), 4);
        QCOMPARE(buddies.at(2).remark.value_or(QString()), QStringLiteral("数学搭子"));
        (void)data(api.sendMessage(buddies.at(0).partnerId, QStringLiteral(R"({"postId":3,"author":"a","tag":"t"})"),
                                   QStringLiteral("SHARE")));
        const standin::Account *me = env.store().account(demoStudent());
        const QJsonObject last = me->partners.at(0).messages.last();
        QCOMPARE(last.value(QStringLiteral("messageType")).toString(), QStringLiteral("SHARE"));
        QCOMPARE(refusalCode(api.sendMessage(999, QStringLiteral("x"))), 404);
    }

private:
    static qint64 demoStudent() { return standin::demo::kStudentId; }
};

QTEST_GUILESS_MAIN(TestCommunityArea)
#include "tst_community_area.moc"
