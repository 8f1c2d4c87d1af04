// Question banks: every bank of the student (course banks and imported
// ones, in every state), a course bank that advances on each read while it
// is being written, regenerating, the questions, grading a submitted pass
// (wrong answers go into the wrong-answer book), adding one question to
// that book, importing (.txt/.md as numbered questions, a Word file as a
// fixed demo bank) and deleting. Also GET "/statistics/mastery".

#include "bank_data.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <algorithm>

namespace bm::standin {

namespace {

QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

QJsonObject question(qint64 id, const char *type, const char *stem, const QStringList &options, const char *answer,
                     const char *analysis, const char *point)
{
    QJsonObject q{{QStringLiteral("id"), id},
                  {QStringLiteral("questionType"), QString::fromLatin1(type)},
                  {QStringLiteral("stem"), u8(stem)},
                  {QStringLiteral("options"), QJsonArray::fromStringList(options)},
                  {QStringLiteral("answer"), u8(answer)},
                  {QStringLiteral("analysis"), u8(analysis)}};
    // A null or empty point leaves the key out; addWrongFromBank relies on that when it asks
    // whether the key is there.
    if (point && *point)
        q.insert(QStringLiteral("knowledgePoint"), u8(point));
    return q;
}

// A short bank of every kind: labelled and bare options, a judge question
// whose answer is written as an option's text.
QList<QJsonObject> demoQuestions(BankData &data)
{
    // Each call takes new ids from the account's counter, so two banks with the same demo text
    // never share a question id.
    const auto next = [&data] { return data.nextQuestionId++; };
    QList<QJsonObject> out;
    out << question(next(), "SINGLE", "函数 f(x) = x² 在 x = 1 处的导数是？",
                    {u8("A. 1"), u8("B. 2"), u8("C. 3"), u8("D. 4")}, "B", "f'(x) = 2x，代入 x = 1 得 2。",
                    "导数的定义");
    // The answer is deliberately loose in form: lettersOf turns "a, c, d" into ACD before
    // comparing.
    out << question(next(), "MULTIPLE", "下列函数中，在 (0, +∞) 上单调递增的有？",
                    {u8("A、y = ln x"), u8("B、y = 1/x"), u8("C、y = eˣ"), u8("D、y = √x"), u8("E、y = -x")}, "a, c, d",
                    "1/x 与 -x 在该区间单调递减。", "单调性");
    out << question(next(), "JUDGE", "连续函数一定可导。", {u8("正确"), u8("错误")}, "错误",
                    "|x| 在 0 处连续但不可导。", "连续与可导");
    out << question(next(), "SINGLE", "极限 lim(x→0) sin x / x 等于？", {u8("0"), u8("1"), u8("∞"), u8("不存在")}, "B",
                    "重要极限之一。", "");
    out << question(next(), "JUDGE", "定积分的值与积分变量用什么字母表示无关。", {u8("A. 对"), u8("B. 错")}, "A", "",
                    "定积分的性质");
    out << question(next(), "MULTIPLE", "关于矩阵乘法，下列说法正确的有？",
                    {u8("A. 满足结合律"), u8("B. 一般不满足交换律"), u8("C. 满足分配律"), u8("D. 总有逆元")}, "ABC",
                    "并非所有矩阵都可逆。", "矩阵运算");
    return out;
}

// Works on a copy, so adding the questions does not write them into the stored bank object.
QJsonObject bankJson(const StoredBank &b, bool withQuestions)
{
    QJsonObject o = b.bank;
    if (withQuestions) {
        QJsonArray qs;
        for (const QJsonObject &q : b.questions)
            qs.append(q);
        o.insert(QStringLiteral("questions"), qs);
    }
    return o;
}

// Builds the bank without questions and does not store it; callers set b.questions and add it to
// data.banks. It does use up a bank id.
StoredBank makeBank(BankData &data, qint64 courseId, const QString &name, const QString &source, const QString &status,
                    int progress, int count)
{
    StoredBank b;
    b.courseId = courseId;
    b.bank = QJsonObject{{QStringLiteral("id"), data.nextBankId++},
                         {QStringLiteral("source"), source},
                         {QStringLiteral("name"), name},
                         {QStringLiteral("status"), status},
                         {QStringLiteral("progress"), progress},
                         {QStringLiteral("questionCount"), count},
                         {QStringLiteral("masteredCount"), 0},
                         {QStringLiteral("practiceCount"), 0}};
    // The course is kept twice, as the field that lookups compare and as a JSON key for the
    // client. 0 stands for no course and leaves the key out.
    if (courseId != 0)
        b.bank.insert(QStringLiteral("courseId"), courseId);
    return b;
}

void seed(Account &a)
{
    BankData &data = a.banks;
    // A flag rather than a test for an empty list, so the demo banks do not come back once a
    // student has deleted them all.
    if (data.seeded)
        return;
    data.seeded = true;
    // The position of the course picks the state: the first is READY, the second GENERATING, the
    // third FAILED. Later courses get no bank here; forCourse makes one when it is first asked.
    int i = 0;
    for (const Course &c : std::as_const(a.courses)) {
        const QString name = c.name + u8(" AI 题库");
        StoredBank b;
        if (i == 0) {
            b = makeBank(data, c.id, name, QStringLiteral("COURSE"), QStringLiteral("READY"), 6, 6);
            b.bank.insert(QStringLiteral("practiceCount"), 2);
            b.bank.insert(QStringLiteral("masteredCount"), 3);
        } else if (i == 1) {
            // Starts at 8 of 20, so three reads through forCourse (12, 16, 20) finish it.
            b = makeBank(data, c.id, name, QStringLiteral("COURSE"), QStringLiteral("GENERATING"), 8, 20);
        } else if (i == 2) {
            b = makeBank(data, c.id, name, QStringLiteral("COURSE"), QStringLiteral("FAILED"), 0, 20);
            b.bank.insert(QStringLiteral("errorMessage"), u8("课程资料不足，无法生成题目"));
        } else {
            break;
        }
        b.questions = demoQuestions(data);
        // Only a READY bank states the number of questions it really holds; the other two keep the
        // planned 20.
        if (b.bank.value(QStringLiteral("status")).toString() == QLatin1String("READY"))
            b.bank.insert(QStringLiteral("questionCount"), int(b.questions.size()));
        data.banks.append(b);
        ++i;
    }
    StoredBank word = makeBank(data, 0, u8("线性代数期末复习"), QStringLiteral("WORD"), QStringLiteral("READY"), 6, 6);
    word.questions = demoQuestions(data);
    data.banks.append(word);
}

// Throws on an unknown id, so the result is never null. The pointer leads into data.banks and
// holds only until banks are added or removed.
StoredBank *findBank(BankData &data, qint64 id)
{
    for (StoredBank &b : data.banks) {
        if (b.bank.value(QStringLiteral("id")).toInteger() == id)
            return &b;
    }
    throw Refusal{Reply::refuse(404, u8("题库不存在"))};
}

// Lists the banks without their questions and without advancing one that is being written; only
// forCourse does that.
Reply all(Call &call)
{
    BankData &data = bankData(call);
    QJsonArray out;
    for (const StoredBank &b : std::as_const(data.banks))
        out.append(bankJson(b, false));
    return Reply::ok(out);
}

// A bank being written gains four questions on each read.
Reply forCourse(Call &call)
{
    BankData &data = bankData(call);
    const qint64 courseId = call.idParam(QStringLiteral("courseId"));
    // The first bank of the course answers the request; the code after the loop runs only if there
    // is none.
    for (StoredBank &b : data.banks) {
        if (b.courseId != courseId)
            continue;
        QJsonObject &o = b.bank;
        if (o.value(QStringLiteral("status")).toString() == QLatin1String("GENERATING")) {
            const int count = o.value(QStringLiteral("questionCount")).toInt();
            // Capped at the planned count, so progress cannot pass it: 18 of 20 becomes 20, not
            // 22.
            const int progress = std::min(count, o.value(QStringLiteral("progress")).toInt() + 4);
            o.insert(QStringLiteral("progress"), progress);
            if (progress >= count) {
                o.insert(QStringLiteral("status"), QStringLiteral("READY"));
                // On completion the planned count gives way to the number of questions stored. A
                // demo bank planned with 20 ends with 6 in both questionCount and progress.
                o.insert(QStringLiteral("questionCount"), int(b.questions.size()));
                o.insert(QStringLiteral("progress"), int(b.questions.size()));
            }
        }
        return Reply::ok(o);
    }
    // A course id the account does not have is not refused; its bank just gets this general name.
    QString name = u8("课程题库");
    for (const Course &c : std::as_const(call.me().courses)) {
        if (c.id == courseId)
            name = c.name + u8(" AI 题库");
    }
    // The first read creates the bank and reports progress 0. Advancing starts with the next read,
    // so five more are needed to reach 20 and READY.
    StoredBank b = makeBank(data, courseId, name, QStringLiteral("COURSE"), QStringLiteral("GENERATING"), 0, 20);
    b.questions = demoQuestions(data);
    data.banks.append(b);
    return Reply::ok(b.bank);
}

// Restarts the course's bank in place, whatever its state: the bank id, practiceCount and
// masteredCount stay, and forCourse then carries it forward from 0.
Reply regenerate(Call &call)
{
    BankData &data = bankData(call);
    const qint64 courseId = call.idParam(QStringLiteral("courseId"));
    for (StoredBank &b : data.banks) {
        if (b.courseId != courseId)
            continue;
        b.bank.insert(QStringLiteral("status"), QStringLiteral("GENERATING"));
        b.bank.insert(QStringLiteral("progress"), 0);
        b.bank.insert(QStringLiteral("questionCount"), 20);
        // Without this, a bank that had FAILED would go on showing its old error while it is
        // written again.
        b.bank.remove(QStringLiteral("errorMessage"));
        // The new questions have new ids, so answers sent for the earlier set no longer match
        // anything in submit.
        b.questions = demoQuestions(data);
        return Reply::ok(b.bank);
    }
    // Unlike forCourse, this does not create a bank for a course that has none.
    throw Refusal{Reply::refuse(404, u8("题库不存在"))};
}

Reply questions(Call &call)
{
    BankData &data = bankData(call);
    StoredBank *b = findBank(data, call.idParam(QStringLiteral("id")));
    // The questions are stored from the moment a bank is created, so this check alone keeps them
    // back here until the bank is READY.
    if (b->bank.value(QStringLiteral("status")).toString() != QLatin1String("READY"))
        return Reply::refuse(400, u8("题库尚未就绪"));
    return Reply::ok(bankJson(*b, true));
}

// Letters of an answer text, sorted; an answer written as an option's text
// gives that option's letter.
QString lettersOf(const QString &answer, const QJsonArray &options)
{
    // Option texts are tried before letters, because an answer such as "错误" holds no letter from A
    // to Z; with the options "正确" and "错误" it gives B.
    for (int i = 0; i < options.size(); ++i) {
        QString text = options.at(i).toString();
        // Takes off a label so that the bare text compares: "B. 2" becomes "2", and the answer "2"
        // then gives B. Options without a label pass unchanged.
        text.remove(QRegularExpression(QStringLiteral("^[A-E][.、．]\\s*")));
        // A blank answer must not match an option whose text is empty once the label is gone.
        if (!answer.trimmed().isEmpty() && text.trimmed() == answer.trimmed())
            return QString(QChar(u'A' + i));
    }
    QString out;
    // Drops blanks, commas and anything else that is not a letter from A to Z: "a, c, d" gives
    // ACD.
    for (const QChar c : answer.toUpper()) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            out.append(c);
    }
    // Sorting makes the order of choice irrelevant, so "DCA" and "ACD" compare equal.
    std::sort(out.begin(), out.end());
    return out;
}

// Gives an empty name when no course of the account matches, as for an imported bank; the caller
// then leaves courseName out.
QString courseNameOf(Call &call, const StoredBank &b)
{
    for (const Course &c : std::as_const(call.me().courses)) {
        if (c.id == b.courseId)
            return c.name;
    }
    return QString();
}

// Writes the question out as plain text, the stem followed by one line per option, so the entry
// stays readable after the bank is deleted or regenerated.
void addWrongFromBank(Call &call, const StoredBank &b, const QJsonObject &q, const QString &userAnswer)
{
    QString content = q.value(QStringLiteral("stem")).toString();
    for (const QJsonValue &o : q.value(QStringLiteral("options")).toArray())
        content += QLatin1Char('\n') + o.toString();
    QJsonObject fields{{QStringLiteral("questionContent"), content},
                       {QStringLiteral("userAnswer"), userAnswer},
                       {QStringLiteral("correctAnswer"), q.value(QStringLiteral("answer")).toString()},
                       {QStringLiteral("analysis"), q.value(QStringLiteral("analysis")).toString()},
                       {QStringLiteral("errorType"), QStringLiteral("CONCEPT")},
                       {QStringLiteral("source"), b.bank.value(QStringLiteral("name")).toString()}};
    const QString course = courseNameOf(call, b);
    if (!course.isEmpty())
        fields.insert(QStringLiteral("courseName"), course);
    if (q.contains(QStringLiteral("knowledgePoint")))
        fields.insert(QStringLiteral("knowledgePoint"), q.value(QStringLiteral("knowledgePoint")));
    // The id, the review counters and the creation time are filled in there.
    addWrongEntry(call, fields);
}

Reply submit(Call &call)
{
    BankData &data = bankData(call);
    StoredBank *b = findBank(data, call.idParam(QStringLiteral("id")));
    const QJsonValue items = call.body().value(QStringLiteral("items"));
    // The bank is looked up first, so an unknown bank gives 404 even when items is missing too.
    if (!items.isArray())
        return Reply::error(400, u8("缺少 items"));
    int correct = 0;
    // Counts the bank's questions, not the submitted items: four right answers to a bank of six
    // give 4 of 6. Questions left out of the request lower the score but do not enter the
    // wrong-answer book.
    const int total = int(b->questions.size());
    for (const QJsonValue &v : items.toArray()) {
        const QJsonObject item = v.toObject();
        const qint64 qid = item.value(QStringLiteral("questionId")).toInteger();
        const QString userAnswer = item.value(QStringLiteral("userAnswer")).toString();
        // An item whose id is not in this bank matches nothing and counts neither as right nor as
        // wrong.
        for (const QJsonObject &q : std::as_const(b->questions)) {
            if (q.value(QStringLiteral("id")).toInteger() != qid)
                continue;
            const QJsonArray options = q.value(QStringLiteral("options")).toArray();
            // Both sides go through lettersOf with the same options, so a letter, a lower-case
            // letter and the option's own text are graded alike.
            if (lettersOf(userAnswer, options) == lettersOf(q.value(QStringLiteral("answer")).toString(), options))
                ++correct;
            else
                addWrongFromBank(call, *b, q, userAnswer);
        }
    }
    // b is still valid here: adding wrong answers changes data.wrong, not data.banks.
    QJsonObject &o = b->bank;
    o.insert(QStringLiteral("practiceCount"), o.value(QStringLiteral("practiceCount")).toInt() + 1);
    // Keeps the best pass: with 3 mastered, a pass with 2 right leaves 3 and one with 5 right
    // gives 5. The inner limit matters when the same question is sent twice, which could push
    // correct above total.
    o.insert(QStringLiteral("masteredCount"),
             std::max(o.value(QStringLiteral("masteredCount")).toInt(), std::min(correct, total)));
    return Reply::ok(QJsonObject{{QStringLiteral("total"), total}, {QStringLiteral("correct"), correct}});
}

// Adds the question as asked, without grading the answer; a request without userAnswer stores an
// empty one.
Reply wrongBook(Call &call)
{
    BankData &data = bankData(call);
    StoredBank *b = findBank(data, call.idParam(QStringLiteral("id")));
    const qint64 qid = call.idParam(QStringLiteral("questionId"));
    const QString userAnswer = optText(call.body(), QStringLiteral("userAnswer")).value_or(QString());
    for (const QJsonObject &q : std::as_const(b->questions)) {
        if (q.value(QStringLiteral("id")).toInteger() == qid) {
            addWrongFromBank(call, *b, q, userAnswer);
            return Reply::ok();
        }
    }
    return Reply::refuse(404, u8("题目不存在"));
}

// "1. 题干" starts a question, "A. …" lines are its options and "答案：B"
// its answer; a question without options becomes a judge question.
QList<QJsonObject> parseNumbered(BankData &data, const QString &text)
{
    // Accepts "1.", "1、", "1．" and both kinds of closing bracket. Only the text after the number
    // is used, so gaps or repeats in the numbering do not matter.
    static const QRegularExpression stemLine(QStringLiteral("^\\s*(\\d+)\\s*[.、．)）]\\s*(.+)$"));
    static const QRegularExpression optionLine(QStringLiteral("^\\s*([A-Ha-h])\\s*[.、．)）]\\s*(.*)$"));
    static const QRegularExpression answerLine(QStringLiteral("^\\s*(答案|正确答案|Answer)\\s*[:：]\\s*(.*)$"),
                                               QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression analysisLine(QStringLiteral("^\\s*(解析)\\s*[:：]\\s*(.*)$"));
    QList<QJsonObject> out;
    QJsonObject current;
    QStringList options;
    // Completes the open question and moves it to the result. It does nothing when none is open,
    // so it may be called at the first stem and at the end of a text without questions.
    const auto flush = [&] {
        if (current.isEmpty())
            return;
        const QString answer = current.value(QStringLiteral("answer")).toString();
        QString type = QStringLiteral("SINGLE");
        if (options.isEmpty()) {
            // The two options are filled in so that an answer written as "错误" finds its letter in
            // lettersOf when graded.
            type = QStringLiteral("JUDGE");
            options = QStringList{u8("正确"), u8("错误")};
        } else if (lettersOf(answer, QJsonArray()).size() > 1) {
            // The letters were counted without passing the options, so only the answer's own
            // letters matter: "AC" has two and makes the question MULTIPLE, "B" stays SINGLE.
            type = QStringLiteral("MULTIPLE");
        }
        current.insert(QStringLiteral("questionType"), type);
        current.insert(QStringLiteral("options"), QJsonArray::fromStringList(options));
        if (!current.contains(QStringLiteral("analysis")))
            current.insert(QStringLiteral("analysis"), QString());
        out.append(current);
        // Both are reset, or the options of this question would run on into the next.
        current = QJsonObject();
        options.clear();
    };
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        // Also takes off the carriage return that Windows line ends leave after the split.
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        // Answer, analysis and option lines count only while a question is open, so whatever
        // stands before the first numbered line is ignored.
        if (auto m = answerLine.match(line); m.hasMatch() && !current.isEmpty()) {
            current.insert(QStringLiteral("answer"), m.captured(2).trimmed());
        } else if (auto a = analysisLine.match(line); a.hasMatch() && !current.isEmpty()) {
            current.insert(QStringLiteral("analysis"), a.captured(2).trimmed());
        } else if (auto o = optionLine.match(line); o.hasMatch() && !current.isEmpty()) {
            // Labels are brought to one form: "b） text" is stored as "B. text".
            options << o.captured(1).toUpper() + QStringLiteral(". ") + o.captured(2);
        } else if (auto s = stemLine.match(line); s.hasMatch()) {
            // Must come before the assignment, which would overwrite the question still open.
            flush();
            current = QJsonObject{{QStringLiteral("id"), data.nextQuestionId++},
                                  {QStringLiteral("stem"), s.captured(2).trimmed()},
                                  {QStringLiteral("answer"), QString()}};
        } else if (!current.isEmpty()) {
            // A line that fits no pattern continues the stem on a new line.
            current.insert(QStringLiteral("stem"),
                           current.value(QStringLiteral("stem")).toString() + QLatin1Char('\n') + line);
        }
    }
    // No further stem follows the last question to close it.
    flush();
    return out;
}

Reply importBank(Call &call)
{
    BankData &data = bankData(call);
    const auto file = call.request.formPart(QStringLiteral("file"));
    // A missing part, a part that is not a file and an empty file get the same answer.
    if (!file || !file->isFile() || file->data.isEmpty())
        return Reply::error(400, u8("请选择文件"));
    const QString fileName = file->fileName;
    QString name = u8("导入题库");
    // The name is optional; a missing or blank one keeps the default.
    if (const auto field = call.request.formPart(QStringLiteral("name")); field && !field->data.trimmed().isEmpty())
        name = QString::fromUtf8(field->data).trimmed();
    // The ending of the file name alone decides how the file is treated, in either case: "A.TXT"
    // is read like "a.txt".
    const QString lower = fileName.toLower();
    QList<QJsonObject> qs;
    if (lower.endsWith(QLatin1String(".txt")) || lower.endsWith(QLatin1String(".md"))) {
        qs = parseNumbered(data, QString::fromUtf8(file->data));
        // Refused before makeBank runs, so a text without questions leaves no empty bank behind.
        if (qs.isEmpty())
            return Reply::refuse(400, u8("未识别到题目，请按「1. 题干 / A. 选项 / 答案：A」的格式整理"));
    } else if (lower.endsWith(QLatin1String(".doc")) || lower.endsWith(QLatin1String(".docx"))) {
        qs = demoQuestions(data);
    } else {
        return Reply::refuse(400, u8("仅支持 .doc / .docx / .txt / .md 文件"));
    }
    // An import skips the writing stage: it is READY at once, with progress equal to the count.
    // Text files carry the source WORD as well.
    StoredBank b =
        makeBank(data, 0, name, QStringLiteral("WORD"), QStringLiteral("READY"), int(qs.size()), int(qs.size()));
    b.questions = qs;
    // Puts the new bank at the top of the list that all returns.
    data.banks.prepend(b);
    return Reply::ok(b.bank);
}

Reply remove(Call &call)
{
    BankData &data = bankData(call);
    const qint64 id = call.idParam(QStringLiteral("id"));
    // Called only for its 404; the pointer is dropped because removeIf below works by id.
    findBank(data, id);
    data.banks.removeIf([id](const StoredBank &b) { return b.bank.value(QStringLiteral("id")).toInteger() == id; });
    return Reply::ok();
}

QJsonObject point(const char *title, const char *course, int correct, int wrong, bool mastered, bool due)
{
    // The total guards the division below. Accuracy is a whole percentage, rounded down: 3 right
    // and 2 wrong give 60, and a point never practised gives 0.
    const int total = correct + wrong;
    return QJsonObject{{QStringLiteral("title"), u8(title)},
                       {QStringLiteral("courseName"), u8(course)},
                       {QStringLiteral("correct"), correct},
                       {QStringLiteral("wrong"), wrong},
                       {QStringLiteral("accuracy"), total == 0 ? 0 : correct * 100 / total},
                       {QStringLiteral("mastered"), mastered},
                       {QStringLiteral("due"), due}};
}

// The same fixed points for every student; neither the account nor its banks are read.
Reply mastery(Call &)
{
    const QJsonArray points{
        point("导数的定义", "高等数学", 9, 1, true, false),   point("动量守恒", "大学物理", 2, 3, false, true),
        point("洛必达法则", "高等数学", 3, 2, false, false),  point("二叉树遍历", "数据结构", 5, 0, true, false),
        point("定积分的性质", "高等数学", 1, 3, false, true), point("英语长难句", "", 4, 1, false, false),
    };
    int mastered = 0;
    int due = 0;
    // Counted from the points themselves, so the totals follow when a row above changes; as it
    // stands they give 2 mastered and 2 due out of 6.
    for (const QJsonValue &p : points) {
        mastered += p.toObject().value(QStringLiteral("mastered")).toBool() ? 1 : 0;
        due += p.toObject().value(QStringLiteral("due")).toBool() ? 1 : 0;
    }
    return Reply::ok(QJsonObject{{QStringLiteral("total"), points.size()},
                                 {QStringLiteral("mastered"), mastered},
                                 {QStringLiteral("dueReview"), due},
                                 {QStringLiteral("points"), points}});
}

void setup(Router &router)
{
    router.add("GET", QStringLiteral("/question-banks/all"), Access::SignedIn, all);
    router.add("POST", QStringLiteral("/question-banks/import"), Access::SignedIn, importBank);
    router.add("GET", QStringLiteral("/question-banks/course/{courseId}"), Access::SignedIn, forCourse);
    router.add("POST", QStringLiteral("/question-banks/course/{courseId}/regenerate"), Access::SignedIn, regenerate);
    router.add("GET", QStringLiteral("/question-banks/{id}/questions"), Access::SignedIn, questions);
    router.add("POST", QStringLiteral("/question-banks/{id}/submit"), Access::SignedIn, submit);
    router.add("POST", QStringLiteral("/question-banks/{id}/questions/{questionId}/wrong-book"), Access::SignedIn,
               wrongBook);
    router.add("DELETE", QStringLiteral("/question-banks/{id}"), Access::SignedIn, remove);
    router.add("GET", QStringLiteral("/statistics/mastery"), Access::SignedIn, mastery);
}

const Area area("question-banks", setup);

} // namespace

