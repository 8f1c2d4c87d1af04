// Wrong questions: the demo student's first page (GET "/wrong-questions"
// with page and size), as the workbench's explorer lists them.

#include "router.h"

#include <QJsonArray>
#include <QJsonObject>

namespace bm::standin {

namespace {

QJsonObject question(qint64 id, const char *course, const char *point, const char *content, const char *answer,
                     const char *analysis, int reviews)
{
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("courseName"), QString::fromUtf8(course)},
                       {QStringLiteral("knowledgePoint"), QString::fromUtf8(point)},
                       {QStringLiteral("questionContent"), QString::fromUtf8(content)},
                       {QStringLiteral("correctAnswer"), QString::fromUtf8(answer)},
                       {QStringLiteral("analysis"), QString::fromUtf8(analysis)},
                       {QStringLiteral("errorType"), QStringLiteral("CONCEPT")},
                       {QStringLiteral("masteryLevel"), 1},
                       {QStringLiteral("reviewCount"), reviews},
                       {QStringLiteral("createdAt"), QStringLiteral("2026-01-05T10:00:00")}};
}

Reply list(Call &call)
{
    const QJsonArray all{
        question(301, "高等数学", "洛必达法则", "求极限 lim(x→0) (sin x - x) / x³", "-1/6",
                 "连续三次使用洛必达法则，或用泰勒展开 sin x = x - x³/6 + o(x³)。", 2),
        question(302, "大学物理", "动量守恒", "两球完全弹性碰撞后速度如何交换？", "质量相等时交换速度",
                 "同时列出动量守恒与动能守恒两个方程求解。", 1),
        question(303, "数据结构", "二叉树遍历", "已知前序 ABDCE 与中序 DBACE，求后序遍历。", "DBECA",
                 "由前序确定根，再在中序中划分左右子树递归求解。", 0),
    };
    const int size = int(call.query(QStringLiteral("size")).value_or(QStringLiteral("20")).toInt());
    QJsonArray page;
    for (const QJsonValue &q : all) {
        if (size > 0 && page.size() >= size)
            break;
        page.append(q);
    }
    return Reply::ok(QJsonObject{{QStringLiteral("items"), page},
                                 {QStringLiteral("total"), all.size()},
                                 {QStringLiteral("page"), 1},
                                 {QStringLiteral("size"), size}});
}

void setup(Router &router)
{
    router.add("GET", QStringLiteral("/wrong-questions"), Access::SignedIn, list);
}

const Area area("wrong-questions", setup);

} // namespace

} // namespace bm::standin
