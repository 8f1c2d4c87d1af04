/*
 * Converts between route maps, JSON values and the plain fields of the compose page. jsonText is
 * the common base: variantText turns a route value into JSON and passes it on, and parsePostUrls
 * splits the resulting text into paths. fromRouteValue builds what the page starts from, and the
 * two result functions build the maps it hands back.
 */
#include "models/post_compose_result.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>

#include <cmath>

using namespace Qt::StringLiterals;

namespace bm {

namespace {

// A JSON value as text; none for absent and null.
std::optional<QString> jsonText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Undefined:
    case QJsonValue::Null:
        return std::nullopt;
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? u"true"_s : u"false"_s;
    case QJsonValue::Double: {
        // Whole numbers within the exact range read as integers; anything
        // else (fractions, huge values) in its shortest form.
        const double d = value.toDouble();
        // The bound is 2^53, below which a double holds every whole number exactly: 42.0 gives
        // "42", 1.5 stays "1.5".
        if (std::abs(d) < 9.007199254740992e15 && d == std::trunc(d))
            return QString::number(qint64(d));
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    }
    return std::nullopt;
}

// A route value as text; none for nothing and null.
std::optional<QString> variantText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return jsonText(QJsonValue::fromVariant(value));
}

void appendPieces(QStringList &out, const QString &text)
{
    // "a, ,b" gives "a" and "b"; an empty text splits into one empty piece, which is dropped, so
    // absent values add nothing.
    for (const QString &piece : text.split(u',')) {
        const QString trimmed = piece.trimmed();
        if (!trimmed.isEmpty())
            out << trimmed;
    }
}

} // namespace

QStringList parsePostUrls(const QJsonValue &value)
{
    QStringList out;
    if (value.isArray()) {
        // Entries are split at commas too: ["a,b", "c"] gives three paths.
        for (const QJsonValue &entry : value.toArray())
            appendPieces(out, jsonText(entry).value_or(QString()));
        return out;
    }
    appendPieces(out, jsonText(value).value_or(QString()));
    return out;
}

PostComposeInput PostComposeInput::fromRouteValue(const QVariant &post)
{
    PostComposeInput in;
    // Anything but a QVariantMap leaves the defaults, which mean a new post.
    if (post.typeId() != QMetaType::QVariantMap)
        return in;
    const QVariantMap map = post.toMap();
    // The map alone makes this an edit; editId can still be none when the id does not parse, so
    // the two must be tested separately.
    in.isEdit = true;
    if (const auto id = variantText(map.value(u"id"_s))) {
        bool ok = false;
        // The id goes through its text form, so 7 and "7" both give 7, while 7.5 becomes "7.5" and
        // is not accepted as an integer.
        const qint64 parsed = id->toLongLong(&ok, 10);
        if (ok)
            in.editId = parsed;
    }
    in.content = variantText(map.value(u"content"_s)).value_or(QString());
    const QString tag = variantText(map.value(u"tag"_s)).value_or(QString());
    if (!tag.isEmpty())
        in.tag = tag;
    const QVariant images = map.value(u"imageUrls"_s);
    if (images.typeId() == QMetaType::QStringList || images.typeId() == QMetaType::QVariantList) {
        for (const QVariant &entry : images.toList()) {
            const QString text = variantText(entry).value_or(QString());
            // Unlike parsePostUrls, entries are neither trimmed nor split: "a,b" stays one entry.
            if (!text.isEmpty())
                in.imageUrls << text;
        }
    }
    // Folds an empty text into none, so a set video or cover field always has content.
    const auto nonEmpty = [](std::optional<QString> text) -> std::optional<QString> {
        if (!text || text->isEmpty())
            return std::nullopt;
        return text;
    };
    in.videoUrl = nonEmpty(variantText(map.value(u"videoUrl"_s)));
    in.videoCoverUrl = nonEmpty(variantText(map.value(u"videoCoverUrl"_s)));
    return in;
}

QVariantMap postCreatedResult(const QJsonObject &post)
{
    return QVariantMap{{u"action"_s, u"created"_s}, {u"post"_s, post.toVariantMap()}};
}

QVariantMap postUpdatedResult(const QJsonObject &answer, const QString &sentContent, const QString &tag)
{
    const QStringList videos = parsePostUrls(answer.value(u"videoUrls"_s));
    const std::optional<QString> cover = jsonText(answer.value(u"videoCoverUrl"_s));
    // The fallbacks replace only absent or null values; an empty text in the answer wins over what
    // was sent. Both video keys are always in the map, with an invalid QVariant standing for none,
    // so a reader can tell a removed video by its value.
    return QVariantMap{
        {u"action"_s, u"updated"_s},
        {u"content"_s, jsonText(answer.value(u"content"_s)).value_or(sentContent)},
        {u"tag"_s, jsonText(answer.value(u"tag"_s)).value_or(tag)},
        {u"imageUrls"_s, parsePostUrls(answer.value(u"imageUrls"_s))},
        {u"videoUrl"_s, videos.isEmpty() ? QVariant() : QVariant(videos.first())},
        {u"videoCoverUrl"_s, cover ? QVariant(*cover) : QVariant()},
    };
}

} // namespace bm
