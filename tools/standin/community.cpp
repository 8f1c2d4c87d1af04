// The community: member profiles and their posts, following and followers
// lists, the follow toggle, and new and edited posts (author only).

#include "community_world.h"
#include "router.h"

#include <QJsonArray>

namespace bm::standin::community {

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
    qint64 author;
    const char *tag;
    const char *content;
    int images;
    int likes;
    int comments;
};

// Thirty posts, oldest last; authors are the demo members and the student.
const Seed kSeeds[] = {
    {20001, "学习打卡", "今天把高数第三章的习题刷完了，极限那块终于顺了。明天开始积分，有一起的吗？", 2, 18, 4},
    {20002, "考研", "考研英语一真题第二遍，阅读错了 6 个，记录一下错因：主旨题总是想多。", 0, 32, 9},
    {10001, "学习打卡", "专注 90 分钟完成线代作业，奖励自己一杯奶茶。", 1, 12, 3},
    {20003, "经验分享", "分享一个背单词的方法：每天早上 20 分钟新词，晚上 10 分钟复习，坚持两周效果很明显。", 0, 56, 14},
    {20004, "求助", "有没有人知道数据结构的红黑树删除怎么理解？看了三遍视频还是懵。", 0, 7, 11},
    {20005, "资料分享", "整理了一份大学物理电磁学的公式卡片，需要的同学自取。", 3, 88, 21},
    {20001, "其他", "图书馆四楼靠窗的位置真的很适合学习，推荐！", 1, 24, 6},
    {20002, "考研", "政治选择题开始刷肖秀荣 1000 题了，第一章正确率 72%。", 0, 15, 2},
    {20006, "学习打卡", "连续打卡第 30 天！", 0, 40, 8},
    {20003, "经验分享", "期末复习建议：先过一遍课本目录，把每章的核心概念写在一张纸上，再去刷题。", 0, 63, 12},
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
};

void seed(World &w, const Store &store)
{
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
        p.id = ++id;
        p.authorId = s.author;
        p.tag = QString::fromUtf8(s.tag);
        p.content = QString::fromUtf8(s.content);
        for (int i = 0; i < s.images; ++i)
            p.imageUrls << QStringLiteral("/files/image/demo-%1-%2.png").arg(p.id).arg(i + 1);
        p.likes = s.likes;
        p.comments = s.comments;
        p.createdAt = now.addSecs(-3600 * 5 * id);
        w.posts.append(p);
    }
    w.lastPostId = id;
    const qint64 me = demo::kStudentId;
    for (qint64 other : {20001, 20002, 20003})
        w.follows.insert({me, other});
    for (qint64 other : {20001, 20004, 20005})
        w.follows.insert({other, me});
    w.follows.insert({20002, 20001});
    w.follows.insert({20003, 20001});
    w.follows.insert({20001, 20005});
}

struct Person {
    qint64 id = 0;
    QString nickname;
    QString avatarUrl;
    QString studyGoal;
    bool refusesFollows = false;
};

std::optional<Person> person(Store &store, qint64 id)
{
    if (const Member *m = world(store).member(id))
        return Person{m->id, m->nickname, m->avatarUrl, m->studyGoal, m->refusesFollows};
    if (const Account *a = store.account(id))
        return Person{a->id, a->nickname, a->avatarUrl, a->studyGoal, false};
    return std::nullopt;
}

Person personOr404(Call &call, qint64 id)
{
    auto p = person(call.store, id);
    if (!p)
        throw Refusal{Reply::error(404, QStringLiteral("用户不存在"))};
    return *p;
}

