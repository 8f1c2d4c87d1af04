// The community: member profiles and their posts, following and followers
// lists, the follow toggle, and new and edited posts (author only).

#include "community_world.h"
#include "demo_picture.h"
#include "router.h"

#include <QJsonArray>

namespace bm::standin::community {

// Searches the demo members only. An id that belongs to an account instead, such as 10001, gives
// null here, and person() then asks the store. The pointer refers into the member list, so don't
// keep it across a change to that list.
const Member *World::member(qint64 id) const
{
    for (const Member &m : members) {
        if (m.id == id)
            return &m;
    }
    return nullptr;
}

namespace {

struct Seed {
    // Either the id of a member set up in seed() or 10001, which is not in that list and gets its
    // name from an account.
    qint64 author;
    const char *tag;
    const char *content;
    // How many pictures to paint, not which ones: 2 on the first post gives demo-1-1.png and
    // demo-1-2.png.
    int images;
    // A starting number only. Nobody is entered in the world's like set for it, so the count can
    // be far larger than the number of recorded likes.
    int likes;
    int comments;
};

// Fifty posts, newest first; authors are the demo members and the student.
const Seed kSeeds[] = {
    {20001, "学习打卡", "高数第三章习题刷完了\n极限那块终于顺了。明天开始积分，有一起的吗？", 2, 18, 4},
    {20002, "考研", "考研英语一真题第二遍，阅读错了 6 个，记录一下错因：主旨题总是想多。", 0, 32, 9},
    {10001, "学习打卡", "专注 90 分钟完成线代作业，奖励自己一杯奶茶。", 1, 12, 3},
    {20003, "经验分享",
     "分享一个背单词的方法\n每天早上 20 分钟新词，晚上 10 分钟复习，坚持两周效果很明显。关键是晚上那 10 "
     "分钟一定要做，把白天的新词全部过一遍，标出还不熟的，第二天早上先看这些。我用这个办法两周背完了六级核心词的一半，"
     "推荐给大家。",
     0, 56, 14},
    {20004, "求助", "有没有人知道数据结构的红黑树删除怎么理解？看了三遍视频还是懵。", 0, 7, 11},
    {20005, "资料分享",
     "大学物理电磁学公式卡片\n整理了一份电磁学的公式卡片，高斯定理、安培环路定理和电磁感应都在里面，需要的同学自取。",
     3, 88, 21},
    {20001, "其他", "图书馆四楼靠窗的位置真的很适合学习，推荐！", 1, 24, 6},
    {20002, "考研", "政治选择题开始刷肖秀荣 1000 题了，第一章正确率 72%。", 0, 15, 2},
    {20006, "学习打卡", "连续打卡第 30 天！", 0, 40, 8},
    {20003, "经验分享", "期末复习建议\n1. 先过一遍课本目录\n2. 把每章的核心概念写在一张纸上\n3. 再去刷题", 0, 63, 12},
    {10001, "求助", "C 语言指针数组和数组指针有什么区别？", 0, 5, 7},
    {20004, "资料分享", "概率论期末重点整理，条件概率和全概率公式是必考。", 2, 47, 10},
    {20005, "学习打卡", "今日英语听力 40 分钟，六级加油。", 0, 9, 1},
    {20001, "考研", "数学二的复习计划分享：基础 — 强化 — 冲刺三个阶段。", 0, 36, 5},
    {20002, "其他", "宿舍楼下的猫今天又来蹭吃的了。", 4, 102, 30},
    {20003, "求助", "有人用过番茄钟学习法吗？25 分钟会不会太短？", 0, 11, 16},
    {20006, "经验分享", "做错题本最重要的是写清楚错因，而不是抄题。", 0, 58, 9},
    {20004, "学习打卡", "离散数学作业完成，图论部分还挺有意思。", 0, 6, 0},
    {20005, "考研", "计算机 408 操作系统章节笔记，进程同步那部分画了图。", 5, 71, 13},
    {10001, "学习打卡", "今天和搭子一起自习了三个小时。", 0, 20, 4},
    {20001, "资料分享", "推荐一个线代可视化的网站，特征值一下就懂了。", 0, 45, 7},
    {20002, "求助", "英语作文总是写不满字数怎么办？", 0, 8, 12},
    {20003, "学习打卡", "早起背书第 12 天。", 1, 14, 2},
    {20004, "其他", "期中考试结束，休息一天。", 0, 22, 5},
    {20005, "经验分享", "实验报告的数据处理可以用 Python，比手算快很多。", 0, 39, 6},
    {20006, "求助", "有没有一起准备计算机二级的同学？", 0, 10, 9},
    {20001, "学习打卡", "今天复习了微积分的换元法。", 0, 8, 1},
    {20002, "资料分享", "考研英语高频词汇表，按词频排好了。", 1, 66, 15},
    {20003, "其他", "学习累了就出去跑两圈，效率反而更高。", 0, 19, 3},
    {20004, "考研", "专业课参考书目终于买齐了，开始第一轮。", 2, 27, 4},
    {20005, "学习打卡", "周末两天刷完了一套数学模拟卷\n选择题错了两道，都是计算粗心，下次要慢一点。", 0, 17, 3},
    {20001, "经验分享", "线代学习顺序\n行列式 → 矩阵 → 向量组 → 方程组 → 特征值 → 二次型，按这个顺序学不容易乱。", 1,
     52, 8},
    {20002, "其他", "今天的晚霞太好看了，自习完出门刚好看到。", 3, 91, 11},
    {20003, "求助", "概率论的大数定律和中心极限定理到底区别在哪？", 0, 13, 6},
    {20004, "资料分享", "数据结构期末真题（近三年）\n按章节分好了类，链表、树、图各一份。", 2, 74, 16},
    {20006, "学习打卡", "第 45 天，今天专注了 4 小时。", 0, 33, 2},
    {10001, "经验分享", "用番茄钟一周的感受\n前两天很不习惯，第三天开始就好了，25 分钟刚好。", 0, 21, 5},
    {20005, "考研", "计网 TCP 三次握手和四次挥手画了一张图，记忆起来方便多了。", 1, 48, 7},
    {20001, "其他", "食堂新出的麻辣香锅还挺好吃。", 0, 12, 3},
    {20002, "学习打卡", "六级模拟听力 22/25，进步了！", 0, 26, 4},
    {20003, "经验分享", "读文献的三遍法\n第一遍只看摘要和图，第二遍看方法，第三遍细读。", 0, 39, 5},
    {20004, "求助", "离散数学的关系闭包怎么求？有没有好理解的讲法？", 0, 4, 3},
    {20005, "资料分享", "C 语言指针专题练习 50 题，附答案。", 0, 58, 9},
    {20006, "其他", "考试周大家加油！", 0, 70, 12},
    {20001, "学习打卡", "早八的高数课居然一点都没困。", 0, 9, 1},
    {20002, "考研", "英语长难句每天五句\n第 20 天，主谓宾一眼就能找出来了。", 0, 44, 6},
    {20003, "学习打卡", "图书馆闭馆前终于把实验报告写完了。", 0, 15, 2},
    {20004, "经验分享", "做笔记不要抄书，用自己的话写一遍才记得住。", 0, 61, 8},
    {20005, "求助", "有推荐的线性代数网课吗？", 0, 8, 10},
    {20006, "资料分享", "马原知识框架图，一张图看完整本书。", 1, 83, 14},
};

const char *const kCommentLines[] = {
    "太强了，向你学习！",
    "同感，我也卡在这里好久。",
    "收藏了，谢谢分享～",
    "一起加油！",
    "请问有电子版吗？",
    "这个方法我试过，确实有用。",
    "坚持就是胜利",
    "mark 一下，明天看",
    "我也是这么做的，效果不错",
    "求带！",
};

// Wraps around the ten lines, so any running number will do: 13 picks index 3, "一起加油！".
QString commentLine(qint64 n)
{
    return QString::fromUtf8(kCommentLines[n % (sizeof(kCommentLines) / sizeof(kCommentLines[0]))]);
}

// Demo pictures of a post: sizes vary so that single pictures show
// different shapes.
void paintPictures(Store &store, const Post &p)
{
    // Both tables have four rows and are indexed with the same k, so a row added to one needs a
    // row in the other and a new modulus below.
    static const int sizes[][2] = {{640, 400}, {400, 560}, {560, 560}, {900, 300}};
    static const quint32 colours[][2] = {{0x8FA5E8, 0x3E4FA8},
                                         {0xF2C28B, 0xC1623A},
                                         {0x9AD3BC, 0x2F7D65},
                                         {0xE3A6C8, 0x8A3F73}};
    for (int i = 0; i < p.imageUrls.size(); ++i) {
        // The last part of the URL is the key in the image store: "/files/image/demo-1-1.png" is
        // stored as "demo-1-1.png". The URL and the key have to keep matching.
        const QString name = p.imageUrls.at(i).section(u'/', -1);
        // Shifting by the post id and the picture number gives neighbouring pictures different
        // shapes. Post 1 gets 400x560 for its first picture (k = 1) and 560x560 for its second (k
        // = 2). The second colour comes from the next row, wrapping after the last.
        const int k = int((p.id + i) % 4);
        store.images.insert(
            name,
            Store::StoredImage{demoPicture(sizes[k][0], sizes[k][1], colours[k][0], colours[(k + 1) % 4][1]),
                               "image/png"});
    }
}

// Comments of a post: a few top-level ones, some with replies; the third
// post's first comment has more replies than the thread shows at first.
void seedComments(World &w, const Post &p)
{
    // The first six posts get two extra comments so that the top of the feed looks busy. Post 3
    // gets 3 + 2 = 5, post 4 gets 0 + 2 = 2, and post 8 gets none.
    const int top = int(p.id % 4) + (p.id <= 6 ? 2 : 0);
    const qint64 authors[] = {20001, 20002, 20003, 20004, 20005, 20006, 10001};
    for (int i = 0; i < top; ++i) {
        Comment c;
        // Seeded comments and replies draw on the same counter that addComment continues later, so
        // ids stay unique across all posts.
        c.id = ++w.lastCommentId;
        c.postId = p.id;
        // Walks through the seven authors starting at a place set by the post id: post 1 starts at
        // index 1, which is 20002.
        c.authorId = authors[(p.id + i) % 7];
        c.content = commentLine(p.id + i);
        // Gives a fixed number from 0 to 8, the same at each start; post 1's first comment gets 7.
        // As with posts, no entries in the like set stand behind it.
        c.likes = int((p.id * 7 + i * 3) % 9);
        c.createdAt = p.createdAt.addSecs(600 * (i + 1));
        // Appended before its replies, and the times rise with i, so the list holds a post's
        // threads oldest first. nestedComments shows them in this stored order without sorting.
        w.comments.append(c);
        // Only a post's first comment gets replies: five on post 3, one on other posts with an odd
        // id, none on those with an even id.
        const int replies = p.id == 3 && i == 0 ? 5 : (i == 0 && p.id % 2 == 1 ? 1 : 0);
        for (int r = 0; r < replies; ++r) {
            Comment reply;
            reply.id = ++w.lastCommentId;
            reply.postId = p.id;
            // Replies always point at the top-level comment, never at another reply, so threads
            // are one level deep. addComment keeps to the same rule.
            reply.parentId = c.id;
            // The extra 1 moves past the author of the comment. With at most five replies the
            // offset runs from 1 to 5 and never comes round to 7, so nobody answers their own
            // comment here.
            reply.authorId = authors[(p.id + i + r + 1) % 7];
            reply.content = commentLine(p.id + i + r + 3);
            reply.createdAt = c.createdAt.addSecs(300 * (r + 1));
            w.comments.append(reply);
        }
    }
}

// The clip and its cover are both made with this size, so the cover matches the first frame when
// the video starts.
constexpr int kClipWidth = 320;
constexpr int kClipHeight = 180;

// Fills an empty world once, from world(). It works on the world passed in and must not call
// world(store), nor helpers that do, such as person(): the state is not yet stored at this point,
// so that would start seeding again without end.
void seed(World &w, Store &store)
{
    // The last value marks a member who refuses follows. Only 20006 does, which gives
    // toggleFollow's 403 answer a case to show.
    w.members = {
        {20001, QStringLiteral("林小满"), {}, QStringLiteral("考研数学 130+"), false},
        {20002, QStringLiteral("周一一"), {}, QStringLiteral("英语六级 550"), false},
        {20003, QStringLiteral("陈知远"), {}, QString(), false},
        {20004, QStringLiteral("许南星"), {}, QStringLiteral("数据结构期末满绩"), false},
        {20005, QStringLiteral("苏禾"), {}, QStringLiteral("408 上岸"), false},
        {20006, QStringLiteral("阿卷不卷"), {}, QStringLiteral("每天进步一点点"), true},
    };
    const QDateTime now = store.now();
    qint64 id = 0;
    for (const Seed &s : kSeeds) {
        Post p;
        // Ids rise while the posts get older, so post 1 is the newest of the table. Posts created
        // later have higher ids and are newer, so order must come from the list position or the
        // time, not from the id.
        p.id = ++id;
        p.authorId = s.author;
        p.tag = QString::fromUtf8(s.tag);
        p.content = QString::fromUtf8(s.content);
        for (int i = 0; i < s.images; ++i)
            p.imageUrls << QStringLiteral("/files/image/demo-%1-%2.png").arg(p.id).arg(i + 1);
        p.likes = s.likes;
        // Each post is five hours older than the one before, shifted by 17 minutes. Post 1 lies 4
        // h 43 min before now, post 50 a little over ten days.
        p.createdAt = now.addSecs(-3600 * 5 * id + 60 * 17);
        // Needs the post's id and creation time, which the comments are derived from, so both are
        // set above.
        seedComments(w, p);
        // The shown count is taken from the comments really created, replies included, so it
        // agrees with what the thread view can list. Post 1 has three comments and one reply,
        // which makes 4.
        p.comments = 0;
        for (const Comment &c : std::as_const(w.comments))
            p.comments += c.postId == p.id ? 1 : 0;
        // Reads the picture URLs filled in above and stores one image for each.
        paintPictures(store, p);
        w.posts.append(p);
    }
    // The newest post carries a short clip made here, with its first frame
    // as the cover.
    {
        Post p;
        // Continues the numbering after the table, so this post has id 51 although it is the
        // newest.
        p.id = ++id;
        p.authorId = 20003;
        p.tag = QStringLiteral("资料分享");
        p.content =
            QStringLiteral("三秒看懂正弦波的相位\n做了个小动画：点沿着波形走，整条波同时向右平移。建议全屏看。");
        const QString clip = QStringLiteral("demo-%1.avi").arg(p.id);
        const QString cover = QStringLiteral("demo-%1-cover.png").arg(p.id);
        // The clip and the cover are made from the same four arguments; change them together, or
        // the cover no longer belongs to the clip. The clip goes into the video store and the
        // cover into the image store.
        store.videos.insert(clip, Store::StoredImage{demoClip(kClipWidth, kClipHeight, 3, 10), "video/x-msvideo"});
        store.images.insert(cover, Store::StoredImage{demoClipCover(kClipWidth, kClipHeight, 3, 10), "image/png"});
        // The file name at the end of each URL is the key just used in the store.
        p.videoUrl = QStringLiteral("/files/video/") + clip;
        p.videoCoverUrl = QStringLiteral("/files/image/") + cover;
        p.likes = 29;
        p.createdAt = now.addSecs(-40 * 60);
        seedComments(w, p);
        p.comments = 0;
        for (const Comment &c : std::as_const(w.comments))
            p.comments += c.postId == p.id ? 1 : 0;
        // The feeds show posts in list order without sorting. At 40 minutes old this one is newer
        // than post 1, so it has to go to the front.
        w.posts.prepend(p);
    }
    // createPost counts on from here, so the first post a user writes gets id 52.
    w.lastPostId = id;
    const qint64 student = demo::kStudentId;
    // The student's likes, bookmarks and a comment, so that every list of
    // "我的" has entries.
    for (qint64 post : {2, 4, 6, 15})
        w.likes.insert({student, post});
    for (qint64 post : {4, 6, 19})
        w.bookmarks.insert({student, post});
    const qint64 me = demo::kStudentId;
    // Each pair is the follower first, then the one followed. The student follows three members
    // and is followed by three, with 20001 in both groups, so lists and profiles show one-way and
    // mutual follows.
    for (qint64 other : {20001, 20002, 20003})
        w.follows.insert({me, other});
    for (qint64 other : {20001, 20004, 20005})
        w.follows.insert({other, me});
    w.follows.insert({20002, 20001});
    w.follows.insert({20003, 20001});
    w.follows.insert({20001, 20005});
}

// A common form for demo members and signed-up accounts, so that the handlers needn't know which
// of the two an id belongs to.
struct Person {
    qint64 id = 0;
    QString nickname;
    QString avatarUrl;
    QString studyGoal;
    bool refusesFollows = false;
};

// Members are looked up first, so a member would win over an account with the same id. Accounts
// have no setting to refuse follows and always come out as false.
std::optional<Person> person(Store &store, qint64 id)
{
    if (const Member *m = world(store).member(id))
        return Person{m->id, m->nickname, m->avatarUrl, m->studyGoal, m->refusesFollows};
    if (const Account *a = store.account(id))
        return Person{a->id, a->nickname, a->avatarUrl, a->studyGoal, false};
    return std::nullopt;
}

// Ends the request by throwing when the id is unknown, so callers can use the result without a
// check, or call it just for the check, as userPosts and followList do.
Person personOr404(Call &call, qint64 id)
{
    auto p = person(call.store, id);
    if (!p)
        throw Refusal{Reply::error(404, QStringLiteral("用户不存在"))};
    return *p;
}

// Describes a post as one viewer sees it: ownership, like and bookmark depend on the viewer, the
// rest on the post. An author who can't be found gets a general name instead of failing the whole
// list.
QJsonObject postJson(Store &store, const Post &p, qint64 viewer)
{
    const auto author = person(store, p.authorId);
    return QJsonObject{
        {QStringLiteral("id"), p.id},
        {QStringLiteral("userId"), p.authorId},
        {QStringLiteral("nickname"), author ? author->nickname : QStringLiteral("用户")},
        {QStringLiteral("avatarUrl"),
         author && !author->avatarUrl.isEmpty() ? QJsonValue(author->avatarUrl) : QJsonValue()},
        {QStringLiteral("content"), p.content},
        {QStringLiteral("tag"), p.tag},
        {QStringLiteral("imageUrls"), p.imageUrls.join(u',')},
        {QStringLiteral("videoUrls"), p.videoUrl},
        {QStringLiteral("videoCoverUrl"), p.videoCoverUrl.isEmpty() ? QJsonValue() : QJsonValue(p.videoCoverUrl)},
        {QStringLiteral("likesCount"), p.likes},
        {QStringLiteral("commentsCount"), p.comments},
        {QStringLiteral("isOwner"), p.authorId == viewer},
        {QStringLiteral("isLiked"), world(store).likes.contains({viewer, p.id})},
        {QStringLiteral("isBookmarked"), world(store).bookmarks.contains({viewer, p.id})},
        {QStringLiteral("createdAt"), p.createdAt.toString(Qt::ISODate)}};
}

// Runs the test over every follow pair. profile() uses it both ways: the first id matching counts
// whom a user follows, the second id matching counts the followers.
int countIf(const World &w, const std::function<bool(const QPair<qint64, qint64> &)> &test)
{
    int n = 0;
    for (const auto &f : w.follows)
        n += test(f) ? 1 : 0;
    return n;
}

Reply profile(Call &call)
{
    const qint64 id = call.idParam(QStringLiteral("id"));
    const Person p = personOr404(call, id);
    World &w = world(call.store);
    const qint64 me = call.me().id;
    // Counted afresh on each request, so new and deleted posts show up without a stored total to
    // keep in step.
    int posts = 0;
    for (const Post &post : std::as_const(w.posts))
        posts += post.authorId == id ? 1 : 0;
    return Reply::ok(QJsonObject{
        {QStringLiteral("userId"), p.id},
        {QStringLiteral("nickname"), p.nickname},
        {QStringLiteral("avatarUrl"), p.avatarUrl.isEmpty() ? QJsonValue() : QJsonValue(p.avatarUrl)},
        {QStringLiteral("studyGoal"), p.studyGoal.isEmpty() ? QJsonValue() : QJsonValue(p.studyGoal)},
        {QStringLiteral("isSelf"), id == me},
        {QStringLiteral("following"), w.followsUser(me, id)},
        {QStringLiteral("postCount"), posts},
        {QStringLiteral("followingCount"), countIf(w, [id](const auto &f) { return f.first == id; })},
        {QStringLiteral("followerCount"), countIf(w, [id](const auto &f) { return f.second == id; })},
    });
}

Reply userPosts(Call &call)
{
    const qint64 id = call.idParam(QStringLiteral("id"));
    // The returned person isn't needed; the call is here to answer 404 for an unknown user rather
    // than an empty list.
    personOr404(call, id);
    const qint64 page = call.query(QStringLiteral("page")) ? call.queryInt(QStringLiteral("page")) : 1;
    const qint64 size = call.query(QStringLiteral("size")) ? call.queryInt(QStringLiteral("size")) : 20;
    if (page < 1 || size < 1 || size > 100)
        return Reply::error(400, QStringLiteral("分页参数不正确"));
    // Collects all the user's posts before cutting out the page, because the reply also carries
    // the full total.
    QJsonArray all;
    for (const Post &p : std::as_const(world(call.store).posts)) {
        if (p.authorId == id)
            all.append(postJson(call.store, p, call.me().id));
    }
    QJsonArray items;
    // Pages start at 1: page 2 of size 20 covers indexes 20 to 39. A page past the end gives an
    // empty list with the true total, not an error.
    for (qint64 i = (page - 1) * size; i < all.size() && i < page * size; ++i)
        items.append(all.at(i));
    return Reply::ok(QJsonObject{{QStringLiteral("items"), items},
                                 {QStringLiteral("total"), all.size()},
                                 {QStringLiteral("page"), page},
                                 {QStringLiteral("size"), size}});
}

QJsonObject rowJson(Store &store, const Person &p, qint64 viewer)
{
    // "following" says whether the viewer follows this person, even when the list belongs to
    // someone else. This is what a follow button in the row needs.
    return QJsonObject{{QStringLiteral("userId"), p.id},
                       {QStringLiteral("nickname"), p.nickname},
                       {QStringLiteral("avatarUrl"), p.avatarUrl.isEmpty() ? QJsonValue() : QJsonValue(p.avatarUrl)},
                       {QStringLiteral("isSelf"), p.id == viewer},
                       {QStringLiteral("following"), world(store).followsUser(viewer, p.id)}};
}

// Serves both lists: with following true it takes the second id of pairs that start with the user,
// otherwise the first id of pairs that end with the user.
Reply followList(Call &call, bool following)
{
    // Without a userId the list is the caller's own.
    qint64 whose = call.me().id;
    if (call.query(QStringLiteral("userId")))
        whose = call.queryInt(QStringLiteral("userId"));
    personOr404(call, whose);
    World &w = world(call.store);
    QList<qint64> ids;
    for (const auto &f : std::as_const(w.follows)) {
        if (following && f.first == whose)
            ids << f.second;
        else if (!following && f.second == whose)
            ids << f.first;
    }
    // Sorting by id gives the rows a steady order that doesn't depend on how the set of pairs is
    // walked.
    std::sort(ids.begin(), ids.end());
    QJsonArray rows;
    for (qint64 id : std::as_const(ids)) {
        // An id with no member or account behind it is left out, so the list can be shorter than
        // the count on the profile.
        if (const auto p = person(call.store, id))
            rows.append(rowJson(call.store, *p, call.me().id));
    }
    return Reply::ok(rows);
}

// The same request follows and unfollows, so sending it twice restores the first state. Both
// refusals come before the set is touched.
Reply toggleFollow(Call &call)
{
    const qint64 id = call.idParam(QStringLiteral("id"));
    const Person p = personOr404(call, id);
    const qint64 me = call.me().id;
    if (id == me)
        return Reply::refuse(400, QStringLiteral("不能关注自己"));
    if (p.refusesFollows)
        return Reply::refuse(403, QStringLiteral("对方暂不接受关注"));
    World &w = world(call.store);
    // The state after the toggle, not before it; the client gets this value back.
    const bool now = !w.followsUser(me, id);
    if (now)
        w.follows.insert({me, id});
    else
        w.follows.remove({me, id});
    return Reply::ok(QJsonObject{{QStringLiteral("following"), now}});
}

// The reverse of the comma join in postJson. Spaces around a piece and empty pieces are dropped: "
// a, ,b" gives "a" and "b". No text at all gives an empty list.
QStringList splitUrls(const std::optional<QString> &text)
{
    QStringList out;
    if (!text)
        return out;
    for (const QString &piece : text->split(u',')) {
        if (!piece.trimmed().isEmpty())
            out << piece.trimmed();
    }
    return out;
}

Reply createPost(Call &call)
{
    const QJsonObject body = call.body();
    World &w = world(call.store);
    Post p;
    // The number is taken before the content is checked, so a refused post uses one up. Ids are
    // unique but may have gaps.
    p.id = ++w.lastPostId;
    p.authorId = call.me().id;
    p.content = optText(body, QStringLiteral("content")).value_or(QString());
    p.tag = optText(body, QStringLiteral("tag")).value_or(QStringLiteral("其他"));
    p.imageUrls = splitUrls(optText(body, QStringLiteral("imageUrls")));
    // Text of spaces alone counts as empty. One picture is enough to post without text.
    if (p.content.trimmed().isEmpty() && p.imageUrls.isEmpty())
        return Reply::refuse(400, QStringLiteral("内容不能为空"));
    const QStringList videos = splitUrls(optText(body, QStringLiteral("videoUrls")));
    // Only the first video is kept; value(0) gives an empty string when there is none, so no
    // length check is needed.
    p.videoUrl = videos.value(0);
    p.videoCoverUrl = optText(body, QStringLiteral("videoCoverUrl")).value_or(QString());
    p.createdAt = call.store.now();
    // Added at the front, because every feed relies on the list being newest first.
    w.posts.prepend(p);
    return Reply::ok(postJson(call.store, p, call.me().id));
}

Reply updatePost(Call &call)
{
    const qint64 id = call.idParam(QStringLiteral("id"));
    const QJsonObject body = call.body();
    World &w = world(call.store);
    // Walks by reference, so the changes below land in the stored post itself.
    for (Post &p : w.posts) {
        if (p.id != id)
            continue;
        // Only the author may edit. Administrators have no exception here, unlike in deletePost.
        if (p.authorId != call.me().id)
            return Reply::refuse(403, QStringLiteral("只能编辑自己的帖子"));
        if (const auto content = optText(body, QStringLiteral("content")))
            p.content = *content;
        if (const auto tag = optText(body, QStringLiteral("tag")))
            p.tag = *tag;
        // Asks whether the key is present, not whether it has text: a missing key leaves the
        // pictures alone, while a present but empty one removes them. The two video fields work
        // the same way.
        if (body.contains(QStringLiteral("imageUrls")))
            p.imageUrls = splitUrls(optText(body, QStringLiteral("imageUrls")));
        if (body.contains(QStringLiteral("videoUrls")))
            p.videoUrl = splitUrls(optText(body, QStringLiteral("videoUrls"))).value(0);
        if (body.contains(QStringLiteral("videoCoverUrl")))
            p.videoCoverUrl = optText(body, QStringLiteral("videoCoverUrl")).value_or(QString());
        return Reply::ok(postJson(call.store, p, call.me().id));
    }
    return Reply::error(404, QStringLiteral("帖子不存在"));
}

// ---- the feed ----------------------------------------------------------

Reply pageOf(Call &call, const std::function<bool(const Post &)> &keep)
{
    const qint64 page = call.query(QStringLiteral("page")) ? call.queryInt(QStringLiteral("page")) : 1;
    const qint64 size = call.query(QStringLiteral("size")) ? call.queryInt(QStringLiteral("size")) : 20;
    if (page < 1 || size < 1 || size > 100)
        return Reply::error(400, QStringLiteral("分页参数不正确"));
    // Holds pointers into the post list, which is fine because nothing changes that list before
    // the reply is built. Only the posts on the requested page are turned into JSON, but the total
    // counts every post that passes the filter.
    QList<const Post *> all;
    for (const Post &p : std::as_const(world(call.store).posts)) {
        if (keep(p))
            all.append(&p);
    }
    QJsonArray items;
    for (qint64 i = (page - 1) * size; i < all.size() && i < page * size; ++i)
        items.append(postJson(call.store, *all.at(i), call.me().id));
    return Reply::ok(QJsonObject{{QStringLiteral("items"), items},
                                 {QStringLiteral("total"), all.size()},
                                 {QStringLiteral("page"), page},
                                 {QStringLiteral("size"), size}});
}

// Looks for the keyword in the text and in the author's nickname, ignoring case; tags are not
// searched. A missing or blank keyword matches every post.
Reply search(Call &call)
{
    const QString keyword = call.query(QStringLiteral("keyword")).value_or(QString()).trimmed();
    return pageOf(call, [&call, keyword](const Post &p) {
        if (keyword.isEmpty())
            return true;
        const auto author = person(call.store, p.authorId);
        return p.content.contains(keyword, Qt::CaseInsensitive)
            || (author && author->nickname.contains(keyword, Qt::CaseInsensitive));
    });
}

// Gives the stored post itself, so that callers can change it in place. The reference is good only
// until posts are added to or removed from the list. An unknown id ends the request by throwing.
Post &postOr404(Call &call)
{
    const qint64 id = call.idParam(QStringLiteral("id"));
    for (Post &p : world(call.store).posts) {
        if (p.id == id)
            return p;
    }
    throw Refusal{Reply::error(404, QStringLiteral("帖子不存在"))};
}

Reply onePost(Call &call)
{
    const Post &p = postOr404(call);
    return Reply::ok(postJson(call.store, p, call.me().id));
}

Reply deletePost(Call &call)
{
    const Post &p = postOr404(call);
    if (p.authorId != call.me().id && !call.me().isAdmin())
        return Reply::refuse(403, QStringLiteral("只能删除自己发布的帖子"));
    World &w = world(call.store);
    // The id is copied first because p refers into the list that the next line changes; after that
    // line p must not be used.
    const qint64 id = p.id;
    w.posts.removeIf([id](const Post &x) { return x.id == id; });
    // Replies carry the post's id as well, so this removes whole threads and not just their first
    // comments.
    w.comments.removeIf([id](const Comment &c) { return c.postId == id; });
    return Reply::ok();
}

Reply toggleLike(Call &call)
{
    Post &p = postOr404(call);
    World &w = world(call.store);
    const QPair<qint64, qint64> key{call.me().id, p.id};
    const bool now = !w.likes.contains(key);
    if (now)
        w.likes.insert(key);
    else
        w.likes.remove(key);
    // The stored count moves by one along with the set entry, since it can't be recounted from the
    // set. Post 2 starts at 32 with the student's like recorded, so the student's first toggle
    // gives 31. The clamp keeps it from going below 0.
    p.likes = std::max(0, p.likes + (now ? 1 : -1));
    return Reply::ok(QJsonObject{{QStringLiteral("liked"), now}, {QStringLiteral("likesCount"), p.likes}});
}

// Works like toggleLike but without a count, so only the set changes.
Reply toggleBookmark(Call &call)
{
    const Post &p = postOr404(call);
    World &w = world(call.store);
    const QPair<qint64, qint64> key{call.me().id, p.id};
    const bool now = !w.bookmarks.contains(key);
    if (now)
        w.bookmarks.insert(key);
    else
        w.bookmarks.remove(key);
    return Reply::ok(QJsonObject{{QStringLiteral("bookmarked"), now}});
}

// ---- comments ------------------------------------------------------------

QJsonObject commentJson(Store &store, const Comment &c, qint64 viewer)
{
    const auto author = person(store, c.authorId);
    // A top-level comment has parent id 0 in the store and is sent with a null parentId.
    return QJsonObject{{QStringLiteral("id"), c.id},
                       {QStringLiteral("postId"), c.postId},
                       {QStringLiteral("parentId"), c.parentId ? QJsonValue(c.parentId) : QJsonValue()},
                       {QStringLiteral("userId"), c.authorId},
                       {QStringLiteral("nickname"), author ? author->nickname : QStringLiteral("用户")},
                       {QStringLiteral("avatarUrl"),
                        author && !author->avatarUrl.isEmpty() ? QJsonValue(author->avatarUrl) : QJsonValue()},
                       {QStringLiteral("content"), c.content},
                       {QStringLiteral("likesCount"), c.likes},
                       {QStringLiteral("isLiked"), world(store).commentLikes.contains({viewer, c.id})},
                       {QStringLiteral("createdAt"), c.createdAt.toString(Qt::ISODate)}};
}

// Replies shown with a thread at first; the rest come with "replies".
constexpr int kThreadReplies = 2;

// Pages over the top-level comments only and gives each its first few replies with the full number
// of replies. Page and size follow the same limits as in the feeds.
Reply nestedComments(Call &call)
{
    const Post &p = postOr404(call);
    const qint64 page = call.query(QStringLiteral("page")) ? call.queryInt(QStringLiteral("page")) : 1;
    const qint64 size = call.query(QStringLiteral("size")) ? call.queryInt(QStringLiteral("size")) : 20;
    if (page < 1 || size < 1 || size > 100)
        return Reply::error(400, QStringLiteral("分页参数不正确"));
    const World &w = world(call.store);
    QList<const Comment *> top;
    for (const Comment &c : w.comments) {
        if (c.postId == p.id && c.parentId == 0)
            top.append(&c);
    }
    QJsonArray items;
    for (qint64 i = (page - 1) * size; i < top.size() && i < page * size; ++i) {
        const Comment &c = *top.at(i);
        QJsonObject row = commentJson(call.store, c, call.me().id);
        QJsonArray replies;
        int count = 0;
        for (const Comment &r : w.comments) {
            if (r.parentId != c.id)
                continue;
            // The count goes up for every reply, but only the first two are added. Post 3's first
            // comment therefore comes with two replies and a replyCount of 5, which tells the
            // client there are more to fetch.
            if (count++ < kThreadReplies)
                replies.append(commentJson(call.store, r, call.me().id));
        }
        row.insert(QStringLiteral("replies"), replies);
        row.insert(QStringLiteral("replyCount"), count);
        items.append(row);
    }
    // The total counts threads, so that paging works out. For post 3 as seeded it is 5, while the
    // post's own comment count is 10.
    return Reply::ok(QJsonObject{{QStringLiteral("items"), items},
                                 {QStringLiteral("total"), top.size()},
                                 {QStringLiteral("page"), page},
                                 {QStringLiteral("size"), size}});
}

// Points into the stored comments, so a change made through it stays. Don't use it after comments
// have been added or removed.
Comment *commentOr404(Call &call)
{
    const qint64 id = call.idParam(QStringLiteral("id"));
    for (Comment &c : world(call.store).comments) {
        if (c.id == id)
            return &c;
    }
    throw Refusal{Reply::error(404, QStringLiteral("评论不存在"))};
}

// Returns all replies of a thread without paging, including the two already shown with it. For an
// id that is itself a reply the list is empty, as threads are only one level deep.
Reply replies(Call &call)
{
    const Comment *parent = commentOr404(call);
    QJsonArray rows;
    for (const Comment &r : world(call.store).comments) {
        if (r.parentId == parent->id)
            rows.append(commentJson(call.store, r, call.me().id));
    }
    return Reply::ok(rows);
}

Reply addComment(Call &call)
{
    Post &p = postOr404(call);
    const QJsonObject body = call.body();
    const QString content = optText(body, QStringLiteral("content")).value_or(QString()).trimmed();
    if (content.isEmpty())
        return Reply::refuse(400, QStringLiteral("评论内容不能为空"));
    World &w = world(call.store);
    Comment c;
    const QJsonValue parent = body.value(QStringLiteral("parentId"));
    // Only a numeric parentId makes this a reply; a missing or null one leaves the parent at 0,
    // which means a top-level comment.
    if (parent.isDouble()) {
        const qint64 parentId = qint64(parent.toDouble());
        const Comment *target = nullptr;
        for (const Comment &x : std::as_const(w.comments)) {
            // The target must belong to the same post; otherwise the reply would sit under one
            // post and its thread under another.
            if (x.id == parentId && x.postId == p.id)
                target = &x;
        }
        if (!target)
            return Reply::refuse(404, QStringLiteral("要回复的评论不存在"));
        // A reply to a reply joins its thread.
        c.parentId = target->parentId ? target->parentId : target->id;
    }
    // Taken after all the checks, so a refused comment uses no id. By now target has been read,
    // which matters because the append below may move the comments it points into.
    c.id = ++w.lastCommentId;
    c.postId = p.id;
    c.authorId = call.me().id;
    c.content = content;
    c.createdAt = call.store.now();
    w.comments.append(c);
    // Keeps the stored count in step with the list. Replies count too, as they do in seed().
    ++p.comments;
    return Reply::ok(commentJson(call.store, c, call.me().id));
}

Reply toggleCommentLike(Call &call)
{
    Comment *c = commentOr404(call);
    World &w = world(call.store);
    const QPair<qint64, qint64> key{call.me().id, c->id};
    const bool now = !w.commentLikes.contains(key);
    if (now)
        w.commentLikes.insert(key);
    else
        w.commentLikes.remove(key);
    // Changes the stored comment through the pointer, with the same rule as for posts: one step
    // per toggle and never below 0.
    c->likes = std::max(0, c->likes + (now ? 1 : -1));
    return Reply::ok(QJsonObject{{QStringLiteral("liked"), now}, {QStringLiteral("likesCount"), c->likes}});
}

void setup(Router &router)
{
    // Registers a paged list that differs only in which posts it keeps. The inner handler holds
    // its own copy of the filter, since it runs long after this helper's parameter is gone.
    const auto feed = [&router](const char *path, std::function<bool(Call &, const Post &)> keep) {
        router.add("GET", QString::fromLatin1(path), Access::SignedIn, [keep](Call &call) {
            return pageOf(call, [&call, &keep](const Post &p) { return keep(call, p); });
        });
    };
    feed("/community/posts", [](Call &, const Post &) { return true; });
    feed("/community/posts/mine", [](Call &call, const Post &p) { return p.authorId == call.me().id; });
    // Shows only posts by people the caller follows. The caller's own posts don't appear, because
    // toggleFollow refuses following oneself.
    feed("/community/feed",
         [](Call &call, const Post &p) { return world(call.store).followsUser(call.me().id, p.authorId); });
    // Likes and bookmarks are listed in the order of the posts, newest first, not in the order
    // they were added; the sets hold no time.
    feed("/community/likes", [](Call &call, const Post &p) {
        return world(call.store).likes.contains({call.me().id, p.id});
    });
    feed("/community/bookmarks", [](Call &call, const Post &p) {
        return world(call.store).bookmarks.contains({call.me().id, p.id});
    });
    // Lists posts, not comments: a post appears once, however many comments or replies the caller
    // wrote on it.
    feed("/community/comments/mine", [](Call &call, const Post &p) {
        for (const Comment &c : std::as_const(world(call.store).comments)) {
            if (c.postId == p.id && c.authorId == call.me().id)
                return true;
        }
        return false;
    });
    router.add("GET", QStringLiteral("/community/search"), Access::SignedIn, search);
    router.add("GET", QStringLiteral("/community/posts/{id}"), Access::SignedIn, onePost);
    router.add("DELETE", QStringLiteral("/community/posts/{id}"), Access::SignedIn, deletePost);
    router.add("POST", QStringLiteral("/community/posts/{id}/like"), Access::SignedIn, toggleLike);
    router.add("POST", QStringLiteral("/community/posts/{id}/bookmark"), Access::SignedIn, toggleBookmark);
    router.add("GET", QStringLiteral("/community/posts/{id}/comments/nested"), Access::SignedIn, nestedComments);
    router.add("POST", QStringLiteral("/community/posts/{id}/comments"), Access::SignedIn, addComment);
    router.add("GET", QStringLiteral("/community/comments/{id}/replies"), Access::SignedIn, replies);
    router.add("POST", QStringLiteral("/community/comments/{id}/like"), Access::SignedIn, toggleCommentLike);
    router.add("GET", QStringLiteral("/community/users/{id}/profile"), Access::SignedIn, profile);
    router.add("GET", QStringLiteral("/community/users/{id}/posts"), Access::SignedIn, userPosts);
    router.add("POST", QStringLiteral("/community/users/{id}/follow"), Access::SignedIn, toggleFollow);
    router.add("GET", QStringLiteral("/community/following"), Access::SignedIn,
               [](Call &call) { return followList(call, true); });
    router.add("GET", QStringLiteral("/community/followers"), Access::SignedIn,
               [](Call &call) { return followList(call, false); });
    router.add("POST", QStringLiteral("/community/posts"), Access::SignedIn, createPost);
    router.add("PUT", QStringLiteral("/community/posts/{id}"), Access::SignedIn, updatePost);
}

const Area area("community", setup);

} // namespace

// The way into the community's state for all handlers. The first call builds and seeds it, later
// calls return the same object, so changes last as long as the store keeps it.
World &world(Store &store)
{
    if (!store.communityState) {
        auto w = std::make_shared<World>();
        seed(*w, store);
        // Stored only after seeding has finished, so a half-filled world is never handed out.
        store.communityState = w;
    }
    // The store holds the state without knowing its type. The cast is right as long as only a
    // World is put there, as is done above.
    return *static_cast<World *>(store.communityState.get());
}

} // namespace bm::standin::community
