/*
 * Checks the community calls: paged post lists, profiles, writing and editing posts, likes,
 * comments and follows. requests_data sets up the columns and calls rows, which starts with
 * pagedRows and then adds the endpoints that need their own answers. The fixture then plays each
 * row and compares the request sent and the outcome with the row. Answers parsed into types are
 * compared through the describe overloads; the others are compared as JSON text. Many rows come in
 * pairs that show which odd answers are tolerated and which end in ParseError.
 */
#include "api/community_api.h"
#include "endpoint_table.h"

using namespace Qt::StringLiterals;

namespace bm {
QString tf(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}
// Nickname and goal go into one arg call, which fills both markers in a single pass, so a nickname
// containing "%2" is not overwritten by the goal.
QString describe(const CommunityProfile &p)
{
    return QStringLiteral("%1 goal=%2 self=%3 following=%4 counts=%5/%6/%7")
        .arg(p.nickname, p.studyGoal)
        .arg(tf(p.isSelf), tf(p.following))
        .arg(p.postCount, p.followingCount, p.followerCount);
}
QString describe(const CommunityUserPost &p)
{
    return QStringLiteral("%1:%2 %3/%4 %5")
        .arg(p.id)
        .arg(p.content)
        .arg(p.likeCount)
        .arg(p.commentCount)
        .arg(p.timeText());
}
// A question mark after the id or nickname means the answer did not supply it. It tells a default
// apart from a real value: a row without userId prints "0?", not "0".
QString describe(const FollowRow &r)
{
    return QStringLiteral("%1%2 %3%4 self=%5 following=%6")
        .arg(r.userId)
        .arg(r.hasUserId ? QString() : QStringLiteral("?"))
        .arg(r.nickname)
        .arg(r.hasNickname ? QString() : QStringLiteral("?"))
        .arg(tf(r.isSelf), tf(r.following));
}
QString describe(const FollowState &s)
{
    return s.following ? QStringLiteral("following") : QStringLiteral("not following");
}
} // namespace bm

using namespace bm;
using namespace bm::test;

