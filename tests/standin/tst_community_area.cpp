// The stand-in's community and buddy areas as the community screens read
// them: demo profiles and posts parse as the client's records, follows go
// both ways and show in the lists and counts, a member who refuses follows
// answers with a refusal, posts are created and edited by their author
// only, uploaded videos are served back, and a forwarded post lands in the
// buddy's history.

#include "api/community_api.h"
#include "api/partner_api.h"
#include "api/upload_api.h"
#include "community_world.h"
#include "standin_env.h"
#include "support/wait_for.h"
#include "utils/api_error.h"

#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace bm;
using bm::test::StandInEnv;

namespace {

// Gives the data of a successful reply. A refused call raises an ApiError inside waitFor and never
// gets to the check for missing data, so tests that expect a refusal use refusalCode() instead.
template<class T>
T data(QCoro::Task<ApiResponse<T>> call)
{
    ApiResponse<T> response = bm::test::waitFor(std::move(call));
    if (!response.data)
        qFatal("no data: %s", qPrintable(response.message));
    return *response.data;
}

// Turns the outcome of a call into one number that can be compared. A call that goes through gives
// 0, so a test expecting 403 also fails when the action was wrongly allowed.
template<class T>
int refusalCode(QCoro::Task<ApiResponse<T>> call)
{
    try {
        (void)bm::test::waitFor(std::move(call));
    } catch (const ApiError &e) {
        // A refusal reports the error's own code; any other ApiError reports its status instead.
        return e.isRefused() ? e.code() : e.status();
    }
    return 0;
}

} // namespace