QJsonObject postJson(Store &store, const Post &p, qint64 viewer)
{
    const auto author = person(store, p.authorId);
    return QJsonObject{{QStringLiteral("id"), p.id},
                       {QStringLiteral("userId"), p.authorId},
                       {QStringLiteral("nickname"), author ? author->nickname : QStringLiteral("用户")},
                       {QStringLiteral("avatarUrl"), author && !author->avatarUrl.isEmpty()
                                                         ? QJsonValue(author->avatarUrl)
                                                         : QJsonValue()},
                       {QStringLiteral("content"), p.content},
                       {QStringLiteral("tag"), p.tag},
                       {QStringLiteral("imageUrls"), p.imageUrls.join(u',')},
                       {QStringLiteral("videoUrls"), p.videoUrl},
                       {QStringLiteral("videoCoverUrl"), p.videoCoverUrl.isEmpty() ? QJsonValue()
                                                                                    : QJsonValue(p.videoCoverUrl)},
                       {QStringLiteral("likesCount"), p.likes},
                       {QStringLiteral("commentsCount"), p.comments},
                       {QStringLiteral("isOwner"), p.authorId == viewer},
                       {QStringLiteral("createdAt"), p.createdAt.toString(Qt::ISODate)}};
}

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
    personOr404(call, id);
    const qint64 page = call.query(QStringLiteral("page")) ? call.queryInt(QStringLiteral("page")) : 1;
    const qint64 size = call.query(QStringLiteral("size")) ? call.queryInt(QStringLiteral("size")) : 20;
    if (page < 1 || size < 1 || size > 100)
        return Reply::error(400, QStringLiteral("分页参数不正确"));
    QJsonArray all;
    for (const Post &p : std::as_const(world(call.store).posts)) {
        if (p.authorId == id)
            all.append(postJson(call.store, p, call.me().id));
    }
    QJsonArray items;
    for (qint64 i = (page - 1) * size; i < all.size() && i < page * size; ++i)
        items.append(all.at(i));
    return Reply::ok(QJsonObject{{QStringLiteral("items"), items},
                                 {QStringLiteral("total"), all.size()},
                                 {QStringLiteral("page"), page},
                                 {QStringLiteral("size"), size}});
}

QJsonObject rowJson(Store &store, const Person &p, qint64 viewer)
{
    return QJsonObject{{QStringLiteral("userId"), p.id},
                       {QStringLiteral("nickname"), p.nickname},
                       {QStringLiteral("avatarUrl"), p.avatarUrl.isEmpty() ? QJsonValue() : QJsonValue(p.avatarUrl)},
                       {QStringLiteral("isSelf"), p.id == viewer},
                       {QStringLiteral("following"), world(store).followsUser(viewer, p.id)}};
}

Reply followList(Call &call, bool following)
{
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
    std::sort(ids.begin(), ids.end());
    QJsonArray rows;
    for (qint64 id : std::as_const(ids)) {
        if (const auto p = person(call.store, id))
            rows.append(rowJson(call.store, *p, call.me().id));
    }
    return Reply::ok(rows);
}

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
    const bool now = !w.followsUser(me, id);
    if (now)
        w.follows.insert({me, id});
    else
        w.follows.remove({me, id});
    return Reply::ok(QJsonObject{{QStringLiteral("following"), now}});
}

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
    p.id = ++w.lastPostId;
    p.authorId = call.me().id;
    p.content = optText(body, QStringLiteral("content")).value_or(QString());
    p.tag = optText(body, QStringLiteral("tag")).value_or(QStringLiteral("其他"));
    p.imageUrls = splitUrls(optText(body, QStringLiteral("imageUrls")));
    if (p.content.trimmed().isEmpty() && p.imageUrls.isEmpty())
        return Reply::refuse(400, QStringLiteral("内容不能为空"));
    const QStringList videos = splitUrls(optText(body, QStringLiteral("videoUrls")));
    p.videoUrl = videos.value(0);
    p.videoCoverUrl = optText(body, QStringLiteral("videoCoverUrl")).value_or(QString());
    p.createdAt = call.store.now();
    w.posts.prepend(p);
    return Reply::ok(postJson(call.store, p, call.me().id));
}

Reply updatePost(Call &call)
{
    const qint64 id = call.idParam(QStringLiteral("id"));
    const QJsonObject body = call.body();
    World &w = world(call.store);
    for (Post &p : w.posts) {
        if (p.id != id)
            continue;
        if (p.authorId != call.me().id)
            return Reply::refuse(403, QStringLiteral("只能编辑自己的帖子"));
        if (const auto content = optText(body, QStringLiteral("content")))
            p.content = *content;
        if (const auto tag = optText(body, QStringLiteral("tag")))
            p.tag = *tag;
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

void setup(Router &router)
{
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

World &world(Store &store)
{
    if (!store.communityState) {
        auto w = std::make_shared<World>();
        seed(*w, store);
        store.communityState = w;
    }
    return *static_cast<World *>(store.communityState.get());
}

} // namespace bm::standin::community
