/*
 * Turns the `data` of chapter answers into plain records. Each reader views its input as an
 * object, and Qt gives an empty object for a value of another kind, so such input ends as an empty
 * list or default fields. Scalars pass through jsonTextForm, integer or optInteger, which fall
 * back instead of throwing. ParseError comes from element alone, and the grading reader avoids it
 * by skipping bad entries.
 */
#include "models/course_chapters.h"

#include "utils/json_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace bm {

namespace {

QString text(const QJsonObject &o, const char *key)
{
    // An absent key gives an undefined value, which jsonTextForm turns into empty text, so absent,
    // null and "" look the same to callers.
    return jsonTextForm(o.value(QLatin1String(key)));
}

// A number's integer part, within a range no screen text overflows on;
// anything that is not a number gives `fallback`.
qint64 integer(const QJsonValue &v, qint64 fallback)
{
    if (!v.isDouble())
        return fallback;
    const double d = v.toDouble();
    // Has to come before the clamp: NaN would pass through it, and casting NaN to qint64 is
    // undefined.
    if (!std::isfinite(d))
        return fallback;
    constexpr double limit = 1e15;
    // 2.9 gives 2, -2.9 gives -2, and 1e20 is held at 1e15, which fits qint64 and is still exact
    // as a double.
    return qint64(std::trunc(std::clamp(d, -limit, limit)));
}

std::optional<qint64> optInteger(const QJsonValue &v)
{
    // Tested here as well as in integer, so that a value that is not a number stays unset instead
    // of becoming 0.
    if (!v.isDouble())
        return std::nullopt;
    return integer(v, 0);
}

QJsonArray listOf(const QJsonValue &data, const char *key)
{
    // Both conversions give an empty result on a type mismatch, so a missing or malformed list
    // means no loop passes, not an error.
    return data.toObject().value(QLatin1String(key)).toArray();
}

QJsonObject element(const QJsonValue &v, const char *what)
{
    if (!v.isObject())
        throw ParseError(std::string(what) + ": an element is not an object");
    return v.toObject();
}

} // namespace

QString jsonTextForm(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        const double d = value.toDouble();
        // The size limit keeps the cast within qint64. 3.0 prints as "3", while 2.5 fails the
        // whole-number test and takes the shortest text that reads back as the same double.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return QString();
}

QStringList MaterialChapter::lines() const
{
    QStringList out;
    // The pieces are views into `content`, and toString copies those that are kept. Trimming also
    // removes the "\r" of a "\r\n" ending: "a\r\n\n b" gives "a" and "b".
    for (const QStringView piece : QStringView(content).split(QLatin1Char('\n'))) {
        const QStringView line = piece.trimmed();
        if (!line.isEmpty())
            out.append(line.toString());
    }
    return out;
}

QList<MaterialChapter> MaterialChapter::listFromContent(const QJsonValue &data)
{
    QList<MaterialChapter> out;
    for (const QJsonValue &v : listOf(data, "chapters")) {
        const QJsonObject o = element(v, "MaterialChapter");
        MaterialChapter c;
        c.title = text(o, "title");
        c.content = text(o, "content");
        const QJsonValue points = o.value(QLatin1String("points"));
        // A `points` value that is not a list adds nothing; a null point is kept as an empty text.
        for (const QJsonValue &p : points.toArray())
            c.points.append(jsonTextForm(p));
        out.append(c);
    }
    return out;
}

bool ChapterPracticeOverview::anyGenerating() const
{
    return std::any_of(chapters.cbegin(), chapters.cend(), [](const PracticeChapter &c) { return c.isGenerating(); });
}

bool ChapterPracticeOverview::anyToGenerate() const
{
    return std::any_of(chapters.cbegin(), chapters.cend(),
                       [](const PracticeChapter &c) { return c.isNone() || c.isFailed(); });
}