// Each slot sets up its own StandInEnv and signs in as the demo student, whose id demoStudent()
// supplies wherever a test needs to recognise the student's own rows.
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
        // Kept from before the follow, so the test checks a rise of one and does not depend on how
        // many followers the demo data holds.
        const qint64 before = other.followerNumber();
        const QList<CommunityUserPost> posts = data(api.getUserPosts(20004));
        QVERIFY(!posts.isEmpty());
        // The profile carries its post count as text, so the size is turned into a string first: 3
        // posts must match "3".
        QCOMPARE(QString::number(posts.size()), other.postCount);
        QVERIFY(posts.first().likeCount > 0); // read from the feed's keys

        // The call flips the state. This first one follows; the same call at the end of the block
        // must report that the follow is gone.
        QVERIFY(data(api.toggleFollow(20004)).following);
        const CommunityProfile after = data(api.getUserProfile(20004));
        QVERIFY(after.following);
        QCOMPARE(after.followerNumber(), before + 1);
        // The follow must show from both ends: the member in the student's following list here,
        // and the student, marked as self, in the member's follower list below.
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
        // The two failures differ: a member who exists but refuses follows gives 403, an unknown
        // id gives 404.
        QCOMPARE(refusalCode(api.toggleFollow(standin::community::kRefusingMemberId)), 403);
        QCOMPARE(refusalCode(api.getUserProfile(99999)), 404);
    }

    void postsByTheirAuthorOnly()
    {
        StandInEnv env;
        bm::test::signInStudent();
        CommunityApi api;
        const QJsonObject created = data(
            api.createPost(QStringLiteral("新帖"), QStringLiteral("其他"), {.imageUrls = QStringLiteral("/a.png")}));
        const qint64 id = created.value(QStringLiteral("id")).toInteger();
        QCOMPARE(created.value(QStringLiteral("imageUrls")).toString(), QStringLiteral("/a.png"));
        // An update replaces the pictures along with the text: the empty string sent for them
        // clears the "/a.png" set at creation.
        const QJsonObject updated =
            data(api.updatePost(id, QStringLiteral("改过"), QString(), QStringLiteral("其他"), QString(), QString()));
        QCOMPARE(updated.value(QStringLiteral("content")).toString(), QStringLiteral("改过"));
        QCOMPARE(updated.value(QStringLiteral("imageUrls")).toString(), QString());
        // Post 1 belongs to another member.
        QCOMPARE(refusalCode(
                     api.updatePost(1, QStringLiteral("x"), QString(), QStringLiteral("其他"), QString(), QString())),
                 403);
        // Content made only of spaces is refused just as a bad request is, with 400.
        QCOMPARE(refusalCode(api.createPost(QStringLiteral("  "), QStringLiteral("其他"))), 400);
    }

    // A video goes up as a file and is served back as it was sent; other
    // kinds of file are refused.
    void videosAreKeptAndServedBack()
    {
        StandInEnv env;
        bm::test::signInStudent();
        QTemporaryDir dir;
        // 200 × 1024 = 204800 equal bytes, not a real video. The same bytes are accepted as .mp4
        // and refused as .txt below, so the file's name makes the difference.
        const QByteArray clip(200 * 1024, 'm');
        // Writes the clip under the given name and returns its path. The QFile closes when the
        // lambda returns, so the bytes are on disk before the upload opens the file.
        const auto write = [&](const QString &name) {
            QFile file(dir.filePath(name));
            if (!file.open(QIODevice::WriteOnly))
                qFatal("cannot write");
            file.write(clip);
            return file.fileName();
        };
        const QString url = data(UploadApi::instance().uploadVideoFile(write(QStringLiteral("课.mp4"))));
        QVERIFY(url.startsWith(QStringLiteral("/api/files/video/")));
        // mid(4) cuts the leading "/api", so "/api/files/video/x" is fetched as "/files/video/x",
        // the form in which post links are passed to fetchBytes too.
        const RawResponse served = bm::test::waitFor(ApiClient::shared().fetchBytes("GET", url.mid(4)));
        QVERIFY(served.body == clip);
        QCOMPARE(served.header("Content-Type"), QByteArray("video/mp4"));
        QCOMPARE(refusalCode(UploadApi::instance().uploadVideoFile(write(QStringLiteral("notes.txt")))), 400);
    }

    // The newest recommended post carries a clip made by the stand-in: an AVI
    // of PNG frames whose header and index agree, and a PNG cover.
    void theNewestPostCarriesAClip()
    {
        StandInEnv env;
        bm::test::signInStudent();
        CommunityApi api;
        const QList<CommunityPost> first = data(api.postPage(PostList::Recommended, 1));
        QVERIFY(!first.isEmpty());
        const CommunityPost &post = first.first();
        QVERIFY(post.videoUrl.startsWith(QStringLiteral("/files/video/")));
        QVERIFY(post.videoCoverUrl.startsWith(QStringLiteral("/files/image/")));

        const RawResponse clip = bm::test::waitFor(ApiClient::shared().fetchBytes("GET", post.videoUrl));
        QCOMPARE(clip.header("Content-Type"), QByteArray("video/x-msvideo"));
        const QByteArray &avi = clip.body;
        QVERIFY(avi.startsWith("RIFF"));
        QCOMPARE(avi.mid(8, 4), QByteArray("AVI "));
        // The RIFF size leaves out the 8 bytes of the tag and the size field itself: a file of
        // 1000 bytes must store 992. The number is little-endian whatever the machine.
        QCOMPARE(qFromLittleEndian<quint32>(avi.constData() + 4), quint32(avi.size() - 8));
        QVERIFY(avi.contains("vidsMPNG"));
        // Finds the main AVI header. Its fields start 8 bytes after the tag, past the tag and the
        // chunk size.
        const qsizetype avih = avi.indexOf("avih");
        QVERIFY(avih > 0);
        // The total frame count is the fifth 32-bit field of the header, hence 16 bytes into it;
        // the time per frame, read next, is the first.
        const quint32 frames = qFromLittleEndian<quint32>(avi.constData() + avih + 8 + 16);
        // Frames times microseconds gives the length, widened to 64 bits so that it cannot
        // overflow: 30 frames of 100000 µs make 3000000, which is 3 seconds and within the limits.
        const quint32 microseconds = qFromLittleEndian<quint32>(avi.constData() + avih + 8);
        // A few seconds long.
        QVERIFY(frames * quint64(microseconds) >= 2'000'000 && frames * quint64(microseconds) <= 10'000'000);
        // The index follows the frames, so the search runs from the end and a chance match inside
        // picture data is not taken for it.
        const qsizetype idx1 = avi.lastIndexOf("idx1");
        QVERIFY(idx1 > 0);
        // An index entry takes 16 bytes, so 30 frames need an index of 480 bytes. This ties the
        // index to the frame count in the header.
        QCOMPARE(qFromLittleEndian<quint32>(avi.constData() + idx1 + 4), frames * 16);
        // Every indexed frame is a PNG where the index says.
        const qsizetype movi = avi.indexOf("movi");
        for (quint32 i = 0; i < frames; ++i) {
            // Skips the index chunk's own tag and size, then steps by whole entries. In an entry
            // the chunk id is at 0, the flags at 4, the offset at 8 and the size at 12.
            const char *entry = avi.constData() + idx1 + 8 + i * 16;
            QCOMPARE(QByteArray(entry, 4), QByteArray("00dc"));
            // Offsets are counted from the "movi" tag itself, not from the start of the file, so a
            // first frame right behind the tag has offset 4.
            const quint32 offset = qFromLittleEndian<quint32>(entry + 8);
            const quint32 size = qFromLittleEndian<quint32>(entry + 12);
            QCOMPARE(avi.mid(movi + offset, 4), QByteArray("00dc"));
            // The frame's chunk repeats its size after the tag, and it must agree with the index.
            // The picture begins 8 bytes into the chunk.
            QCOMPARE(qFromLittleEndian<quint32>(avi.constData() + movi + offset + 4), size);
            QVERIFY(avi.mid(movi + offset + 8, 4) == QByteArray("\x89PNG", 4));
        }

        const RawResponse cover = bm::test::waitFor(ApiClient::shared().fetchBytes("GET", post.videoCoverUrl));
        QCOMPARE(cover.header("Content-Type"), QByteArray("image/png"));
        QVERIFY(cover.body.startsWith("\x89PNG"));
        // The post opens like any other.
        const QJsonObject one = data(api.getPost(post.id.toLongLong()));
        // The single post must link the same clip as the feed, though there the link stands under
        // "videoUrls".
        QCOMPARE(one.value(QStringLiteral("videoUrls")).toString(), post.videoUrl);
    }

    void feedListsAndSearch()
    {
        StandInEnv env;
        bm::test::signInStudent();
        CommunityApi api;
        // Three pages of recommendations: 20, 20 and the rest.
        const QList<CommunityPost> first = data(api.postPage(PostList::Recommended, 1));
        QCOMPARE(first.size(), 20);
        QCOMPARE(data(api.postPage(PostList::Recommended, 2)).size(), 20);
        // The last page must be partly filled, so the feed holds between 41 and 59 posts; 47 would
        // give pages of 20, 20 and 7.
        const int third = int(data(api.postPage(PostList::Recommended, 3)).size());
        QVERIFY(third > 0 && third < 20);
        // A page past the end is an empty list, not a refusal, so a reader can page on until
        // nothing comes.
        QVERIFY(data(api.postPage(PostList::Recommended, 4)).isEmpty());
        // Every list of "我的" has entries for the demo student.
        for (PostList list :
             {PostList::MyPosts, PostList::Following, PostList::Liked, PostList::Commented, PostList::Bookmarked})
            QVERIFY2(!data(api.postPage(list, 1)).isEmpty(), qPrintable(QString::number(int(list))));
        // The loop above has shown that this list is not empty, so the check does see posts.
        for (const CommunityPost &p : data(api.postPage(PostList::Liked, 1)))
            QVERIFY(p.isLiked);
        for (const CommunityPost &p : data(api.postPage(PostList::Bookmarked, 1)))
            QVERIFY(p.isBookmarked);
        // The keyword matches text and nicknames.
        const QList<CommunityPost> byName = data(api.postPage(PostList::Search, 1, QStringLiteral("苏禾")));
        QVERIFY(!byName.isEmpty());
        for (const CommunityPost &p : byName)
            QCOMPARE(p.nickname, QStringLiteral("苏禾"));
        QVERIFY(!data(api.postPage(PostList::Search, 1, QStringLiteral("红黑树"))).isEmpty());
        QVERIFY(data(api.postPage(PostList::Search, 1, QStringLiteral("没有这个词xyz"))).isEmpty());
    }

    void likesBookmarksAndComments()
    {
        StandInEnv env;
        bm::test::signInStudent();
        CommunityApi api;
        const QJsonObject post = data(api.getPost(3));
        // The count is remembered so that the like can be checked as a rise of one.
        const int likes = post.value(QStringLiteral("likesCount")).toInt();
        QCOMPARE(data(api.toggleLike(3)).value(QStringLiteral("liked")).toBool(), true);
        QCOMPARE(data(api.getPost(3)).value(QStringLiteral("likesCount")).toInt(), likes + 1);
        QCOMPARE(data(api.toggleLike(3)).value(QStringLiteral("liked")).toBool(), false);
        QCOMPARE(data(api.toggleBookmark(3)).value(QStringLiteral("bookmarked")).toBool(), true);
        QVERIFY(data(api.getPost(3)).value(QStringLiteral("isBookmarked")).toBool());

        // One thread holds more replies than it shows at first.
        const QJsonArray thread = data(api.getNestedComments(3));
        QVERIFY(!thread.isEmpty());
        const QJsonObject longThread = thread.at(0).toObject();
        // The thread brings only 2 of its 5 replies along, while replyCount gives the full number.
        // A reader learns from the difference that getReplies() has more.
        QCOMPARE(longThread.value(QStringLiteral("replies")).toArray().size(), 2);
        QCOMPARE(longThread.value(QStringLiteral("replyCount")).toInt(), 5);
        const qint64 parent = longThread.value(QStringLiteral("id")).toInteger();
        QCOMPARE(data(api.getReplies(parent)).size(), 5);

        const int comments = data(api.getPost(3)).value(QStringLiteral("commentsCount")).toInt();
        // The third argument makes this a reply to the thread's first comment. It raises that
        // thread from 5 replies to 6 and the post's own comment count by one.
        const QJsonObject reply = data(api.addComment(3, QStringLiteral("同问"), parent));
        QCOMPARE(reply.value(QStringLiteral("parentId")).toInteger(), parent);
        QCOMPARE(data(api.getReplies(parent)).size(), 6);
        QCOMPARE(data(api.getPost(3)).value(QStringLiteral("commentsCount")).toInt(), comments + 1);
        QCOMPARE(refusalCode(api.addComment(3, QStringLiteral("  "))), 400);

        const qint64 replyId = reply.value(QStringLiteral("id")).toInteger();
        const QJsonObject liked = data(api.toggleCommentLike(replyId));
        QVERIFY(liked.value(QStringLiteral("liked")).toBool());
        // The reply was only just written and has no likes yet, so the first like makes the count
        // exactly 1.
        QCOMPARE(liked.value(QStringLiteral("likesCount")).toInt(), 1);
    }

    void deleteByAuthorOrAdministrator()
    {
        StandInEnv env;
        bm::test::signInStudent();
        CommunityApi api;
        // Post 1 is another member's; post 3 is the student's.
        QCOMPARE(refusalCode(api.deletePost(1)), 403);
        (void)bm::test::waitFor(api.deletePost(3));
        // Once deleted, the post answers as unknown with 404, whereas deleting another member's
        // post was refused with 403.
        QCOMPARE(refusalCode(api.getPost(3)), 404);
    }

    void aForwardedPostLandsInTheHistory()
    {
        StandInEnv env;
        bm::test::signInStudent();
        PartnerApi api;
        const QList<PartnerListItem> buddies = data(api.getPartners());
        // The exact size also guards the fixed positions 0 and 2 read below.
        QCOMPARE(buddies.size(), 4);
        QCOMPARE(buddies.at(2).remark.value_or(QString()), QStringLiteral("数学搭子"));
        (void)data(api.sendMessage(buddies.at(0).partnerId, QStringLiteral(R"({"postId":3,"author":"a","tag":"t"})"),
                                   QStringLiteral("SHARE")));
        const standin::Account *me = env.store().account(demoStudent());
        // Relies on the store keeping buddies in the order getPartners() lists them, and on new
        // messages being added at the end.
        const QJsonObject last = me->partners.at(0).messages.last();
        QCOMPARE(last.value(QStringLiteral("messageType")).toString(), QStringLiteral("SHARE"));
        QCOMPARE(refusalCode(api.sendMessage(999, QStringLiteral("x"))), 404);
    }

private:
    // Kept out of the slots section, so Qt Test does not run it as a test.
    static qint64 demoStudent() { return standin::demo::kStudentId; }
};

QTEST_GUILESS_MAIN(TestCommunityArea)
#include "tst_community_area.moc"
