// Course videos: the recommended videos of a course on the outside video
// site (GET "/courses/{id}/videos") with covers served here, and the parts
// of a video (GET "/courses/{id}/videos/{bvid}/pages").

#include "demo_picture.h"
#include "router.h"

#include <QJsonArray>
#include <QJsonObject>

namespace bm::standin {

namespace {

// Answers two signed-in requests with fixed data: a list of five videos, and the parts of one of
// them. While building the list, coverPath draws any cover that the image store lacks, so the
// image exists before its link reaches the client. The course id in the route is never read, so
// every course gets the same videos. The entries differ in shape: one has no title, another has
// neither cover nor duration.
constexpr quint32 kCoverColours[][2] = {
    {0xFB7299, 0x6B7FD7}, {0x3D6DD1, 0x9AD0F5}, {0x3E9B63, 0xC8E6C9}, {0xF2A65A, 0xFCE8D5}, {0x8E6BD7, 0xE3D9FA},
};

// The cover "video-cover-<n>.png", kept in the image store on first use.
QString coverPath(Call &call, int n)
{
    const QString name = QStringLiteral("video-cover-%1.png").arg(n);
    if (!call.store.images.contains(name)) {
        // The remainder keeps the index inside the five rows: covers 1 to 4 use rows 1 to 4, and a
        // cover 5 would wrap round to row 0.
        const auto &c = kCoverColours[n % (sizeof(kCoverColours) / sizeof(kCoverColours[0]))];
        call.store.images.insert(name, {demoPicture(220, 136, c[0], c[1]), "image/png"});
    }
    return QStringLiteral("/api/files/image/") + name;
}

QJsonObject video(const QString &bvid, const QString &title, const QString &pic, const QString &author, qint64 play,
                  const QString &duration)
{
    QJsonObject v{{QStringLiteral("url"), QStringLiteral("https://www.bilibili.com/video/") + bvid},
                  {QStringLiteral("pic"), pic},
                  {QStringLiteral("author"), author},
                  {QStringLiteral("play"), play},
                  {QStringLiteral("duration"), duration}};
    // An empty title leaves the key out altogether, whereas an empty pic or duration is still sent
    // as an empty string.
    if (!title.isEmpty())
        v.insert(QStringLiteral("title"), title);
    return v;
}

Reply list(Call &call)
{
    // Cover links are built on the host the client itself used, port included, so they lead back
    // to this server under the same address.
    const QString host = QString::fromLatin1(call.request.header("host"));
    const QString http = QStringLiteral("http://") + host;
    // One cover as a protocol-relative address, as the site sends some.
    const QString relative = QStringLiteral("//") + host;
    QJsonArray videos{
        video(QStringLiteral("BV1Xx411c7mD"), QStringLiteral("【合集】课程精讲 全 3 讲（含习题课）"),
              http + coverPath(call, 1), QStringLiteral("名师课堂"), 1283456, QStringLiteral("12:36:08")),
        video(QStringLiteral("BV1Ab4y1C7dE"), QStringLiteral("三小时串讲：期末复习重点与典型例题"),
              http + coverPath(call, 2), QStringLiteral("学长带你复习"), 45678, QStringLiteral("3:02:41")),
        video(QStringLiteral("BV1Gq4y1W7aZ"), QStringLiteral("一节课讲清楚核心概念（动画演示）"),
              relative + coverPath(call, 3), QStringLiteral("动画学堂"), 9999, QStringLiteral("18:20")),
        video(QStringLiteral("BV1Qm4y1r7Lp"), {}, http + coverPath(call, 4), QStringLiteral("佚名"), 10000,
              QStringLiteral("45:00")),
        video(QStringLiteral("BV1Tz4y1S7Mk"), QStringLiteral("课后习题逐题讲解"), QString(), QStringLiteral("答疑小组"),
              120, QString()),
    };
    QJsonObject data{{QStringLiteral("bilibili"), videos},
                     {QStringLiteral("moocUrl"), QStringLiteral("https://www.icourse163.org/search.htm")},
                     {QStringLiteral("bilibiliUrl"), QStringLiteral("https://search.bilibili.com/all")}};
    return Reply::ok(data);
}

// Only the first video of the list has parts. Any other bvid gets an ok reply with aid 0 and an
// empty array, not an error.
Reply pages(Call &call)
{
    const QString bvid = call.params.value(QStringLiteral("bvid"));
    if (bvid != QLatin1String("BV1Xx411c7mD"))
        return Reply::ok(QJsonObject{{QStringLiteral("aid"), 0}, {QStringLiteral("pages"), QJsonArray{}}});
    const QJsonArray parts{
        QJsonObject{{QStringLiteral("page"), 1},
                    {QStringLiteral("title"), QStringLiteral("P1 课程导论")},
                    {QStringLiteral("cid"), 301}},
        QJsonObject{{QStringLiteral("page"), 2},
                    {QStringLiteral("title"), QStringLiteral("P2 基本概念与定义")},
                    {QStringLiteral("cid"), 302}},
        QJsonObject{{QStringLiteral("page"), 3},
                    {QStringLiteral("title"), QStringLiteral("P3 典型例题精讲")},
                    {QStringLiteral("cid"), 303}},
    };
    return Reply::ok(QJsonObject{{QStringLiteral("aid"), 170001}, {QStringLiteral("pages"), parts}});
}

void setup(Router &router)
{
    router.add("GET", QStringLiteral("/courses/{id}/videos"), Access::SignedIn, list);
    // The placeholder name must stay the same as the key that pages looks up in call.params.
    router.add("GET", QStringLiteral("/courses/{id}/videos/{bvid}/pages"), Access::SignedIn, pages);
}

// Constructing this global is what hands setup over; without it neither route would be registered.
const Area area("course-videos", setup);

} // namespace

} // namespace bm::standin
