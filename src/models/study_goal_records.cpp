/*
 * Reads catalogue searches and exam options leniently: a wrongly shaped answer gives empty fields
 * instead of an error. School and major searches share one reader and differ only in the key of
 * their list. Single values go through the text helpers, which decide whether an absent value
 * becomes an empty string or an unset optional.
 */
#include "models/study_goal_records.h"

#include "utils/json_reader.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace bm {

// Accepts values that are not strings, so a code sent as the number 101 still reads as "101".
// Missing and null both give an empty string.
QString catalogText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isUndefined() || value.isNull())
        return {};
    return QString::fromUtf8(jsonValueText(value));
}

namespace {

// A null element stays in the list as an empty string, so entries keep their positions.
QStringList textList(const QJsonValue &value)
{
    QStringList out;
    if (!value.isArray())
        return out;
    const QJsonArray array = value.toArray();
    out.reserve(array.size());
    for (const QJsonValue &v : array)
        out.append(catalogText(v));
    return out;
}

// Unset means missing or null; an empty string from the server still counts as present.
std::optional<QString> optionalText(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    return catalogText(v);
}

} // namespace

// Elements that are not objects are passed over.
CatalogSearchAnswer CatalogSearchAnswer::read(const QJsonValue &data, const QString &listKey)
{
    CatalogSearchAnswer a;
    // Data that is not an object becomes an empty one here, so the lookups below find nothing and
    // the answer has no items.
    const QJsonObject o = data.toObject();
    const QJsonValue list = o.value(listKey);
    if (list.isArray()) {
        const QJsonArray array = list.toArray();
        for (const QJsonValue &v : array) {
            if (!v.isObject())
                continue;
            const QJsonObject item = v.toObject();
            // The values are placed by position, so their order must follow the fields of
            // CatalogItem.
            a.items.append(CatalogItem{catalogText(item.value(u"code"_s)), catalogText(item.value(u"name"_s)),
                                       catalogText(item.value(u"region"_s)), catalogText(item.value(u"degreeType"_s)),
                                       catalogText(item.value(u"field"_s)), catalogText(item.value(u"discipline"_s))});
        }
    }
    a.catalogYear = catalogText(o.value(u"catalogYear"_s));
    a.source = optionalText(o, u"source"_s);
    const QJsonValue available = o.value(u"available"_s);
    // Only an explicit false marks the catalogue unavailable; a missing key or the text "false"
    // does not.
    a.unavailable = available.isBool() && !available.toBool();
    a.message = optionalText(o, u"message"_s);
    return a;
}

CatalogSearchAnswer CatalogSearchAnswer::schoolsFromJson(const QJsonValue &data)
{
    return read(data, u"schools"_s);
}

CatalogSearchAnswer CatalogSearchAnswer::majorsFromJson(const QJsonValue &data)
{
    return read(data, u"majors"_s);
}

ExamOptionsAnswer ExamOptionsAnswer::fromJson(const QJsonValue &data)
{
    ExamOptionsAnswer a;
    const QJsonObject o = data.toObject();
    const QJsonValue list = o.value(u"examOptions"_s);
    if (list.isArray()) {
        const QJsonArray array = list.toArray();
        for (const QJsonValue &v : array) {
            if (!v.isObject())
                continue;
            const QJsonObject item = v.toObject();
            a.options.append(ExamOption{catalogText(item.value(u"code"_s)), optionalText(item, u"label"_s),
                                        textList(item.value(u"subjects"_s)), textList(item.value(u"directions"_s))});
        }
    }
    const QJsonValue available = o.value(u"available"_s);
    // The opposite default to the search answer: only an explicit true counts, so a missing key
    // reads as not available.
    a.available = available.isBool() && available.toBool();
    a.catalogYear = catalogText(o.value(u"catalogYear"_s));
    a.message = optionalText(o, u"message"_s);
    return a;
}

} // namespace bm

#include "moc_study_goal_records.cpp"
