/*
 * Decodes AI-written plan text into days and tasks, and cuts raw text into pieces for display.
 * parse() takes off the fence with unfence(), decodes the JSON and walks "dailyTasks" and each
 * day's "tasks", reading the leaf values with planTextForm so that a number in a text's place does
 * not fail the plan. A wrong list shape travels as a ShapeError that parse() catches, so the
 * result is a complete plan or none. rawPieces() is independent of the parser and takes any text.
 */
#include "models/plan_content.h"

#include "utils/json_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>

namespace bm {

std::optional<QString> planTextForm(const QJsonValue &value)
{
    // QJsonObject::value() gives Undefined for an absent key, so absent and null both become none
    // here, while an empty text remains a value.
    if (value.isNull() || value.isUndefined())
        return std::nullopt;
    if (value.isString())
        return value.toString();
    return QString::fromUtf8(jsonValueText(value));
}

int PlanContent::taskCount() const
{
    int count = 0;
    for (const PlanDay &day : days)
        count += int(day.tasks.size());
    return count;
}

QString PlanContentParser::unfence(QStringView text)
{
    QString out = text.trimmed().toString();
    if (!out.startsWith(QLatin1String("```")))
        return out;
    static const QRegularExpression labelled(QStringLiteral("```json\\s*"),
                                             QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression bare(QStringLiteral("```\\s*"), QRegularExpression::UseUnicodePropertiesOption);
    // The labelled fence must go first: the bare pattern also matches the backquotes of "```json"
    // and would leave "json" in front of the object, which then fails to decode.
    out.remove(labelled);
    out.remove(bare);
    return out;
}

namespace {

// A list of objects, or none when the value is null or missing; throws on
// any other shape.
struct ShapeError { };

std::optional<QJsonArray> optObjectList(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (value.isNull() || value.isUndefined())
        return std::nullopt;
    if (!value.isArray())
        throw ShapeError{};
    const QJsonArray list = value.toArray();
    // Every element is checked before the list is returned, so callers may use toObject() on each
    // one; on a non-object it would silently give an empty object.
    for (const QJsonValue &element : list) {
        if (!element.isObject())
            throw ShapeError{};
    }
    return list;
}

PlanTaskLine readTask(const QJsonObject &task)
{
    PlanTaskLine line;
    line.title = planTextForm(task.value(QLatin1String("title"))).value_or(QString());
    line.courseName = planTextForm(task.value(QLatin1String("courseName")));
    line.estimatedMinutes = planTextForm(task.value(QLatin1String("estimatedMinutes")));
    line.priority = planTextForm(task.value(QLatin1String("priority")));
    return line;
}

} // namespace

std::optional<PlanContent> PlanContentParser::parse(QStringView text)
{
    const QString body = unfence(text);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject root = document.object();
    PlanContent content;
    content.summary = planTextForm(root.value(QLatin1String("summary"))).value_or(QString());
    try {
        const std::optional<QJsonArray> days = optObjectList(root, QStringLiteral("dailyTasks"));
        if (days) {
            content.days.reserve(days->size());
            for (const QJsonValue &dayValue : *days) {
                const QJsonObject day = dayValue.toObject();
                PlanDay out;
                out.date = planTextForm(day.value(QLatin1String("date")));
                // A day without "tasks" is still added, with an empty task list.
                if (const std::optional<QJsonArray> tasks = optObjectList(day, QStringLiteral("tasks"))) {
                    out.tasks.reserve(tasks->size());
                    for (const QJsonValue &task : *tasks)
                        out.tasks.append(readTask(task.toObject()));
                }
                content.days.append(std::move(out));
            }
        }
    } catch (const ShapeError &) {
        // One misshapen element drops the whole plan, including the days already read.
        return std::nullopt;
    }
    return content;
}

QStringList PlanContentParser::rawPieces(const QString &text, qsizetype pieceChars)
{
    // With a limit of 1, stepping back from a surrogate pair would put the end at the start, and
    // the loop would never advance.
    pieceChars = std::max<qsizetype>(pieceChars, 2);
    if (text.size() <= pieceChars)
        return {text};
    QStringList pieces;
    qsizetype start = 0;
    while (start < text.size()) {
        if (text.size() - start <= pieceChars) {
            pieces.append(text.mid(start));
            break;
        }
        // The last break that keeps the piece within the limit.
        const qsizetype lineEnd = text.lastIndexOf(u'\n', start + pieceChars);
        // The backward search may find a break before this piece, or -1; both mean the current
        // line is longer than the limit. With a limit of 4, "ab\ncdefgh" gives "ab" at its break,
        // then "cdef" by length, then "gh". A break right at the start gives an empty piece, which
        // keeps the blank line.
        if (lineEnd >= start) {
            pieces.append(text.mid(start, lineEnd - start));
            start = lineEnd + 1;
            if (start == text.size())
                pieces.append(QString()); // the text ends with a break: an empty last line
            continue;
        }
        qsizetype end = start + pieceChars;
        // Reading the character at the end index is within bounds, because the check at the top of
        // the loop left more than pieceChars characters.
        if (text.at(end - 1).isHighSurrogate() && text.at(end).isLowSurrogate())
            --end;
        pieces.append(text.mid(start, end - start));
        start = end;
    }
    return pieces;
}

} // namespace bm

#include "moc_plan_content.cpp"
