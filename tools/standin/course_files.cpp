// Course files: the demo student's uploaded files (GET "/course-files"), as
// the workbench's explorer lists them.

#include "router.h"

#include <QJsonArray>
#include <QJsonObject>

namespace bm::standin {

namespace {

QJsonObject file(qint64 id, const char *name, const char *type, qint64 size)
{
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("fileName"), QString::fromUtf8(name)},
                       {QStringLiteral("fileType"), QString::fromUtf8(type)},
                       {QStringLiteral("fileSize"), size},
                       {QStringLiteral("parseStatus"), QStringLiteral("PARSED")},
                       {QStringLiteral("createdAt"), QStringLiteral("2026-01-04T09:30:00")}};
}

Reply list(Call &)
{
    return Reply::ok(QJsonArray{file(501, "高等数学第三章讲义.pdf", "pdf", 2457600),
                                file(502, "数据结构期中复习.docx", "docx", 88064),
                                file(503, "大学物理实验报告模板.txt", "txt", 912)});
}

void setup(Router &router)
{
    router.add("GET", QStringLiteral("/course-files"), Access::SignedIn, list);
}

const Area area("course-files", setup);

} // namespace

} // namespace bm::standin