namespace {

// The total is there to be dropped: the paged calls return just the items, so the expected text is
// the bare list.
const QByteArray kPage = R"({"items":[{"id":1}],"total":1})";

void pagedRows()
{
    // Every paged list answers the same page here.
    auto row = [](const char *name, const EndpointCall &c, const QByteArray &target) {
        endpointRow(name, c, "GET", target, kPage, R"([{"id":1}])");
    };
    // The argument is the page number, and the page size of 20 comes from the call itself.
    row("posts", call([] { return CommunityApi().getPosts(2); }), "/api/community/posts?page=2&size=20");
    row("feed", call([] { return CommunityApi().getFeed(1); }), "/api/community/feed?page=1&size=20");
    row("mine", call([] { return CommunityApi().getMyPosts(3); }), "/api/community/posts/mine?page=3&size=20");
    row("bookmarks", call([] { return CommunityApi().getBookmarkedPosts(1); }),
        "/api/community/bookmarks?page=1&size=20");
    row("likes", call([] { return CommunityApi().getLikedPosts(1); }), "/api/community/likes?page=1&size=20");
    row("commented", call([] { return CommunityApi().getCommentedPosts(1); }),
        "/api/community/comments/mine?page=1&size=20");
    // The keyword is sent as percent-encoded UTF-8, three bytes for each Chinese character, and
    // the space as %20, not as a plus sign.
    row("search", call([] { return CommunityApi().searchPosts(u"高数 期末"_s, 1); }),
        "/api/community/search?page=1&size=20&keyword=%E9%AB%98%E6%95%B0%20%E6%9C%9F%E6%9C%AB");
    // An empty keyword leaves the parameter out altogether; "keyword=" is not sent.
    row("search without a keyword", call([] { return CommunityApi().searchPosts(QString(), 2); }),
        "/api/community/search?page=2&size=20");
    // Here the argument is the post id, which goes into the path, and the page falls back to 1.
    row("nested comments", call([] { return CommunityApi().getNestedComments(4); }),
        "/api/community/posts/4/comments/nested?page=1&size=20");
}

void rows()
{
    pagedRows();
    // A paged answer keeps its items unchanged, whatever they hold.
    endpointRow("posts with odd items", call([] { return CommunityApi().getPosts(1); }), "GET",
                "/api/community/posts?page=1&size=20", {}, R"({"items":[1,"x"]})", R"([1,"x"])");
    // A page must carry items. Without them the call fails instead of returning an empty list, so
    // a total of 0 alone is not enough.
    endpointRow("posts without items", call([] { return CommunityApi().getPosts(1); }), "GET",
                "/api/community/posts?page=1&size=20", {}, R"({"total":0})", "ParseError");
    endpointRow("posts as a bare list", call([] { return CommunityApi().getPosts(1); }), "GET",
                "/api/community/posts?page=1&size=20", {}, "[]", "ParseError");

    // The second post uses the other spellings, likesCount and commentsCount, which are read too.
    // Its count of 1.7 is cut to 1, not rounded to 2, and its missing content prints as nothing
    // after the colon. Times are shown to the minute, and a date without a time stays a bare date.
    endpointRow("user's posts", call([] { return CommunityApi().getUserPosts(9); }), "GET",
                "/api/community/users/9/posts?page=1&size=20", {},
                R"({"items":[{"id":1,"content":"c","likeCount":3,"commentCount":2,"createdAt":"2025-03-01T08:05:09"},)"
                R"({"id":2,"likesCount":4,"commentsCount":1.7,"createdAt":"2025-03-01"}]})",
                "[1:c 3/2 2025-03-01 08:05,2: 4/1 2025-03-01]");
    endpointRow("user's posts with a text for a count", call([] { return CommunityApi().getUserPosts(9); }), "GET",
                "/api/community/users/9/posts?page=1&size=20", {}, R"({"items":[{"likeCount":"3"}]})", "ParseError");
    // A count sent as text is accepted here, so "12" prints as 12, while the same thing in a
    // user's post is a ParseError. The missing isSelf reads as false.
    endpointRow(
        "profile", call([] { return CommunityApi().getUserProfile(9); }), "GET", "/api/community/users/9/profile", {},
        R"({"nickname":"n","studyGoal":"考研","following":true,"postCount":3,"followingCount":"12","followerCount":7})",
        "n goal=考研 self=false following=true counts=3/12/7");
    // An object with nothing usable still gives a profile, with a default nickname and zero
    // counts. A flag that is not a boolean, such as "yes", reads as false without an error.
    endpointRow("empty profile", call([] { return CommunityApi().getUserProfile(9); }), "GET",
                "/api/community/users/9/profile", {}, R"({"isSelf":"yes"})",
                "用户 goal= self=false following=false counts=0/0/0");
    // Null data gives no profile at all, unlike the object above, which gives one made of
    // defaults.
    endpointRow("profile without data", call([] { return CommunityApi().getUserProfile(9); }), "GET",
                "/api/community/users/9/profile", {}, "null", "none");
    // The nickname must be text in a profile, whereas a follow row turns the number 8 into "8".
    endpointRow("profile with a numeric nickname", call([] { return CommunityApi().getUserProfile(9); }), "GET",
                "/api/community/users/9/profile", {}, R"({"nickname":5})", "ParseError");
    endpointRow("post", call([] { return CommunityApi().getPost(4); }), "GET", "/api/community/posts/4", {},
                R"({"id":4})", R"({"id":4})");
    endpointRow("post as a list", call([] { return CommunityApi().getPost(4); }), "GET", "/api/community/posts/4", {},
                "[]", "ParseError");

    // Options that are not set leave their keys out of the body, so a text post sends just content
    // and tag.
    endpointRow("new post, text only", call([] { return CommunityApi().createPost(u"求资料"_s, u"求助"_s); }), "POST",
                "/api/community/posts", R"({"content":"求资料","tag":"求助"})", R"({"id":5})", R"({"id":5})");
    // The ids travel as one comma-separated string, not as a JSON array.
    endpointRow("new post with mentions", call([] {
                    return CommunityApi().createPost(u"c"_s, u"t"_s, {.mentionUserIds = {5, 9}});
                }),
                "POST", "/api/community/posts", R"({"content":"c","tag":"t","mentionUserIds":"5,9"})", R"({"id":5})",
                R"({"id":5})");
    // C++ requires the named options in the order the struct declares them. The body has its own
    // order, with videoUrls ahead of videoCoverUrl, and is compared as written here.
    endpointRow("new post with everything", call([] {
                    return CommunityApi().createPost(u"c"_s, u"t"_s,
                                                     {.imageUrls = u"/a.png,/b.png"_s,
                                                      .mentionUserIds = {7},
                                                      .videoCoverUrl = u"/c.jpg"_s,
                                                      .videoUrls = u"/v.mp4"_s});
                }),
                "POST", "/api/community/posts",
                R"({"content":"c","tag":"t","imageUrls":"/a.png,/b.png","videoUrls":"/v.mp4","videoCoverUrl":"/c.jpg",)"
                R"("mentionUserIds":"7"})",
                R"({"id":5})", R"({"id":5})");
    // Unlike createPost, an edit sends unset values as empty strings and keeps their keys. A null
    // QString must become "" here, not null or a missing key.
    endpointRow("edit post sends every key",
                call([] { return CommunityApi().updatePost(5, u"c"_s, QString(), u"t"_s, QString(), QString()); }),
                "PUT", "/api/community/posts/5",
                R"({"content":"c","tag":"t","imageUrls":"","videoUrls":"","videoCoverUrl":""})", R"({"id":5})",
                R"({"id":5})");
    // Distinct values show where each argument lands: images come before the tag and the cover
    // before the video in the call, but after them in the body. These are all plain strings, so
    // the compiler would not catch a swap.
    endpointRow("edit post in key order", call([] {
                    return CommunityApi().updatePost(5, u"c"_s, u"/i.png"_s, u"t"_s, u"/c.jpg"_s, u"/v.mp4"_s);
                }),
                "PUT", "/api/community/posts/5",
                R"({"content":"c","tag":"t","imageUrls":"/i.png","videoUrls":"/v.mp4","videoCoverUrl":"/c.jpg"})",
                R"({"id":5})", R"({"id":5})");
    // An answer without any data counts as success with "none".
    endpointRow("delete post", call([] { return CommunityApi().deletePost(5); }), "DELETE", "/api/community/posts/5",
                {}, "", "none");
    endpointRow("like", call([] { return CommunityApi().toggleLike(5); }), "POST", "/api/community/posts/5/like", {},
                R"({"liked":true})", R"({"liked":true})");
    endpointRow("bookmark", call([] { return CommunityApi().toggleBookmark(5); }), "POST",
                "/api/community/posts/5/bookmark", {}, R"({"bookmarked":false})", R"({"bookmarked":false})");
    endpointRow("comment", call([] { return CommunityApi().addComment(5, u"同问"_s); }), "POST",
                "/api/community/posts/5/comments", R"({"content":"同问"})", R"({"id":1})", R"({"id":1})");
    // The optional third argument is the comment being answered; without it, as in the row above,
    // parentId is not sent.
    endpointRow("reply to a comment", call([] { return CommunityApi().addComment(5, u"同问"_s, 12); }), "POST",
                "/api/community/posts/5/comments", R"({"content":"同问","parentId":12})", R"({"id":2})", R"({"id":2})");
    endpointRow("replies", call([] { return CommunityApi().getReplies(12); }), "GET",
                "/api/community/comments/12/replies", {}, R"([{"id":3}])", R"([{"id":3}])");
    // Replies are a bare list, so the object with items that the paged calls demand is refused
    // here.
    endpointRow("replies as a paged object", call([] { return CommunityApi().getReplies(12); }), "GET",
                "/api/community/comments/12/replies", {}, R"({"items":[]})", "ParseError");
    endpointRow("comment like", call([] { return CommunityApi().toggleCommentLike(12); }), "POST",
                "/api/community/comments/12/like", {}, R"({"liked":true})", R"({"liked":true})");
    endpointRow("follow", call([] { return CommunityApi().toggleFollow(9); }), "POST", "/api/community/users/9/follow",
                {}, R"({"following":true})", "following");
    // The text "true" is not taken as the boolean, so the state falls back to not following
    // without an error.
    endpointRow("follow answered with a text", call([] { return CommunityApi().toggleFollow(9); }), "POST",
                "/api/community/users/9/follow", {}, R"({"following":"true"})", "not following");
    endpointRow("my following", call([] { return CommunityApi().getFollowing(); }), "GET", "/api/community/following",
                {}, "[]", "[]");
    // Without an id the query is left out, and with one the user goes into userId. The same holds
    // for getFollowers.
    endpointRow("following of a user", call([] { return CommunityApi().getFollowing(9); }), "GET",
                "/api/community/following?userId=9", {}, "[]", "[]");
    // The second entry shows that id does not stand in for userId: both fields take defaults and
    // get their question marks. In the third, 4.9 is cut to 4 and the number 8 becomes a nickname,
    // both counted as supplied.
    endpointRow(
        "my followers", call([] { return CommunityApi().getFollowers(); }), "GET", "/api/community/followers", {},
        R"([{"userId":3,"nickname":"小林","following":true},{"id":1},{"userId":4.9,"nickname":8,"isSelf":true}])",
        "[3 小林 self=false following=true,0? 用户? self=false following=false,4 8 self=true following=false]");
    endpointRow("a follow row that is no object", call([] { return CommunityApi().getFollowers(); }), "GET",
                "/api/community/followers", {}, R"([1])", "ParseError");
    // Null gives "none", which stays distinct from the empty list "[]".
    endpointRow("followers of a user", call([] { return CommunityApi().getFollowers(9); }), "GET",
                "/api/community/followers?userId=9", {}, "null", "none");
}

} // namespace

class TestCommunityApi : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void requests_data()
    {
        addEndpointColumns();
        rows();
    }
    void requests() { m_fixture.runRow(); }

private:
    EndpointFixture m_fixture;
};

QTEST_GUILESS_MAIN(TestCommunityApi)
#include "tst_community_api.moc"
