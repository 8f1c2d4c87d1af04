// The goal course library's curriculum: the subjects of the student's study
// goal (GET /study/curriculum/subjects) and the knowledge points of one
// subject (GET /study/curriculum?subject=…), each with its chapter.

#include "curriculum.h"
#include "router.h"

#include <QJsonArray>
#include <QJsonObject>

namespace bm::standin {

namespace {

struct Point {
    qint64 id;
    const char *chapter;
    const char *title;
    const char *status;
};

struct Subject {
    const char *name;
    QList<Point> points;
};

const QList<Subject> &subjects()
{
    static const QList<Subject> all = {
        {"高等数学",
         {{7001, "第九章 多元函数微分法", "多元函数的极限与连续", "MASTERED"},
          {7002, "第九章 多元函数微分法", "偏导数与全微分", "LEARNED"},
          {7003, "第九章 多元函数微分法", "复合函数求导法则", "LEARNING"},
          {7004, "第十章 重积分", "二重积分的概念与性质", "NOT_STARTED"},
          {7005, "第十章 重积分", "直角坐标下计算二重积分", "NOT_STARTED"},
          {7006, "第十一章 曲线积分与曲面积分", "格林公式及其应用", "NOT_STARTED"}}},
        {"英语",
         {{7101, "词汇", "六级核心词汇：学术类", "LEARNED"},
          {7102, "听力", "长对话的信号词", "LEARNING"},
          {7103, "写作", "议论文的三段式结构", "NOT_STARTED"}}},
        {"数据结构",
         {{7201, "第五章 树和二叉树", "二叉树的遍历", "LEARNED"},
          {7202, "第五章 树和二叉树", "线索二叉树", "NOT_STARTED"},
          {7203, "第六章 图", "图的深度优先搜索", "NOT_STARTED"}}},
    };
    return all;
}

Reply subjectList(Call &)
{
    QJsonArray names;
    for (const Subject &s : subjects())
        names.append(QString::fromUtf8(s.name));
    return Reply::ok(names);
}

Reply curriculum(Call &call)
{
    const QString wanted = call.query(QStringLiteral("subject")).value_or(QString());
    QJsonArray points;
    for (const Subject &s : subjects()) {
        if (QString::fromUtf8(s.name) != wanted)
            continue;
        for (const Point &p : s.points) {
            points.append(QJsonObject{{QStringLiteral("id"), p.id},
                                      {QStringLiteral("subject"), QString::fromUtf8(s.name)},
                                      {QStringLiteral("chapter"), QString::fromUtf8(p.chapter)},
                                      {QStringLiteral("title"), QString::fromUtf8(p.title)},
                                      {QStringLiteral("status"), QString::fromLatin1(p.status)}});
        }
    }
    return Reply::ok(points);
}

void setup(Router &router)
{
    router.add("GET", QStringLiteral("/study/curriculum/subjects"), Access::SignedIn, subjectList);
    router.add("GET", QStringLiteral("/study/curriculum"), Access::SignedIn, curriculum);
}

const Area area("curriculum", setup);

} // namespace

std::optional<CurriculumPointRef> curriculumPoint(qint64 id)
{
    for (const Subject &s : subjects()) {
        for (const Point &p : s.points) {
            if (p.id == id)
                return CurriculumPointRef{QString::fromUtf8(s.name), QString::fromUtf8(p.title)};
        }
    }
    return std::nullopt;
}

} // namespace bm::standin