ChapterPracticeOverview ChapterPracticeOverview::fromJson(const QJsonValue &data)
{
    ChapterPracticeOverview out;
    const QJsonObject o = data.toObject();
    for (const QJsonValue &v : o.value(QLatin1String("chapters")).toArray()) {
        const QJsonObject c = element(v, "PracticeChapter");
        PracticeChapter chapter;
        chapter.chapterIndex = integer(c.value(QLatin1String("chapterIndex")), 0);
        chapter.title = text(c, "title");
        const QJsonValue status = c.value(QLatin1String("status"));
        // An absent or null status must keep "NONE". Its text form would be empty, which matches
        // none of the status tests, and anyToGenerate would then miss the chapter.
        if (!status.isNull() && !status.isUndefined())
            chapter.status = jsonTextForm(status);
        chapter.done = c.value(QLatin1String("done")).toBool(false);
        chapter.correctCount = optInteger(c.value(QLatin1String("correctCount")));
        chapter.totalQuestions = optInteger(c.value(QLatin1String("totalQuestions")));
        chapter.questionCount = integer(c.value(QLatin1String("questionCount")), 12);
        out.chapters.append(chapter);
    }
    // integer can return values up to 1e15, beyond the range of int, so the clamp has to precede
    // the cast. 63.9 becomes 63.
    out.percent = int(std::clamp<qint64>(integer(o.value(QLatin1String("percent")), 0), -1000000, 1000000));
    out.materialReady = o.value(QLatin1String("materialStatus")).toString() == QLatin1String("READY");
    return out;
}

QList<ChapterQuestion> ChapterQuestion::listFromJson(const QJsonValue &data)
{
    QList<ChapterQuestion> out;
    for (const QJsonValue &v : listOf(data, "questions")) {
        const QJsonObject o = element(v, "ChapterQuestion");
        ChapterQuestion q;
        q.stem = text(o, "stem");
        for (const QJsonValue &option : o.value(QLatin1String("options")).toArray())
            q.options.append(jsonTextForm(option));
        out.append(q);
    }
    return out;
}

int ChapterGrading::percentage() const
{
    if (totalCount == 0)
        return 0;
    // Computed in double, so multiplying by 100 cannot overflow: 7 of 12 is 58.33 and gives 58, 1
    // of 8 is 12.5 and gives 13. The clamp below keeps the cast within int.
    const double ratio = double(correctCount) * 100.0 / double(totalCount);
    return int(std::clamp(std::round(ratio), -1e9, 1e9));
}

ChapterGrading ChapterGrading::fromJson(const QJsonValue &data)
{
    ChapterGrading out;
    const QJsonObject o = data.toObject();
    out.correctCount = integer(o.value(QLatin1String("correctCount")), 0);
    out.totalCount = integer(o.value(QLatin1String("totalCount")), 12);
    for (const QJsonValue &v : o.value(QLatin1String("wrong")).toArray()) {
        // One malformed entry costs only itself; the score and the other wrong answers are still
        // read.
        if (!v.isObject())
            continue;
        const QJsonObject w = v.toObject();
        ChapterWrongAnswer answer;
        answer.stem = text(w, "stem");
        const QJsonValue yours = w.value(QLatin1String("yourAnswer"));
        // Null stays unset, which keeps "no answer" apart from an answer whose text is empty.
        if (!yours.isNull() && !yours.isUndefined())
            answer.yourAnswer = jsonTextForm(yours);
        const QJsonValue right = w.value(QLatin1String("correctAnswer"));
        if (!right.isNull() && !right.isUndefined())
            answer.correctAnswer = jsonTextForm(right);
        answer.analysis = text(w, "analysis");
        out.wrong.append(answer);
    }
    const QJsonValue percent = o.value(QLatin1String("coursePercent"));
    if (percent.isDouble() && std::isfinite(percent.toDouble()))
        out.coursePercent = percent.toDouble();
    return out;
}

} // namespace bm
