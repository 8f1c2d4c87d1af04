/*
 * Builds the course records from JSON and derives the chapter texts shown with them. Each fromJson
 * first checks that the value has the outer kind it needs and throws ParseError if not; past that
 * point the helpers replace an unusable key by a default or by none. The helpers differ in what
 * they accept: the text ones take any value but null, wholeNumber takes JSON numbers, and onlyTrue
 * takes nothing but a JSON true.
 */
#include "models/cet_records.h"

#include "models/record_json.h"
#include "utils/json_reader.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

using namespace Qt::StringLiterals;

namespace bm {

namespace {

QJsonObject objectOf(const QJsonValue &json, const char *record)
{
    if (!json.isObject())
        throw ParseError(std::string(record) + ": not an object");
    return json.toObject();
}

// A value's text form: a text as it is, 3 as "3", true as "true".
QString textForm(const QJsonValue &v)
{
    return v.isString() ? v.toString() : QString::fromUtf8(jsonValueText(v));
}

std::optional<QString> presentText(const QJsonObject &o, const QString &key)
{
    // A missing key and an explicit null both count as absent here, while an empty text counts as
    // present.
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    return textForm(v);
}

QString textOr(const QJsonObject &o, const QString &key, const QString &fallback)
{
    return presentText(o, key).value_or(fallback);
}

// Any number, truncated toward zero and kept within 64 bits.
std::optional<qint64> wholeNumber(const QJsonValue &v)
{
    if (!v.isDouble())
        return std::nullopt;
    const double d = std::trunc(v.toDouble());
    // Must come before the clamp: NaN fails every comparison, so std::clamp would hand it through,
    // and converting it to an integer is undefined.
    if (std::isnan(d))
        return std::nullopt;
    constexpr double lo = double(std::numeric_limits<qint64>::min());
    // The largest qint64 itself has no exact double and would round up to 2^63, which no longer
    // fits. With this bound 1e30 becomes 9223372036854774784 instead of overflowing the
    // conversion.
    constexpr double hi = 9223372036854774784.0; // the largest double below 2^63
    return qint64(std::clamp(d, lo, hi));
}

bool onlyTrue(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    return v.isBool() && v.toBool();
}

} // namespace

QVariantList CetWordList::wordMaps(const QJsonValue &json)
{
    QVariantList out;
    if (!json.isArray())
        return out;
    const QJsonArray list = json.toArray();
    for (const QJsonValue &v : list) {
        if (v.isObject())
            out.append(QVariant(v.toObject().toVariantMap()));
    }
    return out;
}

CetWordList CetWordList::fromJson(const QJsonValue &json)
{
    // Checked before wordMaps runs, since that turns a wrong kind into an empty list and the error
    // would go unnoticed.
    if (!json.isArray())
        throw ParseError("CetWordList: not a list");
    return {wordMaps(json)};
}

double CetMainChapter::progress() const
{
    // Keeps the division below from dividing by zero.
    if (itemCount <= 0)
        return 0;
    // The server's counts need not agree: 15 done of 12 gives 1.0, and a negative doneCount gives
    // 0.
    return std::clamp(double(doneCount) / double(itemCount), 0.0, 1.0);
}

QString CetMainChapter::progressText() const
{
    if (complete())
        return QStringLiteral("已全部完成");
    // A chapter without items is not complete(), so it reads "0 / 0" and its unit. The unit goes
    // in last, so a "%1" inside the server's text is not taken for a place marker.
    return QStringLiteral("%1 / %2 %3").arg(doneCount).arg(itemCount).arg(unitLabel);
}

QString CetMainChapter::actionText() const
{
    return doneCount < 1 ? QStringLiteral("开始") : QStringLiteral("继续");
}

CetMainChapter CetMainChapter::fromJson(const QJsonValue &json)
{
    const QJsonObject o = objectOf(json, "CetMainChapter");
    CetMainChapter c;
    c.key = textOr(o, u"key"_s, QString());
    c.name = textOr(o, u"name"_s, QString());
    c.itemCount = wholeNumber(o.value(u"itemCount"_s)).value_or(0);
    c.doneCount = wholeNumber(o.value(u"doneCount"_s)).value_or(0);
    c.unitLabel = textOr(o, u"unitLabel"_s, QStringLiteral("讲"));
    return c;
}

QList<CetMainChapter> CetMainChapter::listFromJson(const QJsonValue &json)
{
    return lenientObjectList<CetMainChapter>(json);
}

CetSubChapter CetSubChapter::fromJson(const QJsonValue &json)
{
    const QJsonObject o = objectOf(json, "CetSubChapter");
    CetSubChapter s;
    // Left empty rather than set to 0 when there is no number, because openable() depends on that
    // difference; lessonId() alone returns 0 in both cases.
    s.id = wholeNumber(o.value(u"id"_s));
    s.sortOrder = wholeNumber(o.value(u"sortOrder"_s)).value_or(0);
    s.title = textOr(o, u"title"_s, QString());
    s.done = onlyTrue(o, u"done"_s);
    return s;
}

QList<CetSubChapter> CetSubChapter::listFromJson(const QJsonValue &json)
{
    return lenientObjectList<CetSubChapter>(json);
}

CetLesson CetLesson::fromJson(const QJsonValue &json)
{
    const QJsonObject o = objectOf(json, "CetLesson");
    CetLesson l;
    l.title = textOr(o, u"title"_s, QString());
    l.category = textOr(o, u"category"_s, QString());
    l.done = onlyTrue(o, u"done"_s);
    const QJsonValue contentValue = o.value(u"content"_s);
    // Title, category and the done flag are already read, so a lesson without usable content still
    // shows its heading.
    if (!contentValue.isObject())
        return l;
    const QJsonObject content = contentValue.toObject();
    l.intro = presentText(content, u"intro"_s);
    l.tip = presentText(content, u"tip"_s);
    const QJsonValue points = content.value(u"points"_s);
    if (points.isArray()) {
        const QJsonArray list = points.toArray();
        // Elements are added without a null check, unlike intro and tip, so the points keep their
        // number and order.
        for (const QJsonValue &p : list)
            l.points.append(textForm(p));
    }
    const QJsonValue examples = content.value(u"examples"_s);
    if (examples.isArray()) {
        const QJsonArray list = examples.toArray();
        for (const QJsonValue &e : list) {
            if (!e.isObject())
                continue;
            const QJsonObject eo = e.toObject();
            // An example lacking one language is kept, with "" on that side.
            l.examples.append({textOr(eo, u"en"_s, QString()), textOr(eo, u"cn"_s, QString())});
        }
    }
    return l;
}

} // namespace bm

#include "moc_cet_records.cpp"
