/*
 * Reads typed fields from one JSON object, throwing ParseError at the first mismatch, and writes
 * objects whose keys stay in insertion order. The opt readers test has() and then hand over to
 * their req counterparts, which fetch through reqValue() and report through fail(), so each type
 * check stands in one place. The writer is separate: it collects finished key and value pieces and
 * joins them in toJson().
 */
#include "utils/json_reader.h"

#include <QJsonDocument>

#include <cmath>

namespace bm {

// Keeps the `record` pointer without copying the text, so the text must outlive the reader, as a
// string literal does.
JsonReader::JsonReader(const QJsonValue &value, const char *record)
    : m_record(record)
{
    if (!value.isObject())
        throw ParseError(std::string(record) + ": expected a JSON object");
    m_obj = value.toObject();
}

bool JsonReader::has(const QString &key) const
{
    const QJsonValue v = m_obj.value(key);
    return !v.isUndefined() && !v.isNull();
}

// Never returns, so callers need no else branch after it. Record "Course" and key "id" give
// "Course.id: expected an integer".
void JsonReader::fail(const QString &key, const char *expected) const
{
    throw ParseError(std::string(m_record) + "." + key.toStdString() + ": expected " + expected);
}

bool JsonReader::isInteger(const QJsonValue &v)
{
    if (!v.isDouble())
        return false;
    const double d = v.toDouble();
    // A double holds whole numbers exactly up to 2^53, so within this bound reqInt() can turn it
    // into a qint64 without loss. 5.0 passes; 5.5 and 9007199254740994 do not.
    return std::isfinite(d) && std::floor(d) == d && std::fabs(d) <= 9007199254740992.0;
}

// Missing and null values fail here, before the caller's type check, so their message asks for "a
// value".
QJsonValue JsonReader::reqValue(const QString &key) const
{
    if (!has(key))
        fail(key, "a value");
    return m_obj.value(key);
}

qint64 JsonReader::reqInt(const QString &key) const
{
    const QJsonValue v = reqValue(key);
    if (!isInteger(v))
        fail(key, "an integer");
    return qint64(v.toDouble());
}

double JsonReader::reqDouble(const QString &key) const
{
    const QJsonValue v = reqValue(key);
    if (!v.isDouble())
        fail(key, "a number");
    return v.toDouble();
}

bool JsonReader::reqBool(const QString &key) const
{
    const QJsonValue v = reqValue(key);
    if (!v.isBool())
        fail(key, "a bool");
    return v.toBool();
}

QString JsonReader::reqString(const QString &key) const
{
    const QJsonValue v = reqValue(key);
    if (!v.isString())
        fail(key, "a text");
    return v.toString();
}

QJsonObject JsonReader::reqObject(const QString &key) const
{
    const QJsonValue v = reqValue(key);
    if (!v.isObject())
        fail(key, "an object");
    return v.toObject();
}

QJsonArray JsonReader::reqArray(const QString &key) const
{
    const QJsonValue v = reqValue(key);
    if (!v.isArray())
        fail(key, "a list");
    return v.toArray();
}

std::optional<qint64> JsonReader::optInt(const QString &key) const
{
    // Only a missing or null key gives nullopt; reqInt() still throws on a wrong type, such as the
    // text "5".
    if (!has(key))
        return std::nullopt;
    return reqInt(key);
}

std::optional<double> JsonReader::optDouble(const QString &key) const
{
    if (!has(key))
        return std::nullopt;
    return reqDouble(key);
}

std::optional<bool> JsonReader::optBool(const QString &key) const
{
    if (!has(key))
        return std::nullopt;
    return reqBool(key);
}

std::optional<QString> JsonReader::optString(const QString &key) const
{
    if (!has(key))
        return std::nullopt;
    return reqString(key);
}

std::optional<QJsonObject> JsonReader::optObject(const QString &key) const
{
    if (!has(key))
        return std::nullopt;
    return reqObject(key);
}

std::optional<QJsonArray> JsonReader::optArray(const QString &key) const
{
    if (!has(key))
        return std::nullopt;
    return reqArray(key);
}

static QStringList stringsOf(const JsonReader &r, const QString &key, const QJsonArray &arr)
{
    QStringList out;
    for (const QJsonValue &v : arr) {
        // One element that is no text fails the whole list, and the error names the list's key,
        // not the element.
        if (!v.isString())
            r.fail(key, "a list of texts");
        out << v.toString();
    }
    return out;
}

QStringList JsonReader::reqStringList(const QString &key) const
{
    return stringsOf(*this, key, reqArray(key));
}

QStringList JsonReader::optStringList(const QString &key) const
{
    const auto arr = optArray(key);
    // The caller cannot tell a missing list from an empty one.
    return arr ? stringsOf(*this, key, *arr) : QStringList{};
}

QByteArray jsonValueText(const QJsonValue &value)
{
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    // Scalars: serialise inside an array and take the element's text.
    QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // Drops the array's brackets: true is written as [true], 6 bytes, and mid(1, 4) gives true.
    return text.mid(1, text.size() - 2);
}

OrderedJsonWriter &OrderedJsonWriter::add(const QString &key, const QJsonValue &value)
{
    return addRaw(key, jsonValueText(value));
}

// `json` goes in unchecked, so it must be one complete JSON value. The key is serialised as a JSON
// string, which quotes and escapes it; repeated keys are not merged.
OrderedJsonWriter &OrderedJsonWriter::addRaw(const QString &key, const QByteArray &json)
{
    m_parts.append(jsonValueText(QJsonValue(key)) + ':' + json);
    return *this;
}

QByteArray OrderedJsonWriter::toJson() const
{
    return '{' + m_parts.join(',') + '}';
}

} // namespace bm
