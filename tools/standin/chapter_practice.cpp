// The content of a course's lecture notes (GET /courses/{id}/materials/
// content: chapters with title, content and points) and the chapter
// practice built on them: the chapter list with the course's progress,
// generating the chapter banks (each chapter reads "GENERATING" for two list
// reads, then "READY"), twelve single-choice questions per chapter, and
// grading, which marks the chapter done, advances the course's progress
// and puts the wrong answers into the wrong-answer book.

#include "bank_data.h"
#include "router.h"

#include <QJsonArray>

namespace bm::standin {

namespace {

// Questions are computed and not stored, so this one number governs the list, the accepted answer
// indexes and the totals.
constexpr int kQuestionsPerChapter = 12;
// Counts reads of the overview only; the reply to generate itself does not use one up.
constexpr int kReadsWhileGenerating = 2;

struct DemoChapter {
    const char *title;
    const char *content;
    // Unused places are nullptr and are skipped on output, so a chapter may have from zero to four
    // points.
    const char *points[4];
};

// The notes of 高等数学（下）.
const DemoChapter kCalculus[] = {
    {"第一章 多元函数的极限与连续",
     "二元函数 z = f(x, y) 的定义域是平面上的点集。\n"
     "  \n"
     "当点 (x, y) 以任意方式趋于 (x0, y0) 时，f(x, y) 都趋于同一个常数 A，称 A 为二重极限。\n"
     "沿不同路径得到不同极限值，可以说明二重极限不存在。\n"
     "若 f 在点 (x0, y0) 的极限等于函数值，则 f 在该点连续。\n"
     "有界闭区域上的连续函数必有最大值和最小值。\n"
     "有界闭区域上的连续函数能取到介于最大值与最小值之间的任何值。\n"
     "多元初等函数在其定义区域内连续。",
     {"二重极限的定义", "判断极限不存在的路径法", "有界闭区域上连续函数的性质", nullptr}},
    {"第二章 偏导数与全微分",
     "偏导数是固定其余变量后对一个变量求导。\n"
     "全微分 dz = fx dx + fy dy 是函数增量的线性主部。\n"
     "偏导数连续是可微的充分条件。",
     {"偏导数的计算", "可微、连续与偏导存在的关系", nullptr, nullptr}},
    {"第三章 重积分",
     "二重积分可以化为累次积分计算，注意积分次序与积分限。\n"
     "极坐标下 dσ = r dr dθ，适合圆形或扇形区域。\n"
     "三重积分可用柱坐标或球坐标计算。\n"
     "利用对称性可以简化积分计算：奇函数在对称区域上的积分为零。",
     {"交换积分次序", "极坐标变换", "对称性的应用", nullptr}},
    {"第四章 曲线积分与曲面积分",
     "格林公式把平面闭曲线上的曲线积分化为二重积分。",
     {nullptr, nullptr, nullptr, nullptr}},
};

// Searches only the signed-in account's courses, so the id of a course it does not have gives 404.
// The reference leads into the account itself, which lets submit change the progress through it.
Course &courseOf(Call &call)
{
    const qint64 id = call.idParam(QStringLiteral("id"));
    for (Course &c : call.me().courses) {
        if (c.id == id)
            return c;
    }
    throw Refusal{Reply::refuse(404, QStringLiteral("课程不存在"))};
}

bool notesReady(Call &call, const Course &c)
{
    // value() reads without creating an entry, so asking about a course that has no notes leaves
    // the map unchanged.
    return call.me().materials.value(c.id).status == QLatin1String("READY");
}

// The chapters of a course whose notes are ready: the demo notes for
// 高等数学, generated ones for any other course.
QJsonArray notesChapters(Call &call, const Course &c)
{
    QJsonArray out;
    // This course always gets the four fixed chapters, whatever its chapterCount says.
    if (c.id == 101) {
        for (const DemoChapter &d : kCalculus) {
            QJsonArray points;
            for (const char *p : d.points) {
                if (p)
                    points.append(QString::fromUtf8(p));
            }
            out.append(QJsonObject{{QStringLiteral("title"), QString::fromUtf8(d.title)},
                                   {QStringLiteral("content"), QString::fromUtf8(d.content)},
                                   {QStringLiteral("points"), points}});
        }
        return out;
    }
    // Keeps the number between 1 and 8: a count of 0 still gives one chapter, and 12 gives eight.
    const int count = std::clamp(call.me().materials.value(c.id).chapterCount, 1, 8);
    for (int i = 1; i <= count; ++i) {
        // The first arg() replaces both places marked %1 with the chapter number, and the second
        // then fills %2 with the course name.
        const QString title = QStringLiteral("第%1章 %2 专题 %1").arg(i).arg(c.name);
        out.append(QJsonObject{
            {QStringLiteral("title"), title},
            {QStringLiteral("content"),
             QStringLiteral("本章梳理%1的核心概念。\n先理解定义，再看典型例题。\n最后完成章节练习，巩固所学。")
                 .arg(c.name)},
            {QStringLiteral("points"), QJsonArray{QStringLiteral("核心概念"), QStringLiteral("典型例题")}}});
    }
    return out;
}

// Returns the practice state of a course, creating an empty entry on the first visit. The chapters
// are filled in once, on the first call that finds the notes ready; until then seeded stays false
// so that a later call tries again. Later calls keep the stored chapters and do not compare them
// with the notes.
ChapterPracticeData &practiceOf(Call &call, const Course &c)
{
    ChapterPracticeData &data = call.me().chapterPractice[c.id];
    if (data.seeded || !notesReady(call, c))
        return data;
    data.seeded = true;
    const QJsonArray chapters = notesChapters(call, c);
    for (qsizetype i = 0; i < chapters.size(); ++i) {
        PracticeChapterState s;
        // Counted from 1, and the same number that chapterOf expects in the path.
        s.index = int(i) + 1;
        s.title = chapters.at(i).toObject().value(QStringLiteral("title")).toString();
        data.chapters.append(s);
    }
    if (c.id == 101 && data.chapters.size() >= 3) {
        // One chapter done, one ready to practise, the rest still to generate.
        data.chapters[0].status = QStringLiteral("READY");
        data.chapters[0].done = true;
        data.chapters[0].correctCount = 10;
        data.chapters[0].totalQuestions = kQuestionsPerChapter;
        data.chapters[1].status = QStringLiteral("READY");
        // generate treats FAILED like NONE, so this chapter can be started again.
        data.chapters[2].status = QStringLiteral("FAILED");
    }
    return data;
}

// Expects the state returned by practiceOf. Before the notes are ready that state has no chapters,
// so any chapter number ends in 404.
PracticeChapterState &chapterOf(Call &call, ChapterPracticeData &data)
{
    const qint64 index = call.idParam(QStringLiteral("chapter"));
    for (PracticeChapterState &s : data.chapters) {
        if (s.index == index)
            return s;
    }
    throw Refusal{Reply::refuse(404, QStringLiteral("章节不存在"))};
}

Reply content(Call &call)
{
    const Course &c = courseOf(call);
    if (!notesReady(call, c))
        throw Refusal{Reply::refuse(404, QStringLiteral("讲义尚未生成"))};
    return Reply::ok(QJsonObject{{QStringLiteral("chapters"), notesChapters(call, c)}});
}

// Unlike content and generate, this does not refuse when the notes are not ready: it sends the
// chapters it has, possibly none, along with materialStatus for the client to judge by. Although
// it answers a GET, it changes state, because each read moves the generating chapters on.
Reply overview(Call &call)
{
    const Course &c = courseOf(call);
    ChapterPracticeData &data = practiceOf(call, c);
    QJsonArray chapters;
    for (PracticeChapterState &s : data.chapters) {
        // The counter is compared before it is lowered. Starting from 2, the first read sees 2 and
        // the second sees 1, both still GENERATING; the third sees 0 and switches to READY. That
        // same reply then already carries the question count.
        if (s.status == QLatin1String("GENERATING") && s.readsWhileGenerating-- <= 0)
            s.status = QStringLiteral("READY");
        QJsonObject o{{QStringLiteral("chapterIndex"), s.index},
                      {QStringLiteral("title"), s.title},
                      {QStringLiteral("status"), s.status},
                      {QStringLiteral("done"), s.done}};
        if (s.status == QLatin1String("READY"))
            o.insert(QStringLiteral("questionCount"), kQuestionsPerChapter);
        if (s.done) {
            o.insert(QStringLiteral("correctCount"), s.correctCount);
            o.insert(QStringLiteral("totalQuestions"), s.totalQuestions);
        }
        chapters.append(o);
    }
    return Reply::ok(QJsonObject{{QStringLiteral("chapters"), chapters},
                                 {QStringLiteral("percent"), c.progress},
                                 {QStringLiteral("materialStatus"), call.me().materials.value(c.id).status}});
}

// Starts each chapter that is NONE or FAILED. Chapters already generating keep their counter and
// finished ones keep their score, so repeating the request is harmless and reports 0 started.
Reply generate(Call &call)
{
    const Course &c = courseOf(call);
    if (!notesReady(call, c))
        throw Refusal{Reply::refuse(400, QStringLiteral("请先生成课程讲义"))};
    ChapterPracticeData &data = practiceOf(call, c);
    int started = 0;
    for (PracticeChapterState &s : data.chapters) {
        if (s.status == QLatin1String("NONE") || s.status == QLatin1String("FAILED")) {
            s.status = QStringLiteral("GENERATING");
            s.readsWhileGenerating = kReadsWhileGenerating;
            ++started;
        }
    }
    return Reply::ok(QJsonObject{{QStringLiteral("generating"), started}}, QStringLiteral("已开始生成"));
}

// The letter of question `q`'s right option.
QString rightLetter(int q)
{
    // Gives B, A, D, C for q = 0 to 3 and then repeats, so each letter is right three times in
    // twelve questions. It depends on q alone, which lets submit work out the answers again
    // without storing them.
    return QString(QChar(u'A' + (q * 7 + 1) % 4));
}

// Builds the same text each time for the same chapter and q. submit depends on this, as it calls
// this again to quote the question the student saw. q counts from 0, while the stem shows q + 1.
QJsonObject question(const PracticeChapterState &s, int q)
{
    // Takes what follows the last space of the title, so "第二章 偏导数与全微分" gives "偏导数与全微分".
    const QString topic = s.title.section(QLatin1Char(' '), -1);
    QStringList options = {QStringLiteral("%1的定义需要满足的条件").arg(topic),
                           QStringLiteral("与%1无关的一个结论").arg(topic),
                           QStringLiteral("%1在计算中的常用方法").arg(topic), QStringLiteral("以上说法都不正确")};
    // Every other question carries "A."-style labels, as some AI banks do.
    if (q % 2 == 0) {
        // The separator changes with the option as well as the question, so one question mixes all
        // four styles: for q = 0 the labels are "A. ", "B、", "C．" and "D.". Questions with odd q
        // have bare options.
        const QString marks[] = {QStringLiteral(". "), QStringLiteral("、"), QStringLiteral("．"), QStringLiteral(".")};
        for (int i = 0; i < options.size(); ++i)
            options[i] = QString(QChar(u'A' + i)) + marks[(q / 2 + i) % 4] + options.at(i);
    }
    return QJsonObject{{QStringLiteral("stem"),
                        QStringLiteral("关于「%1」，下列哪一项说法最准确？（第 %2 题）").arg(topic).arg(q + 1)},
                       {QStringLiteral("options"), QJsonArray::fromStringList(options)}};
}

Reply questions(Call &call)
{
    const Course &c = courseOf(call);
    PracticeChapterState &s = chapterOf(call, practiceOf(call, c));
    // A generating chapter becomes READY only when the overview is read, so a client has to reload
    // the list before it can fetch questions.
    if (s.status != QLatin1String("READY"))
        throw Refusal{Reply::refuse(400, QStringLiteral("该章节题库尚未生成"))};
    QJsonArray list;
    for (int q = 0; q < kQuestionsPerChapter; ++q)
        list.append(question(s, q));
    return Reply::ok(QJsonObject{{QStringLiteral("questions"), list}});
}

// Checks everything before it changes anything, so a refused request leaves the score, the course
// progress and the wrong-answer book as they were.
Reply submit(Call &call)
{
    Course &c = courseOf(call);
    ChapterPracticeData &data = practiceOf(call, c);
    PracticeChapterState &s = chapterOf(call, data);
    if (s.status != QLatin1String("READY"))
        throw Refusal{Reply::refuse(400, QStringLiteral("该章节题库尚未生成"))};
    const QJsonValue answers = call.body().value(QStringLiteral("answers"));
    if (!answers.isArray())
        throw Refusal{Reply::error(400, QStringLiteral("answers 必须是列表"))};
    QHash<int, QString> given;
    for (const QJsonValue &v : answers.toArray()) {
        const QJsonObject a = v.toObject();
        const QJsonValue index = a.value(QStringLiteral("index"));
        // Accepts whole numbers from 0 to 11 with a string answer. An element that is not an
        // object turns into an empty object and is refused here too.
        if (!isJsonInteger(index) || index.toInteger() < 0 || index.toInteger() >= kQuestionsPerChapter
            || !a.value(QStringLiteral("answer")).isString())
            throw Refusal{Reply::error(400, QStringLiteral("答案格式不正确"))};
        // If an index is given twice, the later answer replaces the earlier one.
        given.insert(int(index.toInteger()), a.value(QStringLiteral("answer")).toString());
    }
    int correct = 0;
    QJsonArray wrong;
    for (int q = 0; q < kQuestionsPerChapter; ++q) {
        const QString right = rightLetter(q);
        // An unanswered question yields an empty string and so counts as wrong; an empty list of
        // answers gives twelve wrong ones. The comparison is exact, so "b" does not match "B".
        const QString mine = given.value(q);
        if (mine == right) {
            ++correct;
            continue;
        }
        const QJsonObject item = question(s, q);
        QJsonObject w{
            {QStringLiteral("stem"), item.value(QStringLiteral("stem"))},
            {QStringLiteral("yourAnswer"), mine},
            {QStringLiteral("correctAnswer"), right},
            {QStringLiteral("analysis"),
             q % 3 == 0 ? QString() : QStringLiteral("回到讲义中「%1」一节，对照定义逐项排除。").arg(s.title)}};
        wrong.append(w);
        QString questionContent = item.value(QStringLiteral("stem")).toString();
        for (const QJsonValue &o : item.value(QStringLiteral("options")).toArray())
            questionContent += QLatin1Char('\n') + o.toString();
        // Runs for each wrong or unanswered question of every submission, including repeated ones
        // for a chapter already done.
        addWrongEntry(call,
                      QJsonObject{{QStringLiteral("questionContent"), questionContent},
                                  {QStringLiteral("userAnswer"), mine},
                                  {QStringLiteral("correctAnswer"), right},
                                  {QStringLiteral("analysis"), w.value(QStringLiteral("analysis"))},
                                  {QStringLiteral("errorType"), QStringLiteral("CONCEPT")},
                                  {QStringLiteral("source"), QStringLiteral("章节练习")},
                                  {QStringLiteral("courseName"), c.name},
                                  {QStringLiteral("knowledgePoint"), s.title}});
    }
    // Only the first submission of a chapter moves the course, whatever its score.
    if (!s.done) {
        // Each newly finished chapter moves the course an equal share of the
        // way to 100 %.
        const qsizetype open = std::count_if(data.chapters.cbegin(), data.chapters.cend(),
                                             [](const PracticeChapterState &x) { return !x.done; });
        // The chapter being submitted still counts as open, so s.done must be set after this. With
        // progress 40 and three open chapters the steps are 60 / 3 = 20, 40 / 2 = 20 and 20 / 1 =
        // 20, ending at exactly 100. The division rounds down, so the inner max grants at least 1
        // point, and the min stops that from passing 100.
        c.progress = std::min(100, c.progress + std::max(1, int((100 - c.progress) / std::max<qsizetype>(open, 1))));
    }
    s.done = true;
    // A repeated submission replaces the earlier score, even with a lower one.
    s.correctCount = correct;
    s.totalQuestions = kQuestionsPerChapter;
    return Reply::ok(QJsonObject{{QStringLiteral("correctCount"), correct},
                                 {QStringLiteral("totalCount"), kQuestionsPerChapter},
                                 {QStringLiteral("wrong"), wrong},
                                 {QStringLiteral("coursePercent"), c.progress}});
}

// The names {id} and {chapter} are the ones courseOf and chapterOf read from the call.
void setup(Router &router)
{
    router.add("GET", QStringLiteral("/courses/{id}/materials/content"), Access::SignedIn, content);
    router.add("GET", QStringLiteral("/courses/{id}/chapter-practice"), Access::SignedIn, overview);
    router.add("POST", QStringLiteral("/courses/{id}/chapter-practice/generate"), Access::SignedIn, generate);
    router.add("GET", QStringLiteral("/courses/{id}/chapter-practice/{chapter}/questions"), Access::SignedIn,
               questions);
    router.add("POST", QStringLiteral("/courses/{id}/chapter-practice/{chapter}/submit"), Access::SignedIn, submit);
}

// The only user of setup, which it passes on so that the routes get added.
const Area area("chapter_practice", setup);

} // namespace

} // namespace bm::standin
