// The goal course library's curriculum: the subjects of the student's study
// goal (GET /study/curriculum/subjects), the knowledge points of one subject
// (GET /study/curriculum?subject=…), each with its chapter, a generated
// outline for a subject without one, the day's plan with its course tasks,
// and the study task of one knowledge point.

#include "curriculum.h"
#include "router.h"
#include "tasks.h"

#include <QJsonArray>
#include <QJsonObject>

namespace bm::standin {

namespace {

// Serves study points from a fixed table and, for subjects outside it, from outlines generated
// once and kept in the account. One lookup, pointsOf, tries the table first and then the account,
// and the listing, the generator, the day's plan and the study task all go through it. A study
// task carries the id of its point, which is how the day's plan recognises it among the other
// tasks. The exported lookup at the end knows the table only.
struct Point {
    qint64 id;
    const char *chapter;
    const char *title;
    // ASCII, hence fromLatin1 where it is read, while the other texts are UTF-8. The day's plan
    // counts LEARNED and MASTERED as learned.
    const char *status;
};

struct Subject {
    // The name is the key of the subject: requests and study profiles must spell it exactly like
    // this.
    const char *name;
    QList<Point> points;
};

const QList<Subject> &subjects()
{
    // Built on the first call and shared afterwards. Point ids must stay unique over all subjects,
    // because curriculumPoint searches by id alone.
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
    // Lists the table's names in table order, the same for each account; generated subjects do not
    // appear.
    QJsonArray names;
    for (const Subject &s : subjects())
        names.append(QString::fromUtf8(s.name));
    return Reply::ok(names);
}

QJsonArray pointsOf(const Account &a, const QString &wanted)
{
    QJsonArray points;
    for (const Subject &s : subjects()) {
        // The comparison is exact, with no trimming or case folding.
        if (QString::fromUtf8(s.name) != wanted)
            continue;
        for (const Point &p : s.points) {
            const QString title = QString::fromUtf8(p.title);
            points.append(QJsonObject{{QStringLiteral("id"), p.id},
                                      {QStringLiteral("subject"), QString::fromUtf8(s.name)},
                                      {QStringLiteral("chapter"), QString::fromUtf8(p.chapter)},
                                      {QStringLiteral("title"), title},
                                      {QStringLiteral("plain"),
                                       QStringLiteral("先弄清「%1」的定义和适用条件，再做两道例题巩固。").arg(title)},
                                      {QStringLiteral("status"), QString::fromLatin1(p.status)}});
        }
        // A subject of the table ends here, so a generated outline of the same name would not be
        // looked at.
        return points;
    }
    // value() gives an empty array for an unknown subject and adds no entry. generate relies on
    // that emptiness to decide whether an outline is needed.
    return a.generatedCurricula.value(wanted);
}

Reply curriculum(Call &call)
{
    // Without the parameter the lookup uses an empty name, which no table subject has.
    const QString wanted = call.query(QStringLiteral("subject")).value_or(QString());
    return Reply::ok(pointsOf(call.me(), wanted));
}

// A four-point outline in two chapters, kept for the subject.
Reply generate(Call &call)
{
    // The trimmed name is the one tested, stored and shown, so spaces around it do not make a
    // second subject.
    const QString subject = reqText(call.body(), QStringLiteral("subject")).trimmed();
    if (subject.isEmpty())
        return Reply::refuse(400, QStringLiteral("请选择科目"));
    Account &a = call.me();
    QJsonArray points = pointsOf(a, subject);
    // An existing outline is returned as it is. A repeated request therefore gets the same points
    // with the same ids.
    if (points.isEmpty()) {
        const QString chapters[] = {QStringLiteral("第一章 %1 基础").arg(subject),
                                    QStringLiteral("第二章 %1 进阶").arg(subject)};
        const QString titles[] = {QStringLiteral("基本概念"), QStringLiteral("核心方法"), QStringLiteral("典型题型"),
                                  QStringLiteral("综合应用")};
        // i / 2 places points 0 and 1 in the first chapter and points 2 and 3 in the second.
        for (int i = 0; i < 4; ++i) {
            // Ids come from the store so that studyTask can find a generated point by its id. Its
            // status NEW does not count as learned in the day's plan.
            points.append(QJsonObject{{QStringLiteral("id"), call.store.nextId()},
                                      {QStringLiteral("subject"), subject},
                                      {QStringLiteral("chapter"), chapters[i / 2]},
                                      {QStringLiteral("title"), titles[i]},
                                      {QStringLiteral("plain"), QStringLiteral("%1：%2").arg(subject, titles[i])},
                                      {QStringLiteral("status"), QStringLiteral("NEW")}});
        }
        a.generatedCurricula.insert(subject, points);
    }
    return Reply::ok(points);
}

QStringList profileSubjects(const Account &a)
{
    // The list stays empty without a study profile, or when the profile holds no subjects array.
    QStringList out;
    if (!a.hasStudyProfile)
        return out;
    const QJsonArray list = a.studyProfile.value(QStringLiteral("subjects")).toArray();
    for (const QJsonValue &v : list)
        out.append(v.toString());
    return out;
}

// The plan over the goal's subjects and today's course tasks.
Reply today(Call &call)
{
    // The account is const here: although the route is a POST, it reports on tasks and adds none.
    const Account &a = call.me();
    qint64 total = 0;
    qint64 learned = 0;
    // A subject without an outline adds nothing to either count. For the demo student the three
    // subjects have 6, 3 and 3 points, so total is 12, and learned is 2 + 1 + 1 = 4.
    for (const QString &subject : profileSubjects(a)) {
        const QJsonArray points = pointsOf(a, subject);
        for (const QJsonValue &p : points) {
            ++total;
            const QString status = p.toObject().value(QStringLiteral("status")).toString();
            if (status == QLatin1String("LEARNED") || status == QLatin1String("MASTERED"))
                ++learned;
        }
    }
    const QDate day = call.store.today();
    QJsonArray tasks;
    int done = 0;
    for (const Task &t : a.tasks) {
        // Ordinary tasks have no positive point id and are passed over, as are point tasks planned
        // for another day.
        if (t.curriculumAtomId <= 0 || t.plannedDate != day)
            continue;
        tasks.append(taskJson(a, t));
        // Counted after the task is appended, so todayCompleted cannot exceed todayTotal.
        if (t.isDone())
            ++done;
    }
    QJsonObject plan{{QStringLiteral("totalAtoms"), total},
                     {QStringLiteral("learnedAtoms"), learned},
                     {QStringLiteral("todayCompleted"), done},
                     {QStringLiteral("todayTotal"), int(tasks.size())}};
    plan.insert(QStringLiteral("message"),
                total == 0 ? QStringLiteral("先为目标科目生成课程提纲。")
                           : QStringLiteral("按计划推进，今天先完成课程任务中的知识点。"));
    // Without a profile these two keys are absent, not null.
    if (a.hasStudyProfile) {
        plan.insert(QStringLiteral("targetYear"), a.studyProfile.value(QStringLiteral("targetYear")));
        plan.insert(QStringLiteral("currentGrade"), a.studyProfile.value(QStringLiteral("currentGrade")));
    }
    return Reply::ok(QJsonObject{{QStringLiteral("plan"), plan}, {QStringLiteral("tasks"), tasks}});
}

// The point's task of today, made when there is none yet.
Reply studyTask(Call &call)
{
    const qint64 id = call.idParam(QStringLiteral("id"));
    Account &a = call.me();
    // Doubles as the found mark: an empty title after both searches means the point is unknown.
    QString title;
    // The goal's subjects are searched first, since this is the way to reach generated points.
    for (const QString &subject : profileSubjects(a)) {
        for (const QJsonValue &p : pointsOf(a, subject)) {
            if (p.toObject().value(QStringLiteral("id")).toInteger() == id)
                title = p.toObject().value(QStringLiteral("title")).toString();
        }
    }
    if (title.isEmpty()) {
        // Covers points of the table whose subject is not part of the goal.
        if (const auto point = curriculumPoint(id))
            title = point->title;
    }
    if (title.isEmpty())
        return Reply::refuse(404, QStringLiteral("知识点不存在"));
    const QDate day = call.store.today();
    for (const Task &t : a.tasks) {
        // Makes the request repeatable: a second call on the same day returns the existing task,
        // done or not, while a call on another day makes a new one.
        if (t.curriculumAtomId == id && t.plannedDate == day)
            return Reply::ok(QJsonObject{{QStringLiteral("task"), taskJson(a, t)}});
    }
    Task task;
    task.id = call.store.nextId();
    task.title = title;
    task.description = QStringLiteral("目标课程库：") + title;
    task.plannedDate = day;
    task.estimatedMinutes = 20;
    // This id and today's date are what the search above and the day's plan match on, so both must
    // be set.
    task.curriculumAtomId = id;
    a.tasks.append(task);
    return Reply::ok(QJsonObject{{QStringLiteral("task"), taskJson(a, task)}});
}

void setup(Router &router)
{
    router.add("GET", QStringLiteral("/study/curriculum/subjects"), Access::SignedIn, subjectList);
    router.add("GET", QStringLiteral("/study/curriculum"), Access::SignedIn, curriculum);
    router.add("POST", QStringLiteral("/study/curriculum/generate"), Access::SignedIn, generate);
    router.add("POST", QStringLiteral("/study/curriculum/today"), Access::SignedIn, today);
    router.add("POST", QStringLiteral("/study/curriculum/{id}/study-task"), Access::SignedIn, studyTask);
}

// Hands setup over when this object is constructed at namespace scope.
const Area area("curriculum", setup);

} // namespace

// Sits outside the unnamed namespace because the header declares it for other sources. It takes no
// account, so it cannot find generated points.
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
