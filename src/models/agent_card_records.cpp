/*
 * Turns loosely typed JSON payloads into flat card records whose labels, titles and fallback texts
 * are already filled in. A variant is unwrapped to a JSON object first; the payload's type string
 * then picks the view, and exam and confirmation payloads go on to readers of their own. Fields
 * that are absent or of the wrong kind become defaults or empty text instead of errors, so a
 * partial payload still gives a card. Nothing is shared between calls: each card depends on its
 * input, apart from date texts without an offset, which follow the local time zone.
 */
#include "models/agent_card_records.h"

#include <QDateTime>
#include <QJsonArray>
#include <QLocale>

#include <cmath>
#include <limits>

namespace bm {

namespace agent_card_text {

// Null, undefined, lists and objects all give an empty string, so callers can join the result into
// a label without checking the type first.
QString scalar(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        const double d = value.toDouble();
        // Whole numbers print without a fraction or exponent: 85.0 gives "85". Below 9.0e15 a
        // double still holds every integer exactly (the limit is 2^53, about 9.007e15), and the
        // cast to qint64 cannot overflow.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15)
            return QString::number(qint64(d));
        // The shortest digits that read back as the same double, so 87.5 stays "87.5".
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return {};
    }
}

// The match is exact and case-sensitive; an empty or unknown scope gets the last label.
QString examScopeLabel(const QString &scope)
{
    if (scope == u"REVIEW")
        return QStringLiteral("复盘卷");
    if (scope == u"WEEK")
        return QStringLiteral("小阶段复习");
    if (scope == u"SUBJECT")
        return QStringLiteral("整科复习");
    return QStringLiteral("今晚考察");
}

// Only the exact upper-case codes are told apart; an empty or unknown priority gets the middle
// label.
QString priorityLabel(const QString &priority)
{
    if (priority == u"HIGH")
        return QStringLiteral("优先");
    if (priority == u"LOW")
        return QStringLiteral("轻松");
    return QStringLiteral("常规");
}

// Replaces, one for one, the punctuation that Windows forbids in file names; slashes would also
// split the name into folders. "A/B: C" becomes "A_B_ C.pptx".
QString deckFileName(const QString &title)
{
    QString name = title;
    for (QChar &c : name) {
        switch (c.unicode()) {
        case '\\':
        case '/':
        case ':':
        case '*':
        case '?':
        case '"':
        case '<':
        case '>':
        case '|':
            c = QLatin1Char('_');
            break;
        default:
            break;
        }
    }
    return name + QStringLiteral(".pptx");
}

// Shown in the machine's local time zone, down to the millisecond.
QString expiryText(qint64 epochMs)
{
    return QDateTime::fromMSecsSinceEpoch(epochMs).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

} // namespace agent_card_text

namespace {

using agent_card_text::scalar;

// Tells a missing or null field from one that holds 0, false or "", which all count as present.
bool present(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    return !v.isUndefined() && !v.isNull();
}

// A number truncated to an integer; none for anything else.
std::optional<qint64> intOf(const QJsonValue &v)
{
    // Numeric strings such as "5" are not converted; a caller that accepts them has to parse them
    // itself.
    if (!v.isDouble())
        return std::nullopt;
    // Truncation goes towards zero: 3.9 gives 3 and -3.9 gives -3.
    const double d = std::trunc(v.toDouble());
    // Casting a double outside the qint64 range (about 9.22e18) is undefined behaviour, so larger
    // values are refused before the cast.
    if (!std::isfinite(d) || std::fabs(d) > 9.0e18)
        return std::nullopt;
    return qint64(d);
}

// The fallback stands in only for a missing or null field. A present empty string stays empty, and
// a present list or object also reads as empty text.
QString textOr(const QJsonObject &o, const QString &key, const QString &fallback)
{
    return present(o, key) ? scalar(o.value(key)) : fallback;
}

QJsonArray listOf(const QJsonObject &o, const QString &key)
{
    return o.value(key).toArray(); // anything but a list counts as empty
}

AgentCardRow itemRow(QString category, QString title, QString body)
{
    return AgentCardRow{std::move(category), std::move(title), std::move(body)};
}

// Builds the title from the exam's state, then one record per question. Results are joined to
// questions by their "index" field, not by their position in the list.
void readExam(const QJsonObject &o, AgentCard &card)
{
    card.examId = intOf(o.value(QStringLiteral("examId")));
    // Without a numeric examId the key is just "exam-".
    card.key = QStringLiteral("exam-") + (card.examId ? QString::number(*card.examId) : QString());
    // Any status other than exactly "graded" makes an ungraded card: the title shows scope and
    // question count, and the results are not looked at.
    card.graded = scalar(o.value(QStringLiteral("status"))) == u"graded";
    const QJsonArray questions = listOf(o, QStringLiteral("questions"));
    card.questionCount = int(questions.size());
    if (card.graded) {
        // A score of 85 with 17 of 20 correct gives "得分 85 · 对 17/20".
        card.title = QStringLiteral("得分 ") + textOr(o, QStringLiteral("score"), QStringLiteral("0"))
            + QStringLiteral(" · 对 ") + textOr(o, QStringLiteral("correct"), QStringLiteral("0")) + QLatin1Char('/')
            + textOr(o, QStringLiteral("total"), QStringLiteral("0"));
    } else {
        card.title = agent_card_text::examScopeLabel(scalar(o.value(QStringLiteral("scope")))) + QStringLiteral(" · ")
            + QString::number(questions.size()) + QStringLiteral(" 题");
    }
    const QJsonArray results = listOf(o, QStringLiteral("results"));
    for (const QJsonValue &qv : questions) {
        if (!qv.isObject())
            continue;
        const QJsonObject q = qv.toObject();
        AgentExamQuestion question;
        question.index = int(intOf(q.value(QStringLiteral("index"))).value_or(0));
        // Indexes count from 0 but are shown from 1, so index 4 reads "5. ". Widening to qint64
        // before adding keeps the largest int from overflowing.
        question.stem = QString::number(qint64(question.index) + 1) + QStringLiteral(". ")
            + textOr(q, QStringLiteral("stem"), QString());
        const QJsonArray options = listOf(q, QStringLiteral("options"));
        // Options are lettered from A (65); after Z at i = 25 the letters start again at A.
        for (int i = 0; i < options.size(); ++i)
            question.options.append(QChar(char16_t(65 + (i % 26))) + QStringLiteral(". ") + scalar(options.at(i)));
        if (card.graded) {
            for (const QJsonValue &rv : results) {
                const QJsonObject r = rv.toObject();
                // Both sides are compared as optionals, so a result without a numeric index is
                // nullopt and matches no question, not even question 0. Reading r before the type
                // check is harmless, since a non-object converts to an empty object.
                if (!rv.isObject() || intOf(r.value(QStringLiteral("index"))) != std::optional<qint64>(question.index))
                    continue;
                question.hasResult = true;
                // -1 marks an answer or choice that is missing or not a number, which keeps it
                // distinct from 0.
                question.answer = int(intOf(r.value(QStringLiteral("answer"))).value_or(-1));
                question.choice = int(intOf(r.value(QStringLiteral("choice"))).value_or(-1));
                // Only a JSON true counts; the number 1 or the string "true" reads as false.
                question.correct = r.value(QStringLiteral("correct")).toBool(false);
                question.resultLine = (question.correct ? QStringLiteral("答对了") : QStringLiteral("答错了"))
                    + QStringLiteral(" · ") + textOr(r, QStringLiteral("why"), QString());
                // The first matching result wins when an index occurs twice.
                break;
            }
        }
        card.questions.append(question);
    }
}

// Status and expiry are read before the preview, so a card without a usable preview still has both
// and simply gets no rows.
void readConfirmation(const QJsonObject &o, AgentCard &card)
{
    card.actionId = intOf(o.value(QStringLiteral("actionId")));
    card.key = QStringLiteral("confirmation-") + (card.actionId ? QString::number(*card.actionId) : QString());
    card.status = textOr(o, QStringLiteral("status"), QStringLiteral("PENDING"));
    // A missing status was already read as PENDING above. A status outside the three known ones is
    // shown as it came.
    if (card.status == u"PENDING")
        card.title = QStringLiteral("操作待确认");
    else if (card.status == u"CONFIRMED")
        card.title = QStringLiteral("已确认");
    else if (card.status == u"REJECTED")
        card.title = QStringLiteral("已取消");
    else
        card.title = card.status;

    // Epoch milliseconds take precedence over the ISO text. A text without an offset is read as
    // local time, and one that does not parse sets no expiry.
    if (const std::optional<qint64> ms = intOf(o.value(QStringLiteral("expiresAtEpochMillis")))) {
        card.expiresAtMs = ms;
    } else if (o.value(QStringLiteral("expiresAt")).isString()) {
        const QDateTime at = QDateTime::fromString(o.value(QStringLiteral("expiresAt")).toString(), Qt::ISODateWithMs);
        if (at.isValid())
            card.expiresAtMs = at.toMSecsSinceEpoch();
    }

    const QJsonValue previewValue = o.value(QStringLiteral("preview"));
    if (!previewValue.isObject())
        return;
    const QJsonObject p = previewValue.toObject();
    // Rows keep the order of the calls below. Blank values are dropped, so a plain field can be
    // passed without checking that it exists.
    auto add = [&](const QString &label, const QString &value) {
        const QString v = value.trimmed();
        if (!v.isEmpty())
            card.rows.append(itemRow(label, v, QString()));
    };
    add(QStringLiteral("操作"), scalar(p.value(QStringLiteral("summary"))));
    // plannedDate hides date as soon as it is present: if it is an empty string, the row is
    // dropped and date is not tried.
    add(QStringLiteral("日期"),
        present(p, QStringLiteral("plannedDate")) ? scalar(p.value(QStringLiteral("plannedDate")))
                                                  : scalar(p.value(QStringLiteral("date"))));
    // The presence check is needed because the arrow makes the text non-blank, so add would keep
    // the row even without a new date. The minutes row below has its check for the same reason.
    if (present(p, QStringLiteral("newPlannedDate")))
        add(QStringLiteral("改期"),
            textOr(p, QStringLiteral("currentPlannedDate"), QStringLiteral("未安排")) + QStringLiteral(" → ")
                + scalar(p.value(QStringLiteral("newPlannedDate"))));
    add(QStringLiteral("科目"), scalar(p.value(QStringLiteral("subject"))));
    if (present(p, QStringLiteral("estimatedMinutes")))
        add(QStringLiteral("时长"), scalar(p.value(QStringLiteral("estimatedMinutes"))) + QStringLiteral(" 分钟"));
    add(QStringLiteral("说明"), scalar(p.value(QStringLiteral("description"))));
    if (p.value(QStringLiteral("tasks")).isArray()) {
        for (const QJsonValue &tv : p.value(QStringLiteral("tasks")).toArray()) {
            if (!tv.isObject())
                continue;
            const QJsonObject t = tv.toObject();
            // estimatedMinutes is preferred, then minutes, then "0". The unit keeps the text from
            // being blank, so every task object gets a row.
            QString minutes = QStringLiteral("0");
            if (present(t, QStringLiteral("estimatedMinutes")))
                minutes = scalar(t.value(QStringLiteral("estimatedMinutes")));
            else if (present(t, QStringLiteral("minutes")))
                minutes = scalar(t.value(QStringLiteral("minutes")));
            add(QStringLiteral("任务"),
                textOr(t, QStringLiteral("title"), QString()) + QStringLiteral(" · ") + minutes
                    + QStringLiteral(" 分钟"));
        }
    }
}

} // namespace

// Copies each row into a QVariant, the form in which QML can take a list of value types. Every
// call builds a new list, and changing it does not touch the card.
QVariantList AgentCard::rowList() const
{
    QVariantList out;
    out.reserve(rows.size());
    for (const AgentCardRow &row : rows)
        out.append(QVariant::fromValue(row));
    return out;
}

QVariantList AgentCard::questionList() const
{
    QVariantList out;
    out.reserve(questions.size());
    for (const AgentExamQuestion &q : questions)
        out.append(QVariant::fromValue(q));
    return out;
}

// With score 85, correct 17 and total 20 this reads "判分完成：85 分，对 17/20".
QString ExamGrading::toastText() const
{
    return QStringLiteral("判分完成：") + score + QStringLiteral(" 分，对 ") + correct + QLatin1Char('/') + total;
}

// The fallbacks are the defaults of a fresh record. A payload that is not an object converts to an
// empty one, so it gives those defaults unchanged.
ExamGrading ExamGrading::fromJson(const QJsonValue &json)
{
    ExamGrading grading;
    const QJsonObject o = json.toObject();
    grading.score = textOr(o, QStringLiteral("score"), grading.score);
    grading.correct = textOr(o, QStringLiteral("correct"), grading.correct);
    grading.total = textOr(o, QStringLiteral("total"), grading.total);
    return grading;
}

// Only a QJsonObject or a QVariantMap is accepted, by exact type id; any other variant gives a
// default card.
AgentCard AgentCard::fromVariant(const QVariant &map)
{
    if (map.typeId() == QMetaType::QJsonObject)
        return fromJson(map.toJsonObject());
    if (map.typeId() == QMetaType::QVariantMap)
        return fromJson(QJsonObject::fromVariantMap(map.toMap()));
    return {};
}

AgentCard AgentCard::fromJson(const QJsonValue &json)
{
    AgentCard card;
    if (!json.isObject())
        return card;
    const QJsonObject o = json.toObject();
    card.type = o.value(QStringLiteral("type")).isString() ? o.value(QStringLiteral("type")).toString() : QString();
    // A reference into the card itself: card.type must not be reassigned below, or the later
    // comparisons would test the new value.
    const QString &t = card.type;

    // Both types share one layout, a counted title and three-part rows, and differ only in field
    // names and wording.
    if (t == u"study_atoms" || t == u"knowledge_sources") {
        const bool atoms = t == u"study_atoms";
        card.view = atoms ? QStringLiteral("atoms") : QStringLiteral("sources");
        const QJsonArray list = listOf(o, atoms ? QStringLiteral("atoms") : QStringLiteral("sources"));
        // The count is that of the list as received, while the loop below skips entries that are
        // not objects.
        card.title = atoms ? QStringLiteral("收录 ") + QString::number(list.size()) + QStringLiteral(" 个知识点")
                           : QStringLiteral("引用 ") + QString::number(list.size()) + QStringLiteral(" 条资料");
        for (const QJsonValue &v : list) {
            if (!v.isObject())
                continue;
            const QJsonObject e = v.toObject();
            if (atoms) {
                card.rows.append(itemRow(textOr(e, QStringLiteral("subject"), {}) + QStringLiteral(" · ")
                                             + textOr(e, QStringLiteral("chapter"), {}),
                                         textOr(e, QStringLiteral("title"), {}),
                                         textOr(e, QStringLiteral("plain"), {})));
            } else {
                card.rows.append(itemRow(textOr(e, QStringLiteral("categoryLabel"), {}),
                                         textOr(e, QStringLiteral("title"), {}),
                                         textOr(e, QStringLiteral("snippet"), {})));
            }
        }
    } else if (t == u"study_exam") {
        card.view = QStringLiteral("exam");
        readExam(o, card);
    } else if (t == u"ppt") {
        card.view = QStringLiteral("ppt");
        card.pptId = intOf(o.value(QStringLiteral("pptId")));
        // The same title field has two fallbacks: without it the card reads "PPT" and fileTitle
        // gets "演示文稿".
        card.title = textOr(o, QStringLiteral("title"), QStringLiteral("PPT"));
        card.fileTitle = textOr(o, QStringLiteral("title"), QStringLiteral("演示文稿"));
        const QString subtitle = textOr(o, QStringLiteral("subtitle"), QString());
        // The separator appears only after a non-empty subtitle: "力学" with 12 slides gives "力学 · 共
        // 12 页", and no subtitle gives "共 12 页".
        card.line = subtitle + (subtitle.isEmpty() ? QString() : QStringLiteral(" · ")) + QStringLiteral("共 ")
            + textOr(o, QStringLiteral("slideCount"), QStringLiteral("0")) + QStringLiteral(" 页");
    } else if (t == u"study_weekly") {
        card.view = QStringLiteral("weekly");
        // Trimmed before the test so that a blank title gets the default too; textOr alone
        // replaces only a missing or null one.
        card.title = textOr(o, QStringLiteral("title"), QString()).trimmed();
        if (card.title.isEmpty())
            card.title = QStringLiteral("上周学习周报已送达");
        card.actionLabel = QStringLiteral("查看周报");
        card.line = textOr(o, QStringLiteral("weekStart"), QString()) + QStringLiteral(" 起的一周");
    } else if (t == u"study_review_lead") {
        card.view = QStringLiteral("reviewLead");
        card.title =
            textOr(o, QStringLiteral("dueCount"), QStringLiteral("0")) + QStringLiteral(" 个知识点到期该复习了");
        card.actionLabel = QStringLiteral("开始复盘");
    } else if (t == u"today_tasks") {
        card.view = QStringLiteral("todayTasks");
        const QJsonArray tasks = listOf(o, QStringLiteral("tasks"));
        qint64 total = 0;
        for (const QJsonValue &v : tasks) {
            if (!v.isObject())
                continue;
            const QJsonObject e = v.toObject();
            // The sum truncates each entry while the row shows the value as sent: tasks of 12.5
            // and 20 minutes total 32, and the first row reads "12.5 分钟".
            total += intOf(e.value(QStringLiteral("minutes"))).value_or(0);
            card.rows.append(
                itemRow(agent_card_text::priorityLabel(scalar(e.value(QStringLiteral("priority")))),
                        textOr(e, QStringLiteral("title"), {}),
                        textOr(e, QStringLiteral("minutes"), QStringLiteral("0")) + QStringLiteral(" 分钟")));
        }
        card.title = QStringLiteral("今日任务已排好 · ") + QString::number(tasks.size()) + QStringLiteral(" 项 / 约 ")
            + QString::number(total) + QStringLiteral(" 分钟");
        card.footer = QStringLiteral("去首页「今日任务」就能完成打卡");
    } else if (t == u"study_plan") {
        card.view = QStringLiteral("studyPlan");
        const QJsonArray phases = listOf(o, QStringLiteral("phases"));
        // The number of phases stands in until a usable "weeks" is found, either as a number or as
        // numeric text.
        qint64 weeks = phases.size();
        const QJsonValue weeksValue = o.value(QStringLiteral("weeks"));
        if (const std::optional<qint64> w = intOf(weeksValue))
            weeks = *w;
        else if (weeksValue.isString()) {
            bool ok = false;
            const double d = weeksValue.toString().trimmed().toDouble(&ok);
            if (ok && std::isfinite(d) && std::fabs(d) < 9.0e15)
                weeks = qint64(std::trunc(d));
        }
        card.title = textOr(o, QStringLiteral("title"), QStringLiteral("学习计划")) + QStringLiteral(" · ")
            + QString::number(weeks) + QStringLiteral(" 周");
        card.actionLabel = QStringLiteral("去看计划");
        for (const QJsonValue &v : phases) {
            if (!v.isObject())
                continue;
            const QJsonObject e = v.toObject();
            card.rows.append(
                itemRow(QStringLiteral("第") + textOr(e, QStringLiteral("week"), {}) + QStringLiteral("周"),
                        textOr(e, QStringLiteral("focus"), {}), QString()));
        }
        card.line = textOr(o, QStringLiteral("dailyMinutes"), QStringLiteral("0")) + QStringLiteral(" 分钟/天 · ")
            + textOr(o, QStringLiteral("startDate"), {}) + QStringLiteral(" ~ ")
            + textOr(o, QStringLiteral("endDate"), {});
    } else if (t == u"agent_confirmation") {
        card.view = QStringLiteral("confirmation");
        readConfirmation(o, card);
    }
    // An unknown type matches no branch and comes back with only its type filled in.
    return card;
}

} // namespace bm

#include "moc_agent_card_records.cpp"