// Handlers must reach the banks through here and not through call.me().banks, since the first call
// is what creates the demo data.
BankData &bankData(Call &call)
{
    // The wrong-answer book gets its demo entries with the banks, so that a
    // practice pass before the first look at the book does not lose them.
    const bool fresh = !call.me().banks.seeded;
    // Sets the seeded flag, which is why fresh is read beforehand. With the flag set, a nested
    // bankData call, such as the one in addWrongEntry, returns at once instead of seeding again.
    seed(call.me());
    if (fresh)
        seedWrongBook(call, call.me().banks);
    return call.me().banks;
}

// Takes the fields by value so that it can complete them. The id is always set here, even over one
// passed in, while the other defaults apply only where the caller gave no value.
qint64 addWrongEntry(Call &call, QJsonObject fields)
{
    BankData &data = bankData(call);
    const qint64 id = data.nextWrongId++;
    fields.insert(QStringLiteral("id"), id);
    if (!fields.contains(QStringLiteral("masteryLevel")))
        fields.insert(QStringLiteral("masteryLevel"), 0);
    if (!fields.contains(QStringLiteral("reviewCount")))
        fields.insert(QStringLiteral("reviewCount"), 0);
    if (!fields.contains(QStringLiteral("createdAt")))
        fields.insert(QStringLiteral("createdAt"), call.store.now().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
    // Newest first; the entry is complete by now, since the list stores a copy.
    data.wrong.prepend(fields);
    return id;
}

} // namespace bm::standin
