// Course files and the import of courses from them: the user's uploaded
// files (GET "/course-files", also listed by the workbench's explorer), the
// upload (a multipart form with the field "file", kept in memory, at most
// 10 MiB, typed by its extension), text recognition (a seeded timetable;
// FAILED for an empty file), the AI course recognition (RUNNING for two
// status reads, then three courses with their class times), the import of
// the chosen courses into the account, and the batch delete. Each account
// starts with demo files in every parse status.

#include "router.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

namespace bm::standin {

namespace {

// The handlers share one World kept in the store, with a separate AccountFiles for each account
// id, which they reach through filesOf. Ids carry the flow: upload gives a file id, recognize
// turns a file id into a recognition id, startGeneration turns that into a generation id, and
// generationStatus counts reads until confirm accepts the generation. confirm then adds the
// courses sent in the request body, not the recognised ones, to the account. A handler returns
// most refusals as a Reply, while malformed bodies throw a Refusal.
constexpr qsizetype kMaxFileBytes = 10 * 1024 * 1024;
// Status reads that still find the AI course recognition running.
constexpr int kRunningReads = 2;

struct StoredFile {
    qint64 id = 0;
    QString fileName;
    QString fileType;
    qint64 fileSize = 0;
    // A new upload keeps this default, and upload sends it back as the status. recognize later
    // moves it to PARSED or FAILED.
    QString parseStatus = QStringLiteral("UPLOADED");
    QString createdAt;
    QByteArray bytes;
    bool unreadable = false; // recognition fails with a reason
};

// One course recognition job. No timer is involved: progress is derived from the number of status
// requests, so a job that is never polled never completes. The imported flag lets confirm accept
// the job only once.
struct Generation {
    int reads = 0;
    bool imported = false;
};

struct AccountFiles {
    bool seeded = false;
    QList<StoredFile> files;            // newest first
    // startGeneration checks only that the key exists, so a recognition stays usable after its
    // file is deleted.
    QHash<qint64, qint64> recognitions; // recognition id -> file id
    QHash<qint64, Generation> generations;
};

// Keyed by account id, so file, recognition and generation ids are only ever looked up among the
// caller's own.
struct World {
    QHash<qint64, AccountFiles> accounts;
};

// The store holds this state through a type-erased pointer, because World is local to this file.
// The cast is valid only as long as nothing but a World is put in courseFilesState.
World &world(Store &store)
{
    if (!store.courseFilesState)
        store.courseFilesState = std::make_shared<World>();
    return *static_cast<World *>(store.courseFilesState.get());
}

// Goes by the text after the last dot, in lower case, and never looks at the content:
// "notes.v2.PDF" gives PDF. A name without a dot has an empty suffix and becomes OTHER.
QString typeOf(const QString &fileName)
{
    const QString extension = QFileInfo(fileName).suffix().toLower();
    if (extension == QLatin1String("pdf"))
        return QStringLiteral("PDF");
    if (extension == QLatin1String("doc") || extension == QLatin1String("docx"))
        return QStringLiteral("WORD");
    if (extension == QLatin1String("xls") || extension == QLatin1String("xlsx"))
        return QStringLiteral("EXCEL");
    if (extension == QLatin1String("csv"))
        return QStringLiteral("CSV");
    static const QStringList pictures = {QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("png"),
                                         QStringLiteral("webp"), QStringLiteral("bmp"),  QStringLiteral("gif")};
    if (pictures.contains(extension))
        return QStringLiteral("IMAGE");
    return QStringLiteral("OTHER");
}

StoredFile demoFile(qint64 id, const char *name, qint64 size, const char *status, const char *createdAt)
{
    StoredFile f;
    f.id = id;
    f.fileName = QString::fromUtf8(name);
    f.fileType = typeOf(f.fileName);
    // The listed size is independent of the bytes held: file 501 reports 24576 but holds 16.
    f.fileSize = size;
    f.parseStatus = QString::fromLatin1(status);
    f.createdAt = QString::fromLatin1(createdAt);
    // Being non-empty matters here, since recognize fails a file without bytes before it looks at
    // anything else.
    f.bytes = QByteArray(16, 'x'); // stands for the content
    // recognize tests this flag and not parseStatus, so demo file 504 fails again on every
    // attempt. Uploads leave the flag false.
    f.unreadable = f.parseStatus == QLatin1String("FAILED");
    return f;
}

// Returns the signed-in account's record, which operator[] creates on first access. The reference
// points into a hash, so use it within the request and don't hold it while entries for other
// accounts may be added.
AccountFiles &filesOf(Call &call)
{
    AccountFiles &mine = world(call.store).accounts[call.me().id];
    // The flag decides on seeding, not an empty list, so an account that has deleted all its files
    // stays empty instead of getting the demo files back.
    if (!mine.seeded) {
        mine.seeded = true;
        // Listed from the latest createdAt to the earliest, the order that upload keeps by
        // prepending. The ids 501 to 505 repeat in every account, which works because lookups stay
        // within one account.
        mine.files = {
            demoFile(501, "2025秋季学期课表.xlsx", 24576, "PARSED", "2026-01-06T10:12:00"),
            demoFile(502, "高等数学第三章讲义.pdf", 2457600, "UPLOADED", "2026-01-05T09:30:00"),
            demoFile(503, "数据结构期中复习.docx", 88064, "PARSING", "2026-01-04T16:45:00"),
            demoFile(504, "课表截图.png", 912, "FAILED", "2026-01-03T08:20:00"),
            demoFile(505, "选课名单.csv", 1048576, "PARSED", "2026-01-02T14:05:00"),
        };
    }
    return mine;
}

// The form in which the list shows a file. The bytes and the unreadable flag are left out.
QJsonObject fileJson(const StoredFile &f)
{
    return QJsonObject{{QStringLiteral("id"), f.id},
                       {QStringLiteral("fileName"), f.fileName},
                       {QStringLiteral("fileType"), f.fileType},
                       {QStringLiteral("fileSize"), f.fileSize},
                       {QStringLiteral("parseStatus"), f.parseStatus},
                       {QStringLiteral("createdAt"), f.createdAt}};
}

// Returns a pointer into the list so that the caller can change the file in place, or null for an
// unknown id. Adding or removing files may invalidate the pointer.
StoredFile *fileById(AccountFiles &mine, qint64 id)
{
    for (StoredFile &f : mine.files) {
        if (f.id == id)
            return &f;
    }
    return nullptr;
}

// The same text for every file that can be read: a heading, a tab-separated header row and one row
// per class time. Its five rows match the three courses and five slots of recognisedCourses, so
// change the two together.
QString timetableText()
{
    return QStringLiteral("2025-2026学年第二学期 课程表\n"
                          "课程名称\t教师\t学分\t上课时间\t地点\t周次\n"
                          "高等数学A（二）\t王建国\t5\t周一 08:00-09:40\t教一-201\t1-16周\n"
                          "高等数学A（二）\t王建国\t5\t周三 10:00-11:40\t教一-201\t1-16周\n"
                          "大学英语（四）\t李雯\t2\t周二 14:00-15:40\t外语楼-305\t1-16周\n"
                          "数据结构与算法\t陈思远\t3.5\t周四 08:00-09:40\t信息楼-402\t1-12周\n"
                          "数据结构与算法\t陈思远\t3.5\t周五 14:00-15:40\t实验楼-110\t2-12周（双周）");
}

// Days count from Monday as 1, so 周四 in the text above is 4 here. The times are plain ASCII, while
// place and weeks hold Chinese text and need the UTF-8 conversion.
QJsonObject slot(int day, const char *start, const char *end, const char *place, const char *weeks)
{
    return QJsonObject{{QStringLiteral("dayOfWeek"), day},
                       {QStringLiteral("startTime"), QString::fromLatin1(start)},
                       {QStringLiteral("endTime"), QString::fromLatin1(end)},
                       {QStringLiteral("location"), QString::fromUtf8(place)},
                       {QStringLiteral("weekRange"), QString::fromUtf8(weeks)}};
}

// Uses the same keys that courseFromImport reads, so a client can send chosen entries back to
// confirm unchanged.
QJsonArray recognisedCourses()
{
    const QString semester = QStringLiteral("2025-2026 第二学期");
    return QJsonArray{
        QJsonObject{{QStringLiteral("name"), QStringLiteral("高等数学A（二）")},
                    {QStringLiteral("teacher"), QStringLiteral("王建国")},
                    {QStringLiteral("credit"), 5},
                    {QStringLiteral("semester"), semester},
                    {QStringLiteral("schedules"),
                     QJsonArray{slot(1, "08:00", "09:40", "教一-201", "1-16周"),
                                slot(3, "10:00", "11:40", "教一-201", "1-16周")}}},
        QJsonObject{{QStringLiteral("name"), QStringLiteral("大学英语（四）")},
                    {QStringLiteral("teacher"), QStringLiteral("李雯")},
                    {QStringLiteral("credit"), 2},
                    {QStringLiteral("semester"), semester},
                    {QStringLiteral("schedules"), QJsonArray{slot(2, "14:00", "15:40", "外语楼-305", "1-16周")}}},
        QJsonObject{{QStringLiteral("name"), QStringLiteral("数据结构与算法")},
                    {QStringLiteral("teacher"), QStringLiteral("陈思远")},
                    {QStringLiteral("credit"), 3.5},
                    {QStringLiteral("semester"), semester},
                    {QStringLiteral("schedules"),
                     QJsonArray{slot(4, "08:00", "09:40", "信息楼-402", "1-12周"),
                                slot(5, "14:00", "15:40", "实验楼-110", "2-12周（双周）")}}},
    };
}

// Wraps a 400 reply for throwing, which lets a helper such as courseFromImport stop the request
// although it returns a Course and not a Reply.
Refusal badRequest(const QString &message)
{
    return Refusal{Reply::error(400, message)};
}

// A missing key, a null or a number all give an empty string, so a badly typed optional field
// doesn't fail the import.
QString textOr(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    return v.isString() ? v.toString() : QString();
}

// One chosen course of an import body as a course of the account.
Course courseFromImport(const QJsonValue &value)
{
    if (!value.isObject())
        throw badRequest(QStringLiteral("课程格式不正确"));
    const QJsonObject o = value.toObject();
    Course c;
    // Trimmed before the check, so a name made only of spaces is refused as empty.
    c.name = textOr(o, QStringLiteral("name")).trimmed();
    if (c.name.isEmpty())
        throw badRequest(QStringLiteral("课程名称不能为空"));
    c.teacher = textOr(o, QStringLiteral("teacher"));
    c.semester = textOr(o, QStringLiteral("semester"));
    const QJsonValue credit = o.value(QStringLiteral("credit"));
    // Zero is accepted. A credit that is missing, negative or sent as text leaves the Course
    // default in place.
    if (credit.isDouble() && credit.toDouble() >= 0)
        c.credit = credit.toDouble();
    c.color = QStringLiteral("#6B7FD7");
    // A missing or non-array value converts to an empty array, so the course is imported without
    // class times.
    for (const QJsonValue &s : o.value(QStringLiteral("schedules")).toArray()) {
        const QJsonObject slotObject = s.toObject();
        // toInt gives 0 for a missing, textual or fractional day, which the range check then
        // drops. Only that slot is skipped; the course and its other slots are kept.
        const int day = slotObject.value(QStringLiteral("dayOfWeek")).toInt();
        if (day < 1 || day > 7)
            continue;
        c.schedules.append(Schedule{
            day, textOr(slotObject, QStringLiteral("startTime")), textOr(slotObject, QStringLiteral("endTime")),
            textOr(slotObject, QStringLiteral("location")), textOr(slotObject, QStringLiteral("weekRange"))});
    }
    return c;
}

Reply list(Call &call)
{
    QJsonArray out;
    for (const StoredFile &f : filesOf(call).files)
        out.append(fileJson(f));
    return Reply::ok(out);
}

Reply upload(Call &call)
{
    const auto part = call.request.formPart(QStringLiteral("file"));
    if (!part || !part->isFile())
        return Reply::error(400, QStringLiteral("请选择文件"));
    // The limit is inclusive: 10,485,760 bytes pass and one more is refused. An empty file passes
    // too and fails only at recognition.
    if (part->data.size() > kMaxFileBytes)
        return Reply::refuse(413, QStringLiteral("文件大小超过 10MB 限制"));
    AccountFiles &mine = filesOf(call);
    StoredFile f;
    f.id = call.store.nextId();
    // Only the sent name's last part is kept.
    f.fileName = QFileInfo(part->fileName).fileName();
    // Happens when no name was sent or the name ends in a slash. The replacement has no extension,
    // so its type becomes OTHER.
    if (f.fileName.isEmpty())
        f.fileName = QStringLiteral("未命名文件");
    f.fileType = typeOf(f.fileName);
    f.fileSize = part->data.size();
    f.createdAt = call.store.now().toString(Qt::ISODate);
    f.bytes = part->data;
    mine.files.prepend(f);
    return Reply::ok(QJsonObject{{QStringLiteral("fileId"), f.id},
                                 {QStringLiteral("fileName"), f.fileName},
                                 {QStringLiteral("fileType"), f.fileType},
                                 {QStringLiteral("fileSize"), f.fileSize},
                                 {QStringLiteral("status"), f.parseStatus}},
                     QStringLiteral("上传成功"));
}

// Settles the file within the one call. Failure is still an ok reply, with FAILED in its status
// and no recognition id, so such a file can't go on to startGeneration. Recognising a file again
// adds a new id and leaves earlier ones valid.
Reply recognize(Call &call)
{
    AccountFiles &mine = filesOf(call);
    StoredFile *f = fileById(mine, call.idParam(QStringLiteral("id")));
    if (!f)
        return Reply::refuse(404, QStringLiteral("文件不存在"));
    if (f->bytes.isEmpty()) {
        f->parseStatus = QStringLiteral("FAILED");
        return Reply::ok(
            QJsonObject{{QStringLiteral("fileId"), f->id}, {QStringLiteral("status"), QStringLiteral("FAILED")}});
    }
    if (f->unreadable) {
        f->parseStatus = QStringLiteral("FAILED");
        return Reply::ok(QJsonObject{{QStringLiteral("fileId"), f->id},
                                     {QStringLiteral("status"), QStringLiteral("FAILED")},
                                     {QStringLiteral("error"), QStringLiteral("图片模糊，未能识别出文字")}});
    }
    // Applies whatever the earlier status was, so demo file 503 leaves PARSING here.
    f->parseStatus = QStringLiteral("PARSED");
    const qint64 ocrId = call.store.nextId();
    mine.recognitions.insert(ocrId, f->id);
    return Reply::ok(QJsonObject{{QStringLiteral("ocrId"), ocrId},
                                 {QStringLiteral("fileId"), f->id},
                                 {QStringLiteral("rawText"), timetableText()},
                                 {QStringLiteral("status"), QStringLiteral("COMPLETED")}});
}

// The id in the route is a recognition id, not a file id. Each call starts a separate job with no
// reads, so one recognition can be generated and imported more than once.
Reply startGeneration(Call &call)
{
    AccountFiles &mine = filesOf(call);
    const qint64 ocrId = call.idParam(QStringLiteral("id"));
    if (!mine.recognitions.contains(ocrId))
        return Reply::refuse(404, QStringLiteral("识别结果不存在"));
    const qint64 generationId = call.store.nextId();
    mine.generations.insert(generationId, Generation{});
    return Reply::ok(QJsonObject{{QStringLiteral("generationId"), generationId},
                                 {QStringLiteral("status"), QStringLiteral("RUNNING")}});
}

Reply generationStatus(Call &call)
{
    AccountFiles &mine = filesOf(call);
    const qint64 id = call.idParam(QStringLiteral("id"));
    const auto it = mine.generations.find(id);
    if (it == mine.generations.end())
        return Reply::refuse(404, QStringLiteral("解析任务不存在"));
    // Counted before the test: with kRunningReads at 2, reads 1 and 2 answer RUNNING and read 3 is
    // the first to carry the courses. Later reads keep answering COMPLETED.
    ++it->reads;
    if (it->reads <= kRunningReads)
        return Reply::ok(
            QJsonObject{{QStringLiteral("generationId"), id}, {QStringLiteral("status"), QStringLiteral("RUNNING")}});
    return Reply::ok(QJsonObject{{QStringLiteral("generationId"), id},
                                 {QStringLiteral("status"), QStringLiteral("COMPLETED")},
                                 {QStringLiteral("courses"), recognisedCourses()}});
}

Reply confirm(Call &call)
{
    AccountFiles &mine = filesOf(call);
    const qint64 id = call.idParam(QStringLiteral("id"));
    const auto it = mine.generations.find(id);
    if (it == mine.generations.end())
        return Reply::refuse(404, QStringLiteral("解析任务不存在"));
    // The mirror of the test in generationStatus, so the job is open only after a read has
    // answered COMPLETED. Calling confirm doesn't advance the count.
    if (it->reads <= kRunningReads)
        return Reply::refuse(400, QStringLiteral("课程尚未解析完成"));
    if (it->imported)
        return Reply::refuse(400, QStringLiteral("这些课程已导入"));
    const QJsonDocument doc = QJsonDocument::fromJson(call.request.body);
    if (!doc.isArray() || doc.array().isEmpty())
        throw badRequest(QStringLiteral("请选择要导入的课程"));
    // Every entry is converted before anything changes. If one throws, the job isn't marked as
    // imported and the account has no new courses, so a corrected list can be sent again.
    QList<Course> chosen;
    for (const QJsonValue &value : doc.array())
        chosen.append(courseFromImport(value));
    it->imported = true;
    Account &a = call.me();
    QJsonArray created;
    // The first chosen course ends up on top, as it was sent.
    for (qsizetype i = chosen.size() - 1; i >= 0; --i) {
        Course c = chosen.at(i);
        // The last course sent gets its id first. Prepending to the reply as well brings both
        // lists back to the order sent.
        c.id = call.store.nextId();
        a.courses.prepend(c);
        created.prepend(QJsonObject{{QStringLiteral("id"), c.id}, {QStringLiteral("name"), c.name}});
    }
    return Reply::ok(created, QStringLiteral("导入成功"));
}

// Ids that match no file are skipped without an error, and a repeated id counts once: [501, 501]
// gives a deletedCount of 1. Recognitions and generations are left alone.
Reply batchDelete(Call &call)
{
    const QJsonDocument doc = QJsonDocument::fromJson(call.request.body);
    if (!doc.isArray())
        throw badRequest(QStringLiteral("请求格式错误"));
    AccountFiles &mine = filesOf(call);
    qint64 deleted = 0;
    for (const QJsonValue &value : doc.array()) {
        if (!isJsonInteger(value))
            continue;
        const qint64 id = value.toInteger();
        for (qsizetype i = 0; i < mine.files.size(); ++i) {
            if (mine.files.at(i).id == id) {
                mine.files.removeAt(i);
                ++deleted;
                break;
            }
        }
    }
    return Reply::ok(QJsonObject{{QStringLiteral("deletedCount"), deleted}});
}

// The id means something else along the way: a file for ocr, a recognition for preview, a
// generation for the status and confirm routes. The handlers need a signed-in account because
// filesOf asks for the caller's id.
void setup(Router &router)
{
    router.add("GET", QStringLiteral("/course-files"), Access::SignedIn, list);
    router.add("POST", QStringLiteral("/course-files/upload"), Access::SignedIn, upload);
    router.add("POST", QStringLiteral("/course-files/ocr/{id}"), Access::SignedIn, recognize);
    router.add("POST", QStringLiteral("/course-files/preview/{id}"), Access::SignedIn, startGeneration);
    router.add("GET", QStringLiteral("/course-files/generation/{id}"), Access::SignedIn, generationStatus);
    router.add("POST", QStringLiteral("/course-files/confirm/{id}"), Access::SignedIn, confirm);
    router.add("POST", QStringLiteral("/course-files/batch-delete"), Access::SignedIn, batchDelete);
}

// Nothing else here refers to setup, so this global must stay, although it looks unused, for the
// routes to be registered.
const Area area("course-files", setup);

} // namespace

} // namespace bm::standin
